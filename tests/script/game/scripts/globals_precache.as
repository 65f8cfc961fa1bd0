void main()
{
    precacheAnimation("anims/globals_fire");
    print("animation");
    precacheTexture("anims/globals_fire");
    print("texture");
    precacheTexture("textures/fire1");
}
