/*
 * Runs each side of a comparison in rounds and turns the samples into printed medians, spreads,
 * ratios and goal verdicts. Run fills samples_, one list per side in round order, so it has to
 * come before the printing methods, which only read that list. They fetch a figure through Values,
 * which finds the side by its label, and reduce it with Summarise. Goals are short texts that are
 * parsed when they are judged. ProcessSample turns a finished process run into the named figures
 * that those methods look up.
 */
#include "bench/harness/BenchCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/harness/BenchProcess.h"

namespace Lumo::Bench {

namespace {

// Linear interpolation between closest ranks, as spreadsheets compute quartiles.
double Quantile(const std::vector<double>& sorted, double q) {
    // Without this check, size() - 1 would wrap around to a huge unsigned number.
    if (sorted.empty())
        return 0;
    // With six values and q = 0.25 the position is 1.25, so the result lies a quarter of the way
    // from sorted[1] to sorted[2]. With five values it is exactly 1 and nothing is interpolated.
    const double position = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(position));
    // At q = 1, or with a single value, the upper neighbour would lie past the end, so it is held
    // at the last element.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

// A goal is a comparison and a bound: "<= 2", ">= 100", "< 40", "> 1".
bool MeetsGoal(double value, const std::string& goal) {
    std::string_view text = goal;
    // The two-character operators have to be tried first: "<= 2" also starts with "<", and the
    // remaining "= 2" would parse as a bound of 0.
    for (std::string_view op : {"<=", ">=", "<", ">"}) {
        if (!text.starts_with(op))
            continue;
        const double bound = std::atof(std::string(text.substr(op.size())).c_str());
        if (op == "<=")
            return value <= bound;
        if (op == ">=")
            return value >= bound;
        return op == "<" ? value < bound : value > bound;
    }
    // A goal without a known operator counts as not met.
    return false;
}

}  // namespace

// Takes its own copy because Quantile needs sorted input, while callers keep their values in round
// order. An empty list gives a count of 0 and zeros throughout.
Spread Summarise(std::vector<double> values) {
    Spread s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    s.median = Quantile(values, 0.5);
    s.q1 = Quantile(values, 0.25);
    s.q3 = Quantile(values, 0.75);
    return s;
}

BenchOptions ParseOptions(int argc, char** argv, int defaultRuns) {
    BenchOptions options;
    options.runs = defaultRuns;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --runs with no number after it fails this test and lands in rest, where the
        // program can reject it as unknown.
        if (arg == "--runs" && i + 1 < argc) {
            // Fewer than five runs are raised to five, so "--runs 2" gives 5; text that is no
            // number reads as 0 and also gives 5.
            options.runs = std::max(5, std::atoi(argv[++i]));
        } else {
            options.rest.push_back(arg);
        }
    }
    return options;
}

// samples_ is sized from the member sides_, not from the parameter, which has been moved from by
// then. This relies on sides_ being declared before samples_.
Comparison::Comparison(std::string title, std::vector<Side> sides, int runs)
    : title_(std::move(title)), sides_(std::move(sides)), runs_(runs), samples_(sides_.size()) {}

bool Comparison::Run() {
    std::printf("\n== %s ==\n   %d samples per side, order rotated each round:", title_.c_str(), runs_);
    for (const Side& side : sides_) std::printf(" [%s]", side.label.c_str());
    std::printf("\n");
    std::fflush(stdout);
    const size_t n = sides_.size();
    for (int round = 0; round < runs_; ++round) {
        for (size_t k = 0; k < n; ++k) {
            // With two sides, round 0 runs 0, 1 and round 1 runs 1, 0; with three, round 1 runs 1,
            // 2, 0.
            const size_t i = (static_cast<size_t>(round) + k) % n;
            sides_[i].prepare();
            Sample sample = sides_[i].measure();
            if (!sample.ok()) {
                std::printf("   FAILED: %s, round %d: %s\n", sides_[i].label.c_str(), round + 1,
                            sample.problem.c_str());
                // One failed sample ends the whole comparison, since the sides would no longer
                // have equally many samples to pair up.
                return false;
            }
            // Stored under the side's own index i, not its turn k, so the rotation leaves no trace
            // in the results.
            samples_[i].push_back(std::move(sample));
        }
        std::printf("   round %d of %d done\n", round + 1, runs_);
        std::fflush(stdout);
    }
    return true;
}

