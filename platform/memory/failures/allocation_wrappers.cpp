// The C allocators as the linker's --wrap option routes them: each asks the
// failure switch first and answers NULL (errno ENOMEM) when it says so.
#include <cerrno>
#include <cstddef>

#include "platform/memory/allocation_failures.h"

extern "C" {

void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *p, size_t size);
void *__real_aligned_alloc(size_t alignment, size_t size);
char *__real_strdup(const char *s);
char *__real_strndup(const char *s, size_t n);

void *__wrap_malloc(size_t size)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(size);
}

void *__wrap_calloc(size_t count, size_t size)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_calloc(count, size);
}

void *__wrap_realloc(void *p, size_t size)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_realloc(p, size);
}

void *__wrap_aligned_alloc(size_t alignment, size_t size)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_aligned_alloc(alignment, size);
}

char *__wrap_strdup(const char *s)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_strdup(s);
}

char *__wrap_strndup(const char *s, size_t n)
{
    if (MemFalNow()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_strndup(s, n);
}

}  // extern "C"
