// Main's update throws in every frame; the room's update still runs.
void main()
{
    setScript("scripts/room_b");
}

void update(float tpf)
{
    int zero = 0;
    print("Main " + (1 / zero));
}
