#pragma once
// The generated part of the sample game: its pictures (PNG and WebP), sound
// effects and music (Ogg Vorbis), intro video (Theora with Vorbis sound) and
// font, written below a folder under the paths the game's rooms, animations
// and scripts name. The output is the same on every run.
//
//     vorel::generateSampleAssets("build/sample", "/usr/share/fonts/.../DejaVuSans.ttf");

#include "tools/Canvas.h"
#include "tools/TheoraWriter.h"
#include "tools/VorbisEncoder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorel {

// Throws ArchiveError naming the file when one cannot be made.
void generateSampleAssets(const std::filesystem::path& outDir, const std::filesystem::path& fontFile);

struct SamplePicture {
    std::string path; // relative, with the extension that chooses the format
    std::function<Canvas()> draw;
};
struct SampleSound {
    std::string path;
    std::function<PcmSound()> make;
};

const std::vector<SamplePicture>& samplePictures();
const std::vector<SampleSound>& sampleSounds();

// The intro video: its path, format, pictures and sound.
extern const char* const sampleVideoPath;
VideoFormat sampleVideoFormat();
Canvas sampleVideoFrame(int index);
PcmSound sampleVideoSound();

// Where the font is copied to.
extern const char* const sampleFontPath;

} // namespace vorel
