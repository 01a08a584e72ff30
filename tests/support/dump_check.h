// The checks that the dump's fuzz target applies to any bytes, and the test
// suite to the inputs kept for it: each mode of the dump (the table, JSON,
// CSV, --vtk) run on the bytes as a regular file, and the table and CSV run on
// them from a FIFO, as from a pipe.
#pragma once

#include <string>
#include <string_view>

#include "test_files.h"

namespace zuravavere::testing {

// Where the dump's runs of one check read and write: the particle file (a
// regular file, then a FIFO at the same path), and the --vtk folder.
class DumpWorkspace {
  public:
    DumpWorkspace();
    DumpWorkspace(const DumpWorkspace&) = delete;
    DumpWorkspace& operator=(const DumpWorkspace&) = delete;

    const std::string& file_path() const { return file_path_; }
    const std::string& vtk_folder() const { return vtk_folder_; }
    // Removes the folder and all it holds now, as the destructor would.
    void remove() noexcept { folder_.remove(); }

  private:
    TemporaryFolder folder_;
    std::string file_path_;
    std::string vtk_folder_;
};

// Why the dump's runs on BYTES are wrong, or "" when they are right. Every
// run ends with status 0, or 1 and one line "zuravavere-dump: ..." on
// standard error, and nothing that main would not catch. The modes that read
// the whole file (the table, JSON, CSV of all blocks and --vtk, and the
// table and CSV from the FIFO) end alike: the same status and message; the
// table from the FIFO prints what it prints from the file. --vtk leaves no
// temporary file, and once it succeeds, the collection and a .vtp file per
// block the table counts. On a valid file, --csv 0-1 and --csv 1 fail
// exactly when the table counts fewer than two blocks.
std::string check_dump_modes(std::string_view bytes, const DumpWorkspace& workspace);

}  // namespace zuravavere::testing
