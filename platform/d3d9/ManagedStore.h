#pragma once
// The CPU copy behind a managed resource. Any thread may lock and fill it;
// the device's thread uploads it to OpenGL when it is next used, and only
// while no part of it is locked.

#include <cstdint>
#include <mutex>
#include <vector>

namespace vorel::d3d9 {

class ManagedStore {
public:
    explicit ManagedStore(std::vector<size_t> partSizes);

    // Marks a part locked and returns its bytes; null when already locked.
    std::uint8_t* lock(size_t part);
    // Ends a lock; the part is uploaded at the next use. False when not locked.
    bool unlock(size_t part);

    // Calls upload(part, bytes) for every changed part when nothing is locked.
    template <class Upload>
    void uploadChanges(Upload upload) {
        std::lock_guard guard(mutex_);
        for (const Part& part : parts_) {
            if (part.locked) return;
        }
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (!parts_[i].changed) continue;
            upload(i, parts_[i].bytes.data());
            parts_[i].changed = false;
        }
    }

private:
    struct Part {
        std::vector<std::uint8_t> bytes;
        bool locked = false;
        bool changed = true;
    };

    std::mutex mutex_;
    std::vector<Part> parts_;
};

}  // namespace vorel::d3d9
