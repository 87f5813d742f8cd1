#pragma once
#include <QString>
#include <QStringList>

class ReportRows;

// What the text reports hand to other layers, one service each. Without a provider the output says
// it is not available; it never does nothing.

// The viewer "Rapor Çiktisi": the lines shown modally with the template name as caption; the
// header lines are those its raw print (F5) repeats on every page.
class ReportViewer
{
public:
    virtual ~ReportViewer() = default;
    virtual void showReport(const QString &caption, const QStringList &lines, const QString &header1,
                            const QString &header2) = 0;
};

// Designed output: the automatic designed list of a text template (kind 1), a designed report file
// run on the rows (".LST" kind 5; the query form's kinds 6 and 7) and the chart (kind 4). False with
// the reason.
class DesignedReportRunner
{
public:
    virtual ~DesignedReportRunner() = default;
    virtual bool runDesignedList(const QString &templateName, const QStringList &lines, ReportRows *detail,
                                 QString *error) = 0;
    virtual bool runDesignedReport(const QString &reportFile, ReportRows *detail, QString *error) = 0;
    virtual bool drawChart(const QString &title, ReportRows *detail, QString *error) = 0;
};

// The printer selection "Yazici Seçimi" when no printer name was given or none matched: the queue
// chosen, or false for "&Vazgeç".
class RawPrinterChooser
{
public:
    virtual ~RawPrinterChooser() = default;
    virtual bool choosePrinter(const QStringList &printers, QString *chosen) = 0;
};

// RunQueryReport: the query report of a report file opened on the report query form (version
// check, rights, "Raporlama Şifresi", the form modally). False with the reason.
class QueryReportRunner
{
public:
    virtual ~QueryReportRunner() = default;
    virtual bool runQueryReport(const QString &file, const QString &version, QString *error) = 0;
};
