// Shows the garden and keeps running until the window is closed.
int frames = 0;

void main()
{
    loadRoom("rooms/garden");
}

void update(float tpf)
{
    if (++frames == 30)
        print("ready");
}
