// Checks for the type scripts: a failed check prints what was expected.

void check(bool condition, const string &in what)
{
    if (!condition)
        print("FAIL " + what);
}

void same(float actual, float expected, const string &in what)
{
    float difference = actual - expected;
    if (difference > 0.0001f || difference < -0.0001f)
        print("FAIL " + what + ": " + actual + " instead of " + expected);
}
