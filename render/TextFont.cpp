/*
 * Loads the shared font lazily: loadFont starts FreeType, reads the whole font entry from the
 * archive into fontData and opens a face over those bytes, so fontData has to outlive fontFace. A
 * failure at any step is logged once, whatever was partly made is released, and fontFailed stops
 * further tries until releaseFont clears it. releaseFont frees the face before the library that
 * made it and gives the byte buffer's memory back.
 */
#include "render/TextFont.h"

#include "core/ILog.h"
#include "data/IFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

FT_Library fontLibrary = nullptr;
std::vector<FT_Byte> fontData;
FT_Face fontFace = nullptr;

namespace vorel {

namespace {

const char* const fontName = "fonts/baramond";
bool fontFailed = false;

// Reads the whole font entry; false, saying why, when it cannot.
bool readFontData(std::string& why)
{
    FILE* file = fileSystem->openFile(fontName, "ttf");
    if (!file) {
        why = std::generic_category().message(errno);
        return false;
    }
    const std::uint32_t size = fileSystem->getFileSize(fontName, "ttf");
    try {
        fontData.resize(size);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        why = "not enough memory";
        return false;
    }
    // A short read is either a stream error or the archive running out before the entry's size is
    // reached.
    const bool complete = std::fread(fontData.data(), 1, fontData.size(), file) == fontData.size();
    if (!complete)
        why = std::ferror(file) ? std::generic_category().message(errno) : "the archive ends inside the entry";
    std::fclose(file);
    return complete;
}

bool openFont(std::string& why)
{
    const FT_Error initialised = FT_Init_FreeType(&fontLibrary);
    if (initialised != 0) {
        // Reset so releaseFont does not hand FT_Done_FreeType a library that never started.
        fontLibrary = nullptr;
        why = "FreeType cannot start (error " + std::to_string(initialised) + ")";
        return false;
    }
    if (!readFontData(why))
        return false;
    // FreeType reads the face from fontData in place, so the bytes must stay until releaseFont
    // frees the face.
    const FT_Error opened =
        FT_New_Memory_Face(fontLibrary, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &fontFace);
    if (opened == 0)
        return true;
    why = "not a font FreeType reads (error " + std::to_string(opened) + ")";
    return false;
}

} // namespace

bool loadFont()
{
    if (fontFace)
        return true;
    if (fontFailed)
        return false;
    std::string why;
    if (openFont(why))
        return true;
    logger->log("Could not load font fonts/baramond. (" + why + ")");
    releaseFont();
    // Set after releaseFont, because releaseFont clears the flag.
    fontFailed = true;
    return false;
}

void releaseFont()
{
    if (fontFace)
        FT_Done_Face(fontFace);
    fontFace = nullptr;
    if (fontLibrary)
        FT_Done_FreeType(fontLibrary);
    fontLibrary = nullptr;
    fontData.clear();
    // clear alone keeps the capacity; shrink_to_fit asks for the font's memory to be returned.
    fontData.shrink_to_fit();
    fontFailed = false;
}

} // namespace vorel
