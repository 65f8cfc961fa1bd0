/*
 * Draws one frame: resets the device when flagged, clears to black, sets the orthographic
 * projection, then draws the drawables up to the text layer, the scene's text blocks, the
 * remaining drawables and the letterbox bars. Each item is one quad in its own managed vertex
 * buffer, kept in its render data, made by quadData on first use, filled by writeQuad and drawn by
 * drawBuffer. With the effect, a technique and its parameters pick the look; without it, stage 0
 * of the fixed pipeline does. A lost device at Present sets resetFlag for the next frame, and the
 * draw list is emptied on every call, even a skipped one.
 */
#include "render/DesktopDX9Renderer.h"

#include "core/ILog.h"
#include "render/DesktopDX9Texture.h"
#include "render/QuadWriter.h"
#include "render/TextBlock.h"
#include "scene/Drawable.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vorel {

namespace {

// Pre-transformed positions with rhw, a diffuse colour and one texture coordinate pair: 16 + 4 + 8
// = 28 bytes a vertex, and two triangles of 3 vertices make 6 x 28 = 168 bytes a quad.
constexpr DWORD quadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT quadBytes = 168;
constexpr UINT vertexBytes = 28;
// Drawables above this depth are drawn over the text blocks.
constexpr float textLayerZ = 10000.0f;

int alphaByte(float alpha)
{
    // Rounds to nearest: alpha 0.5 gives floor(128.0) = 128, alpha 1 gives floor(255.5) = 255.
    return static_cast<int>(std::floor(alpha * 255.0f + 0.5f));
}

} // namespace

void DesktopDX9Renderer::setRenderStates()
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
}

void DesktopDX9Renderer::setBlending(bool on)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
    if (on) {
        // One and inverse source alpha expect colours already multiplied by their alpha, as the
        // loaders store them.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

void DesktopDX9Renderer::drawFrame()
{
    // The list is emptied so that skipped frames do not pile up drawables, and the sleep keeps the
    // loop from spinning while nothing can be shown.
    if (!device || windowState.minimised) {
        drawList.clear();
        Sleep(16);
        return;
    }
    if (resetFlag)
        resetDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->BeginScene();
    device->SetFVF(quadFvf);
    D3DXMATRIX projection;
    {
        std::lock_guard guard(deviceLock);
        D3DXMatrixOrthoLH(&projection, static_cast<float>(windowState.backBufferWidth),
            static_cast<float>(windowState.backBufferHeight), -1.0f, 1.0f);
    }
    // The effect is created here, inside the scene, whenever shaders are on and none exists yet.
    if (!effect && shaders)
        createEffect();
    if (effect)
        effect->SetMatrix(projectionParameter, &projection);
    else
        device->SetTransform(D3DTS_PROJECTION, &projection);
    std::size_t i = 0;
    // Drawables are taken in list order until the first whose depth is above textLayerZ; a depth
    // of exactly 10000 is still drawn under the text, and everything after that first one is drawn
    // over it.
    for (; i < drawList.size() && !(drawList[i]->getZ() > textLayerZ); ++i)
        drawDrawable(drawList[i]);
    drawTextBlocks();
    for (; i < drawList.size(); ++i)
        drawDrawable(drawList[i]);
    drawBars();
    // Unbinding leaves the device holding no texture or buffer that the queued releases may free
    // after the frame.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    if (effect)
        effect->SetTexture(textureParameter, nullptr);
    device->EndScene();
    // Only a lost device schedules a reset; other Present failures are not acted on.
    if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) {
        resetFlag = true;
        logger->log("Device lost. Resetting...");
    }
    drawList.clear();
}

void DesktopDX9Renderer::modulateStage(D3DTEXTURESTAGESTATETYPE operation, D3DTEXTURESTAGESTATETYPE first,
                                       D3DTEXTURESTAGESTATETYPE second)
{
    device->SetTextureStageState(0, operation, D3DTOP_MODULATE);
    device->SetTextureStageState(0, first, D3DTA_TEXTURE);
    device->SetTextureStageState(0, second, D3DTA_DIFFUSE);
}

DesktopDX9DrawableData* DesktopDX9Renderer::quadData(DrawableData* current, bool& fresh)
{
    auto* data = static_cast<DesktopDX9DrawableData*>(current);
    // Fresh when there is no data or the data has no buffer. If creation fails, the returned data
    // has a null buffer, callers skip the draw, and the next frame tries again because it is still
    // fresh.
    fresh = !data || !data->vertexBuffer;
    if (!fresh)
        return data;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(quadBytes, 0, quadFvf, D3DPOOL_MANAGED, &buffer, nullptr)))
        buffer = nullptr;
    if (data)
        data->vertexBuffer = buffer;
    else
        data = new DesktopDX9DrawableData(buffer);
    return data;
}

