// Starts a parallel script from a global variable's initialiser, that is
// while its byte code loads and whenever the room is restarted.
int started = start();

int start()
{
    p(globalSequence);
    return 1;
}

void globalSequence()
{
    while (true) {
        yield();
        print("G sequence " + started);
    }
}

void onLoad()
{
    print("G onLoad");
}
