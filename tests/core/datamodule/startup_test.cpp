#include "testhome.h"

#include "datamodule/connectionsettings.h"
#include "datamodule/paramstore.h"
#include "datamodule/sqlroutines.h"
#include "util/inifile.h"

#include <QFile>

// The settings read at start: each creates one CONFIG row of program "HOTEL" with its default.
struct StartSetting {
    const char *section;
    const char *key;
    const char *defaultValue;
};

static const StartSetting kStartSettings[] = {
    {"Excel", "Excelde Background Renkleri Kullan", "1"},
    {"PC1-Printer", "Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)", "0"},
    {"Menu", "Kullanıcı Tanımlı Raporlar Network User Name Gore", "0"},
    {"Gorunum", "Std Formda Koyu Yazi", "1"},
    {"Gorunum", "Std Formda Yazi Buyuklugu Degissin", "1"},
    {"Gorunum", "Std Formda Yazi Fontu", "9"},
    {"TL", "TL Kodu", "TL"},
    {"TL", "Ana Para Birimi", "TL"},
    {"Rapor Tasarım", "Raporlarken SQL i Filitreleri ile Birlikte Göster", "0"},
    {"Sistem", "Ozel Yetkiniz Yok Mesajı", ""},
    {"Yetkilendirme", "Güvenlik Sistemi Devrede", "0"},
    {"Sistem", "Parametreleri Hafızada Tut", "1"},
    {"DataSet", "Listelerde Std Kayit Sayisi", "1000"},
    {"Sistem", "Log Tutma Aktif", "1"},
    {"Sistem", "Form Adı Kaydet Modu", "0"},
    {"Genel Tanimlar", "Mizanda Bakiye Sutunlarini Fark Alarak Hesapla", "0"},
    {"Rapor Tasarim", "Ekran Ciktisina Mudahale Edilemesin", "1"},
    {"TL", "TL Std Kusurat", "2"},
    {"Sistem", "MDI Sistem Std Olarak Aktif", "1"},
    {"Sistem", "UZUNSQL Log tutma aktif", "0"},
    {"Sistem", "UZUNSQL logu icin alt limit (3 sn.)", "3"},
    {"Sistem", "Ekranda Listeler Koyu Formatta Gorunsun", "0"},
    {"Onburo Indexleri", "Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin", "0"},
};

TEST(Startup, FirstStartFillsConfigOtelDovizAndProgramDate)
{
    TestHome home;
    ASSERT_TRUE(home.dm());
    for (const StartSetting &s : kStartSettings) {
        const QString where = QStringLiteral(" FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR=%1 AND KEYNAME=%2")
                                  .arg(SqlQuote(QString::fromUtf8(s.section)), SqlQuote(QString::fromUtf8(s.key)));
        EXPECT_EQ(home.scalar(QStringLiteral("SELECT COUNT(*)") + where), QStringLiteral("1")) << s.key;
        EXPECT_EQ(home.scalar(QStringLiteral("SELECT VALUESTR") + where), QString::fromUtf8(s.defaultValue)) << s.key;
    }
    EXPECT_EQ(home.scalar("SELECT OTEL||'/'||ODASAYI||'/'||KISISAYI||'/'||UNVAN FROM OTEL"),
              QStringLiteral("ZELTUDEMO/20/40/ZELTU DEMO HOTEL"));
    EXPECT_EQ(home.dm()->hotelName, QStringLiteral("ZELTUDEMO"));
    EXPECT_EQ(home.scalar("SELECT KODU||'/'||ADI FROM DOVIZ"), QStringLiteral("TL/TURK LIRASI"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM PTARIH"), QStringLiteral("1"));
    EXPECT_EQ(home.scalar("SELECT TARIH FROM PTARIH"), QStringLiteral("2026-03-05 00:00:00"));
}
