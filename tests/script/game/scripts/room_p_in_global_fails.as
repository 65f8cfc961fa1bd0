// Starts a parallel script while its byte code loads, then fails to
// initialise the next global variable.
int started = start();
int broken = fail();

int start()
{
    p(globalSequence);
    return 1;
}

int fail()
{
    int zero = 0;
    return 1 / zero;
}

void globalSequence()
{
    while (true) {
        yield();
        print("F sequence");
    }
}

void onLoad()
{
}
