void main()
{
    print("before");
    yield();
    print("after");
}

void update(float tpf)
{
    yield();
    print("after");
}

void onKeyDown(int key)
{
    print("keyDown " + key);
}
