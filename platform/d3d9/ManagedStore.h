#pragma once
// The CPU copy behind a managed resource. Any thread may lock and fill it;
// the device's thread uploads it to OpenGL when it is next used, and only
// while no part of it is locked. A part's zeroed memory is taken at its first
// lock or upload, so creating a resource touches none of it.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace vorel::d3d9 {

class ManagedStore {
public:
    explicit ManagedStore(const std::vector<size_t>& partSizes);

    // Marks a part locked and returns its bytes; null when already locked or
    // when its memory cannot be had.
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
        for (Part& part : parts_) {
            if (!part.changed || !part.allocate()) continue;
            upload(static_cast<size_t>(&part - parts_.data()), part.bytes.get());
            part.changed = false;
        }
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    struct Part {
        // Zeroed memory through calloc: fresh pages come zeroed from the
        // system and are first touched by whoever fills them.
        bool allocate();

        size_t size = 0;
        std::unique_ptr<std::uint8_t, Free> bytes;
        bool locked = false;
        bool changed = true;
    };

    std::mutex mutex_;
    std::vector<Part> parts_;
};

}  // namespace vorel::d3d9
