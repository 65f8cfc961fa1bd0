// The test puts a tint point, a walkable area from (100, 100) to (300, 300)
// and one apart from it from (400, 400) to (500, 500)
// in place before main() runs.
void main()
{
    StaticSprite@ table = StaticSprite("table", "textures/table");
    AnimatedSprite@ hero = AnimatedSprite("hero", "anims/globals_fire");
    Node@ group = Node("group");
    StaticSprite@ dropped = StaticSprite("dropped", "textures/dropped");
    addSprite(table);
    addSprite(hero);
    addNode(group);
    print("found " + (getStaticSprite("table") is table) + " " + (getAnimatedSprite("hero") is hero) + " "
          + (getStaticSprite("hero") is null) + " " + (getAnimatedSprite("none") is null));
    removeSprite(table);
    removeNode(group);
    removeSprite(dropped);
    print("removed " + (getStaticSprite("table") is null));
    addSprite(table);

    Text@ once = Text("once", 1, 2, 300);
    Text@ twice = Text("twice", 1, 2, 300);
    addText(twice);
    addText(once);
    addText(twice);
    removeText(twice);
    removeText(Text("never added", 0, 0, 100));

    hero.set_x(110);
    hero.set_y(120);
    updateWalkSpeedOn(hero, 40);
    int x = -1, y = -1;
    print("path " + pathFindTo(hero, 200, 210, 1.0f, 80, x, y) + " " + x + " " + y);
    updateWalkSpeedOn(hero, 55);
    print("no path " + pathFindTo(table, 450, 450, 1.0f, 80, x, y));

    table.set_x(150);
    table.set_y(160);
    setTintOn(table);
    setTintOn(hero);
}

void afterClear()
{
    clearScene();
}
