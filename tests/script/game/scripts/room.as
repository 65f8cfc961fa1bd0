// The callbacks every test room shares; the room names itself in NAME.
int loads = 0;

void onLoad()
{
    print(NAME + " onLoad " + loads);
    loads++;
    p(roomSequence);
}

void onUnload()
{
    print(NAME + " onUnload");
}

void update(float tpf)
{
    print(NAME + " update");
}

void onMouseDown(int x, int y, int button)
{
    print(NAME + " mouseDown");
}

void onKeyDown(int key)
{
    print(NAME + " keyDown");
}

void roomSequence()
{
    while (true)
        yield();
}
