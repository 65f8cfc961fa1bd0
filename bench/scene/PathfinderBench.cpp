// Path finding across a 1280x720 comb maze of 254 corners, from the top-left
// corner to the bottom-right one, and to a target inside a wall, which is
// snapped to the nearest walkable cell first.

#include "scene/Pathfinder.h"
#include "tests/scene/WalkableTestAreas.h"

#include <benchmark/benchmark.h>

namespace {

void findPathAcrossMaze(benchmark::State& state, glm::ivec2 goal)
{
    vorel::Pathfinder finder;
    finder.addWalkableArea(vorel::test::makeCombMaze(0, 0, 1280, 720, 50));
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findPath({2, 2}, goal, 0.0f));
}

BENCHMARK_CAPTURE(findPathAcrossMaze, cornerToCorner, glm::ivec2(1278, 718))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findPathAcrossMaze, targetInWall, glm::ivec2(1244, 360))->Unit(benchmark::kMillisecond);

} // namespace
