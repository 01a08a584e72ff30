// The round trip that its fuzz target runs on any text, and the test suite on
// the inputs kept for it: the text converted, then read back by the dump's
// reader and printed by its CSV, against the plain reference reader of the
// text (reference_reader.h).
#pragma once

#include <string>
#include <string_view>

#include "test_files.h"

namespace zuravavere::testing {

// Where a round trip writes: the text as the two inputs of a series, and
// their output.
class RoundTripWorkspace {
  public:
    RoundTripWorkspace();
    RoundTripWorkspace(const RoundTripWorkspace&) = delete;
    RoundTripWorkspace& operator=(const RoundTripWorkspace&) = delete;

    const std::string& first_input() const { return first_input_; }
    const std::string& second_input() const { return second_input_; }
    const std::string& output() const { return output_; }
    // Removes the folder and all it holds now, as the destructor would.
    void remove() noexcept { folder_.remove(); }

  private:
    TemporaryFolder folder_;
    std::string first_input_;
    std::string second_input_;
    std::string output_;
};

// Why the round trip of TEXT is wrong, or "" when it is right. TEXT is
// converted as both steps of a series, 42 and 43, once in the plain byte
// order and once swapped (-s). Where the reference reader refuses TEXT, the
// conversion must fail. Where it accepts it, the dump's reader must read from
// each output exactly what the reference read: the header and its variable
// names, two blocks with their step numbers, TIME (bit for bit), particle
// counts and numbers and every value bit for bit, then the end of the file;
// and the values of the dump's CSV of all blocks must read back (strtof) to
// the same bits.
std::string check_round_trip(std::string_view text, const RoundTripWorkspace& workspace);

}  // namespace zuravavere::testing
