void main()
{
    setInt("i", 7);
    setFloat("f", 1.5f);
    setBool("b", true);
    setString("s", "text");
    print("get " + getInt("i") + " " + getFloat("f") + " " + getBool("b") + " " + getString("s"));
    print("missing " + getInt("s") + " " + getFloat("i") + " " + getBool("x") + " [" + getString("i") + "]");
    print("set " + isIntSet("i") + " " + isFloatSet("f") + " " + isBoolSet("b") + " " + isStringSet("s") + " "
          + isIntSet("f") + " " + isFloatSet("i") + " " + isBoolSet("s") + " " + isStringSet("b"));

    print("add " + addToInventory("key") + " " + addToInventory("coin") + " " + addToInventory("key"));
    print("in " + isInInventory("coin") + " " + isInInventory("gem"));
    print("replace " + replaceInInventory("coin", "gem") + " " + replaceInInventory("coin", "x"));
    print("remove " + removeFromInventory("key") + " " + removeFromInventory("key"));
    addToInventory("rope");
    const string[]@ items = getInventory();
    addToInventory("late");
    print("items " + list(items) + " then " + list(getInventory()) + " fresh " + (getInventory() !is getInventory()));

    save("globals");
    clearState();
    print("cleared " + getInt("i") + " " + isStringSet("s") + " " + list(getInventory()));
    setInt("set before the load", 1);
    addToInventory("coin");
    load("globals");
    print("loaded " + getInt("i") + " " + getString("s") + " " + list(getInventory()) + " "
          + isIntSet("set before the load"));
    print("peek " + (peekSave("globals").length() > 0) + " [" + peekSave("none") + "]");

    loadTexts("texts/globals", "de");
    print(getText("HELLO") + " " + getText("ONLY_GERMAN"));
    loadTexts("texts/globals", "en");
    print(getText("HELLO") + " " + getText("ONLY_GERMAN"));
}

string list(const string[]@ items)
{
    string text = "[";
    for (uint i = 0; i < items.length(); ++i)
        text += (i > 0 ? "," : "") + items[i];
    return text + "]";
}
