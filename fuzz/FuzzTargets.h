#pragma once
// The fuzz targets: one function per reader of game data or player files,
// fed with arbitrary bytes. The libFuzzer executables (fuzz/FuzzMain.cpp) and
// the replay test of stored findings (tests/fuzz) call the same functions.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorel::fuzz {

using Input = std::span<const std::uint8_t>;

struct Target {
    const char* name;
    void (*run)(Input input);
    // Opens a window (SDL's driver from SDL_VIDEODRIVER, else "offscreen").
    bool needsWindow = false;
};

// Every target, in a fixed order.
const std::vector<Target>& targets();
// The target of that name; null when there is none.
const Target* findTarget(std::string_view name);

// The input as data.vor: the index, and its first entries through every call
// of the file system.
void archive(Input input);
// The input as a state file's bytes and as its JSON text, and the State read
// written again.
void state(Input input);
// The input as the room "r": built into a scene that is then collected.
void room(Input input);
// The input as the animation "n", played for a while.
void animation(Input input);
// The input as the text table "t", loaded for a language.
void texts(Input input);
// The input as a picture entry of type 0 (PNG) or 3 (WebP with alpha),
// loaded by the renderer's texture loaders.
void png(Input input);
void webp(Input input);
// The input as the Ogg Vorbis entry "s", decoded by a looping stream.
void vorbis(Input input);
// The input as a video clip: every picture decoded and written in both
// output modes, with its sound, then once more after a rewind.
void theora(Input input);

} // namespace vorel::fuzz
