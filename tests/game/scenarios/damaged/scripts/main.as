// Uses each kind of entry that damaged data once broke: shows the garden's
// background, plays the intro video and the theme as the sample game does;
// once the video is done and the theme has played for six seconds, plays a
// sound and ends the game when that sound has finished.

Video@ intro;
Sound@ bell;
float seconds = 0;
bool musicStarted = false;

void main()
{
    StaticSprite@ background = StaticSprite("background", "rooms/garden/background");
    background.width = 1280;
    background.height = 720;
    addSprite(background);
    @intro = Video("videos/intro", false);
    intro.width = 1280;
    intro.height = 720;
    intro.z = 10;
    addVideo(intro);
    print("main ran");
}

void update(float tpf)
{
    // The sound module starts after main().
    if (!musicStarted) {
        playMusic("music/theme", 0.6f, 1.5f, true);
        musicStarted = true;
    }
    seconds += tpf;
    if (intro !is null && intro.done) {
        print("intro done");
        intro.removeFromParent();
        @intro = null;
    }
    if (intro is null && bell is null && seconds > 6) {
        @bell = playSound("sounds/bell");
        print("bell playing");
    }
    if (bell !is null && bell.finished) {
        print("sound finished");
        exit();
    }
}
