// Asks for hundreds of pictures, so the texture loaders are busy while the
// start goes on.
void main()
{
    precacheAnimation("anims/pictures");
    print("precached");
}
