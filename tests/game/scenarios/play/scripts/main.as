// Writes the settings, then walks the hero across the garden.
void main()
{
    getSettings().setString("language", "de");
    getSettings().setInt("starts", getSettings().getInt("starts") + 1);
    saveSettings();
    print("main ran");
    setScript("scripts/rooms/walk");
}
