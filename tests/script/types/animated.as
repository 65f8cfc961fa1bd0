AnimatedSprite@ walker;

void makeWalker()
{
    @walker = AnimatedSprite("walker", "anims/types_walk");
    testRoot().addAnimatedSprite(walker);
    check(walker.animation == "anims/types_walk", "animation");
    check(walker.texture == "walk1", "texture of the first frame");
    check(walker.lengthInFrames == 3, "lengthInFrames");
    same(walker.lengthInTime, 0.4f, "lengthInTime");
    check(walker.looping, "looping");
    walker.frame = 1;
    check(walker.frame == 1, "frame");
    check(walker.texture == "walk2", "texture of frame 1");
    walker.time = 0.25f;
    same(walker.time, 0.25f, "time");
    check(walker.frame == 2, "frame at 0.25 s");
    walker.looping = false;
    check(!walker.looping, "looping after set_looping");
    check(!walker.animationFinished, "animationFinished before finish");
    walker.finish();
    check(walker.animationFinished, "animationFinished after finish");
    walker.precache();

    walker.x = 1;
    walker.y = 2;
    walker.z = 3;
    walker.alpha = 0.5f;
    walker.width = 40;
    walker.height = 30;
    walker.visible = false;
    walker.move(10, 20);
    walker.offsetX = 4;
    walker.offsetY = 5;
    walker.scaleX = 6;
    walker.scaleY = 7;
    walker.brightness = 0.9f;
    walker.contrast = 1.1f;
    walker.saturation = 0.8f;
    walker.red = 0.1f;
    walker.green = 0.2f;
    walker.blue = 0.3f;
    walker.tintRed = 0.4f;
    walker.tintGreen = 0.5f;
    walker.tintBlue = 0.6f;
    walker.tintAmount = 0.7f;
    walker.filter = true;
    same(walker.x, 11, "x");
    same(walker.y, 22, "y");
    same(walker.z, 3, "z");
    same(walker.alpha, 0.5f, "alpha");
    same(walker.width, 40, "width");
    same(walker.height, 30, "height");
    check(!walker.visible, "visible");
    same(walker.offsetX, 4, "offsetX");
    same(walker.offsetY, 5, "offsetY");
    same(walker.scaleX, 6, "scaleX");
    same(walker.scaleY, 7, "scaleY");
    same(walker.brightness, 0.9f, "brightness");
    same(walker.contrast, 1.1f, "contrast");
    same(walker.saturation, 0.8f, "saturation");
    same(walker.red, 0.1f, "red");
    same(walker.green, 0.2f, "green");
    same(walker.blue, 0.3f, "blue");
    same(walker.tintRed, 0.4f, "tintRed");
    same(walker.tintGreen, 0.5f, "tintGreen");
    same(walker.tintBlue, 0.6f, "tintBlue");
    same(walker.tintAmount, 0.7f, "tintAmount");
    check(walker.filter, "filter");
    walker.moveTo(100, 200, 2);
    walker.scaleTo(2, 3, 1);
    walker.fadeTo(0, 1);
}

void pauseWalker()
{
    walker.pause();
}

void playWalker()
{
    walker.play();
}

void switchAnimation()
{
    walker.animation = "anims/types_wave";
    check(walker.animation == "anims/types_wave", "animation after set_animation");
    check(walker.texture == "wave1", "texture of the new animation");
}

void clearControllers()
{
    walker.clearMoveTo();
    walker.clearScaleTo();
    walker.clearFadeTo();
}

void detachWalker()
{
    walker.removeFromParent();
}

void malformedFactory()
{
    AnimatedSprite@ broken = AnimatedSprite("broken", "anims/types_noloop");
    print("not reached");
}

void malformedAnimation()
{
    walker.animation = "anims/types_noloop";
    print("not reached");
}

void dropLoose()
{
    AnimatedSprite@ loose = AnimatedSprite("loose", "anims/types_walk");
    testWatch(loose);
}
