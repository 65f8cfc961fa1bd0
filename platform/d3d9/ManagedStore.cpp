#include "platform/d3d9/ManagedStore.h"

namespace vorel::d3d9 {

ManagedStore::ManagedStore(std::vector<size_t> partSizes) {
    parts_.resize(partSizes.size());
    for (size_t i = 0; i < partSizes.size(); ++i) parts_[i].bytes.assign(partSizes[i], 0);
}

std::uint8_t* ManagedStore::lock(size_t part) {
    std::lock_guard guard(mutex_);
    if (part >= parts_.size() || parts_[part].locked) return nullptr;
    parts_[part].locked = true;
    return parts_[part].bytes.data();
}

bool ManagedStore::unlock(size_t part) {
    std::lock_guard guard(mutex_);
    if (part >= parts_.size() || !parts_[part].locked) return false;
    parts_[part].locked = false;
    parts_[part].changed = true;
    return true;
}

}  // namespace vorel::d3d9
