#pragma once
// COM-style reference counting for the objects of this layer: created with
// one reference, deleted with the last.

#include "platform/win32/Types.h"

#include <atomic>

namespace vorel::d3d9 {

template <class Interface>
class RefCounted : public Interface {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG WINAPI AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG WINAPI Release() override {
        const ULONG left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> count_{1};
};

// Swaps a counted pointer: adds a reference to the new object before
// releasing the old one.
template <class T>
void assignCounted(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

}  // namespace vorel::d3d9
