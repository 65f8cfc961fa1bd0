/*
 * One mutex guards every part's state. lock allocates zeroed memory on demand and refuses a second
 * lock. unlock marks the part changed for the next uploadChanges.
 */
#include "platform/d3d9/ManagedStore.h"

namespace vorel::d3d9 {

ManagedStore::ManagedStore(const std::vector<size_t>& partSizes) : parts_(partSizes.size()) {
    for (size_t i = 0; i < partSizes.size(); ++i) parts_[i].size = partSizes[i];
}

bool ManagedStore::Part::allocate() {
    // A failed calloc leaves bytes null, so a later call tries again.
    if (!bytes) bytes.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    return bytes != nullptr;
}

std::uint8_t* ManagedStore::lock(size_t part) {
    std::lock_guard guard(mutex_);
    if (part >= parts_.size() || parts_[part].locked || !parts_[part].allocate()) return nullptr;
    parts_[part].locked = true;
    return parts_[part].bytes.get();
}

bool ManagedStore::unlock(size_t part) {
    std::lock_guard guard(mutex_);
    if (part >= parts_.size() || !parts_[part].locked) return false;
    parts_[part].locked = false;
    parts_[part].changed = true;
    return true;
}

}  // namespace vorel::d3d9
