#include "pipeline/slot_ring.h"

#include <algorithm>
#include <thread>

#include "common/tool_exit.h"
#include "pipeline/slot_memory.h"

namespace zuravavere {

namespace {

// Slots filled and not yet freed, at most: bounds the memory.
constexpr int kMaxSlots = 16;

// How often the writer looks again for the next small input before it sleeps.
constexpr int kWriterSpinRounds = 200;

}  // namespace

SlotRing::SlotRing(int parser_threads)
    : slots_(static_cast<std::size_t>(std::min(2 * parser_threads + 2, kMaxSlots))),
      states_(slots_.size(), SlotState::free),
      memory_(slots_.size() * kSlotMemoryBytes) {
    // Each slot starts on its share of one block, so that a run touches a few
    // large pages instead of thousands of small ones.
    char* share = memory_.data();
    for (Slot& slot : slots_) {
        slot.bytes.use_storage(share, kSlotTextBytes);
        slot.lines.values.use_storage(reinterpret_cast<float*>(share + kSlotTextBytes),
                                      kSlotValueBytes / sizeof(float));
        slot.lines.items.use_storage(
            reinterpret_cast<LineItem*>(share + kSlotTextBytes + kSlotValueBytes),
            kSlotItemBytes / sizeof(LineItem));
        share += kSlotMemoryBytes;
    }
}

Slot* SlotRing::acquire() {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] { return stopping_ || read_count_ - write_count_ < slots_.size(); });
    if (stopping_) {
        return nullptr;
    }
    Slot& slot = slots_[read_count_ % slots_.size()];
    slot.reset();
    return &slot;
}

void SlotRing::publish(Slot& slot) {
    bool to_writer = false;
    {
        const std::lock_guard lock(mutex_);
        to_writer = slot.parsed_by_reader && parse_count_ == read_count_;
        states_[index_of(slot)] = to_writer ? SlotState::parsed : SlotState::read;
        parse_count_ += to_writer ? 1 : 0;
        ++read_count_;
    }
    if (to_writer) {
        parsed_.notify_one();
    } else {
        work_.notify_one();
    }
}

void SlotRing::finish_reading(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        reader_failure_ = std::move(failure);
        reader_finished_ = true;
    }
    parsed_.notify_all();
}

Slot* SlotRing::take_to_parse() {
    std::unique_lock lock(mutex_);
    work_.wait(lock, [this] { return stopping_ || parse_count_ < read_count_; });
    if (stopping_) {
        return nullptr;
    }
    const std::size_t index = parse_count_ % slots_.size();
    ++parse_count_;
    states_[index] = SlotState::parsing;
    return &slots_[index];
}

void SlotRing::parsed(Slot& slot) {
    {
        const std::lock_guard lock(mutex_);
        states_[index_of(slot)] = SlotState::parsed;
    }
    parsed_.notify_one();
}

Slot& SlotRing::wait_parsed() {
    std::unique_lock lock(mutex_);
    const std::size_t index = write_count_ % slots_.size();
    Slot& slot = slots_[index];
    SlotState& state = states_[index];
    // The writer's own slot, filled and not taken by a parser yet: parsing it
    // here beats waiting for a parser to come to it.
    if (state == SlotState::read && parse_count_ == write_count_) {
        ++parse_count_;
        state = SlotState::parsing;
        lock.unlock();
        if (!slot.parsed_by_reader) {
            slot.parse();
        }
        lock.lock();
        state = SlotState::parsed;
    }
    const auto ready = [&] {
        return state == SlotState::parsed || (reader_finished_ && write_count_ == read_count_);
    };
    if (small_inputs_) {
        // Small inputs come whole in one slot each, which the reader parses:
        // the next is usually a few microseconds away, and sleeping until the
        // reader wakes the writer would cost more than the input itself.
        for (int round = 0; round < kWriterSpinRounds && !ready(); ++round) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
    }
    parsed_.wait(lock, ready);
    if (state != SlotState::parsed) {
        if (reader_failure_) {
            std::rethrow_exception(reader_failure_);
        }
        fatal_error("input file read error");
    }
    return slot;
}

void SlotRing::release(Slot& slot) {
    small_inputs_ = slot.parsed_by_reader;
    {
        const std::lock_guard lock(mutex_);
        states_[index_of(slot)] = SlotState::free;
        ++write_count_;
    }
    space_.notify_one();
}

void SlotRing::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    space_.notify_all();
    work_.notify_all();
    parsed_.notify_all();
}

}  // namespace zuravavere
