int started = start();

int start()
{
    p(sequence);
    return 1;
}

void sequence()
{
    yield();
    print("sequence " + started);
}

void main()
{
}