// A label that matches no side is a mistake in the benchmark program itself, so it aborts instead
// of printing figures for nothing. If two sides share a label, the first is used.
size_t Comparison::IndexOf(const std::string& side) const {
    for (size_t i = 0; i < sides_.size(); ++i)
        if (sides_[i].label == side)
            return i;
    std::fprintf(stderr, "benchmark: no side named %s\n", side.c_str());
    std::abort();
}

std::vector<double> Comparison::Values(const std::string& side, const std::string& figure) const {
    std::vector<double> values;
    for (const Sample& sample : samples_[IndexOf(side)]) {
        // Samples without the figure are skipped, so the result can be shorter than the number of
        // rounds.
        const auto found = sample.figures.find(figure);
        if (found != sample.figures.end())
            values.push_back(found->second);
    }
    return values;
}

void Comparison::PrintFigure(const std::string& figure, const std::string& name, const std::string& unit,
                             double scale) const {
    for (const Side& side : sides_) {
        const std::vector<double> values = Values(side.label, figure);
        if (values.empty())
            continue;
        const Spread s = Summarise(values);
        std::printf("   %-32s %-14s median %9.3f %-4s  min %9.3f  max %9.3f  IQR %.3f-%.3f\n", side.label.c_str(),
                    name.c_str(), s.median * scale, unit.c_str(), s.min * scale, s.max * scale, s.q1 * scale,
                    s.q3 * scale);
    }
}

double Comparison::PrintRatio(const std::string& what, const std::string& numeratorSide,
                              const std::string& numeratorFigure, const std::string& denominatorSide,
                              const std::string& denominatorFigure, const std::string& goal) const {
    const std::vector<double> top = Values(numeratorSide, numeratorFigure);
    const std::vector<double> bottom = Values(denominatorSide, denominatorFigure);
    const Spread a = Summarise(top), b = Summarise(bottom);
    const double ratio = b.median != 0 ? a.median / b.median : 0;
    std::vector<double> perRound;
    // Pairs the values by position, which means by round as long as every sample carries its
    // figure. Pairing keeps a slowdown of the whole machine during one round from widening the
    // spread much, because it touches both sides.
    for (size_t i = 0; i < std::min(top.size(), bottom.size()); ++i)
        if (bottom[i] != 0)
            perRound.push_back(top[i] / bottom[i]);
    const Spread r = Summarise(perRound);
    std::printf("   RATIO %s = %.2fx  (round by round: min %.2f, max %.2f, IQR %.2f-%.2f)", what.c_str(), ratio, r.min,
                r.max, r.q1, r.q3);
    if (!goal.empty())
        std::printf("  goal %s: %s", goal.c_str(), MeetsGoal(ratio, goal) ? "met" : "NOT met");
    std::printf("\n");
    std::fflush(stdout);
    return ratio;
}

void Comparison::PrintLimit(const std::string& what, const std::string& side, const std::string& figure,
                            const std::string& goal) const {
    // The goal is checked against the maximum, so it should be an upper bound such as "<= 32".
    const Spread s = Summarise(Values(side, figure));
    std::printf("   LIMIT %s: median %.2f, worst %.2f  goal %s: %s\n", what.c_str(), s.median, s.max, goal.c_str(),
                MeetsGoal(s.max, goal) ? "met" : "NOT met");
    std::fflush(stdout);
}

void PrintSkipped(const std::string& benchmark, const std::string& why) {
    std::printf("\n== %s ==\n   skipped: %s\n", benchmark.c_str(), why.c_str());
    std::fflush(stdout);
}

Sample ProcessSample(const ProcessRun& run) {
    Sample sample;
    if (!run.ok) {
        sample.problem = run.problem;
        return sample;
    }
    sample.figures["wall_s"] = run.wallSeconds;
    sample.figures["cpu_s"] = run.userSeconds + run.systemSeconds;
    sample.figures["user_s"] = run.userSeconds;
    sample.figures["sys_s"] = run.systemSeconds;
    // The run reports KiB, so 204800 becomes 200 MiB.
    sample.figures["max_rss_mib"] = static_cast<double>(run.maxRssKiB) / 1024.0;
    return sample;
}

}  // namespace Lumo::Bench
