// Asks for thousands of small pictures, so the texture loaders are busy while
// the start goes on.
void main()
{
    precacheAnimation("anims/pictures");
    print("precached");
}
