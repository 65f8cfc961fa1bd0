void main()
{
    p(outer);
}

void outer()
{
    print("outer");
    p(inner);
    yield();
    print("outer again");
    int zero = 0;
    print("never " + (1 / zero));
}

void inner()
{
    print("inner");
    yield();
    print("inner again");
}
