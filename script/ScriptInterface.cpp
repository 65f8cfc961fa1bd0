/*
 * Configures the AngelScript engine and registers the whole script interface: global functions for
 * math, display, game state, scene, sound, music and platform, the Align and Platform enums, the
 * funcdefs for callbacks, and the script types through their register functions. The declarations
 * use string and arrays, so setUpScriptEngine, which registers those add-ons, has to run before
 * registerScriptInterface. Within registration, each type is registered before any declaration
 * that names it.
 */
#include "script/ScriptInterface.h"

#include "scene/ScriptException.h"
#include "script/GlobalFunctions.h"
#include "script/ScriptException.h"
#include "script/ScriptTypes.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

using namespace AngelScript;

namespace vorel {

void setUpScriptEngine(asIScriptEngine* engine)
{
    engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    // Automatic garbage collection is off, so the collector runs only when it is called
    // explicitly; until then, circular references between script objects are not freed.
    engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    // get_ and set_ methods are property accessors without the property keyword.
    engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
    // Runaway recursion ends in a "Stack overflow" script exception. Script
    // calls do not use the thread's stack, but the engine grows a context's
    // call stack ten levels at a time, so reaching the limit costs time that
    // grows with its square: about 0.2 s at this depth, 22 s at 100,000.
    engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, 10000);
    // Passing true makes the array the default array type, which allows the T[] syntax such as
    // "const string[]@" in getInventory's declaration.
    RegisterScriptArray(engine, true);
    // The script string maps to std::string, which stringArgument and returnString rely on when
    // they treat script strings as std::string.
    RegisterStdString(engine);
    // Engine code that finds a null handle raises on the calling script.
    setScriptExceptionHandler([](const std::string& message) { ::raiseScriptException(message.c_str()); });
}

