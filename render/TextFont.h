#pragma once
// The game's single TrueType font, shared by every text block: loaded from the
// archive by the first rasterisation and kept until the renderer shuts down.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// Null until the font is loaded.
extern FT_Library fontLibrary;
// The font file's bytes, which fontFace reads from.
extern std::vector<FT_Byte> fontData;
extern FT_Face fontFace;

namespace vorel {

// Loads the font on the first call of the run; true when fontFace is usable.
// A font that fails to load is logged once and not tried again until
// releaseFont.
bool loadFont();
// Frees the face, the bytes and the library, when loaded.
void releaseFont();

} // namespace vorel
