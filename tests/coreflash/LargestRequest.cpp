#include "tests/coreflash/LargestRequest.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_nLargestRequest{0};

}  // namespace

void ResetLargestRequest() {
    g_nLargestRequest = 0;
}

std::size_t LargestRequest() {
    return g_nLargestRequest.load();
}

// Kept apart from the code that allocates, so that no compiler sees a new-expression and this
// free() in one place.
void* operator new(std::size_t nSize) {
    std::size_t nLargest = g_nLargestRequest.load();
    while (nSize > nLargest && !g_nLargestRequest.compare_exchange_weak(nLargest, nSize)) {
    }
    if (void* p = std::malloc(nSize == 0 ? 1 : nSize))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
