// The replaceable forms of operator new and delete, for an executable that
// links platform_memory_failures: each new asks the failure switch first
// (once MemFalNewSet turns that on); a throwing form then throws
// std::bad_alloc, a nothrow form answers nullptr.
// The blocks come from the C allocator underneath the wrapped one, so one
// allocation is counted once; every delete frees with free().
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/memory/allocation_failures.h"

extern "C" void *__real_malloc(size_t size);

namespace {

// A block of `size` bytes (at least one, so each new is distinct), or
// nullptr when the switch says this allocation fails or memory is out.
void *Block(std::size_t size)
{
    if (MemFalNewNow())
        return nullptr;
    return __real_malloc(size ? size : 1);
}

void *AlignedBlock(std::size_t size, std::align_val_t align)
{
    if (MemFalNewNow())
        return nullptr;
    std::size_t a = static_cast<std::size_t>(align);
    if (a < sizeof(void *))
        a = sizeof(void *);
    void *p = nullptr;
    return posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}

void *OrThrow(void *p)
{
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

void *operator new(std::size_t size) { return OrThrow(Block(size)); }
void *operator new[](std::size_t size) { return OrThrow(Block(size)); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Block(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Block(size); }
void *operator new(std::size_t size, std::align_val_t align) { return OrThrow(AlignedBlock(size, align)); }
void *operator new[](std::size_t size, std::align_val_t align) { return OrThrow(AlignedBlock(size, align)); }
void *operator new(std::size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    return AlignedBlock(size, align);
}
void *operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    return AlignedBlock(size, align);
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
