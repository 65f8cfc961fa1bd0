/*
 * Turns a room document into scene content: buildRoom empties the renderer's current scene and
 * adds the room's sprites under the root and its areas and tint points into the scene's maps,
 * while prefetchRoom only requests the textures and animation frames of visible sprites. Both get
 * the document from readRoom, which throws on bad text before any sprite is made.
 */
#include "scene/RoomLoader.h"

#include "data/IFileSystem.h"
#include "render/IRenderer.h"
#include "scene/AlphaNoise.h"
#include "scene/AlphaOscillate.h"
#include "scene/AnimatedSprite.h"
#include "scene/Polygon.h"
#include "scene/RoomDocument.h"
#include "scene/Scene.h"
#include "scene/StandardAnimation.h"
#include "scene/StaticSprite.h"

#include <vector>

namespace vorel {

namespace {

RoomDocument readRoom(const std::string& name)
{
    // The file is looked up by name with the "rom" kind and parsed whole, so callers get either a
    // complete document or an exception.
    return parseRoomDocument(name, fileSystem->getFile(name, "rom"));
}

void place(Drawable& sprite, const RoomDocument::Placement& placement)
{
    sprite.setX(placement.x);
    sprite.setY(placement.y);
    sprite.setZ(placement.z);
    sprite.setWidth(placement.width);
    sprite.setHeight(placement.height);
    // Visibility is set only when the document gives it; otherwise the sprite keeps the visibility
    // it was constructed with.
    if (placement.visible)
        sprite.setVisible(*placement.visible);
}

void addAlphaEffect(Drawable& sprite, const RoomDocument::AlphaEffect& effect)
{
    // The sprite's list takes the new controller; oscillate picks the sine controller, and
    // anything else gets noise.
    if (effect.oscillate)
        sprite.addController(new AlphaOscillate(&sprite, effect.amplitude, effect.speed, effect.base));
    else
        sprite.addController(new AlphaNoise(&sprite, effect.amplitude, effect.speed, effect.base));
}

bool isVisible(const RoomDocument::Placement& placement)
{
    // A placement without a visible key counts as visible.
    return placement.visible.value_or(true);
}

} // namespace

void buildRoom(const std::string& name)
{
    Scene& scene = *renderer->getScene();
    // The scene is emptied before the document is read, so a document that fails to parse leaves
    // an empty scene rather than the previous room.
    scene.clear();
    const RoomDocument room = readRoom(name);

    // The sprites read their animations before the first one joins the scene,
    // so a malformed animation leaves nothing of the room behind.
    std::vector<RCRef<Drawable>> sprites;
    for (const RoomDocument::StaticSprite& entry : room.staticSprites) {
        const RCRef<StaticSprite> sprite(new StaticSprite(entry.name, entry.texture));
        place(*sprite, entry.placement);
        if (entry.alphaEffect)
            addAlphaEffect(*sprite, *entry.alphaEffect);
        sprites.emplace_back(sprite.get());
    }
    for (const RoomDocument::AnimatedSprite& entry : room.animatedSprites) {
        const RCRef<AnimatedSprite> sprite(new AnimatedSprite(entry.name, entry.animation));
        place(*sprite, entry.placement);
        for (const RoomDocument::AlphaEffect& effect : entry.controllers)
            addAlphaEffect(*sprite, effect);
        sprites.emplace_back(sprite.get());
    }
    // Only now, with every sprite built, do the sprites join the root, in document order with the
    // static ones first.
    for (const RCRef<Drawable>& sprite : sprites)
        scene.root->addChild(sprite.get());
    for (const RoomDocument::Area& entry : room.areas) {
        const RCRef<Polygon> area(new Polygon);
        for (glm::vec2 vertex : entry.vertices)
            area->addPoint(vertex);
        // A later area with the same name replaces the earlier one in the map.
        scene.areas[entry.name] = area;
        if (entry.minScale)
            area->setMinScale(*entry.minScale);
        if (entry.maxScale)
            area->setMaxScale(*entry.maxScale);
    }
    for (const RoomDocument::TintPoint& entry : room.tintPoints) {
        const RCRef<TintPoint> point(new TintPoint(entry.name));
        point->x = entry.x;
        point->y = entry.y;
        point->value = entry.value;
        point->parameters = entry.parameters;
        scene.tintPoints[entry.name] = point;
    }
}

void prefetchRoom(const std::string& name)
{
    const RoomDocument room = readRoom(name);
    // Every animation is constructed, which may throw, before any texture is requested; the frames
    // are precached only after the static textures.
    std::vector<RCRef<StandardAnimation>> animations;
    for (const RoomDocument::AnimatedSprite& entry : room.animatedSprites)
        if (isVisible(entry.placement))
            animations.emplace_back(new StandardAnimation(entry.animation));
    for (const RoomDocument::StaticSprite& entry : room.staticSprites)
        if (isVisible(entry.placement))
            renderer->requestTexture(entry.texture, false);
    for (const RCRef<StandardAnimation>& animation : animations)
        animation->precache();
}

} // namespace vorel
