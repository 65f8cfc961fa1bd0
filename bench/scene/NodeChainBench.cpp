// Building a chain of nodes as a script does it, downwards or upwards.
// Arguments: the chain's length, and 1 for downwards.

#include "tests/scene/NodeChain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vorel;

void buildNodeChain(benchmark::State& state)
{
    const auto length = state.range(0);
    const bool downwards = state.range(1) != 0;
    for (auto _ : state) {
        test::NodeChain chain = test::buildNodeChain(int(length), downwards);
        state.PauseTiming();
        chain.top = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK(buildNodeChain)
    ->ArgNames({"nodes", "downwards"})
    ->ArgsProduct({{10000, 60000, 120000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
