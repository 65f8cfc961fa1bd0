int started = start();

int start()
{
    p(sequence);
    return 1;
}

void sequence()
{
    yield();
}

void main()
{
}
