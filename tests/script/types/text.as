Text@ label;

void makeTexts()
{
    Text@ plain = Text("plain", 1, 2, 300);
    check(plain.vAlign == Align::TOP, "four-argument factory: vAlign TOP");
    check(plain.hAlign == Align::LEFT, "four-argument factory: hAlign LEFT");
    @label = Text("label", 10, 20, 400, Align::BOTTOM, Align::CENTER);
    check(label.vAlign == Align::BOTTOM, "vAlign");
    check(label.hAlign == Align::CENTER, "hAlign");
    same(label.x, 10, "x");
    same(label.y, 20, "y");
    same(label.width, 200, "width");
    same(label.height, 40, "height");
    check(label.visible, "visible");
    same(label.red, 1, "red");
    same(label.green, 1, "green");
    same(label.blue, 1, "blue");
    same(label.alpha, 1, "alpha");
    check(int(Align::BOTTOM) == 3 && int(Align::TOP) == 2, "BOTTOM 3 and TOP 2");
    check(int(Align::LEFT) == 0 && int(Align::RIGHT) == 1 && int(Align::CENTER) == 4, "LEFT 0, RIGHT 1, CENTER 4");
}

// Fields applied when drawing.
void placeLabel()
{
    label.x = 30;
    label.y = 40;
    label.alpha = 0.5f;
    label.visible = false;
    label.vAlign = Align::CENTER;
    same(label.x, 30, "x after set_x");
    same(label.y, 40, "y after set_y");
    same(label.alpha, 0.5f, "alpha after set_alpha");
    check(!label.visible, "visible after set_visible");
    check(label.vAlign == Align::CENTER, "vAlign after set_vAlign");
}

void nudgeColours()
{
    label.red = 1.0005f;
    label.green = 0.9995f;
    label.blue = 1.0009f;
    same(label.red, 1, "red within 0.001");
    same(label.green, 1, "green within 0.001");
    same(label.blue, 1, "blue within 0.001");
}

void setRed()
{
    label.red = 0.5f;
    same(label.red, 0.5f, "red");
}

void setGreen()
{
    label.green = 0.25f;
    same(label.green, 0.25f, "green");
}

void setBlue()
{
    label.blue = 0.125f;
    same(label.blue, 0.125f, "blue");
}

void setHAlign()
{
    label.hAlign = Align::RIGHT;
    check(label.hAlign == Align::RIGHT, "hAlign after set_hAlign");
}

void dropLoose()
{
    Text@ loose = Text("loose", 0, 0, 100);
}
