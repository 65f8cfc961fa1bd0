#pragma once
// Rooms: loadRoom empties the current scene and fills it from a "rom" entry of
// the archive; precacheRoom only asks for the textures and animations of the
// room's visible sprites ahead of time.

#include <string>

namespace vorel {

// Clears the renderer's current scene, then builds the room of that name into
// it: static sprites, then animated sprites, onto the root; the areas and tint
// points into the scene's maps by name (the last of a name wins). A room or
// animation document that is not JSON or lacks a required key throws an
// exception derived from std::invalid_argument, and nothing of the room is
// built.
void buildRoom(const std::string& name);

// Requests the textures of the room's visible static sprites (not urgent) and
// prefetches the animations of its visible animated sprites. Throws as
// buildRoom does, before requesting anything.
void prefetchRoom(const std::string& name);

} // namespace vorel
