void update(float tpf)
{
    print("without onLoad update");
}
