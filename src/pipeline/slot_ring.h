// The slots between the reading thread, the parser threads and the writing
// thread, used in turn: the reader fills the next free slot, any parser
// takes the next one filled, and the writer takes them back in the order
// they were filled, whichever parser finished first, and frees them. A fixed
// number of slots bounds the memory whatever the size of the inputs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "common/page_block.h"
#include "pipeline/slot.h"

namespace zuravavere {

class SlotRing {
  public:
    // Two slots per parser thread and two more, up to a bound: a parser that
    // finished early finds work while the writer waits for a slower one.
    explicit SlotRing(int parser_threads);
    SlotRing(const SlotRing&) = delete;
    SlotRing& operator=(const SlotRing&) = delete;

    std::size_t size() const noexcept { return slots_.size(); }

    // Reading thread: the next slot, emptied, once the writer has freed it;
    // null once the run stops.
    Slot* acquire();
    // Reading thread: hands on the slot acquired last, to the parsers, or
    // straight to the writer when the reader parsed it and no earlier slot
    // waits for a parser.
    void publish(Slot& slot);
    // Reading thread: no slot follows. The writer throws FAILURE, if any,
    // when it waits for one.
    void finish_reading(std::exception_ptr failure);

    // Parser threads: the next filled slot, which no other parser takes;
    // null once the run stops.
    Slot* take_to_parse();
    // Parser threads: SLOT, from take_to_parse(), is parsed.
    void parsed(Slot& slot);

    // Writing thread: the next slot in the order they were filled, once it is
    // parsed; again the same until release(). Throws what ended the reading
    // thread, or fails the run with an input read error, when it finished
    // before that slot.
    Slot& wait_parsed();
    // Writing thread: frees the slot wait_parsed() returned.
    void release(Slot& slot);

    // Wakes the reading and the parser threads for good.
    void stop();

  private:
    enum class SlotState { free, read, parsing, parsed };

    std::size_t index_of(const Slot& slot) const noexcept {
        return static_cast<std::size_t>(&slot - slots_.data());
    }

    std::vector<Slot> slots_;
    std::vector<SlotState> states_;
    PageBlock memory_;

    std::mutex mutex_;
    std::condition_variable space_;   // the reader waits for a free slot
    std::condition_variable work_;    // parsers wait for a filled slot
    std::condition_variable parsed_;  // the writer waits for the next slot
    std::uint64_t read_count_ = 0;    // slots handed on by the reader
    std::uint64_t parse_count_ = 0;   // slots taken by a parser, or passing none
    std::uint64_t write_count_ = 0;   // slots freed by the writer
    bool stopping_ = false;
    bool reader_finished_ = false;
    std::exception_ptr reader_failure_;

    // Writing thread only: the last slot freed was parsed by the reader,
    // as a small input is.
    bool small_inputs_ = false;
};

}  // namespace zuravavere
