void main()
{
}

void waits()
{
    yield();
}

void onKeyDown(int key)
{
    if (key == 1)
        print("the next allocation fails");
    p(waits);
    print("launched " + getNrPScripts());
}
