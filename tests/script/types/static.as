StaticSprite@ door;

void makeDoor()
{
    @door = StaticSprite("door", "rooms/door");
    testRoot().addStaticSprite(door);
    check(door.texture == "rooms/door", "texture");
    door.setTexture("rooms/door_open");
    check(door.texture == "rooms/door_open", "texture after setTexture");
    door.x = 1;
    door.y = 2;
    door.z = 3;
    door.alpha = 0.5f;
    door.width = 40;
    door.height = 30;
    door.visible = false;
    door.move(10, 20);
    door.offsetX = 4;
    door.offsetY = 5;
    door.scaleX = 6;
    door.scaleY = 7;
    door.brightness = 0.9f;
    door.contrast = 1.1f;
    door.saturation = 0.8f;
    door.red = 0.1f;
    door.green = 0.2f;
    door.blue = 0.3f;
    door.tintRed = 0.4f;
    door.tintGreen = 0.5f;
    door.tintBlue = 0.6f;
    door.tintAmount = 0.7f;
    door.filter = true;
    same(door.x, 11, "x");
    same(door.y, 22, "y");
    same(door.z, 3, "z");
    same(door.alpha, 0.5f, "alpha");
    same(door.width, 40, "width");
    same(door.height, 30, "height");
    check(!door.visible, "visible");
    same(door.offsetX, 4, "offsetX");
    same(door.offsetY, 5, "offsetY");
    same(door.scaleX, 6, "scaleX");
    same(door.scaleY, 7, "scaleY");
    same(door.brightness, 0.9f, "brightness");
    same(door.contrast, 1.1f, "contrast");
    same(door.saturation, 0.8f, "saturation");
    same(door.red, 0.1f, "red");
    same(door.green, 0.2f, "green");
    same(door.blue, 0.3f, "blue");
    same(door.tintRed, 0.4f, "tintRed");
    same(door.tintGreen, 0.5f, "tintGreen");
    same(door.tintBlue, 0.6f, "tintBlue");
    same(door.tintAmount, 0.7f, "tintAmount");
    check(door.filter, "filter");
    door.moveTo(100, 200, 2);
    door.scaleTo(2, 3, 1);
    door.fadeTo(0, 1);
}

void clearControllers()
{
    door.clearMoveTo();
    door.clearScaleTo();
    door.clearFadeTo();
}

void detachDoor()
{
    door.removeFromParent();
}

void dropLoose()
{
    StaticSprite@ loose = StaticSprite("loose", "t");
    testWatch(loose);
}

void keepAdded()
{
    StaticSprite@ kept = StaticSprite("kept", "t");
    testWatch(kept);
    testRoot().addStaticSprite(kept);
}
