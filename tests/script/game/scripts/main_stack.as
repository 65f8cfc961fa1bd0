void main()
{
    logTwoLevels();
}

void logTwoLevels()
{
    logCallStack();
}

void update(float tpf)
{
    first();
}

void first()
{
    second();
}

void second()
{
    int zero = 0;
    print("never " + (1 / zero));
}
