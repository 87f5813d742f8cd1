/*
 * Covers starting on the embedded SQLite database. The first start creates one CONFIG row per
 * start setting with its default and seeds OTEL, DOVIZ and PTARIH. Stored settings shape the data
 * module's fields after a restart, and a non-numeric font size stops the later creation steps.
 * Running init twice through the control program changes nothing, demo reservations come with
 * guests, and a missing database file ends the start. TestHome supplies the started home: dm,
 * scalar, exec, and stop with start, which re-reads stored parameters after they are changed.
 */
#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/sqlroutines.h"
#include "core/util/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include "core/datamodule/embeddeddatabase.h"

// The settings read at start: each creates one CONFIG row of program "HOTEL" with its default.
struct StartSetting {
    // Matched against SECTIONSTR and KEYNAME of program HOTEL.
    const char *section;
    const char *key;
    // The VALUESTR a fresh start must write.
    const char *defaultValue;
};

// Section and key must match the program's text exactly, accents and spelling included, since the
// query compares them literally; they are UTF-8 and read with fromUtf8.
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
        // SqlQuote turns each name into an SQL literal, so keys with parentheses, colons or
        // accented letters go in as they stand.
        const QString where = QStringLiteral(" FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR=%1 AND KEYNAME=%2")
                                  .arg(SqlQuote(QString::fromUtf8(s.section)), SqlQuote(QString::fromUtf8(s.key)));
        // A count of exactly 1 shows each setting creates a single row, never a duplicate.
        EXPECT_EQ(home.scalar(QStringLiteral("SELECT COUNT(*)") + where), QStringLiteral("1")) << s.key;
        EXPECT_EQ(home.scalar(QStringLiteral("SELECT VALUESTR") + where), QString::fromUtf8(s.defaultValue)) << s.key;
    }
    EXPECT_EQ(home.scalar("SELECT OTEL||'/'||ODASAYI||'/'||KISISAYI||'/'||UNVAN FROM OTEL"),
              QStringLiteral("ZELTUDEMO/20/40/ZELTU DEMO HOTEL"));
    EXPECT_EQ(home.dm()->hotelName, QStringLiteral("ZELTUDEMO"));
    EXPECT_EQ(home.scalar("SELECT KODU||'/'||ADI FROM DOVIZ"), QStringLiteral("TL/TURK LIRASI"));
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM PTARIH"), QStringLiteral("1"));
    // The program date is the fixed test day at midnight, in one row.
    EXPECT_EQ(home.scalar("SELECT TARIH FROM PTARIH"), QStringLiteral("2026-03-05 00:00:00"));
}

TEST(Startup, MenuFileFollowsComputerOrUserName)
{
    TestHome home;
    // By default the menu file is named after the test home's computer name. Once the switch is
    // set and the home restarted, it follows the user name instead, since the setting is read only
    // at start.
    EXPECT_EQ(home.dm()->menuFile, home.path() + "MNU/PC1.MNU");
    WriteParam("Menu", QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"), "1");
    home.stop();
    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.dm()->menuFile, home.path() + "MNU/ali.MNU");
}

TEST(Startup, FontSizeThatIsNotANumberEndsTheCreationSteps)
{
    TestHome home;
    // OTEL is emptied so the test can see whether the hotel-creation step ran after the bad font
    // size.
    WriteParam("Gorunum", "Std Formda Yazi Fontu", "dokuz");
    home.exec("DELETE FROM OTEL");
    home.stop();
    home.dialogs().clear();
    EXPECT_FALSE(home.start());
    // Exactly one error dialog, with the conversion message for the bad value.
    EXPECT_EQ(home.dialogs().texts("error"), QStringList({"'dokuz' is not a valid integer value"}));
    // The later steps did not run: no hotel row, later settings at their initial state.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM OTEL"), "0");
    EXPECT_TRUE(home.dm()->hotelName.isEmpty());
    // Stays false although its default row holds 1, showing that the MDI setting was never read.
    EXPECT_FALSE(home.dm()->settings.mdiActive);
    // With the size switch off the key is not read at all.
    WriteParam("Gorunum", "Std Formda Yazi Buyuklugu Degissin", "0");
    home.stop();
    home.dialogs().clear();
    EXPECT_TRUE(home.start());
    EXPECT_TRUE(home.dialogs().texts("error").isEmpty());
    EXPECT_EQ(home.dm()->hotelName, "ZELTUDEMO");
}

TEST(Startup, ExistingHotelAndCurrencyRowsAreKept)
{
    TestHome home;
    home.exec("UPDATE OTEL SET OTEL='GRAND'");
    home.exec("DELETE FROM DOVIZ");
    home.exec("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','EURO')");
    // The lowercase code is upper-cased to TRY and added to DOVIZ beside the existing EUR row,
    // while OTEL keeps its one edited row.
    WriteParam("TL", "TL Kodu", "try");
    home.stop();
    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.dm()->hotelName, "GRAND");
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM OTEL"), "1");
    EXPECT_EQ(home.dm()->settings.localCurrency, "TRY");
    EXPECT_EQ(home.scalar("SELECT GROUP_CONCAT(KODU||'/'||ADI) FROM DOVIZ"), "EUR/EURO,TRY/TURK LIRASI");
}

