// The reading thread of the parallel conversion: opens the inputs in order,
// reads each header and cuts the rest of the input into chunks of whole
// lines, slot after slot. A header is read in one of two ways: ahead, on this
// thread, its debug lines kept for the input's turn; or, in debug mode, by
// the writing thread at the input's turn, printing them as it reads, while
// this thread waits for it (as many debug lines as the header has lines
// would otherwise wait in memory).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "output/file_identity.h"
#include "pipeline/chunk_parser.h"
#include "pipeline/chunk_reader.h"
#include "pipeline/slot.h"
#include "pipeline/slot_ring.h"
#include "pipeline/writer_turns.h"
#include "reader/conversion_input.h"
#include "reader/field_reader.h"
#include "report/console_progress.h"

namespace zuravavere {

class InputReader {
  public:
    // Reads INPUT_NAMES, which must outlive it, into SLOTS.
    InputReader(const std::vector<std::string>& input_names, const ConversionOptions& options,
                SlotRing& slots);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // The reading thread: every input, once the writer has come to the
    // first, until one fails or the run stops.
    void read_inputs();

    // Writing thread: the output exists as OUTPUT, and the later inputs are
    // opened only once this is known, each checked against it.
    void output_opened(const FileIdentity& output) { turns_.output_opened(output); }
    // Writing thread: it has come to input INPUT.
    void writer_at(std::size_t input) { turns_.writer_at(input); }
    // Writing thread, in debug mode: reads the header of the input whose first
    // slot is SLOT, its debug lines printed through CONTEXT. The reading
    // thread goes on with the chunks after it, or stops where it failed.
    void read_header_at_turn(Slot& slot, const ReadContext& context, ConsoleProgress* progress);

    // Ends every wait of the reading thread, a read on a pipe too. The
    // threads are joined before the reader is destroyed.
    void stop();

  private:
    // False when reading stops: the input failed, or the run is over.
    bool read_input(std::size_t index);
    bool read_header_ahead(Slot& slot, int fd, int interrupt_fd, const std::string& name,
                           LineLayout& layout);
    bool hand_header_to_writer(Slot& slot, int fd, int interrupt_fd, std::size_t index,
                               LineLayout& layout);
    bool read_chunks(Slot* slot, const LineLayout& layout);
    // Reads the header into SLOT, or its failure, and starts the chunks after it.
    void start_input(Slot& slot, int fd, int interrupt_fd, const ReadContext& context,
                     ConsoleProgress* progress);

    const std::vector<std::string>& input_names_;
    const bool debug_mode_;
    SlotRing& slots_;
    WriterTurns turns_;
    ChunkReader chunk_reader_;
    std::vector<char> header_buffer_;
    // Written to when the run stops, to wake a reader waiting on a pipe.
    int interrupt_pipe_[2] = {-1, -1};
};

}  // namespace zuravavere
