// Cost of one engine frame with many updating components and many waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {

// Times Engine::Frame() with N components that do trivial work on each update and N routines that
// sit in a long wait, so the figure shows the per-frame overhead of carrying both.
class Spinner : public Lumo::Component {
public:
    void Update() override { angle += Lumo::Time().deltaTime * 10.0f; }
    float angle = 0;
};

class Waiter : public Lumo::Component {
public:
    void Start() override { StartRoutine(Wait()); }
    // The loop starts a new wait whenever one runs out, so the routine never finishes however many
    // frames are run.
    Lumo::Routine Wait() {
        while (true) co_await Lumo::WaitForSeconds(1000);
    }
};

void BM_FrameWithComponentsAndRoutines(benchmark::State& state) {
    Lumo::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    Lumo::Engine engine(std::make_unique<Lumo::VirtualClock>(1.0 / 72.0));
    for (int i = 0; i < count; ++i) {
        engine.CreateObject("spinner").AddComponent<Spinner>();
        engine.CreateObject("waiter").AddComponent<Waiter>();
    }
    // Kept outside the timed loop so that start-up cost stays out of the per-frame figure.
    engine.Frame();  // Start everything.
    for (auto _ : state) engine.Frame();
    state.counters["components"] = count;
    state.counters["routines"] = static_cast<double>(engine.scheduler().RunningCount());
}
BENCHMARK(BM_FrameWithComponentsAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
