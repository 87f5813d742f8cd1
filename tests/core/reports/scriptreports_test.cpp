// A script's RaporHazirla and FRYazdir reach the report services: the query report of a file with
// version "1.0", the designed report on the script's dataset; without a provider each says so.
#include "testhome.h"

#include "core/datamodule/scriptobjects.h"
#include "core/reports/reportrows.h"
#include "core/reports/reportservices.h"
#include "core/reports/scriptreports.h"
#include "core/script/scriptengine.h"

namespace {

// Implements both runner interfaces in one object, so a single calls list records the query and
// designed report calls in the order the script makes them.
struct RecordingRunners : QueryReportRunner, DesignedReportRunner {
    QStringList calls;
    bool runQueryReport(const QString &file, const QString &version, QString *) override
    {
        calls << "query " + file + " " + version;
        return true;
    }
    // Returns false without recording, so the exact two-entry list checked at the end also shows
    // that the script reached only the two runners that do record.
    bool runDesignedList(const QString &, const QStringList &, ReportRows *, QString *) override { return false; }
    bool runDesignedReport(const QString &file, ReportRows *rows, QString *) override
    {
        QStringList values;
        // Walks the rows from the first and joins column 0, so "designed ODALAR.FR3 101,102" shows
        // that the runner got the dataset open on its ordered query and could read every row.
        for (rows->first(); !rows->atEnd(); rows->next())
            values << rows->text(0);
        calls << "designed " + file + " " + values.join(",");
        return true;
    }
    bool drawChart(const QString &, ReportRows *, QString *) override { return false; }
};

// A fresh host and engine each time. The result is empty on success, or the error text as
// "line:column: message", so each expectation compares a single string.
QString runScript(const QString &source)
{
    DataModuleScriptHost host;
    ScriptEngine engine;
    engine.setHost(&host);
    ScriptError error;
    if (!engine.compile(source, &error) || !engine.run(&error))
        return error.text();
    return QString();
}

TEST(ScriptReports, RaporHazirlaAndFRYazdirReachTheReportServices)
{
    TestHome home;
    home.exec("DELETE FROM KAPIKILITODALAR");
    home.exec("INSERT INTO KAPIKILITODALAR (ODANO, LOCKNO) VALUES ('101', '0101'), ('102', '0102')");
    StationScriptReports reports;
    // Only the script-report service is provided here; with no runner services yet, each report
    // call fails with "not available here".
    ScopedService<ScriptReports> provided(reports);
    const QString script = "begin\n"
                           "  RaporHazirla('GECE.RPR');\n"
                           "  FSDM.q2.Close;\n"
                           "  FSDM.q2.SQL := 'SELECT ODANO FROM KAPIKILITODALAR ORDER BY ODANO';\n"
                           "  FSDM.q2.Open;\n"
                           "  FRYazdir('ODALAR.FR3', FSDM.q2);\n"
                           "end.";
    EXPECT_EQ(runScript(script), "2:3: RaporHazirla is not available here");
    EXPECT_EQ(runScript("begin FRYazdir('ODALAR.FR3', FSDM.q2); end."), "1:7: FRYazdir is not available here");
    // A number where the dataset belongs gets the argument error rather than "not available here",
    // so the arguments are checked before the missing runner.
    EXPECT_EQ(runScript("begin FRYazdir('ODALAR.FR3', 5); end."),
              "1:7: FRYazdir takes the report file name and a dataset");

    RecordingRunners runners;
    // Each static_cast picks one base, so the same object is registered under each interface.
    ScopedService<QueryReportRunner> query(static_cast<QueryReportRunner &>(runners));
    ScopedService<DesignedReportRunner> designed(static_cast<DesignedReportRunner &>(runners));
    EXPECT_EQ(runScript(script), QString());
    // RaporHazirla always passes version "1.0" to the query runner, whatever the script gives.
    EXPECT_EQ(runners.calls, (QStringList{"query GECE.RPR 1.0", "designed ODALAR.FR3 101,102"}));
}

}   // namespace
