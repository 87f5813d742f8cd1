/*
 * Reads the workstation's printing parameters into a ReportPrinterSettings. It starts from the
 * struct's defaults and passes each default as the fallback to ReadComputerParam, so a missing
 * value keeps its default. Three small helpers turn the stored text into text, whole numbers and
 * on/off flags.
 */
#include "core/reports/printersettings.h"

#include "core/datamodule/paramstore.h"

namespace {

const QString Section = QStringLiteral("Printer");

QString text(const QString &key, const QString &fallback)
{
    return ReadComputerParam(Section, key, fallback);
}

int number(const QString &key, int fallback)
{
    bool ok = false;
    // The fallback is passed as its decimal text, so a missing row reads back as the default. Text
    // that does not parse after trimming, such as "abc" or an empty value, also gives the default
    // rather than 0.
    const int value = text(key, QString::number(fallback)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool flag(const QString &key, bool fallback)
{
    // Only the exact text "1" counts as true. "0", "yes", " 1" or any other stored value is false,
    // whatever the fallback was.
    return text(key, fallback ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1");
}

}   // namespace

QString FolioOutputKey()
{
    return QStringLiteral("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)");
}

ReportPrinterSettings ReportPrinterSettings::fromParameters()
{
    ReportPrinterSettings s;
    s.windowsLines = number(QStringLiteral("Windows Çıktısında Satır Sayısı"), s.windowsLines);
    s.windowsFontSize = number(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), s.windowsFontSize);
    s.windowsFont = text(QStringLiteral("Windows Çıktısındaki Font Adı"), s.windowsFont);
    s.landscapeWidth = number(QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"), s.landscapeWidth);
    s.fixedPitch = flag(QStringLiteral("Font Genişliğini Sabitle"), s.fixedPitch);
    s.printThroughTextControl = flag(QStringLiteral("Rich Editten Direk Yazdır"), s.printThroughTextControl);
    s.screenFont = text(QStringLiteral("Ekran Çıktı Font Adı"), s.screenFont);
    s.screenFontSize = number(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), s.screenFontSize);
    s.boldCommand = text(QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), s.boldCommand);
    s.condensedCommand = text(QStringLiteral("DOS Çıktı Dar Yazı Modu"), s.condensedCommand);
    s.folioOutput = number(FolioOutputKey(), s.folioOutput);
    s.boldByFontField = flag(QStringLiteral("FONT Alanina Göre Koyu Yaz"), s.boldByFontField);
    s.boldOn = number(QStringLiteral("Dos Çıktısında Koyu Yazı Modu"), s.boldOn);
    s.boldOff = number(QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), s.boldOff);
    // This value lives in the "Rapor Ciktisi" section, not "Printer", so it bypasses the section
    // helpers and calls ReadComputerParam directly. It keeps the same "1"-only rule as flag.
    s.rowCountTrailer = ReadComputerParam(QStringLiteral("Rapor Ciktisi"), QStringLiteral("Listelenen Kismi Yazsin"),
                                          QStringLiteral("1"))
        == QLatin1String("1");
    return s;
}
