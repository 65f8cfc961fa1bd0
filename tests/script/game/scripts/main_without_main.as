void update(float tpf)
{
    print("update");
}
