void main()
{
    p(first);
    p(second);
    p(third);
    p(neverYields);
    print("launched " + getNrPScripts());
}

void first()
{
    yield();
    print("first done");
}

void second()
{
    yield();
    print("second done");
}

bool third()
{
    yield();
    print("third done");
    return true;
}

void neverYields()
{
    print("never yields");
}
