// Shows the garden and logs every input callback with its position or key;
// a press on the key says so. Releasing Escape ends the game.
StaticSprite@ key;

void main()
{
    loadRoom("rooms/garden");
    @key = getStaticSprite("key");
}

void onMouseMove(int x, int y)
{
    print("move " + x + " " + y);
}

void onMouseDown(int x, int y, int button)
{
    print("down " + x + " " + y + " " + button);
    if (x >= key.x && x < key.x + key.width && y >= key.y && y < key.y + key.height)
        print("hit key");
}

void onMouseUp(int x, int y, int button)
{
    print("up " + x + " " + y + " " + button);
}

void onKeyDown(int key)
{
    print("keyDown " + key);
}

void onKeyUp(int key)
{
    print("keyUp " + key);
    if (key == 257)
        exit();
}
