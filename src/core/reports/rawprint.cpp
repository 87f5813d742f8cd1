/*
 * Turns report lines into the bytes of a raw print file, writes them to a numbered file under the
 * program's Temp folder and streams that file unchanged to a CUPS queue. RawPrintBytes lays out
 * the pages from the workstation's Printer parameters, WriteRawPrintFile picks the file, and
 * RawPrinter::Print sends it in blocks over a connection opened for that call. PrintRawLines
 * chains these three steps and removes the file when the job fails. RawPrinterNames and
 * MatchPrinter resolve the queue name beforehand.
 */
#include "core/reports/rawprint.h"

#include "core/datamodule/paramstore.h"
#include "core/reports/templatefiles.h"
#include "core/util/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cups/cups.h>

namespace {

const QString PrinterSection = QStringLiteral("Printer");

// The CUPS server of the environment, connected for one print or listing; closed with the object.
class CupsConnection
{
public:
    // Connects to the server and port named by the CUPS client settings, over any address family,
    // blocking, with a 30000 ms timeout. A failed connection leaves m_http null, and Print and
    // RawPrinterNames both test for that.
    CupsConnection()
        : m_http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr))
    {}
    ~CupsConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    // Copying is deleted so that only one object owns the handle and closes it.
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;
    http_t *http() const { return m_http; }

private:
    http_t *m_http;
};

}   // namespace

