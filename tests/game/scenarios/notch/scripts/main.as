// Walks the hero past a notch cut into the floor from above, printing where
// it stands every frame until it arrives, then ends the game.

AnimatedSprite@ hero;
bool walking = false;
int endX = 0;
int endY = 0;

void main()
{
    loadRoom("rooms/notch");
    addWalkableArea(getArea("floor"));
    @hero = getAnimatedSprite("hero");
    walking = pathFindTo(hero, 1000, 500, 0, 600, endX, endY);
    print("walking " + walking + " to " + endX + " " + endY);
    if (!walking)
        exit();
}

void update(float tpf)
{
    print("at " + hero.x + " " + hero.y);
    if (walking && distanceTo(hero.x, hero.y, endX, endY) < 1) {
        print("arrived");
        exit();
    }
}
