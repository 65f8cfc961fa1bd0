// Building a chain of nodes as a script does it: each new node added under
// the last one (downwards), or the chain so far added under each new node
// (upwards). Arguments: the chain's length, and 1 for downwards.

#include "scene/SceneNode.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vorel;

void buildNodeChain(benchmark::State& state)
{
    const auto length = state.range(0);
    const bool downwards = state.range(1) != 0;
    for (auto _ : state) {
        RCRef<SceneNode> top = new SceneNode("top");
        SceneNode* bottom = top.get();
        for (std::int64_t i = 1; i < length; ++i) {
            SceneNode* node = new SceneNode("link");
            if (downwards) {
                bottom->addChild(node);
                bottom = node;
            } else {
                node->addChild(top.get());
                top = node;
            }
        }
        state.PauseTiming();
        top = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK(buildNodeChain)
    ->ArgNames({"nodes", "downwards"})
    ->ArgsProduct({{10000, 60000, 120000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