void DesktopDX9Renderer::drawBuffer(IDirect3DVertexBuffer9* buffer)
{
    device->SetStreamSource(0, buffer, 0, vertexBytes);
    if (!effect) {
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        return;
    }
    UINT passes = 0;
    // Every pass of the current technique draws the same two triangles.
    effect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        effect->EndPass();
    }
    effect->End();
}

void DesktopDX9Renderer::drawDrawable(Drawable* drawable)
{
    const std::string& name = drawable->getTextureName();
    // A drawable with a texture name but no texture gets it from the cache, which may block while
    // it loads.
    if (!drawable->getTexture() && !name.empty())
        drawable->setTexture(getTexture(name, drawable->getFilter()));
    auto* texture = static_cast<DesktopDX9Texture*>(drawable->getTexture());
    // A held texture without a Direct3D texture is replaced by a new lookup of the same name.
    if (texture && !texture->getD3DTexture() && !name.empty()) {
        drawable->setTexture(getTexture(name, drawable->getFilter()));
        texture = static_cast<DesktopDX9Texture*>(drawable->getTexture());
    }
    if (!texture) {
        if (effect)
            effect->SetTechnique(plainUntextured);
        else
            device->SetTexture(0, nullptr);
    } else {
        // Opaque textures skip blending unless the drawable itself is faded; alpha 0.9999 or above
        // counts as opaque.
        const bool blend = texture->hasAlpha || drawable->getAlpha() < 0.9999f;
        setBlending(blend);
        IDirect3DTexture9* d3dTexture = texture->getD3DTexture();
        if (!effect) {
            device->SetTexture(0, d3dTexture);
            // The alpha stage is set to modulate only when blending; otherwise it keeps its last
            // setting.
            if (blend)
                modulateStage(D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2);
            modulateStage(D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2);
        } else {
            // A colour effect wins over the render flag, which selects the YUV technique;
            // everything else uses the plain textured one.
            if (drawable->hasColourEffect()) {
                effect->SetTechnique(csbTextured);
                effect->SetFloat(brightnessParameter, drawable->getBrightness());
                effect->SetFloat(contrastParameter, drawable->getContrast());
                effect->SetFloat(saturationParameter, drawable->getSaturation());
                const float multiplier[3] = {drawable->getRed(), drawable->getGreen(), drawable->getBlue()};
                effect->SetFloatArray(multiplierParameter, multiplier, 3);
                const float tint[3] = {drawable->getTintRed(), drawable->getTintGreen(), drawable->getTintBlue()};
                effect->SetFloatArray(tintParameter, tint, 3);
                effect->SetFloat(tintAmountParameter, drawable->getTintAmount());
            } else if (drawable->getRenderFlag()) {
                effect->SetTechnique(yuvTextured);
            } else {
                effect->SetTechnique(plainTextured);
            }
            effect->SetTexture(textureParameter, d3dTexture);
        }
    }
    const Viewport& v = windowState.viewport;
    // Maps the 1280 x 720 virtual space onto the viewport: at 1920 x 1080, sx = 1.5, so x 100 with
    // offset 10 at scale 1 lands at v.x - 0.5 + 90 x 1.5 = v.x + 134.5. The half pixel lines texel
    // centres up with pixel centres.
    const float sx = static_cast<float>(v.width) / static_cast<float>(virtualWidth);
    const float sy = static_cast<float>(v.height) / static_cast<float>(virtualHeight);
    const glm::vec2 position = drawable->getWorldPosition();
    const glm::vec2 scale = drawable->getWorldScale();
    const glm::vec2 size = drawable->getWorldSize();
    Quad quad{alphaByte(drawable->getAlpha()),
        (static_cast<float>(v.x) - 0.5f) + (position.x - drawable->getOffsetX() * scale.x) * sx,
        (static_cast<float>(v.y) - 0.5f) + (position.y - drawable->getOffsetY() * scale.y) * sy, size.x * sx,
        size.y * sy, 1.0f, 1.0f};
    if (texture) {
        // Only the picture's part of a padded texture is sampled: a 300-wide image in a 512-wide
        // texture gives uMax = 0.586.
        quad.uMax = static_cast<float>(texture->imageWidth) / static_cast<float>(texture->textureWidth);
        quad.vMax = static_cast<float>(texture->imageHeight) / static_cast<float>(texture->textureHeight);
    }
    bool fresh = false;
    DesktopDX9DrawableData* data = quadData(drawable->getDrawableData(), fresh);
    // New data is stored back so the buffer is reused next frame.
    if (data != drawable->getDrawableData())
        drawable->setDrawableData(data);
    if (!data->vertexBuffer)
        return;
    writeQuad(*data, quad, fresh);
    drawBuffer(data->vertexBuffer);
}

