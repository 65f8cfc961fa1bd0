// Results go into the game state, where the test reads them exactly.
void main()
{
    setFloat("asin", asin(0.5f));
    setFloat("sin", sin(0.5f));
    setFloat("acos", acos(0.5f));
    setFloat("cos", cos(0.5f));
    setFloat("atan", atan(0.5f));
    setFloat("atan2", atan2(-1.0f, -2.0f));
    setFloat("tan", tan(0.5f));
    setFloat("sqrt", sqrt(2.0f));
    setFloat("distanceTo", distanceTo(1.5f, 2.0f, 4.5f, 6.0f));
    setFloat("distanceToSqr", distanceToSqr(1.5f, 2.0f, 4.5f, 6.0f));
    setFloat("noise", noise(0.3f));
    setFloat("max", max(2.0f, 3.0f));
    setFloat("min", min(2.0f, 3.0f));
    // Equal or unordered arguments give the first.
    setFloat("maxEqual", max(-0.0f, 0.0f));
    setFloat("minEqual", min(0.0f, -0.0f));
    setFloat("maxNaNFirst", max(acos(2.0f), 1.0f));
    setFloat("maxNaNSecond", max(1.0f, acos(2.0f)));
    setFloat("minNaNFirst", min(acos(2.0f), 1.0f));
    setFloat("abs", abs(-0.0f));
    setFloat("absNegative", abs(-2.5f));
    setFloat("random0", random());
    setFloat("random1", random());
    setFloat("random2", random());

    setInt("LEFT", LEFT);
    setInt("RIGHT", RIGHT);
    setInt("BOTTOM", Align::BOTTOM);
    setInt("TOP", Align::TOP);
    setInt("CENTER", CENTER);

    setInt("platformAtStart", getPlatform());
    setPlatform(IOS);
    setInt("platformIOS", getPlatform());
    setPlatform(Platform(7));
    setInt("platformOutside", getPlatform());
    setPlatform(DESKTOP);
    setBool("whiteListed", isWhiteListed());

    setBool("debugAtStart", isDebug());
    setDebug(true);
    setBool("debug", isDebug());
    setBool("fullscreenAtStart", isFullscreen());
    setFullscreen(true);
    setBool("fullscreen", isFullscreen());
    setCursorVisible(false);
    setBool("cursorVisible", isCursorVisible());
    setInt("mouseX", getMouseX());
    setInt("mouseY", getMouseY());
    exit();
}
