// Catalogue lookups run for every live edit; they must not allocate. This program counts every
// global allocation, so it is its own test executable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "durud/codec/catalogue.hpp"

namespace {
std::atomic<std::size_t> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace brindmoor::durud {
namespace {

TEST(CatalogueLookup, DoesNotAllocate) {
    (void)find_effect_def("warm-up");  // the index is built once, on first use
    const std::size_t before = allocations.load();
    std::size_t found = 0;
    for (const EffectDef& row : effect_catalogue()) {
        found += find_effect_def(row.dspId) == &row ? 1 : 0;
    }
    found += find_effect_def("NotAModel") == nullptr ? 1 : 0;
    found += find_effect_def("") == nullptr ? 1 : 0;
    EXPECT_EQ(allocations.load() - before, 0u);
    EXPECT_EQ(found, 70u);
}

}  // namespace
}  // namespace brindmoor::durud
