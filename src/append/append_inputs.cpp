#include "append/append_inputs.h"

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "append/append_failure.h"
#include "names/step_number.h"
#include "names/step_text.h"
#include "run_setup/operand_cleaning.h"

namespace zuravavere::append {

namespace {

// Every binary input stays open, its lock held, while the run lasts: a
// join of many parts needs more descriptors than the usual soft limit of
// 1024, so the run takes what the hard limit allows.
void raise_open_file_limit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

FileIdentity identity_of(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

// Whether NAME is a regular file that starts with the magic, opened as FD
// then; anything else is a text input, opened when its turn comes (a pipe
// or a device is read once, by the conversion).
bool opens_with_magic(const std::string& name, UniqueFd& fd) {
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) {
        throw append_failure(name, std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throw append_failure(name, std::strerror(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        return false;
    }
    fd = open_for_reading(name);
    if (!fd.valid()) {
        throw append_failure(name, std::strerror(errno));
    }
    char first[4];
    const ssize_t got = ::pread(fd.get(), first, sizeof first, 0);
    if (got < 0) {
        throw append_failure(name, std::string("cannot read: ") + std::strerror(errno));
    }
    format::ByteOrder order;
    return got == 4 && format::detect_byte_order(first, order);
}

void look_at_text(AppendInput& input, bool all) {
    std::string cleaned = input.name;
    clean_argument(cleaned);
    try {
        input.step_text = collect_step_text(cleaned);
    } catch (const ToolExit& failure) {
        throw append_failure_from(failure, input.name);
    }
    if (input.step_text.empty() && !all) {
        throw append_failure(input.name,
                             "no step number in the name, so its place after OUT's steps is "
                             "unknown; nothing was appended (--all appends every input as given)");
    }
    input.step_number = step_number(input.step_text);
}

void look_at_binary(AppendInput& input) {
    // A converter or append run writing it holds its lock exclusively.
    if (::flock(input.fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw append_failure(input.name, "another run is writing this file");
    }
    try {
        input.scan = scan_blocks(input.fd.get());
    } catch (const std::system_error& error) {
        throw append_failure(input.name, std::string("cannot read: ") + error.what());
    }
    if (!input.scan.whole_header) {
        throw append_failure(input.name,
                             "its header is cut short or holds an impossible "
                             "variable count; nothing of it was appended");
    }
    if (input.scan.damaged()) {
        throw append_failure(input.name, damaged_tail_reason(input.name, input.scan, false));
    }
}

}  // namespace

std::string damaged_tail_reason(const std::string& name, const BlockScan& scan, bool is_out) {
    const std::string at = std::to_string(scan.whole_end);
    std::string reason =
        "no whole block from byte " + at + " on (" + std::to_string(scan.block_count) +
        (scan.block_count == 1 ? " whole block" : " whole blocks") + " before it, " +
        std::to_string(scan.file_size - scan.whole_end) + " bytes after)";
    if (is_out) {
        return reason + "; nothing was written. Cut the damaged tail off with: truncate -s " + at +
               " " + name;
    }
    return reason + "; nothing of it was appended";
}

LookedAtInputs look_at_inputs(const std::string& out, const std::vector<std::string>& input_names,
                              bool all) {
    raise_open_file_limit();
    LookedAtInputs looked;
    struct stat out_status;
    const bool out_exists = ::stat(out.c_str(), &out_status) == 0;
    for (const std::string& name : input_names) {
        struct stat status;
        if (name == out || (out_exists && ::stat(name.c_str(), &status) == 0 &&
                            identity_of(status) == identity_of(out_status))) {
            looked.left_out.push_back(name);
            continue;
        }
        AppendInput input;
        input.name = name;
        if (opens_with_magic(name, input.fd)) {
            input.kind = InputKind::binary;
            look_at_binary(input);
        } else {
            // Opened again when its turn comes, by the conversion.
            input.fd = UniqueFd();
            look_at_text(input, all);
        }
        looked.inputs.push_back(std::move(input));
    }
    return looked;
}

}  // namespace zuravavere::append
