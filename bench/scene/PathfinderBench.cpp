// A click's path finding across a 1280x720 comb maze of 254 corners, from the
// top-left corner to the bottom-right one, and to a target inside a wall,
// which is snapped to the nearest walkable cell first. For comparison, the
// same walk across an open floor that three obstacles cut into.

#include "scene/Pathfinder.h"
#include "scene/StaticSprite.h"
#include "tests/scene/WalkableTestAreas.h"

#include <benchmark/benchmark.h>

namespace {

using vorel::test::makeCombMaze;
using vorel::test::makePolygon;

void findAndFollowPath(benchmark::State& state, vorel::Polygon* area, glm::ivec2 target)
{
    vorel::Pathfinder finder;
    finder.addWalkableArea(area);
    RCRef<vorel::StaticSprite> hero = new vorel::StaticSprite("hero", "hero");
    hero->setX(2.0f);
    hero->setY(2.0f);
    int x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findAndFollowPath(hero.get(), target.x, target.y, 0.0f, 100.0f, x, y));
}

void findAndFollowPathAcrossMaze(benchmark::State& state, glm::ivec2 target)
{
    findAndFollowPath(state, makeCombMaze(0, 0, 1280, 720, 50), target);
}

// Clockwise on screen: a table against the top wall, a pillar standing on
// the bottom one and a cupboard against the top again.
void findAndFollowPathAcrossOpenFloor(benchmark::State& state)
{
    findAndFollowPath(state,
                      makePolygon({{0, 0}, {300, 0}, {300, 400}, {400, 400}, {400, 0}, {1000, 0}, {1000, 250},
                                   {1100, 250}, {1100, 0}, {1280, 0}, {1280, 720}, {760, 720}, {760, 300},
                                   {700, 300}, {700, 720}, {0, 720}}),
                      {1278, 718});
}

BENCHMARK_CAPTURE(findAndFollowPathAcrossMaze, cornerToCorner, glm::ivec2(1278, 718))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findAndFollowPathAcrossMaze, targetInWall, glm::ivec2(1244, 360))->Unit(benchmark::kMillisecond);
BENCHMARK(findAndFollowPathAcrossOpenFloor)->Unit(benchmark::kMillisecond);

} // namespace
