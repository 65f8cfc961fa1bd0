// A cut-scene as a game script plays it: compiled by vorelc with the game's
// extension.
Video@ intro;

void main()
{
    @intro = Video("videos/intro", false);
    intro.x = 0;
    intro.y = 0;
    intro.width = 1280;
    intro.height = 720;
    addVideo(intro);
    trackEvent("intro started");
}

void update(float tpf)
{
    if (intro !is null && intro.done && intro.time >= 0) {
        intro.removeFromParent();
        @intro = null;
    }
}
