/*
 * Declares the adapters that the script engine calls through its generic calling convention for
 * every global function. Each takes only the call record, reads its arguments by index and sets
 * its own return value, so no adapter needs a native signature the engine must match.
 */
#pragma once
// Adapters of the script interface's global functions, grouped by theme.

#include <angelscript.h>

namespace vorel {

using AngelScript::asIScriptGeneric;

// Host: log, exit, yield, parallel scripts, room scripts, call stack.
void scriptPrint(asIScriptGeneric* generic);
// Asks the core to stop; takes no arguments.
void scriptExit(asIScriptGeneric* generic);
// Returns what the script module's yield returns.
void scriptYield(asIScriptGeneric* generic);
// Launches the script function passed as argument 0 as a parallel script.
void scriptP(asIScriptGeneric* generic);
void scriptSetScript(asIScriptGeneric* generic);
// Returns the script module's count of parallel scripts.
void scriptGetNrPScripts(asIScriptGeneric* generic);
// Takes no arguments and writes the script call stack to the log.
void scriptLogCallStack(asIScriptGeneric* generic);

// Window and platform: full screen, cursor, mouse, debug flag, platform.
void scriptSetFullscreen(asIScriptGeneric* generic);
// Returns the renderer's full-screen state; the setter takes a one-byte bool.
void scriptIsFullscreen(asIScriptGeneric* generic);
void scriptSetCursorVisible(asIScriptGeneric* generic);
// Paired with scriptSetCursorVisible; both go straight to the renderer.
void scriptIsCursorVisible(asIScriptGeneric* generic);
// Mouse coordinates come from the renderer at the time of the call.
void scriptGetMouseX(asIScriptGeneric* generic);
void scriptGetMouseY(asIScriptGeneric* generic);
// Reads and writes the core's debug flag, shared by the whole process.
void scriptIsDebug(asIScriptGeneric* generic);
void scriptSetDebug(asIScriptGeneric* generic);
// Stores a signed 32-bit number kept in one file-level variable; scriptGetPlatform returns it
// unchanged.
void scriptSetPlatform(asIScriptGeneric* generic);
void scriptGetPlatform(asIScriptGeneric* generic);
// Returns the script module's whiteListed flag.
void scriptIsWhiteListed(asIScriptGeneric* generic);

// Mathematics in single precision, random numbers and noise.
void scriptAsin(asIScriptGeneric* generic);
// The trigonometric adapters take and return floats in radians through the float overloads of
// <cmath>.
void scriptSin(asIScriptGeneric* generic);
void scriptAcos(asIScriptGeneric* generic);
void scriptCos(asIScriptGeneric* generic);
void scriptAtan(asIScriptGeneric* generic);
// Argument 0 is y and argument 1 is x, in the order of std::atan2.
void scriptAtan2(asIScriptGeneric* generic);
void scriptTan(asIScriptGeneric* generic);
// When the two are equal, or b is NaN, scriptMax and scriptMin return the first argument.
void scriptMax(asIScriptGeneric* generic);
void scriptMin(asIScriptGeneric* generic);
void scriptAbs(asIScriptGeneric* generic);
// Returns a float in [0, 1] from runtimeRand through unitRandom; both ends can occur.
void scriptRandom(asIScriptGeneric* generic);
// Passes one float to noise and returns its result.
void scriptNoise(asIScriptGeneric* generic);
void scriptSqrt(asIScriptGeneric* generic);
// Takes x1, y1, x2, y2; the Sqr variant skips the square root, e.g. (0, 0) to (3, 4) gives 5 and
// 25.
void scriptDistanceTo(asIScriptGeneric* generic);
void scriptDistanceToSqr(asIScriptGeneric* generic);

// A value of rand() in 0..32767 as a float in [0, 1].
float unitRandom(int value);

// Game state, inventory, save games, texts.
void scriptSetInt(asIScriptGeneric* generic);
void scriptSetFloat(asIScriptGeneric* generic);
void scriptSetBool(asIScriptGeneric* generic);
void scriptSetString(asIScriptGeneric* generic);
void scriptGetString(asIScriptGeneric* generic);
void scriptGetInt(asIScriptGeneric* generic);
void scriptGetFloat(asIScriptGeneric* generic);
void scriptGetBool(asIScriptGeneric* generic);
void scriptIsBoolSet(asIScriptGeneric* generic);
void scriptIsStringSet(asIScriptGeneric* generic);
void scriptIsFloatSet(asIScriptGeneric* generic);
void scriptIsIntSet(asIScriptGeneric* generic);
void scriptSave(asIScriptGeneric* generic);
void scriptLoad(asIScriptGeneric* generic);
void scriptClearState(asIScriptGeneric* generic);
void scriptIsInInventory(asIScriptGeneric* generic);
void scriptAddToInventory(asIScriptGeneric* generic);
void scriptRemoveFromInventory(asIScriptGeneric* generic);
void scriptReplaceInInventory(asIScriptGeneric* generic);
void scriptGetInventory(asIScriptGeneric* generic);
void scriptLoadTexts(asIScriptGeneric* generic);
void scriptGetText(asIScriptGeneric* generic);
void scriptPeekSave(asIScriptGeneric* generic);

// Scene, rooms, path finding, tint, walking speed, precaching.
void scriptAddSprite(asIScriptGeneric* generic);
void scriptAddText(asIScriptGeneric* generic);
void scriptRemoveSprite(asIScriptGeneric* generic);
void scriptRemoveText(asIScriptGeneric* generic);
// Both lookups return a null handle when no scene is set.
void scriptGetAnimatedSprite(asIScriptGeneric* generic);
void scriptGetStaticSprite(asIScriptGeneric* generic);
// Takes a sprite, two ints, two floats and two int handles that receive output coordinates, and
// returns the path finder's result.
void scriptPathFindTo(asIScriptGeneric* generic);
// Builds the named room inside loadDocument, so a malformed document ends the call with its
// message.
void scriptLoadRoom(asIScriptGeneric* generic);
void scriptSetTintOn(asIScriptGeneric* generic);
// Sets the speed of the first FollowPath controller on the sprite only.
void scriptUpdateWalkSpeedOn(asIScriptGeneric* generic);
// Both precache adapters read their documents inside loadDocument.
void scriptPrecacheAnimation(asIScriptGeneric* generic);
void scriptPrecacheRoom(asIScriptGeneric* generic);
// Clears the current scene; takes no arguments.
void scriptClearScene(asIScriptGeneric* generic);

// Sounds, music, volumes and reverb.
void scriptPlaySoundVolumeLoop(asIScriptGeneric* generic);
void scriptPlaySoundVolume(asIScriptGeneric* generic);
void scriptPlaySoundLoop(asIScriptGeneric* generic);
void scriptPlaySound(asIScriptGeneric* generic);
void scriptPlaySoundAcoustics(asIScriptGeneric* generic);
void scriptPlayMusic(asIScriptGeneric* generic);
void scriptDimMusic(asIScriptGeneric* generic);
void scriptStopMusic(asIScriptGeneric* generic);
void scriptSetAudioVolume(asIScriptGeneric* generic);
void scriptSetMusicVolume(asIScriptGeneric* generic);
void scriptSetReverbDensity(asIScriptGeneric* generic);
void scriptSetReverbDiffusion(asIScriptGeneric* generic);
void scriptSetReverbGain(asIScriptGeneric* generic);
void scriptSetReverbGainHf(asIScriptGeneric* generic);
void scriptSetReverbDecayTime(asIScriptGeneric* generic);
void scriptSetReverbDecayHfRatio(asIScriptGeneric* generic);
void scriptSetReverbReflectionsGain(asIScriptGeneric* generic);
void scriptSetReverbReflectionsDelay(asIScriptGeneric* generic);
void scriptSetReverbLateReverbGain(asIScriptGeneric* generic);
void scriptSetReverbLateReverbDelay(asIScriptGeneric* generic);

} // namespace vorel
