// Memory that runs out while a missing output is being created leaves no
// file behind. Built as an executable of its own: it replaces operator new
// and delete (with malloc and free) to make allocations fail on demand,
// which the other tests need not share.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "output/locked_output.h"
#include "support/test_files.h"

namespace {

// Set: every allocation through operator new fails.
std::atomic<bool> allocations_fail{false};

void* allocate(std::size_t size) {
    if (allocations_fail.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace zuravavere {
namespace {

// The file system has no hard links, and memory runs out from then on: the
// output would be created in place, but the warning that goes with it cannot
// be had, so it is not created at all (the temporary file is gone too).
// Creating it before the warning's text left an empty output behind.
TEST(FailedAllocation, OutputCreatedInPlaceIsNotLeftWhenItsWarningCannotBeHad) {
    testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    const LinkFunction no_hard_links_nor_memory = [](const char*, const char*) {
        allocations_fail = true;
        errno = EPERM;
        return -1;
    };
    bool thrown = false;
    try {
        const LockedOutput output(path, ::flock, no_hard_links_nor_memory);
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    allocations_fail = false;
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace zuravavere
