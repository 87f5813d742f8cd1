#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The raw ("DOS") print of a text report: the lines in the printer's code page with its control
// characters, sent unchanged to a CUPS queue.

// The workstation's raw-print parameters ("Printer" section).
struct RawPrintSettings {
    bool condensed = true;   // "DOS Çıktısında Dar Yazı Komutu Gönder": code 15 after the first line
    int pageLines = 55;   // "DOS Çıktı Satır Sayısı": 3 or less means no paging
    bool finalFormFeed = true;   // "Sayfa Sonu Komutu Gonder"
    static RawPrintSettings fromParameters();
};

// The bytes of the print file: each line in CP857 ending CR LF, a form feed after every P−1 lines
// (not after the last) followed by the header lines, code 15 after the first line, a final form
// feed line. Header lines not given are taken from the first "-- --" line after the third line and
// the line above it.
QByteArray RawPrintBytes(QStringList lines, QString header1, QString header2, const RawPrintSettings &settings);

// Sends a file to a queue unchanged (the raw printer): the job is created, the file written in
// blocks while the program's events are served, and a failed write cancels the job so nothing
// partial stays queued. Errors are "Error:OpenPrinter!", "Error:OpenFile!",
// "Error:StartDocPrinter!", "Error:WritePrinter!", "Error:EndDocPrinter!".
class RawPrinter
{
public:
    QString FileName;
    QString PrinterName;
    QString DocumentName;   // the file name when empty
    // Called between blocks (the interface stays alive); by default the event loop runs once.
    std::function<void()> keepAlive;
    bool Print(QString *error);
};

// The queues CUPS offers (its server is the environment's: CUPS_SERVER, client.conf).
QStringList RawPrinterNames(QString *error = nullptr);
// The queue a printer name picks: exactly that name, else the first that contains it; empty when none.
QString MatchPrinter(const QStringList &printers, const QString &name);

// Writes the bytes to the first Temp/Dokum<n>.Txt that can be written; the path, or empty.
QString WriteRawPrintFile(const QByteArray &bytes);

// PrintRawLines: the print file and its job on the queue; false with the message when it failed
// (the print file is then removed).
bool PrintRawLines(const QStringList &lines, const QString &header1, const QString &header2, const QString &printer,
                   QString *error);
