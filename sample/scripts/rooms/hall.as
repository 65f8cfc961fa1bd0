// The hall behind the door: a bell to ring, a candle, and the doorway back.

#include "common.as"

StaticSprite@ bell;

void onLoad()
{
    setUpRoom("scripts/rooms/hall", "rooms/hall", "floor", true, 150, 540);
    @bell = getStaticSprite("bell");
    dimMusic(0.5);
    setReverbDecayTime(2.5);
    if (!getBool("hallSeen")) {
        setBool("hallSeen", true);
        say("HALL");
    }
}

void onUnload()
{
    dimMusic(1.0);
    setReverbDecayTime(1.49);
}

void onMouseDown(int x, int y, int button)
{
    if (button != 0 || y < 80)
        return;
    if (hits(bell, x, y))
        walkTo(452, 540, "ring");
    else if (x >= 60 && x < 230 && y >= 220 && y < 500)
        walkTo(150, 530, "leave");
    else
        walkTo(x, y, "");
}

void arrive(const string &in action)
{
    if (action == "ring") {
        playSound("sounds/bell");
        say("BELL");
    } else if (action == "leave") {
        setBool("fromHall", true);
        setScript("scripts/rooms/garden");
    }
}
