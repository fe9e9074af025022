#pragma once

// The judged figures of BenchKit.h for programs measured with Google Benchmark: the
// benchmarks run repeatedly in random interleaving (each repetition of each benchmark at
// a random place in the run), and repetition i of ours is paired with repetition i of its
// floor to give one ratio; the figure is the median of those ratios and its spread their
// quartiles.
#include "BenchKit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchkit {

// Asks for random interleaving and `repetitions` repetitions unless the command line says
// otherwise; call before benchmark::Initialize.
inline std::vector<char*> InterleavedArguments(int argc, char** argv, int repetitions) {
    static std::vector<std::string> extra;
    std::vector<char*> args(argv, argv + argc);
    bool interleave = false, repeat = false;
    for (int i = 1; i < argc; ++i) {
        interleave = interleave || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
        repeat = repeat || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    if (!interleave)
        extra.push_back("--benchmark_enable_random_interleaving=true");
    if (!repeat)
        extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    for (std::string& e : extra)
        args.push_back(e.data());
    args.push_back(nullptr);
    return args;
}

// Keeps each repetition's processor time (in milliseconds) by benchmark name, the
// iteration and repetition suffixes taken off, and prints as the console reporter does.
class TRepetitionReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            std::string name = r.run_name.str();
            for (const char* suffix : {"/iterations:", "/repeats:"}) {
                const std::size_t at = name.find(suffix);
                if (at != std::string::npos)
                    name.erase(at);
            }
            Times[name].push_back(r.GetAdjustedCPUTime() * msPerUnit(r.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Repetition i of `ours` against repetition i of `floor`.
    TFigure Figure(std::string name, double goal, const std::string& ours, const std::string& floor) const {
        const auto a = Times.find(ours), b = Times.find(floor);
        if (a == Times.end() || b == Times.end() || a->second.empty() || a->second.size() != b->second.size())
            return WrongOutput(std::move(name), goal, "no repetitions of " + ours + " and " + floor);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a->second.size(); ++i)
            ratios.push_back(a->second[i] / b->second[i]);
        return FromRatios(std::move(name), goal, ratios, a->second, b->second, "ms");
    }

    std::map<std::string, std::vector<double>> Times;

private:
    static double msPerUnit(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        default: return 1e3;
        }
    }
};

} // namespace benchkit
