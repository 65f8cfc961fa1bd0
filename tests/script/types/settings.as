Sound@ sound;

void stopSound()
{
    @sound = testSound();
    check(!sound.finished, "finished while playing");
    sound.stop();
}

void soundFinished()
{
    check(sound.finished, "finished");
    @sound = null;
}

void settings()
{
    check(getSettings().getInt("volume") == 3, "int");
    check(getSettings().getInt("missing") == 0, "missing int");
    getSettings().setInt("volume", 7);
    check(getSettings().getInt("volume") == 7, "int after setInt");
    getSettings().setFloat("gamma", 1.5f);
    same(getSettings().getFloat("gamma"), 1.5f, "float after setFloat");
    same(getSettings().getFloat("missing"), 0, "missing float");
    getSettings().setString("language", "de");
    check(getSettings().getString("language") == "de", "string after setString");
    check(getSettings().getString("missing") == "", "missing string");
    getSettings().setBool("subtitles", true);
    check(getSettings().getBool("subtitles"), "bool after setBool");
    check(!getSettings().getBool("missing"), "missing bool");
    saveSettings();
}
