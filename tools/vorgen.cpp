// vorgen OUT_DIR [FONT.ttf]: writes the sample game's generated pictures,
// sounds, music, video and font below OUT_DIR.

#include "tools/SampleAssets.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vorgen OUT_DIR [FONT.ttf]\n"
                             "Writes the sample game's pictures, sounds, music, video and font below OUT_DIR;\n"
                             "the font is copied from FONT.ttf (default: DejaVu Sans).\n");
        return 2;
    }
    try {
        vorel::generateSampleAssets(argv[1], argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
