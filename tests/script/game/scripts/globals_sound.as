Sound@ kept;

void main()
{
    @kept = playSound("a", 0.5f, true);
    Sound@ b = playSound("b", 0.25f);
    playSound("c", true);
    playSound("d");
    playSound("e", 0.75f, false, false);
    print("sound " + (kept is null) + " " + (b is kept));
    playMusic("m", 0.5f, 2.0f, true);
    dimMusic(0.3f);
    stopMusic(1.5f);
    setAudioVolume(0.8f);
    setMusicVolume(0.6f);
    setReverbDensity(0.1f);
    setReverbDiffusion(0.2f);
    setReverbGain(0.3f);
    setReverbGainHf(0.4f);
    setReverbDecayTime(0.5f);
    setReverbDecayHfRatio(0.6f);
    setReverbReflectionsGain(0.7f);
    setReverbReflectionsDelay(0.8f);
    setReverbLateReverbGain(0.9f);
    setReverbLateReverbDelay(1.1f);
}

void stopKept()
{
    kept.stop();
}

void dropKept()
{
    @kept = null;
}
