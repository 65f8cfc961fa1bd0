/*
 * Keeps a size-bounded least-recently-used cache of textures, shared between callers and loaders
 * under one critical section. Names wait in requestQueue until loaded; cacheTexture or
 * abandonLoading then take them off loadingList and wake everyone waiting on the loaders'
 * condition. textureIndex maps each name to its node in lruList, whose front is the most recently
 * used, and splicing within that list keeps those iterators valid.
 */
#include "render/DesktopDX9Renderer.h"

#include "render/DesktopDX9Texture.h"

#include <algorithm>
#include <iterator>

namespace vorel {

namespace {

// Holds the critical section for the guard's lifetime, so every return path leaves it.
class SectionGuard {
public:
    explicit SectionGuard(CRITICAL_SECTION& section) : section(section) { EnterCriticalSection(&section); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;
    ~SectionGuard() { LeaveCriticalSection(&section); }

private:
    CRITICAL_SECTION& section;
};

// Counts four bytes per texel of the allocated size, so a 256x256 texture counts 262144 bytes.
std::int64_t bytesOf(const ITexture* texture)
{
    const auto* t = static_cast<const DesktopDX9Texture*>(texture);
    return std::int64_t{t->textureWidth} * t->textureHeight * 4;
}

} // namespace

void DesktopDX9Renderer::moveToFront(std::list<RCRef<ITexture>>::iterator position)
{
    lruList.splice(lruList.begin(), lruList, position);
}

// Blocks until the name is cached. The owning thread can re-enter a Windows critical section, so
// calling requestTexture while holding it is allowed. Each wake-up, including one from
// abandonLoading, looks again and requests again.
ITexture* DesktopDX9Renderer::getTexture(const std::string& name, bool)
{
    SectionGuard guard(loadersSection);
    for (;;) {
        const auto found = textureIndex.find(name);
        if (found != textureIndex.end()) {
            moveToFront(found->second);
            return lruList.front().get();
        }
        requestTexture(name, true);
        loadersCondition.wait(loadersSection);
    }
}

void DesktopDX9Renderer::requestTexture(const std::string& name, bool urgent)
{
    SectionGuard guard(loadersSection);
    // A name that is already being loaded needs no new request.
    if (std::find(loadingList.begin(), loadingList.end(), name) != loadingList.end())
        return;
    const auto queued = std::find(requestQueue.begin(), requestQueue.end(), name);
    if (queued != requestQueue.end()) {
        if (urgent)
            requestQueue.splice(requestQueue.begin(), requestQueue, queued);
        return;
    }
    const auto found = textureIndex.find(name);
    if (found != textureIndex.end()) {
        moveToFront(found->second);
        return;
    }
    requestQueue.push_back(name);
    loadersCondition.notifyAll();
}

void DesktopDX9Renderer::cacheTexture(const std::string& name, DesktopDX9Texture* texture)
{
    // What may fail for want of memory comes before any change, and then
    // releases the texture.
    std::list<RCRef<ITexture>> entry;
    entry.emplace_back(texture);
    {
        SectionGuard guard(loadersSection);
        // A name already indexed is pointed at the new node; the old node stays in the list, and
        // its bytes stay counted, until it is evicted.
        const auto indexed = textureIndex.try_emplace(name).first;
        lruList.splice(lruList.begin(), entry);
        indexed->second = lruList.begin();
        cachedBytes += bytesOf(texture);
        // Evicts from the back; a texture larger than the whole budget ends up evicting itself as
        // well.
        while (byteBudget < cachedBytes) {
            const auto last = std::prev(lruList.end());
            cachedBytes -= bytesOf(last->get());
            const auto indexed = textureIndex.find(static_cast<const DesktopDX9Texture*>(last->get())->name);
            // The index entry is removed only if it still points at this node and not at a newer
            // node of the same name.
            if (indexed != textureIndex.end() && indexed->second == last)
                textureIndex.erase(indexed);
            lruList.erase(last);
        }
        loadingList.remove(name);
    }
    loadersCondition.notifyAll();
}

void DesktopDX9Renderer::abandonLoading(std::list<std::string>::iterator loading)
{
    {
        SectionGuard guard(loadersSection);
        loadingList.erase(loading);
    }
    loadersCondition.notifyAll();
}

} // namespace vorel
