Node@ group;
StaticSprite@ door;
AnimatedSprite@ walker;
Node@ inner;

void makeGroup()
{
    @group = Node("group");
    testRoot().addNode(group);
    group.x = 5;
    group.y = 6;
    group.scaleX = 2;
    group.scaleY = 3;
    same(group.x, 5, "x");
    same(group.y, 6, "y");
    same(group.scaleX, 2, "scaleX");
    same(group.scaleY, 3, "scaleY");
    @door = StaticSprite("door", "t");
    @walker = AnimatedSprite("walker", "anims/types_walk");
    @inner = Node("inner");
    group.addStaticSprite(door);
    group.addAnimatedSprite(walker);
    group.addNode(inner);
}

// The door leaves the group for the root.
void moveDoorToRoot()
{
    testRoot().addStaticSprite(door);
}

void removeChildren()
{
    group.removeStaticSprite(door);
    group.removeAnimatedSprite(walker);
    group.removeNode(inner);
}

void addNullStaticSprite()
{
    StaticSprite@ none;
    group.addStaticSprite(none);
}

void addNullAnimatedSprite()
{
    AnimatedSprite@ none;
    group.addAnimatedSprite(none);
}

void addNullNode()
{
    group.addNode(null);
}

void removeNullNode()
{
    group.removeNode(null);
}

void removeNullStaticSprite()
{
    StaticSprite@ none;
    group.removeStaticSprite(none);
}

void removeNullAnimatedSprite()
{
    AnimatedSprite@ none;
    group.removeAnimatedSprite(none);
}

void dropLoose()
{
    Node@ loose = Node("loose");
    testWatch(loose);
}
