void main()
{
    precacheRoom("rooms/globals");
    print("precached " + (getStaticSprite("back") is null));
    loadRoom("rooms/globals");
    print("loaded " + (getStaticSprite("back") !is null) + " " + (getAnimatedSprite("fire") !is null));
}
