// Defines none of the six callbacks; the functions below differ from them in
// their parameters. Only the parallel script it starts runs after main().
void main()
{
    print("main");
    p(twoYields);
}

void twoYields()
{
    for (int i = 1; i <= 2; i++) {
        yield();
        print("sequence " + i);
    }
}

void update(double tpf)
{
    print("update");
}

void onKeyDown(uint key)
{
    print("onKeyDown");
}

void onMouseDown(int x, int y)
{
    print("onMouseDown");
}

void onMouseMove(float x, float y)
{
    print("onMouseMove");
}