void registerScriptInterface(ScriptRegistrar& r)
{
    r.function("void print(const string &in)", scriptPrint);
    r.function("void exit()", scriptExit);
    // The math functions take and return single-precision floats.
    r.function("const float asin(float f)", scriptAsin);
    r.function("const float sin(float f)", scriptSin);
    r.function("const float acos(float f)", scriptAcos);
    r.function("const float cos(float f)", scriptCos);
    r.function("const float atan(float f)", scriptAtan);
    r.function("const float atan2(float y, float x)", scriptAtan2);
    r.function("const float tan(float f)", scriptTan);
    r.function("const float max(float a, float b)", scriptMax);
    r.function("const float min(float a, float b)", scriptMin);
    r.function("const float abs(float a)", scriptAbs);
    r.function("void setFullscreen(bool fullscreen)", scriptSetFullscreen);
    r.function("bool isFullscreen()", scriptIsFullscreen);
    r.function("const float random()", scriptRandom);
    r.function("const float noise(const float t)", scriptNoise);

    // The values are set explicitly, so the order in which they are listed does not change them:
    // TOP is 2 and BOTTOM is 3 although BOTTOM comes first.
    r.enumType("Align");
    r.enumValue("Align", "LEFT", 0);
    r.enumValue("Align", "RIGHT", 1);
    r.enumValue("Align", "BOTTOM", 3);
    r.enumValue("Align", "TOP", 2);
    r.enumValue("Align", "CENTER", 4);

    // Every state function takes its key as the first string, which the native functions read from
    // argument 0.
    r.function("void setInt(const string& in, int i)", scriptSetInt);
    r.function("void setFloat(const string& in, float f)", scriptSetFloat);
    r.function("void setBool(const string& in, bool b)", scriptSetBool);
    r.function("void setString(const string& in, const string& in)", scriptSetString);
    r.function("const string getString(const string& in)", scriptGetString);
    r.function("int getInt(const string& in)", scriptGetInt);
    r.function("float getFloat(const string& in)", scriptGetFloat);
    r.function("bool getBool(const string& in)", scriptGetBool);
    r.function("bool isBoolSet(const string& in)", scriptIsBoolSet);
    r.function("bool isStringSet(const string& in)", scriptIsStringSet);
    r.function("bool isFloatSet(const string& in)", scriptIsFloatSet);
    r.function("bool isIntSet(const string& in)", scriptIsIntSet);
    r.function("void save(const string& in)", scriptSave);
    r.function("void load(const string& in)", scriptLoad);
    r.function("void clearState()", scriptClearState);
    r.function("float yield()", scriptYield);

    // The two funcdefs must exist before the p overloads that take them as handles; both overloads
    // share one native function.
    r.funcdef("void VOIDFUNCTION()");
    r.funcdef("bool BOOLFUNCTION()");
    r.function("void p(VOIDFUNCTION@ function)", scriptP);
    r.function("void p(BOOLFUNCTION@ function)", scriptP);

    // Node's methods take StaticSprite@ and AnimatedSprite@ handles, so registerNodeType must come
    // after the two sprite registrations. All of these types must be registered before the global
    // functions below that name them.
    registerPolygonType(r);
    registerTintPointType(r);
    registerStaticSpriteType(r);
    registerAnimatedSpriteType(r);
    registerNodeType(r);
    registerTextType(r);
    registerSoundType(r);
    registerStateType(r);

    // The overloads for different handle types share one native function, so it receives any of
    // these handles through a common base.
    r.function("void addSprite(StaticSprite@ sprite)", scriptAddSprite);
    r.function("void addSprite(AnimatedSprite@ sprite)", scriptAddSprite);
    r.function("void addNode(Node@ sprite)", scriptAddSprite);
    r.function("void addText(Text@ text)", scriptAddText);
    r.function("void removeSprite(AnimatedSprite@ sprite)", scriptRemoveSprite);
    r.function("void removeSprite(StaticSprite@ sprite)", scriptRemoveSprite);
    r.function("void removeNode(Node@ sprite)", scriptRemoveSprite);
    r.function("void removeText(Text@ text)", scriptRemoveText);
    r.function("AnimatedSprite@ getAnimatedSprite(const string& in)", scriptGetAnimatedSprite);
    r.function("StaticSprite@ getStaticSprite(const string& in)", scriptGetStaticSprite);
    // The last two parameters are int out references that the native function writes.
    r.function("bool pathFindTo(AnimatedSprite@ sprite, int x, int y, float simplificationEpsilon, float walkSpeed, "
               "int& out, int& out)",
               scriptPathFindTo);
    r.function("bool pathFindTo(StaticSprite@ sprite, int x, int y, float simplificationEpsilon, float walkSpeed, "
               "int& out, int& out)",
               scriptPathFindTo);
    // The five overloads map to the wrappers in the sound functions, and the script compiler picks
    // one by argument types: playSound("door", true) takes the string-and-bool overload.
    r.function("Sound@ playSound(const string& in, float volume, bool loop)", scriptPlaySoundVolumeLoop);
    r.function("Sound@ playSound(const string& in, float volume)", scriptPlaySoundVolume);
    r.function("Sound@ playSound(const string& in, bool loop)", scriptPlaySoundLoop);
    r.function("Sound@ playSound(const string& in)", scriptPlaySound);
    r.function("Sound@ playSound(const string& in, float volume, bool loop, bool acoustics)", scriptPlaySoundAcoustics);
    r.function("void setScript(const string& in)", scriptSetScript);
    r.function("void loadRoom(const string& in)", scriptLoadRoom);
    r.function("void setTintOn(AnimatedSprite@ sprite)", scriptSetTintOn);
    r.function("void setTintOn(StaticSprite@ sprite)", scriptSetTintOn);
    r.function("bool isInInventory(const string& in)", scriptIsInInventory);
    r.function("bool addToInventory(const string& in)", scriptAddToInventory);
    r.function("bool removeFromInventory(const string& in)", scriptRemoveFromInventory);
    r.function("bool replaceInInventory(const string& in, const string& in)", scriptReplaceInInventory);
    r.function("const string[]@ getInventory()", scriptGetInventory);
    r.function("void setCursorVisible(bool visible)", scriptSetCursorVisible);
    r.function("bool isCursorVisible()", scriptIsCursorVisible);
    r.function("void loadTexts(const string& in, const string& in)", scriptLoadTexts);
    // This returns a reference, so the text returned must stay alive after the call.
    r.function("const string& getText(const string& in)", scriptGetText);
    r.function("void updateWalkSpeedOn(AnimatedSprite@ sprite, float speed)", scriptUpdateWalkSpeedOn);
    r.function("void updateWalkSpeedOn(StaticSprite@ sprite, float speed)", scriptUpdateWalkSpeedOn);
    r.function("int getMouseX()", scriptGetMouseX);
    r.function("int getMouseY()", scriptGetMouseY);
    r.function("float sqrt(const float f)", scriptSqrt);
    r.function("float distanceTo(const float x1, const float y1, const float x2, const float y2)", scriptDistanceTo);
    r.function("float distanceToSqr(const float x1, const float y1, const float x2, const float y2)",
               scriptDistanceToSqr);
    r.function("void dimMusic(float amount)", scriptDimMusic);
    r.function("void stopMusic(float amount)", scriptStopMusic);
    // The script order volume, fadeTime matches the order that scriptPlayMusic swaps when it calls
    // the sound system.
    r.function("void playMusic(const string& in, float volume, float fadeTime, bool loop)", scriptPlayMusic);
    r.function("void precacheAnimation(const string& in)", scriptPrecacheAnimation);
    r.function("void precacheTexture(const string& in)", scriptPrecacheAnimation);
    r.function("void precacheRoom(const string& in)", scriptPrecacheRoom);
    r.function("const string peekSave(const string& in)", scriptPeekSave);
    r.function("void setAudioVolume(float volume)", scriptSetAudioVolume);
    r.function("void setMusicVolume(float volume)", scriptSetMusicVolume);
    r.function("void clearScene()", scriptClearScene);
    r.function("bool isDebug()", scriptIsDebug);
    r.function("void setDebug(bool debug)", scriptSetDebug);
    // Each reverb setter forwards one float to the sound system.
    r.function("void setReverbDensity(const float f)", scriptSetReverbDensity);
    r.function("void setReverbDiffusion(const float f)", scriptSetReverbDiffusion);
    r.function("void setReverbGain(const float f)", scriptSetReverbGain);
    r.function("void setReverbGainHf(const float f)", scriptSetReverbGainHf);
    r.function("void setReverbDecayTime(const float f)", scriptSetReverbDecayTime);
    r.function("void setReverbDecayHfRatio(const float f)", scriptSetReverbDecayHfRatio);
    r.function("void setReverbReflectionsGain(const float f)", scriptSetReverbReflectionsGain);
    r.function("void setReverbReflectionsDelay(const float f)", scriptSetReverbReflectionsDelay);
    r.function("void setReverbLateReverbGain(const float f)", scriptSetReverbLateReverbGain);
    r.function("void setReverbLateReverbDelay(const float f)", scriptSetReverbLateReverbDelay);
    r.function("int getNrPScripts()", scriptGetNrPScripts);
    r.function("void logCallStack()", scriptLogCallStack);

    // The Platform values are set explicitly to 0, 1 and 2.
    r.enumType("Platform");
    r.enumValue("Platform", "DESKTOP", 0);
    r.enumValue("Platform", "ANDROID", 1);
    r.enumValue("Platform", "IOS", 2);
    r.function("void setPlatform(Platform platform)", scriptSetPlatform);
    r.function("Platform getPlatform()", scriptGetPlatform);
    // isWhiteListed takes no arguments and returns a bool to the script.
    r.function("bool isWhiteListed()", scriptIsWhiteListed);
}

} // namespace vorel
