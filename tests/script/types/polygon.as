void readAreas()
{
    check(getArea("nowhere") is null, "an unknown area is null");
    Polygon@ floor = getArea("floor");
    check(floor.contains(50.5f, 30.25f), "float point inside");
    check(!floor.contains(5.0f, 30.0f), "float point outside");
    check(floor.contains(10, 10), "int corner");
    check(!floor.contains(111, 30), "int point outside");
    same(floor.minX, 10, "minX");
    same(floor.minY, 10, "minY");
    same(floor.maxX, 110, "maxX");
    same(floor.maxY, 60, "maxY");
    same(floor.minScale, 0.5f, "minScale");
    same(floor.maxScale, 2, "maxScale");
}

void addFloorTwice()
{
    Polygon@ floor = getArea("floor");
    addWalkableArea(floor);
    addWalkableArea(floor);
}

void clearAreas()
{
    clearWalkableAreas();
}

void addNullArea()
{
    addWalkableArea(null);
    print("not reached");
}
