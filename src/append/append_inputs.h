// The inputs of an append run, looked at before OUT is opened: which are
// text step files and which binary particle files (by their magic), the
// step each text input's name gives, and each binary input's whole blocks,
// so that an input that cannot be appended is refused before anything of
// any input reaches OUT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "output/block_scan.h"

namespace zuravavere::append {

enum class InputKind { text, binary };

struct AppendInput {
    std::string name;  // as given
    InputKind kind = InputKind::text;
    // Text: the step text the converter finds in the name, and its number.
    std::string step_text;
    std::int32_t step_number = 0;
    // Binary: open, its shared lock held while the run lasts, and scanned.
    UniqueFd fd;
    BlockScan scan;
};

struct LookedAtInputs {
    std::vector<AppendInput> inputs;    // in command-line order
    std::vector<std::string> left_out;  // names that are OUT itself
};

// Looks at each of INPUT_NAMES for OUT. Throws append's failure (status 1)
// for an input that cannot be opened or read, a binary input that another
// run is writing (its lock held) or that is damaged, a name with a broken
// Shift-JIS character, and, unless ALL, a text input whose name carries no
// step text. OUT named among them, by any name or link, is left out.
LookedAtInputs look_at_inputs(const std::string& out, const std::vector<std::string>& input_names,
                              bool all);

// The refusal of a file whose end is no whole block: "FILE: damaged from
// byte N on ...; cut it back with: truncate -s N FILE" for OUT, or that
// nothing of it was appended, for an input.
std::string damaged_tail_reason(const std::string& name, const BlockScan& scan, bool is_out);

}  // namespace zuravavere::append
