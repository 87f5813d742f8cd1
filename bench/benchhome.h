#pragma once
// Shared set-up of the benchmarks: a temporary home with the embedded database, the central data
// module, and a reporter that prints each benchmark's ratio to its baseline measured in the same run.
#include "datamodule/connectionsettings.h"
#include "datamodule/tfsdm.h"
#include "dialogs/scripteddialogs.h"
#include "services/services.h"
#include "util/programfolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

class BenchHome
{
public:
    BenchHome() : m_dialogsProvided(m_dialogs)
    {
        ProgramFolder::setPath(m_dir.path());
        SetCommandLineParameters({});
        m_dm.reset(new TFSDM());
        QString error;
        if (!m_dm->Load(&error)) {
            std::fprintf(stderr, "cannot open the benchmark database: %s\n", qPrintable(error));
            std::exit(1);
        }
        m_dm->DataModuleCreate();
    }
    ~BenchHome()
    {
        m_dm.reset();
    }
    TFSDM *dm() const { return m_dm.get(); }
    QString path() const { return ProgramFolder::path(); }

private:
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    ScopedService<UserDialogs> m_dialogsProvided;
    std::unique_ptr<TFSDM> m_dm;
};

// Collects the time per iteration of every benchmark and prints "ratio <name>/<baseline>" lines.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the fastest run stands for the benchmark: the machine is shared, and
        // other work only ever makes a run slower.
        for (const Run &r : runs) {
            if (r.iterations <= 0 || r.run_type != Run::RT_Iteration)
                continue;
            const double t = r.GetAdjustedRealTime();
            auto it = m_times.find(r.benchmark_name());
            if (it == m_times.end() || t < it->second)
                m_times[r.benchmark_name()] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string &name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }
    // Prints and returns measured / baseline.
    double printRatio(const std::string &label, const std::string &measured, const std::string &baseline,
                      double goal) const
    {
        const double m = time(measured), b = time(baseline);
        const double ratio = b > 0 ? m / b : 0;
        std::printf("RATIO %-40s %6.2f   (goal <= %.2f) %s\n", label.c_str(), ratio, goal, ratio <= goal ? "ok" : "OVER GOAL");
        return ratio;
    }

private:
    std::map<std::string, double> m_times;
};

inline int RunBenchmarks(int argc, char **argv, const std::function<void(const RatioReporter &)> &ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
