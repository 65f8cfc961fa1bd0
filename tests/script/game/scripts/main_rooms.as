// Keys queue room switches for the next update, mouse buttons switch at once;
// both name rooms by their index.
array<string> rooms = {"", "scripts/room_a", "scripts/room_b", "scripts/room_without_onload",
                       "scripts/missing", "scripts/room_unload_throws", "Main",
                       "scripts/room_yields_in_global", "scripts/room_load_throws",
                       "scripts/room_p_in_global", "scripts/room_p_in_global_fails"};
array<string> pending;

void main()
{
    setScript("scripts/room_a");
    p(mainSequence);
}

void mainSequence()
{
    while (true)
        yield();
}

void update(float tpf)
{
    print("Main update");
    for (uint i = 0; i < pending.length(); i++)
        setScript(pending[i]);
    pending.resize(0);
}

void onKeyDown(int key)
{
    print("Main keyDown " + key);
    if (key > 0)
        pending.insertLast(rooms[key]);
}

void onMouseDown(int x, int y, int button)
{
    print("Main mouseDown");
    if (button > 0)
        setScript(rooms[button]);
}
