// Experience load benchmark: the large experience text read into records through the JSON
// mapping, against a bare simdjson parse of the same text that does the same work apart from
// building records. Both run in this process, alternating, on the same text.
//
// The baseline keeps one parser for all its loads, as the mapping's reader may, and hands it
// the text the way the reader does (copied into the parser's padded buffer); then it walks
// every element the records are read from: each member of every object, each array element,
// every number and string read out. Prints the time per load of both and the throughput ratio
// load / bare parse (goal >= 0.35).
//
//     lumo_load_bench [--runs N]
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "bench/BenchExperience.h"
#include "bench/harness/BenchCompare.h"
#include "content/Experience.h"
#include "platform/io/Json.h"

namespace {

using namespace Lumo::Bench;
using Clock = std::chrono::steady_clock;
constexpr int kLoadsPerSample = 20;

// What the walk read, so nothing of it can be optimised away.
struct Tally {
    std::size_t stringBytes = 0;
    double numbers = 0;
    std::size_t values = 0;
};

void Walk(simdjson::dom::element element, Tally& tally) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::OBJECT:
            for (auto [key, value] : simdjson::dom::object(element)) {
                tally.stringBytes += key.size();
                Walk(value, tally);
            }
            break;
        case Type::ARRAY:
            for (simdjson::dom::element value : simdjson::dom::array(element)) Walk(value, tally);
            break;
        case Type::STRING:
            tally.stringBytes += std::string_view(element).size();
            break;
        case Type::INT64:
            tally.numbers += static_cast<double>(std::int64_t(element));
            break;
        case Type::UINT64:
            tally.numbers += static_cast<double>(std::uint64_t(element));
            break;
        case Type::DOUBLE:
            tally.numbers += double(element);
            break;
        case Type::BOOL:
            tally.numbers += bool(element) ? 1 : 0;
            break;
        case Type::NULL_VALUE:
            break;
    }
    ++tally.values;
}

template <class F>
Sample TimeLoads(F&& load) {
    const auto start = Clock::now();
    for (int i = 0; i < kLoadsPerSample; ++i) {
        if (!load())
            return Sample{.figures = {}, .problem = "the text did not load"};
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Sample sample;
    sample.figures["load_s"] = seconds / kLoadsPerSample;
    sample.figures["MBps"] = static_cast<double>(LargeExperienceText().size()) / 1e6 / (seconds / kLoadsPerSample);
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchOptions options = ParseOptions(argc, argv, 7);
    const std::string& text = LargeExperienceText();
    simdjson::dom::parser parser;
    std::size_t sets = 0;
    Tally tally;

    const auto loadRecords = [&] {
        const Lumo::Experience e = Lumo::IO::Json::Parse<Lumo::Experience>(text);
        sets += e.videoSets.size();
        return !e.videoSets.empty();
    };
    const auto bareParse = [&] {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS)
            return false;
        Walk(root, tally);
        return true;
    };
    // One untimed load of each first: the parser's buffers and the allocator are warm for both.
    loadRecords();
    bareParse();

    char title[128];
    std::snprintf(title, sizeof title, "Experience load of %.1f MB (1000 sets x 20 pins), in-process, %d loads a sample",
                  static_cast<double>(text.size()) / 1e6, kLoadsPerSample);
    Comparison load(title,
                    {{.label = "records (Json::Parse)", .measure = [&] { return TimeLoads(loadRecords); }, .prepare = [] {}},
                     {.label = "bare simdjson parse+walk", .measure = [&] { return TimeLoads(bareParse); }, .prepare = [] {}}},
                    options.runs);
    if (!load.Run())
        return 1;
    load.PrintFigure("load_s", "time per load", "ms", 1000);
    load.PrintFigure("MBps", "throughput", "MB/s");
    load.PrintRatio("load speed records / bare parse (bare time / records time)", "bare simdjson parse+walk", "load_s",
                    "records (Json::Parse)", "load_s", ">= 0.35");
    std::printf("   (read %zu sets, walked %zu values)\n", sets, tally.values);
    return 0;
}
