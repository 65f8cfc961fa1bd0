void main()
{
    p(threeYields);
    print("launched " + getNrPScripts());
}

void threeYields()
{
    print("sequence start");
    for (int i = 1; i <= 3; i++) {
        float tpf = yield();
        print("sequence " + i + " " + tpf);
    }
}
