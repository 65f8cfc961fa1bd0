#include "render/TextFont.h"

#include "core/ILog.h"
#include "data/IFileSystem.h"

#include <cstdio>

FT_Library fontLibrary = nullptr;
std::vector<FT_Byte> fontData;
FT_Face fontFace = nullptr;

namespace vorel {

namespace {

const char* const fontName = "fonts/baramond";
bool fontFailed = false;

bool readFontData()
{
    FILE* file = fileSystem->openFile(fontName, "ttf");
    if (!file)
        return false;
    fontData.resize(fileSystem->getFileSize(fontName, "ttf"));
    const bool complete = std::fread(fontData.data(), 1, fontData.size(), file) == fontData.size();
    std::fclose(file);
    return complete;
}

bool openFont()
{
    if (FT_Init_FreeType(&fontLibrary) != 0) {
        fontLibrary = nullptr;
        return false;
    }
    return readFontData() &&
           FT_New_Memory_Face(fontLibrary, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &fontFace) == 0;
}

} // namespace

bool loadFont()
{
    if (fontFace)
        return true;
    if (fontFailed)
        return false;
    if (openFont())
        return true;
    logger->log("Could not load font fonts/baramond.");
    releaseFont();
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
    fontData.shrink_to_fit();
    fontFailed = false;
}

} // namespace vorel
