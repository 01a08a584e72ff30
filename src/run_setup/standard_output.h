// Standard output as a console that never steers the run: a reader that
// goes away, a full disk or a broken device behind it neither stops nor
// changes the conversion; the run says so on standard error at its end.
#pragma once

#include <string_view>

namespace zuravavere {

// Ignores SIGPIPE, holds a closed descriptor 1 or 2 with /dev/null (a
// closed standard output counts as failed), then puts stdout on a stream
// over descriptor 1 that remembers why writing to it first failed and drops
// what comes after, so that no write to the console fails in the run's eyes.
// Called first in main.
void guard_standard_output();

// Flushes stdout; when writing to it failed for another reason than a closed
// pipe, says "PROGRAM: standard output: REASON" on standard error. Called
// at every exit of main; it never changes the exit status.
void check_standard_output(std::string_view program);

}  // namespace zuravavere
