#pragma once
// Intrusive, atomic reference count shared by every engine object that scripts
// or several owners (or threads) keep alive, and RCRef, the handle engine code
// holds them with.

#include <atomic>
#include <cstdint>

namespace vorel {

class RCBase {
public:
    RCBase() = default;
    RCBase(const RCBase&) = delete;
    RCBase& operator=(const RCBase&) = delete;
    virtual ~RCBase() = default;

    void addRef();
    // The release that brings the count from 1 to 0 deletes the object.
    void release();

    std::int32_t getRefCount() const { return refCount.load(); }

private:
    std::atomic<std::int32_t> refCount{0};
};

} // namespace vorel

// Counted handle: holds one reference while it points at an object.
template <class T>
class RCRef {
public:
    RCRef() = default;
    RCRef(T* p) : ptr(p) { if (ptr) ptr->addRef(); }
    RCRef(const RCRef& other) : RCRef(other.ptr) {}
    ~RCRef() { if (ptr) ptr->release(); }

    // The new object gains its reference before the old one loses its own,
    // so assigning a handle to itself is safe.
    RCRef& operator=(T* p)
    {
        if (p) p->addRef();
        if (ptr) ptr->release();
        ptr = p;
        return *this;
    }
    RCRef& operator=(const RCRef& other) { return *this = other.ptr; }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    bool operator==(const RCRef& other) const { return ptr == other.ptr; }
    bool operator==(const T* p) const { return ptr == p; }

private:
    T* ptr = nullptr;
};
