/*
 * Generates the sample assets in a fixed order. Each picture is written as PNG when its path ends
 * in .png and as WebP otherwise. Each sound is written as Ogg Vorbis with its own serial number,
 * counting up from 1. Then the video is written and the font file is copied unchanged.
 */
#include "tools/SampleAssets.h"

#include "tools/ArchiveBuilder.h"
#include "tools/FileOutput.h"
#include "tools/ImageWriter.h"

namespace vorel {

const char* const sampleVideoPath = "videos/intro.ogv";
const char* const sampleFontPath = "fonts/baramond.ttf";

void generateSampleAssets(const std::filesystem::path& outDir, const std::filesystem::path& fontFile)
{
    for (const SamplePicture& picture : samplePictures()) {
        const std::filesystem::path file = outDir / picture.path;
        if (file.extension() == ".png")
            writePng(picture.draw(), file);
        else
            writeWebp(picture.draw(), file);
    }
    // Serials follow the order of sampleSounds, so each sound gets the same serial on every run.
    int serial = 1;
    for (const SampleSound& sound : sampleSounds())
        writeOggVorbis(sound.make(), serial++, outDir / sound.path);
    writeTheoraVideo(sampleVideoFormat(), sampleVideoFrame, sampleVideoSound(), outDir / sampleVideoPath);
    writeOutputFile(outDir / sampleFontPath, readSourceFile(fontFile));
}

} // namespace vorel