TEST(Startup, SettingsOfTheTableTakeEffect)
{
    TestHome home;
    WriteParam("Sistem", QStringLiteral("Parametreleri Hafızada Tut"), "0");
    // A non-numeric threshold falls back to 3, and an output kind of "x" reads as 0.
    WriteParam("Sistem", "UZUNSQL logu icin alt limit (3 sn.)", "abc");
    WriteComputerParam("Printer",
                       QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"), "x");
    home.stop();
    ASSERT_TRUE(home.start());
    EXPECT_FALSE(home.dm()->parameterCacheOn);
    EXPECT_EQ(home.dm()->settings.longSqlThreshold, 3) << "not a number counts as 3";
    EXPECT_EQ(home.dm()->settings.listOutputKind, 0);
    EXPECT_EQ(home.dm()->settings.rowFontSize, 9);
}

TEST(Startup, InitTwiceChangesNothing)
{
    TestHome home(false);
    const QString dir = home.path();
    const CtlResult first = RunCtl({"--home", dir, "init"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The first init writes an ini that selects SQLite (SQL Server 2000=0) with the database file
    // under DB.
    EXPECT_TRUE(first.out.contains("Hotel: ZELTUDEMO"));
    IniFile ini(dir + "Database.Ini");
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("Database", "SQL Server 2000"), "0");
    EXPECT_EQ(ini.value("Hotel", QStringLiteral("Veri Tabanı Dosyası")), "DB/KORVANE.sqlite");
    // Opens the file under its own connection name, so the program's connections are not touched.
    // The handle is dropped (db = QSqlDatabase()) before removeDatabase, which needs no object
    // still using the connection.
    const auto snapshot = [&]() {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "snapshot");
        db.setDatabaseName(dir + "DB/KORVANE.sqlite");
        db.open();
        QStringList out;
        for (const char *t : {"CONFIG", "OTEL", "DOVIZ", "PTARIH", "RES", "REZKISI", "ODALAR", "[LOG]"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                // The log's time of day moves on between runs.
                if (QLatin1String(t) == QLatin1String("[LOG]"))
                    row.removeAt(2);
                out << QLatin1String(t) + ':' + row.join('|');
            }
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("snapshot");
        return out;
    };
    const QStringList before = snapshot();
    // After the first init there is exactly one PTARIH and one OTEL row; the second init must
    // leave every listed table identical.
    EXPECT_EQ(before.filter("PTARIH:").size(), 1);
    EXPECT_EQ(before.filter("OTEL:").size(), 1);
    const CtlResult second = RunCtl({"--home", dir, "init"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST(Startup, DemoDataAddsReservationsWithGuests)
{
    TestHome home;
    const int before = home.scalar("SELECT COUNT(*) FROM RES").toInt();
    QString error;
    // The return value is the number of reservations added, here all 500.
    EXPECT_EQ(AddDemoReservations(*home.dm()->DB, 500, &error), 500) << error.toStdString();
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM RES").toInt(), before + 500);
    // Every reservation has at least one REZKISI guest row, no reservation has more than 3, and
    // KNO stays unique in RES.
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM RES r WHERE NOT EXISTS (SELECT 1 FROM REZKISI k WHERE k.KNO=r.KNO)"),
              "0");
    EXPECT_EQ(home.scalar("SELECT MAX(c) FROM (SELECT COUNT(*) c FROM REZKISI GROUP BY KNO)").toInt(), 3);
    EXPECT_EQ(home.scalar("SELECT COUNT(DISTINCT KNO) FROM RES"), home.scalar("SELECT COUNT(*) FROM RES"));
}

TEST(Startup, MissingDatabaseFileEndsTheStartWithAMessage)
{
    TestHome home(false);
    IniFile ini(home.file("Database.Ini"));
    ASSERT_TRUE(ini.load());
    // Switches to SQLite and points at a file that does not exist.
    ini.setValue("Database", "SQL Server 2000", "0");
    ini.setValue("Hotel", QStringLiteral("Veri Tabanı Dosyası"), "DB/YOK.sqlite");
    ASSERT_TRUE(ini.save());
    TFSDM dm;
    QString error;
    // Load fails with a message naming the file, and the file is not created, although opening
    // SQLite creates a missing file by default.
    EXPECT_FALSE(dm.Load(&error));
    EXPECT_TRUE(error.contains("YOK.sqlite")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + "DB/YOK.sqlite")) << "opening never creates a missing file";
}
