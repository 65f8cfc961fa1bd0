void onLoad()
{
    int zero = 0;
    print("never " + (1 / zero));
}

void update(float tpf)
{
    print("L update");
}
