// Recursion without end in main(); the game goes on.
void main()
{
    recurse();
}

void recurse()
{
    recurse();
}

void update(float tpf)
{
    print("update");
}
