/*
 * Replaces the global new and delete so that the heap held by a piece of work can be measured. A
 * block allocated while the tracking flag is set adds its size to a held total and may raise the
 * peak. Its header remembers this, so freeing it lowers the total even after the flag is cleared.
 */
#include "bench/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> GTracking{false};
std::atomic<std::size_t> GHeld{0};
std::atomic<std::size_t> GPeak{0};

// Each block carries its size in front, and whether it was counted, so that delete knows what it frees.
struct THeader {
    std::size_t Size;
    bool Counted;
};
// A whole alignment unit, so that the pointer handed out stays as aligned as malloc's own.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);
static_assert(sizeof(THeader) <= HeaderSize);

void* Allocate(std::size_t ASize) {
    void* block = std::malloc(ASize + HeaderSize);
    if (block == nullptr)
        throw std::bad_alloc();
    const bool counted = GTracking.load(std::memory_order_relaxed);
    *static_cast<THeader*>(block) = THeader{ASize, counted};
    if (counted) {
        const std::size_t held = GHeld.fetch_add(ASize) + ASize;
        std::size_t peak = GPeak.load();
        // A failed exchange reloads peak, so the loop ends once another thread has recorded a
        // higher one.
        while (held > peak && !GPeak.compare_exchange_weak(peak, held)) {
        }
    }
    return static_cast<char*>(block) + HeaderSize;
}

void Free(void* APointer) {
    if (APointer == nullptr)
        return;
    void* block = static_cast<char*>(APointer) - HeaderSize;
    const THeader header = *static_cast<THeader*>(block);
    if (header.Counted)
        GHeld.fetch_sub(header.Size);
    std::free(block);
}

} // namespace

std::size_t rk38::PeakHeapDuring(const std::function<void()>& AWork) {
    // Counted blocks may outlive an earlier measurement: 300 bytes held before and a peak of 1000
    // give 700.
    const std::size_t before = GHeld.load();
    GPeak = before;
    GTracking = true;
    AWork();
    GTracking = false;
    return GPeak.load() - before;
}

void* operator new(std::size_t ASize) {
    return Allocate(ASize);
}
void* operator new[](std::size_t ASize) {
    return Allocate(ASize);
}
void operator delete(void* APointer) noexcept {
    Free(APointer);
}
void operator delete[](void* APointer) noexcept {
    Free(APointer);
}
void operator delete(void* APointer, std::size_t) noexcept {
    Free(APointer);
}
void operator delete[](void* APointer, std::size_t) noexcept {
    Free(APointer);
}
