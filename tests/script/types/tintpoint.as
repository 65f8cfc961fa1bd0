// The test sets x 1, y 2, value 3, red 4 ... tintAmount 10 before.
void readPoint()
{
    TintPoint@ point = testTintPoint();
    same(point.x, 1, "x");
    same(point.y, 2, "y");
    same(point.value, 3, "value");
    same(point.red, 4, "red");
    same(point.green, 5, "green");
    same(point.blue, 6, "blue");
    same(point.tintRed, 7, "tintRed");
    same(point.tintGreen, 8, "tintGreen");
    same(point.tintBlue, 9, "tintBlue");
    same(point.tintAmount, 10, "tintAmount");
}

// Every setter stores its value and yields 0.
void writePoint()
{
    TintPoint@ point = testTintPoint();
    same(point.set_x(0.5f), 0, "set_x yields");
    same(point.set_y(0.25f), 0, "set_y yields");
    same(point.set_value(0.125f), 0, "set_value yields");
    same(point.set_red(0.5f), 0, "set_red yields");
    same(point.set_green(0.25f), 0, "set_green yields");
    same(point.set_blue(0.125f), 0, "set_blue yields");
    same(point.set_tintRed(0.5f), 0, "set_tintRed yields");
    same(point.set_tintGreen(0.25f), 0, "set_tintGreen yields");
    same(point.set_tintBlue(0.125f), 0, "set_tintBlue yields");
    same(point.set_tintAmount(0.75f), 0, "set_tintAmount yields");
    same(point.red, 0.5f, "red after set_red");
}
