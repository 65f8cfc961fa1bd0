void main()
{
    int zero = 0;
    print("main " + (1 / zero));
}

void update(float tpf)
{
    print("update");
}
