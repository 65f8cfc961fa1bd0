// A click's path finding across a 1280x720 comb maze of 254 corners, from the
// top-left corner to the bottom-right one, and to a target inside a wall,
// which is snapped to the nearest walkable cell first.

#include "scene/Pathfinder.h"
#include "scene/StaticSprite.h"
#include "tests/scene/WalkableTestAreas.h"

#include <benchmark/benchmark.h>

namespace {

void findAndFollowPathAcrossMaze(benchmark::State& state, glm::ivec2 target)
{
    vorel::Pathfinder finder;
    finder.addWalkableArea(vorel::test::makeCombMaze(0, 0, 1280, 720, 50));
    RCRef<vorel::StaticSprite> hero = new vorel::StaticSprite("hero", "hero");
    hero->setX(2.0f);
    hero->setY(2.0f);
    int x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findAndFollowPath(hero.get(), target.x, target.y, 0.0f, 100.0f, x, y));
}

BENCHMARK_CAPTURE(findAndFollowPathAcrossMaze, cornerToCorner, glm::ivec2(1278, 718))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findAndFollowPathAcrossMaze, targetInWall, glm::ivec2(1244, 360))->Unit(benchmark::kMillisecond);

} // namespace
