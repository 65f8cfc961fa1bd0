// What both rooms share: the helpers of Main, and the hero who walks where
// the player clicks and, on arrival, does what the click asked for
// (the room's arrive()).

import void enterRoom() from "Main";
import void showInventory() from "Main";
import void selectItem(const string &in) from "Main";
import void say(const string &in) from "Main";
import void playIntro() from "Main";

const float WALK_SPEED = 240;
const float PATH_EPSILON = 4;

AnimatedSprite@ hero;
bool walking = false;
int targetX = 0;
int targetY = 0;
string pending = "";

// Builds the room, makes its area walkable and places the hero: where the
// loaded game left him, at the entrance (x, y) when entering from elsewhere,
// else where the room document puts him.
void setUpRoom(const string &in script, const string &in room, const string &in area, bool atEntrance,
               float x, float y)
{
    loadRoom(room);
    setString("room", script);
    clearWalkableAreas();
    addWalkableArea(getArea(area));
    @hero = getAnimatedSprite("hero");
    hero.offsetX = 48;
    hero.offsetY = 188;
    if (getBool("restoreHero")) {
        hero.x = getFloat("heroX");
        hero.y = getFloat("heroY");
        setBool("restoreHero", false);
    } else if (atEntrance) {
        hero.x = x;
        hero.y = y;
    }
    setTintOn(hero);
    enterRoom();
}

bool hits(StaticSprite@ sprite, int x, int y)
{
    return x >= sprite.x && x < sprite.x + sprite.width && y >= sprite.y && y < sprite.y + sprite.height;
}

// Walks the hero to (x, y); on arrival the room's arrive() gets the action.
void walkTo(int x, int y, const string &in action)
{
    int endX;
    int endY;
    if (!pathFindTo(hero, x, y, PATH_EPSILON, WALK_SPEED, endX, endY)) {
        playSound("sounds/denied");
        say("CANT_REACH");
        return;
    }
    targetX = endX;
    targetY = endY;
    pending = action;
    if (!walking)
        hero.animation = "anims/hero-walk";
    walking = true;
}

void update(float tpf)
{
    setTintOn(hero);
    if (walking && distanceTo(hero.x, hero.y, targetX, targetY) < 2) {
        walking = false;
        hero.animation = "anims/hero-stand";
        string action = pending;
        pending = "";
        arrive(action);
    }
}
