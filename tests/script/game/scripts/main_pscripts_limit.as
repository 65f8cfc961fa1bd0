void main()
{
    for (int i = 0; i < 10000; i++)
        p(waits);
    print("launched " + getNrPScripts());
    p(waits);
    print("never");
}

void waits()
{
    yield();
}

void onKeyDown(int key)
{
    p(waits);
    print("launched " + getNrPScripts());
}
