#pragma once
// The renderer's effect text: one shared vertex stage and the four techniques
// PlainTextured, PlainUntextured, CSBTextured and YUVTextured. Textured
// outputs are premultiplied by the vertex alpha, for the blend factors ONE
// and INVSRCALPHA.

namespace vorel {

extern const char* const rendererEffect;

} // namespace vorel
