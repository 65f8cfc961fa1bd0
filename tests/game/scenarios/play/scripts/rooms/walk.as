// Walks the hero to the right of the lawn; on arrival saves the game, plays a
// sound and ends the game once it has finished.

AnimatedSprite@ hero;
Sound@ chime;
bool walking = false;
int endX = 0;
int endY = 0;

void onLoad()
{
    loadRoom("rooms/garden");
    addWalkableArea(getArea("lawn"));
    @hero = getAnimatedSprite("hero");
    walking = pathFindTo(hero, 1000, 600, 4, 600, endX, endY);
    print("walking " + walking + " to " + endX + " " + endY);
    if (!walking)
        exit();
}

void update(float tpf)
{
    if (walking && distanceTo(hero.x, hero.y, endX, endY) < 2) {
        walking = false;
        print("arrived " + int(hero.x) + " " + int(hero.y));
        setString("room", "walk");
        setFloat("heroX", hero.x);
        save("e2e");
        @chime = playSound("sounds/pickup");
    }
    if (chime !is null && chime.finished) {
        print("sound finished");
        exit();
    }
}
