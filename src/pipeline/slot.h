// One chunk on its way from the reading thread through a parser to the
// writing thread. The first chunk of an input also carries what its header
// gave, or why the input could not be opened or its header read.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "output/particle_step.h"
#include "pipeline/chunk_parser.h"
#include "pipeline/chunk_reader.h"
#include "pipeline/growing_array.h"

namespace zuravavere {

struct Slot {
    bool first = false;
    bool parsed_by_reader = false;  // no parser needs to look at it
    // First only, in debug mode: the writer reads the header from this file,
    // with chunks starting after it, and holds no chunk of its own.
    int header_fd = -1;
    int interrupt_fd = -1;              // for the chunk reader, with header_fd
    std::exception_ptr open_failure;    // first only, and then the last chunk
    std::exception_ptr header_failure;  // the same
    std::exception_ptr parse_failure;
    std::string trace;  // the header's debug lines
    ParticleStep step;
    std::int64_t first_line = 1;  // of the first chunk
    LineLayout layout{0, false};
    GrowingArray<char> bytes;
    ChunkExtent extent;
    ParsedLines lines;

    // Empties it for the next chunk; the memory of its arrays stays.
    void reset();
    // Parses the chunk's lines on whichever thread comes to it first. A
    // piece of a line longer than a chunk parses to nothing: the one-thread
    // reader reads that line, in bounded memory. A failure waits here for
    // the writer, which throws it in file order.
    void parse();
};

}  // namespace zuravavere
