/*
 * Passes the writer's progress to waiting threads through state guarded by one mutex. Setters
 * change it, then wake every waiter to recheck its own condition; a stop ends each wait and
 * outranks a value already there.
 */
#include "pipeline/writer_turns.h"

namespace zuravavere {

void WriterTurns::output_opened(const FileIdentity& output) {
    {
        const std::lock_guard lock(mutex_);
        output_ = output;
    }
    changed_.notify_all();
}

void WriterTurns::writer_at(std::size_t input) {
    {
        const std::lock_guard lock(mutex_);
        // One past the index, so 0 means none reached: input 0 stores 1, which ends a wait for
        // input 0 but not for 1.
        inputs_reached_ = input + 1;
    }
    changed_.notify_all();
}

void WriterTurns::header_read(bool failed, const LineLayout& layout) {
    {
        const std::lock_guard lock(mutex_);
        // The count stands in for an input index, so failed headers count too; only the latest
        // result is kept.
        ++headers_read_;
        header_failed_ = failed;
        header_layout_ = layout;
    }
    changed_.notify_all();
}

std::optional<FileIdentity> WriterTurns::wait_for_output() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || output_.has_value(); });
    if (stopping_) {
        return std::nullopt;
    }
    return output_;
}

bool WriterTurns::wait_for_writer_at(std::size_t input) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || inputs_reached_ > input; });
    return !stopping_;
}

std::optional<LineLayout> WriterTurns::wait_for_header(std::size_t input) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || headers_read_ > input; });
    if (stopping_ || header_failed_) {
        return std::nullopt;
    }
    return header_layout_;
}

void WriterTurns::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

}  // namespace zuravavere
