// What the writing thread tells the reading thread, which waits on it for
// its turn: that the output exists, so that a later input can be checked
// against it; which input the writer has come to, for the first input (the
// threads start before the run's checks, which no input is opened before)
// and for an input that must not be read ahead; and, in debug mode, each
// header the writer has read, after which the chunks of its input can
// follow.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "output/file_identity.h"
#include "pipeline/chunk_parser.h"

namespace zuravavere {

class WriterTurns {
  public:
    // Writing thread.
    void output_opened(const FileIdentity& output);
    void writer_at(std::size_t input);
    // The next input's header is read, or FAILED; its point lines have LAYOUT.
    void header_read(bool failed, const LineLayout& layout);

    // Reading thread: each waits, and returns nothing once the run stops.
    std::optional<FileIdentity> wait_for_output();
    bool wait_for_writer_at(std::size_t input);
    // The layout of input INPUT's point lines once the writer has read its
    // header; nothing as well when the header failed.
    std::optional<LineLayout> wait_for_header(std::size_t input);

    // Ends every wait, for good.
    void stop();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::optional<FileIdentity> output_;
    std::size_t inputs_reached_ = 0;  // by the writer: none before its first turn
    std::size_t headers_read_ = 0;
    bool header_failed_ = false;  // the last one read
    LineLayout header_layout_{0, false};
};

}  // namespace zuravavere
