// One engine frame with many objects, each carrying a component with an empty per-frame update.
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

namespace {

class Idle : public eng::Component {
public:
    void onUpdate() override { benchmark::DoNotOptimize(this); }
};

void BM_EngineFrame(benchmark::State& state) {
    eng::Engine engine;
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i)
        engine.scene().createObject("o").addComponent<Idle>();
    engine.runFrame(1.0 / 60.0); // starts them
    for (auto _ : state)
        engine.runFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same objects, with destruction and re-creation of a slice each frame (debris coming and going).
void BM_EngineFrameWithChurn(benchmark::State& state) {
    eng::Engine engine;
    std::vector<eng::GameObject*> churn;
    for (int i = 0; i < 10000; ++i)
        engine.scene().createObject("o").addComponent<Idle>();
    for (int i = 0; i < 100; ++i)
        churn.push_back(&engine.scene().createObject("c"));
    engine.runFrame(1.0 / 60.0);
    for (auto _ : state) {
        for (auto*& o : churn) {
            engine.scene().destroy(*o);
            o = &engine.scene().createObject("c");
            o->addComponent<Idle>();
        }
        engine.runFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_EngineFrameWithChurn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
