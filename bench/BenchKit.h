#pragma once

// How every comparison in bench/ is measured and judged, so that a figure can fail.
//
// Our side and its floor run in alternating batches within one process: round r times a
// batch of ours and a batch of the floor (A B, then B A in the next round, so neither side
// always runs second), and gives one ratio, ours / floor. The figure is the median of the
// rounds' ratios and its spread their quartiles: a neighbour who slows the machine for a
// while slows both halves of the rounds it touches, and the median passes over the rest.
// Outputs are checked before anything is timed; a wrong answer fails however fast it is.
//
// Each program ends with TReport::Finish, which prints its table, one machine line per
// figure for bench/run.sh ("@figure" and tab-separated fields), and returns the exit
// status: 0 when every goal is met, 1 otherwise.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace benchkit {

// Processor time of the calling thread (user and system), the steadier measure of
// single-threaded work on a shared machine; wall time for what waits on others.
inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The value at fraction `q` (0..1) of the sorted samples, interpolated.
inline double Quantile(std::vector<double> v, double q) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const auto hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

inline double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

struct TOptions {
    int Rounds = 21;
    double BatchSeconds = 0.02; // each side's batch lasts about this long
    bool Wall = false;          // time with the wall clock instead of the thread's processor time
};

// One judged figure. Ratios are ours / floor; the goal is met when the median ratio is at
// most Goal and the outputs were right. A figure whose Goal is NAN is shown for what it
// tells and judges nothing but its outputs.
struct TFigure {
    std::string Name;
    double Goal = 1.0;
    double Median = NAN, Q1 = NAN, Q3 = NAN; // of the ratios
    double Ours = NAN, Floor = NAN;          // medians of each side, in Unit
    std::string Unit = "us";
    std::string Wrong; // why the outputs were not right; empty when they were
    int Rounds = 0;

    bool Informative() const { return std::isnan(Goal); }
    bool Met() const { return Wrong.empty() && (Informative() || (std::isfinite(Median) && Median <= Goal)); }
    const char* Verdict() const { return !Wrong.empty() ? "WRONG" : Informative() ? "info" : Met() ? "met" : "MISSED"; }
};

// Figures from ratios measured elsewhere (memory, whole processes).
inline TFigure FromRatios(std::string name, double goal, const std::vector<double>& ratios,
                          const std::vector<double>& ours, const std::vector<double>& floor, std::string unit) {
    TFigure f;
    f.Name = std::move(name);
    f.Goal = goal;
    f.Median = Median(ratios);
    f.Q1 = Quantile(ratios, 0.25);
    f.Q3 = Quantile(ratios, 0.75);
    f.Ours = Median(ours);
    f.Floor = Median(floor);
    f.Unit = std::move(unit);
    f.Rounds = static_cast<int>(ratios.size());
    return f;
}

inline TFigure WrongOutput(std::string name, double goal, std::string why) {
    TFigure f;
    f.Name = std::move(name);
    f.Goal = goal;
    f.Wrong = why.empty() ? std::string("wrong output") : std::move(why);
    return f;
}

namespace detail {

inline double now(bool wall) { return wall ? WallSeconds() : ThreadSeconds(); }

// Seconds per call of `fn` over `calls` calls.
inline double timeBatch(const std::function<void()>& fn, int calls, bool wall) {
    const double t0 = now(wall);
    for (int i = 0; i < calls; ++i)
        fn();
    return (now(wall) - t0) / calls;
}

// Enough calls to fill a batch, found by doubling from one call (which also warms up).
inline int callsFor(const std::function<void()>& fn, double seconds, bool wall) {
    int calls = 1;
    for (;;) {
        const double t = timeBatch(fn, calls, wall) * calls;
        if (t >= seconds || calls >= (1 << 24))
            break;
        const double grow = t > 0 ? seconds / t * 1.2 : 16.0;
        calls = static_cast<int>(std::min<double>(double(calls) * std::clamp(grow, 2.0, 16.0), double(1 << 24)));
    }
    return calls;
}

} // namespace detail

// Times `ours` against `floor` in alternating batches. `check`, when given, runs first and
// returns an empty text when both sides give the right output, else what is wrong; a
// wrong output is reported without timing.
inline TFigure Compare(std::string name, double goal, const std::function<void()>& ours,
                       const std::function<void()>& floor, const std::function<std::string()>& check = {},
                       const TOptions& options = {}) {
    if (check) {
        std::string wrong = check();
        if (!wrong.empty())
            return WrongOutput(std::move(name), goal, std::move(wrong));
    }
    const int callsA = detail::callsFor(ours, options.BatchSeconds, options.Wall);
    const int callsB = detail::callsFor(floor, options.BatchSeconds, options.Wall);
    std::vector<double> ratios, a, b;
    for (int r = 0; r < options.Rounds; ++r) {
        double ta, tb;
        if (r % 2 == 0) {
            ta = detail::timeBatch(ours, callsA, options.Wall);
            tb = detail::timeBatch(floor, callsB, options.Wall);
        } else {
            tb = detail::timeBatch(floor, callsB, options.Wall);
            ta = detail::timeBatch(ours, callsA, options.Wall);
        }
        a.push_back(ta * 1e6);
        b.push_back(tb * 1e6);
        ratios.push_back(tb > 0 ? ta / tb : NAN);
    }
    return FromRatios(std::move(name), goal, ratios, a, b, "us");
}

class TReport {
public:
    explicit TReport(std::string program) : mProgram(std::move(program)) {}

    const TFigure& Add(TFigure f) {
        mFigures.push_back(std::move(f));
        return mFigures.back();
    }

    // Prints the table and the machine lines; 0 when every goal is met.
    int Finish() const {
        std::printf("\n%-50s %8s %8s %17s %12s %12s  %s\n", "figure (ours / floor)", "goal", "median",
                    "quartiles", "ours", "floor", "verdict");
        bool all = true;
        for (const TFigure& f : mFigures) {
            const char* verdict = f.Verdict();
            all = all && f.Met();
            if (!f.Wrong.empty()) {
                std::printf("%-50s %8.2f %8s %17s %12s %12s  %s: %s\n", f.Name.c_str(), f.Goal, "-", "-", "-", "-",
                            verdict, f.Wrong.c_str());
            } else {
                char quart[64];
                std::snprintf(quart, sizeof quart, "%.3f-%.3f", f.Q1, f.Q3);
                std::printf("%-50s %8.2f %8.3f %17s %9.4g %-2s %9.4g %-2s  %s\n", f.Name.c_str(), f.Goal, f.Median,
                            quart, f.Ours, f.Unit.c_str(), f.Floor, f.Unit.c_str(), verdict);
            }
        }
        for (const TFigure& f : mFigures)
            std::printf("@figure\t%s\t%s\t%.2f\t%.3f\t%.3f\t%.3f\t%d\t%s\n", mProgram.c_str(), f.Name.c_str(), f.Goal,
                        f.Median, f.Q1, f.Q3, f.Rounds, f.Verdict());
        std::fflush(stdout);
        return all ? 0 : 1;
    }

private:
    std::string mProgram;
    std::vector<TFigure> mFigures;
};

} // namespace benchkit
