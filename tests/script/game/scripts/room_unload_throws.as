void onLoad()
{
    print("U onLoad");
}

void onUnload()
{
    int zero = 0;
    print("never " + (1 / zero));
}