void DesktopDX9Renderer::drawTextBlocks()
{
    Scene* current = getScene();
    if (!current || current->textBlocks.empty())
        return;
    setBlending(true);
    const Viewport& v = windowState.viewport;
    const float vx = static_cast<float>(v.x);
    const float vy = static_cast<float>(v.y);
    const float vw = static_cast<float>(v.width);
    const float vh = static_cast<float>(v.height);
    for (const RCRef<TextBlock>& text : current->textBlocks) {
        if (!text->visible || text->alpha <= 0.0001f)
            continue;
        auto* texture = static_cast<DesktopDX9Texture*>(text->prepareTexture());
        if (!texture)
            continue;
        const float w = static_cast<float>(texture->imageWidth);
        const float h = static_cast<float>(texture->imageHeight);
        // Scene coordinates map onto the viewport: in a 1280-wide scene on a 1920-wide viewport at
        // x 0, text at 640 centred with w 200 gives 960 - 0.5 - 100 = 859.5. The clamp then keeps
        // the picture inside the viewport.
        float x = vx + vw * text->x / current->width - 0.5f;
        float y = vy + vh * text->y / current->height - 0.5f;
        if (text->horizontalAlignment == Align::CENTER)
            x -= w / 2.0f;
        else if (text->horizontalAlignment == Align::RIGHT)
            x -= w;
        // Columns left of and rows above the laid-out picture hold glyphs
        // that reach past it.
        x = std::max(std::min(x, (vx + vw) - w), vx) - static_cast<float>(text->columnsLeft());
        if (text->verticalAlignment == Align::CENTER)
            y -= h / 2.0f;
        else if (text->verticalAlignment == Align::BOTTOM)
            y -= h;
        y = std::max(std::min(y, (vy + vh) - h), vy) - static_cast<float>(text->rowsAbove());
        // The quad covers the whole texture, padding included, with texture coordinates up to 1.
        const Quad quad{alphaByte(text->alpha), x, y, static_cast<float>(texture->textureWidth),
            static_cast<float>(texture->textureHeight), 1.0f, 1.0f};
        bool fresh = false;
        DesktopDX9DrawableData* data = quadData(text->drawableData.get(), fresh);
        if (data != text->drawableData.get())
            text->drawableData = data;
        if (!data->vertexBuffer)
            continue;
        writeQuad(*data, quad, fresh);
        IDirect3DTexture9* d3dTexture = texture->getD3DTexture();
        if (!effect) {
            // The diffuse colour carries the text's alpha, premultiplied.
            device->SetTexture(0, d3dTexture);
            modulateStage(D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2);
            modulateStage(D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2);
        } else {
            effect->SetTechnique(plainTextured);
            effect->SetTexture(textureParameter, d3dTexture);
        }
        drawBuffer(data->vertexBuffer);
    }
}

void DesktopDX9Renderer::drawBars()
{
    const Viewport& v = windowState.viewport;
    const float vx = static_cast<float>(v.x);
    const float vy = static_cast<float>(v.y);
    const float vw = static_cast<float>(v.width);
    const float vh = static_cast<float>(v.height);
    Quad first{};
    Quad second{};
    // Bars fill whatever the letterboxed viewport leaves: a 1280 x 1024 window showing 1280 x 720
    // has vy = 152, giving bars 1280 x 152 at the top and at y 872. When v.x is 0 and v.y is 0,
    // there are no bars.
    if (v.x < 1 && v.y > 0) {
        first = {0, -0.5f, -0.5f, vw, vy, 0.0f, 0.0f};
        second = {0, -0.5f, (vy + vh) - 0.5f, vw, vy, 0.0f, 0.0f};
    } else if (v.x >= 1) {
        first = {0, -0.5f, -0.5f, vx, vh, 0.0f, 0.0f};
        second = {0, (vx + vw) - 0.5f, -0.5f, vx, vh, 0.0f, 0.0f};
    } else {
        return;
    }
    // Bars are drawn untextured with blending off, after everything else.
    setBlending(false);
    if (effect)
        effect->SetTechnique(plainUntextured);
    else
        device->SetTexture(0, nullptr);
    // Each bar keeps its own render data in bar1 or bar2, so their buffers persist across frames.
    for (auto [bar, quad] : {std::pair{&bar1, first}, std::pair{&bar2, second}}) {
        bool fresh = false;
        DesktopDX9DrawableData* data = quadData(bar->get(), fresh);
        if (data != bar->get())
            *bar = data;
        if (!data->vertexBuffer)
            continue;
        writeQuad(*data, quad, fresh);
        drawBuffer(data->vertexBuffer);
    }
}

} // namespace vorel
