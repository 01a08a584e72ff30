// The slot ring's hand-offs between the reading, parser and writing threads:
// file order whatever parser finishes first, the bound on the slots read
// ahead, the writer's own parse, and what the writer gets once the reading
// thread has ended.
#include "pipeline/slot_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/tool_exit.h"
#include "pipeline/slot.h"

namespace zuravavere {
namespace {

// Fills SLOT with the chunk of one point line whose x is NUMBER, and marks
// the chunk's offset with it.
void fill_point_line(Slot& slot, int number) {
    const std::string text = std::to_string(number) + " 0 0\n";
    slot.bytes.clear();
    std::memcpy(slot.bytes.extend(text.size()), text.data(), text.size());
    slot.layout = LineLayout{3, false};
    slot.extent.size = text.size();
    slot.extent.start.offset = number;
}

// A parser thread as the conversion runs it.
void parse_slots(SlotRing& ring) {
    while (Slot* slot = ring.take_to_parse()) {
        if (!slot->parsed_by_reader) {
            slot->parse();
        }
        ring.parsed(*slot);
    }
}

TEST(SlotRing, WriterTakesTheSlotsInFileOrderWithinTheBound) {
    constexpr int kChunks = 300;
    constexpr int kParsers = 2;
    SlotRing ring(kParsers);
    ASSERT_EQ(ring.size(), std::size_t{2 * kParsers + 2});
    // Counted before each release, so that it is never behind the ring's own.
    std::atomic<int> released = 0;
    std::atomic<int> beyond_bound = 0;
    std::thread reader([&] {
        for (int i = 0; i < kChunks; ++i) {
            Slot* slot = ring.acquire();
            if (slot == nullptr) {
                ADD_FAILURE() << "the ring stopped before the writer";
                break;
            }
            if (i - released.load() >= static_cast<int>(ring.size())) {
                ++beyond_bound;
            }
            fill_point_line(*slot, i);
            // Some the reader parses itself, as it does a small input: they
            // overtake no slot that still waits for a parser.
            if (i % 3 == 0) {
                slot->parse();
                slot->parsed_by_reader = true;
            }
            ring.publish(*slot);
        }
        ring.finish_reading(nullptr);
    });
    std::vector<std::thread> parsers;
    for (int p = 0; p < kParsers; ++p) {
        parsers.emplace_back([&ring] { parse_slots(ring); });
    }

    int in_order = 0;
    for (; in_order < kChunks; ++in_order) {
        Slot& slot = ring.wait_parsed();
        if (slot.extent.start.offset != in_order || slot.lines.values.size() != 3 ||
            slot.lines.values[0] != static_cast<float>(in_order)) {
            break;
        }
        std::this_thread::yield();
        ++released;
        ring.release(slot);
    }
    EXPECT_EQ(in_order, kChunks) << "chunks taken in file order";
    if (in_order == kChunks) {
        // The reader has ended without a failure, and no slot follows.
        try {
            ring.wait_parsed();
            ADD_FAILURE() << "a slot after the last";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), "riviro : input file read error\n");
        }
    }
    ring.stop();
    reader.join();
    for (std::thread& parser : parsers) {
        parser.join();
    }
    EXPECT_EQ(beyond_bound.load(), 0);
}

TEST(SlotRing, WriterParsesItsOwnSlotWhenNoParserHasTakenIt) {
    SlotRing ring(1);
    Slot* slot = ring.acquire();
    ASSERT_NE(slot, nullptr);
    fill_point_line(*slot, 7);
    ring.publish(*slot);
    // No parser thread runs: the writer must not wait for one.
    Slot& parsed = ring.wait_parsed();
    EXPECT_EQ(&parsed, slot);
    ASSERT_EQ(parsed.lines.items.size(), 1u);
    EXPECT_TRUE(parsed.lines.complete);
    EXPECT_EQ(parsed.lines.values[0], 7.0f);
    // Again the same slot until it is released.
    EXPECT_EQ(&ring.wait_parsed(), slot);
    ring.release(parsed);
    ring.stop();
}

TEST(SlotRing, WriterGetsTheSlotsBeforeWhatEndedTheReader) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::string expected;  // what the writer catches after the last slot
    };
    const Case cases[] = {
        {"a failure", std::make_exception_ptr(std::runtime_error("reading failed")),
         "reading failed"},
        {"the end before the input's last chunk", nullptr, "riviro : input file read error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotRing ring(1);
        for (int i = 0; i < 2; ++i) {
            Slot* slot = ring.acquire();
            ASSERT_NE(slot, nullptr);
            fill_point_line(*slot, i);
            ring.publish(*slot);
        }
        ring.finish_reading(c.failure);
        for (int i = 0; i < 2; ++i) {
            Slot& slot = ring.wait_parsed();
            EXPECT_EQ(slot.extent.start.offset, i);
            ring.release(slot);
        }
        try {
            ring.wait_parsed();
            ADD_FAILURE() << "a slot after the last";
        } catch (const std::exception& caught) {
            EXPECT_EQ(std::string(caught.what()), c.expected);
        }
        ring.stop();
    }
}

}  // namespace
}  // namespace zuravavere
