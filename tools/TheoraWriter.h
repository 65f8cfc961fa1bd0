#pragma once
// Writes a Theora video with a Vorbis sound track as one .ogv file: the
// pictures come from a callback, are converted to Y'CbCr 4:2:0 and encoded
// with theoraenc; the pages of both streams are interleaved by time.

#include "tools/Canvas.h"
#include "tools/VorbisEncoder.h"

#include <filesystem>
#include <functional>

namespace vorel {

struct VideoFormat {
    // The picture's size; the coded frame is rounded up to multiples of 16,
    // with the picture's edge pixels repeated.
    int width = 0;
    int height = 0;
    int framesPerSecond = 24;
    int frames = 0;
};

// Draws picture number index (from 0) of the video, of the format's size.
using FrameSource = std::function<Canvas(int index)>;

// Throws ArchiveError when the encoders refuse the format or writing fails.
void writeTheoraVideo(const VideoFormat& format, const FrameSource& frames, const PcmSound& sound,
                      const std::filesystem::path& file);

} // namespace vorel
