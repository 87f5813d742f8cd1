#pragma once
// The one reporter of every benchmark program: the console output, then "RATIO" lines of each
// measurement against its baseline measured in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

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
    // The time of a benchmark by its full name, or else of the first whose name is it followed by
    // its settings ("…/min_time:1.000"; "BM_Request" is not "BM_RequestDeep").
    double time(const std::string &name) const
    {
        auto it = m_times.find(name);
        if (it != m_times.end())
            return it->second;
        for (const auto &t : m_times)
            if (t.first.rfind(name + "/", 0) == 0)
                return t.second;
        return 0;
    }
    // Prints and returns measured / baseline.
    double printRatio(const std::string &label, const std::string &measured, const std::string &baseline,
                      double goal) const
    {
        const double m = time(measured), b = time(baseline);
        // A benchmark left out by --benchmark_filter has no ratio; a 0 would pass every goal.
        if (m <= 0 || b <= 0) {
            std::printf("RATIO %-40s    not run\n", label.c_str());
            return -1;
        }
        const double ratio = m / b;
        std::printf("RATIO %-40s %6.2f   (goal <= %.2f) %s\n", label.c_str(), ratio, goal,
                    ratio <= goal ? "ok" : "OVER GOAL");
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
