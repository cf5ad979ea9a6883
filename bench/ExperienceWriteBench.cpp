// Writing the large experience back to text through the record mapping.
#include <benchmark/benchmark.h>

#include "bench/BenchExperience.h"
#include "content/Experience.h"
#include "platform/io/Json.h"

namespace {

// Times turning one experience into pretty-printed JSON; the parse runs once before the loop and
// is not timed.
void BM_WriteExperience(benchmark::State& state) {
    const Lumo::Experience e = Lumo::IO::Json::Parse<Lumo::Experience>(Lumo::Bench::LargeExperienceText());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = Lumo::IO::Json::Write(e, Lumo::IO::JsonStyle::Pretty);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The record is const, so the last output's size stands for each pass and multiplies by the
    // iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteExperience)->Unit(benchmark::kMillisecond);

}  // namespace
