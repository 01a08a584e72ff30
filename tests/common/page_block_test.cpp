/*
 * Checks that a page block rounds the size asked for up to whole large pages, starts on a large
 * page boundary, and hands the same memory on when it is moved, both by construction and by
 * assignment.
 */
#include "common/page_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace zuravavere {
namespace {

TEST(PageBlock, WholeLargePagesOnALargePageBoundary) {
    const struct {
        std::size_t asked;
        std::size_t given;
    } cases[] = {
        {1, PageBlock::kLargePageBytes},
        {PageBlock::kLargePageBytes, PageBlock::kLargePageBytes},
        {PageBlock::kLargePageBytes + 1, 2 * PageBlock::kLargePageBytes},
        {5 * PageBlock::kLargePageBytes - 7, 5 * PageBlock::kLargePageBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const PageBlock block(c.asked);
        // A wrong size ends the test here, because the memset below writes size() bytes.
        ASSERT_EQ(block.size(), c.given);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % PageBlock::kLargePageBytes, 0u);
        // Every byte is there to be written and read back.
        std::memset(block.data(), 0x5A, block.size());
        EXPECT_EQ(block.data()[0], 0x5A);
        EXPECT_EQ(block.data()[block.size() - 1], 0x5A);
    }
    // Zero bytes asked for give a null pointer, not one rounded-up page.
    EXPECT_EQ(PageBlock(0).data(), nullptr);
}

TEST(PageBlock, MovesItsMemoryAlong) {
    PageBlock first(100);
    char* const memory = first.data();
    // Byte 99 is the last one asked for; the mark shows after the move that the contents came
    // along.
    memory[99] = 'z';
    PageBlock second(std::move(first));
    // What a moved-from block holds is part of its contract.
    EXPECT_EQ(first.data(), nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(first.size(), 0u);       // NOLINT(bugprone-use-after-move)
    ASSERT_EQ(second.data(), memory);
    EXPECT_EQ(second.data()[99], 'z');
    // The target holds memory of its own, so the assignment has to replace it.
    PageBlock third(10);
    third = std::move(second);
    EXPECT_EQ(third.data(), memory);
    EXPECT_EQ(second.data(), nullptr);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace zuravavere
