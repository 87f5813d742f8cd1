#pragma once
#include <QString>

// The workstation's printing parameters of text reports ("Printer" section of the computer's
// settings), each with its default: what the viewer's printing, its settings dialog and the raw
// print read. Reading one makes its row with the default when it is missing.
struct ReportPrinterSettings {
    int windowsLines = 75;   // "Windows Çıktısında Satır Sayısı"
    int windowsFontSize = 9;   // "Windows Çıktısındaki Font Büyüklüğü"
    QString windowsFont = QStringLiteral("Courier New");   // "Windows Çıktısındaki Font Adı"
    int landscapeWidth = 105;   // "Windows Çıktısında Yatay Baskıya Geçiş Sınırı"
    bool fixedPitch = true;   // "Font Genişliğini Sabitle"
    bool printThroughTextControl = false;   // "Rich Editten Direk Yazdır"
    QString screenFont = QStringLiteral("Courier");   // "Ekran Çıktı Font Adı"
    int screenFontSize = 9;   // "Ekran Çıktı Font Büyüklüğü"
    QString boldCommand = QStringLiteral("027014");   // "DOS Çıktı Koyu Yazı Komutu" (stored only)
    QString condensedCommand = QStringLiteral("027015");   // "DOS Çıktı Dar Yazı Modu" (stored only)
    int folioOutput = 0;   // "Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"
    bool boldByFontField = false;   // "FONT Alanina Göre Koyu Yaz"
    int boldOn = 71;   // "Dos Çıktısında Koyu Yazı Modu"
    int boldOff = 72;   // "Dos Çıktısında Koyu Yazı Modu İptali"
    bool rowCountTrailer = true;   // "Rapor Ciktisi" / "Listelenen Kismi Yazsin"

    // A value that is not a number keeps its default.
    static ReportPrinterSettings fromParameters();
};

// The key of the folio and invoice output parameter.
QString FolioOutputKey();
