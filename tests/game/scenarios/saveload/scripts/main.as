// Counts the starts in the settings, saves a value, clears it, loads the save
// and prints what came back; then ends the game.
void main()
{
    getSettings().setInt("starts", getSettings().getInt("starts") + 1);
    saveSettings();
    setString("written", "start " + getSettings().getInt("starts"));
    save("e2e");
    setString("written", "");
    load("e2e");
    print("read back " + getString("written"));
    exit();
}
