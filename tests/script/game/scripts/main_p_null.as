void main()
{
    VOIDFUNCTION@ nothing = null;
    p(nothing);
    print("never");
}
