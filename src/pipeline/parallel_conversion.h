// Converts a run's inputs with every core while the console and the output
// stay byte for byte those of the one-thread conversion. Each thread has one
// role: the reading thread (InputReader) opens the inputs in order, reads
// each header and cuts the rest into chunks of whole lines; parser threads
// parse the chunks; the calling thread, the writer, takes them back in file
// order (SlotRing), input after input, writes their records (OrderedWriter)
// and prints every console line where the one-thread conversion prints it.
// Inputs ahead of the one being written are read and parsed meanwhile, so a
// series of small files gains as much as one large file. Where the chunks do
// not continue the paths, the one-thread reader takes over from the last line
// written, on the bytes already read (ChunkSupplier), and reports the error
// or reads on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "output/file_identity.h"
#include "output/step_block.h"
#include "reader/conversion_input.h"

namespace zuravavere {

class ParallelConversion {
  public:
    // Starts the reading thread and options.threads parser threads for
    // INPUT_NAMES, which must outlive this object, through
    // options.start_thread; the reading thread opens nothing before the
    // first open_next(). Starting stops at the first thread that cannot
    // start: see parser_threads(). Throws std::bad_alloc when the slots'
    // memory cannot be had.
    ParallelConversion(const std::vector<std::string>& input_names,
                       const ConversionOptions& options);
    // Stops the threads; what they read ahead is dropped.
    ~ParallelConversion();
    ParallelConversion(const ParallelConversion&) = delete;
    ParallelConversion& operator=(const ParallelConversion&) = delete;

    // The parser threads that started. The conversion needs the reading
    // thread and one of them at least: 0 when either could not start.
    int parser_threads() const noexcept;
    // Why the first thread that could not start did not (an error number of
    // pthread_create), or 0.
    int start_error() const noexcept;

    // Waits until the next input is open; throws what opening it threw.
    void open_next();
    // The output is created as OUTPUT: the reader opens the later inputs,
    // each checked against it, only once this is known.
    void output_opened(const FileIdentity& output);
    // Converts the input open_next() opened, exactly as the one-thread
    // reader would: the same block, console lines and failures.
    void convert_next(ParticleFile& output, const InputDescription& description);

  private:
    // The ring, the reading thread's side and the threads, held apart from
    // this header.
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace zuravavere
