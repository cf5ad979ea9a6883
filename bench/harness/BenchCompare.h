// BenchCompare: the one way the benchmarks compare the project with a reference program.
//
// A comparison has sides (the project and one or more references). Each round takes one sample
// of every side; the order of the sides rotates from round to round, so no side always runs
// first (on a cold machine) or right after another (on its dirty pages). Before every sample
// the side's `prepare` runs untimed: it puts the files into the same state for every side
// (outputs deleted, the input read once, dirty pages written out). Figures are printed as the
// median with the minimum, maximum and interquartile range of every side, and ratios as the
// ratio of the medians with the spread of the ratios taken round by round.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Bench {

// One sample: named figures ("wall_s", "cpu_s", ...), or the reason there is none.
struct Sample {
    std::map<std::string, double> figures;
    std::string problem;
    bool ok() const { return problem.empty(); }
};

struct Side {
    std::string label;
    std::function<Sample()> measure;
    std::function<void()> prepare = [] {};
};

struct Spread {
    double median = 0, min = 0, max = 0, q1 = 0, q3 = 0;
    size_t count = 0;
};

Spread Summarise(std::vector<double> values);

// Options every benchmark program takes: --runs N (samples per side, at least 5).
struct BenchOptions {
    int runs = 6;
    std::vector<std::string> rest;  // arguments the harness does not know
};
BenchOptions ParseOptions(int argc, char** argv, int defaultRuns = 6);

class Comparison {
public:
    Comparison(std::string title, std::vector<Side> sides, int runs);

    // Takes runs x sides samples; false (with the problem printed) when any sample failed.
    bool Run();

    // The figure's values of one side, in round order.
    std::vector<double> Values(const std::string& side, const std::string& figure) const;
    // One line per side: label, median and spread of the figure, scaled (e.g. 1000 for ms).
    void PrintFigure(const std::string& figure, const std::string& name, const std::string& unit,
                     double scale = 1) const;
    // numerator side's figure over the denominator side's, with the round-by-round spread;
    // `goal` (e.g. ">= 1.3") is printed with whether the median meets it. Returns the median ratio.
    double PrintRatio(const std::string& what, const std::string& numeratorSide, const std::string& numeratorFigure,
                      const std::string& denominatorSide, const std::string& denominatorFigure,
                      const std::string& goal = {}) const;

    // A limit on one side's figure (e.g. "<= 32"), judged on its worst (largest) sample.
    void PrintLimit(const std::string& what, const std::string& side, const std::string& figure,
                    const std::string& goal) const;

private:
    size_t IndexOf(const std::string& side) const;

    std::string title_;
    std::vector<Side> sides_;
    int runs_;
    std::vector<std::vector<Sample>> samples_;  // per side, per round
};

// Prints a line that the benchmark could not run, and why.
void PrintSkipped(const std::string& benchmark, const std::string& why);

// The figures every whole-process sample has: wall_s, cpu_s (user + system), user_s, sys_s,
// max_rss_mib; or the run's problem.
struct ProcessRun;
Sample ProcessSample(const ProcessRun& run);

}  // namespace Lumo::Bench
