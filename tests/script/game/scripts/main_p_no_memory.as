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
        print("the first allocation fails");
    if (key == 3)
        print("the second allocation fails");
    p(waits);
    print("launched " + getNrPScripts());
}
