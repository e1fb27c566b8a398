// Replacement allocation functions: everything goes to malloc and free, so
// that blocks of either origin can be released by either form; nothrow
// allocations are counted and can be failed on request.
#include "tests/colordlg/AllocFault.h"

#include <cstdlib>
#include <new>

namespace kivtest {

namespace {

// Routes all of the program's new and delete through malloc and free, with two separate ways to
// fail. Nothrow requests are counted, one can be refused by index, and those that succeed are
// entered in a fixed table until released. Throwing requests are neither counted nor entered and
// fail together while the exhausted flag is set.
constexpr int kTracked = 256;
int g_failAt = -1;
bool g_exhausted = false;
int g_count = 0;
// A plain array, because a container would allocate through these same functions. Once all 256
// slots are taken, further blocks are handed out but not counted as live.
void* g_live[kTracked];

void Track(void* p) {
    for (void*& slot : g_live)
        if (slot == nullptr) {
            slot = p;
            return;
        }
}

void Untrack(void* p) {
    for (void*& slot : g_live)
        if (slot == p) {
            slot = nullptr;
            return;
        }
}

void* NothrowAllocate(std::size_t size) {
    // The count is compared before it grows: index 2 refuses the third request and, as the count
    // moves on, no later one. It never equals -1.
    if (g_count++ == g_failAt) return nullptr;
    // A request for zero bytes asks for one, since malloc(0) may return null and would look like a
    // failure.
    void* p = std::malloc(size ? size : 1);
    if (p != nullptr) Track(p);
    return p;
}

void* Allocate(std::size_t size) {
    void* p = g_exhausted ? nullptr : std::malloc(size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    Untrack(p);
    std::free(p);
}

}  // namespace

// Blocks still live are forgotten, not freed; releasing one later finds no slot and leaves the
// count alone.
void FailNothrowAllocation(int index) {
    g_failAt = index;
    g_count = 0;
    for (void*& slot : g_live) slot = nullptr;
}

int NothrowAllocations() {
    return g_count;
}

void ExhaustHeap(bool exhausted) {
    g_exhausted = exhausted;
}

int LiveNothrowBlocks() {
    int n = 0;
    for (void* slot : g_live) n += slot != nullptr;
    return n;
}

}  // namespace kivtest

void* operator new(std::size_t size) {
    return kivtest::Allocate(size);
}
void* operator new[](std::size_t size) {
    return kivtest::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return kivtest::NothrowAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return kivtest::NothrowAllocate(size);
}
void operator delete(void* p) noexcept {
    kivtest::Release(p);
}
void operator delete[](void* p) noexcept {
    kivtest::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    kivtest::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    kivtest::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    kivtest::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    kivtest::Release(p);
}