RawPrintSettings RawPrintSettings::fromParameters()
{
    RawPrintSettings s;
    // Only the exact text "1" turns the option on, and a missing parameter reads as its default
    // "1".
    s.condensed =
        ReadComputerParam(PrinterSection, QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"), QStringLiteral("1"))
        == QLatin1String("1");
    bool ok = false;
    s.pageLines = ReadComputerParam(PrinterSection, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55"))
                      .trimmed()
                      .toInt(&ok);
    // A value that does not parse, such as an empty one, becomes 0, which RawPrintBytes treats as
    // no paging.
    if (!ok)
        s.pageLines = 0;
    s.finalFormFeed = ReadComputerParam(PrinterSection, QStringLiteral("Sayfa Sonu Komutu Gonder"), QStringLiteral("1"))
        == QLatin1String("1");
    return s;
}

QByteArray RawPrintBytes(QStringList lines, QString header1, QString header2, const RawPrintSettings &settings)
{
    if (lines.isEmpty())
        return QByteArray();
    // Code 15 goes at the end of the first line, before its CR LF.
    if (settings.condensed)
        lines[0] += QChar(15);
    bool headersKnown = !header1.isEmpty() || !header2.isEmpty();
    // A page of P lines holds the two header lines and at least one more; shorter pages (and 0, 1 or
    // no number) mean no paging rather than a division by zero or endless header lines.
    const int every = settings.pageLines > 3 ? settings.pageLines - 1 : 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Headers are found only when none were given. The line must come after index 2 and
        // contain dashes split by one or two spaces, and the line above it becomes header1. The
        // search stops once headers are known, so the inserted header2 lines are never taken
        // again.
        if (!headersKnown && i > 2
            && (line.contains(QLatin1String("-- --")) || line.contains(QLatin1String("--  --")))) {
            header1 = lines.at(i - 1);
            header2 = line;
            headersKnown = true;
        }
        // With 55 page lines, every is 54, so the first form feed goes on index 54 (a page of 55
        // lines). The size is read on each pass, so a line that is last only after insertions gets
        // no form feed.
        if (every && i > 0 && i % every == 0 && i != lines.size() - 1) {
            lines[i] += QLatin1Char('\f');
            if (headersKnown) {
                // Inserting header2 and then header1 at the same place leaves header1 above it.
                // The loop then visits both inserted lines and counts them, so each later page is
                // 54 indices long, headers included.
                lines.insert(i + 1, header2);
                lines.insert(i + 1, header1);
            }
        }
    }
    // The form feed is a line of its own, so it also gets a CR LF.
    if (settings.finalFormFeed)
        lines.append(QStringLiteral("\f"));
    QByteArray out;
    for (const QString &line : lines) {
        out += ToDosTurkish(line);
        out += "\r\n";
    }
    return out;
}

QString WriteRawPrintFile(const QByteArray &bytes)
{
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Temp/"));
    if (folder.isEmpty())
        return QString();
    // Tries Dokum0 to Dokum999 and skips names that are symlinks or cannot be opened. A write or
    // flush that fails after opening removes that file and gives up rather than trying the next
    // name.
    for (int n = 0; n < 1000; ++n) {
        const QString path = folder + QStringLiteral("Dokum%1.Txt").arg(n);
        QFile file(path);
        if (QFileInfo(path).isSymLink() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        if (file.write(bytes) == bytes.size() && file.flush())
            return path;
        file.close();
        file.remove();
        return QString();
    }
    return QString();
}

bool RawPrinter::Print(QString *error)
{
    const auto fail = [&](const char *message) {
        if (error)
            *error = QLatin1String(message);
        return false;
    };
    CupsConnection connection;
    const QByteArray queue = PrinterName.toUtf8();
    // The destination only proves that the queue exists and is freed at once; the queue name is
    // used for the job.
    cups_dest_t *dest = connection.http() ? cupsGetNamedDest(connection.http(), queue.constData(), nullptr) : nullptr;
    if (!dest)
        return fail("Error:OpenPrinter!");
    cupsFreeDests(1, dest);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail("Error:OpenFile!");
    const QByteArray title = (DocumentName.isEmpty() ? FileName : DocumentName).toUtf8();
    // A job id of 0 or less is a failure. Without a DocumentName the title is the file path.
    const int job = cupsCreateJob(connection.http(), queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        return fail("Error:StartDocPrinter!");
    // A single document in CUPS raw format, marked as the last one, so the bytes reach the printer
    // without filtering.
    if (cupsStartDocument(connection.http(), queue.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(connection.http(), queue.constData(), job, 0);
        return fail("Error:StartDocPrinter!");
    }
    constexpr qint64 Block = 16 * 1024;
    // Events are served before each 16 KiB block is read and sent.
    while (!file.atEnd()) {
        if (keepAlive)
            keepAlive();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        const QByteArray block = file.read(Block);
        // An empty read before the end of the file means the read failed.
        if (block.isEmpty() && !file.atEnd()) {
            cupsCancelJob2(connection.http(), queue.constData(), job, 0);
            return fail("Error:WritePrinter!");
        }
        if (cupsWriteRequestData(connection.http(), block.constData(), size_t(block.size())) != HTTP_STATUS_CONTINUE) {
            // The open document request is ended first, then the job is cancelled, so the partly
            // sent job does not stay queued.
            cupsFinishDocument(connection.http(), queue.constData());
            cupsCancelJob2(connection.http(), queue.constData(), job, 0);
            return fail("Error:WritePrinter!");
        }
    }
    if (cupsFinishDocument(connection.http(), queue.constData()) != IPP_STATUS_OK)
        return fail("Error:EndDocPrinter!");
    return true;
}

QStringList RawPrinterNames(QString *error)
{
    CupsConnection connection;
    QStringList names;
    if (!connection.http()) {
        if (error)
            *error = QString::fromUtf8(cupsLastErrorString());
        return names;
    }
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    // Entries with an instance are skipped, so each queue is listed once under its plain name.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names.append(QString::fromUtf8(dests[i].name));
    cupsFreeDests(count, dests);
    return names;
}

QString MatchPrinter(const QStringList &printers, const QString &name)
{
    if (name.isEmpty())
        return QString();
    // An exact name wins. Otherwise the first queue containing the name (letter case counted) is
    // taken: "HP" among "Canon" and "HP_Laser" gives "HP_Laser".
    if (printers.contains(name))
        return name;
    for (const QString &printer : printers)
        if (printer.contains(name))
            return printer;
    return QString();
}

bool PrintRawLines(const QStringList &lines, const QString &header1, const QString &header2, const QString &printer,
                   QString *error)
{
    // Nothing to print is success, and no file is written.
    if (lines.isEmpty())
        return true;
    // The parameters are read again on each call, so a change applies to the next print.
    const QString path = WriteRawPrintFile(RawPrintBytes(lines, header1, header2, RawPrintSettings::fromParameters()));
    if (path.isEmpty()) {
        *error = QStringLiteral("Error:OpenFile!");
        return false;
    }
    RawPrinter printerJob;
    printerJob.FileName = path;
    printerJob.PrinterName = printer;
    if (!printerJob.Print(error)) {
        // Nothing was printed: no print file is left behind.
        QFile::remove(path);
        return false;
    }
    return true;
}
