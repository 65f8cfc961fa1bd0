// Pictures and texts as the player sees them: half-transparent white as PNG
// and WebP over black and over red, an animated sprite whose animation is
// missing over red, one word written with a Latin-1 byte, in UTF-8 and with a
// letter the font lacks, and a text measured in main(), before the first
// frame. Once the frames show all of it, prints the sizes and "ready".

Text@ measured;
float widthInMain = 0;
float heightInMain = 0;
int frames = 0;

void picture(const string &in name, const string &in texture, float x, float y, float z)
{
    StaticSprite@ sprite = StaticSprite(name, texture);
    sprite.x = x;
    sprite.y = y;
    sprite.z = z;
    sprite.width = 200;
    sprite.height = 200;
    addSprite(sprite);
}

void word(const string &in key, float x)
{
    addText(Text(getText(key), x, 250, 400));
}

void main()
{
    StaticSprite@ red = StaticSprite("red", "pictures/red");
    red.y = 360;
    red.width = 1280;
    red.height = 360;
    addSprite(red);
    picture("png over black", "pictures/half-white", 100, 50, 1);
    picture("webp over black", "pictures/half-white-webp", 400, 50, 1);
    picture("png over red", "pictures/half-white", 100, 460, 1);
    picture("webp over red", "pictures/half-white-webp", 400, 460, 1);
    AnimatedSprite@ ghost = AnimatedSprite("ghost", "anims/missing");
    ghost.x = 700;
    ghost.y = 460;
    ghost.z = 1;
    ghost.width = 200;
    ghost.height = 200;
    addSprite(ghost);

    loadTexts("texts/pictures", "de");
    word("LATIN1", 640);
    word("UTF8", 840);
    word("MISSING", 1040);
    @measured = Text(getText("HELP"), 640, 700, 1100, BOTTOM, CENTER);
    widthInMain = measured.width;
    heightInMain = measured.height;
    addText(measured);
}

void update(float tpf)
{
    frames++;
    if (frames == 5) {
        print("size in main " + widthInMain + " " + heightInMain);
        print("size in frame " + measured.width + " " + measured.height);
        print("ready");
    }
}
