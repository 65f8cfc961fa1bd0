// The permanent script: texts in the chosen language, the cursor, captions,
// the intro video, the inventory bar and the keys that work in every room.
// Room scripts reach its helpers through imports from "Main".

const int KEY_ESCAPE = 257;
const int KEY_F5 = 262;
const int KEY_F9 = 266;
const int KEY_H = 72;
const int KEY_L = 76;
const string SAVE_NAME = "quicksave";
const float BAR_HEIGHT = 80;
const float SLOT_WIDTH = 72;

StaticSprite@ cursor;
Text@ caption;
float captionTime = 0;
Video@ intro;
array<StaticSprite@> inventoryIcons;

void main()
{
    string language = getSettings().getString("language");
    if (language != "de")
        language = "en";
    useLanguage(language);
    setCursorVisible(false);
    @cursor = StaticSprite("cursor", "ui/cursor");
    cursor.z = 1000;
    selectItem("");
    setScript("scripts/rooms/garden");
}

// Remembers the language in the settings and loads its texts.
void useLanguage(const string &in language)
{
    getSettings().setString("language", language);
    saveSettings();
    loadTexts("texts/game", language);
}

// Puts what every room shows back into the scene after loadRoom emptied it.
void enterRoom()
{
    cursor.x = getMouseX();
    cursor.y = getMouseY();
    addSprite(cursor);
    StaticSprite@ bar = StaticSprite("inventory-bar", "ui/bar");
    bar.width = 1280;
    bar.height = BAR_HEIGHT;
    bar.z = 900;
    addSprite(bar);
    inventoryIcons.resize(0);
    showInventory();
    if (caption !is null)
        addText(caption);
}

void showInventory()
{
    for (uint i = 0; i < inventoryIcons.length(); ++i)
        removeSprite(inventoryIcons[i]);
    inventoryIcons.resize(0);
    const string[]@ items = getInventory();
    for (uint i = 0; i < items.length(); ++i) {
        StaticSprite@ icon = StaticSprite("item-" + items[i], "items/" + items[i]);
        icon.x = 16 + SLOT_WIDTH * i;
        icon.y = 8;
        icon.width = 64;
        icon.height = 64;
        icon.z = 910;
        addSprite(icon);
        inventoryIcons.insertLast(icon);
    }
}

// The item the next click uses; "" for none. The cursor shows it.
void selectItem(const string &in item)
{
    setString("selected", item);
    cursor.setTexture(item == "" ? "ui/cursor" : "items/" + item);
    cursor.width = item == "" ? 32 : 48;
    cursor.height = cursor.width;
}

// Shows the text of the key at the bottom of the screen for a few seconds.
void say(const string &in key)
{
    sayText(getText(key));
}

void sayText(const string &in text)
{
    if (caption !is null)
        removeText(caption);
    @caption = Text(text, 640, 700, 1100, BOTTOM, CENTER);
    addText(caption);
    captionTime = 4;
}

// Plays the intro video over the room, once per game.
void playIntro()
{
    if (getBool("introSeen"))
        return;
    setBool("introSeen", true);
    @intro = Video("videos/intro", false);
    intro.width = 1280;
    intro.height = 720;
    intro.z = 2000;
    addVideo(intro);
}

void update(float tpf)
{
    if (intro !is null && intro.done) {
        intro.removeFromParent();
        @intro = null;
    }
    if (caption is null)
        return;
    captionTime -= tpf;
    if (captionTime <= 0) {
        removeText(caption);
        @caption = null;
    }
}

void onMouseMove(int x, int y)
{
    cursor.x = x;
    cursor.y = y;
}

// Clicks on the inventory bar select an item; the right button drops it.
void onMouseDown(int x, int y, int button)
{
    if (button == 1) {
        selectItem("");
        return;
    }
    if (button != 0 || y >= BAR_HEIGHT || x < 16)
        return;
    const string[]@ items = getInventory();
    uint slot = uint((x - 16) / SLOT_WIDTH);
    if (slot < items.length())
        selectItem(getString("selected") == items[slot] ? "" : items[slot]);
}

void onKeyDown(int key)
{
    if (key == KEY_ESCAPE)
        exit();
    else if (key == KEY_F5)
        saveGame();
    else if (key == KEY_F9)
        loadGame();
    else if (key == KEY_H)
        say("HELP");
    else if (key == KEY_L) {
        useLanguage(getSettings().getString("language") == "de" ? "en" : "de");
        say("LANGUAGE");
    }
}

void saveGame()
{
    AnimatedSprite@ hero = getAnimatedSprite("hero");
    if (hero !is null) {
        setFloat("heroX", hero.x);
        setFloat("heroY", hero.y);
    }
    save(SAVE_NAME);
    say("SAVED");
}

// Loads the quick save and enters its room with the hero where he stood.
void loadGame()
{
    const string description = peekSave(SAVE_NAME);
    if (description == "") {
        say("NO_SAVE");
        return;
    }
    load(SAVE_NAME);
    setBool("restoreHero", true);
    selectItem("");
    setScript(getString("room"));
    sayText(getText("LOADED") + " " + description);
}
