// Loading a large experience file (1000 sets of 20 pins) through the record mapping, next to a
// bare parse of the same text with the same JSON library.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "content/Experience.h"
#include "platform/io/Json.h"

namespace {

const std::string& LargeExperienceText() {
    static const std::string text = [] {
        Lumo::Experience experience("Large tour");
        for (int s = 0; s < 1000; ++s) {
            std::vector<GazableModel> pins;
            for (int p = 0; p < 20; ++p) {
                GazableModel pin;
                pin.SetupGazable({1.5f * static_cast<float>(p), 0.25f, -70.125f}, s + 1, p % 3, p % 2, 4.1f);
                pin.customText = "Pin " + std::to_string(p) + " of set " + std::to_string(s);
                pin.customUrl = "https://store.example/videos/Set%20" + std::to_string(s) + "/icon.png";
                pins.push_back(pin);
            }
            Lumo::VideoSet set("Set " + std::to_string(s), "https://store.example/videos/Set%20" +
                                                            std::to_string(s) + "/video.mp4", pins);
            set.cameraRotation = {0, 0.38268343f, 0, 0.9238795f};
            set.onlineAccompanimentURL = "https://store.example/videos/Set%20" + std::to_string(s) + "/n.ogg";
            experience.videoSets.push_back(set);
        }
        return Lumo::IO::Json::Write(experience, Lumo::IO::JsonStyle::Pretty);
    }();
    return text;
}

void BM_LoadExperience(benchmark::State& state) {
    const std::string& text = LargeExperienceText();
    for (auto _ : state) {
        Lumo::Experience e = Lumo::IO::Json::Parse<Lumo::Experience>(text);
        benchmark::DoNotOptimize(e.videoSets.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoadExperience)->Unit(benchmark::kMillisecond);

void BM_BareParseSameText(benchmark::State& state) {
    const std::string& text = LargeExperienceText();
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(padded).get(root);
        if (error) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareParseSameText)->Unit(benchmark::kMillisecond);

void BM_WriteExperience(benchmark::State& state) {
    const Lumo::Experience e = Lumo::IO::Json::Parse<Lumo::Experience>(LargeExperienceText());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = Lumo::IO::Json::Write(e, Lumo::IO::JsonStyle::Pretty);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteExperience)->Unit(benchmark::kMillisecond);

}  // namespace
