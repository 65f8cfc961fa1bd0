// The garden: a key lies in the grass, and the house's door opens with it.

#include "common.as"

StaticSprite@ door;
StaticSprite@ key;

void onLoad()
{
    setUpRoom("scripts/rooms/garden", "rooms/garden", "lawn", getBool("fromHall"), 960, 500);
    setBool("fromHall", false);
    @door = getStaticSprite("door");
    @key = getStaticSprite("key");
    key.visible = !getBool("keyTaken");
    if (getBool("doorOpen"))
        door.setTexture("rooms/garden/door-open");
    playMusic("music/theme", 0.6, 1.5, true);
    precacheRoom("rooms/hall");
    p(flutter);
    playIntro();
    if (!getBool("welcomed")) {
        setBool("welcomed", true);
        say("WELCOME");
    }
}

void onUnload()
{
    selectItem("");
}

// The butterfly's flight, one step a frame.
void flutter()
{
    AnimatedSprite@ butterfly = getAnimatedSprite("butterfly");
    float time = 0;
    while (true) {
        time += yield();
        butterfly.x = 600 + 220 * sin(time * 0.5);
        butterfly.y = 300 + 50 * sin(time * 1.3);
    }
}

void onMouseDown(int x, int y, int button)
{
    if (button != 0 || y < 80)
        return;
    const string selected = getString("selected");
    if (key.visible && hits(key, x, y))
        walkTo(int(key.x + 24), int(key.y + 20), "take key");
    else if (hits(door, x, y))
        walkTo(960, 500, selected == "key" ? "use key" : "enter");
    else if (selected != "") {
        say("CANT_USE");
        selectItem("");
    } else
        walkTo(x, y, "");
}

void arrive(const string &in action)
{
    if (action == "take key") {
        key.visible = false;
        setBool("keyTaken", true);
        addToInventory("key");
        showInventory();
        playSound("sounds/pickup");
        say("KEY_FOUND");
    } else if (action == "use key") {
        removeFromInventory("key");
        selectItem("");
        showInventory();
        setBool("doorOpen", true);
        door.setTexture("rooms/garden/door-open");
        playSound("sounds/door", 0.8, false, true);
        say("DOOR_OPENED");
    } else if (action == "enter") {
        if (getBool("doorOpen"))
            setScript("scripts/rooms/hall");
        else {
            playSound("sounds/denied");
            say("DOOR_LOCKED");
        }
    }
}
