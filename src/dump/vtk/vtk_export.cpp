#include "dump/vtk/vtk_export.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dump/file/block_list.h"
#include "dump/file/dump_failure.h"
#include "dump/file/output_file.h"
#include "dump/file/particle_file_reader.h"
#include "dump/file/series_file_names.h"
#include "dump/text/xml_text.h"
#include "dump/vtk/pvd_collection.h"
#include "dump/vtk/vtk_names.h"
#include "dump/vtk/vtp_writer.h"

namespace zuravavere::dump {

std::string export_vtk(int fd, const std::string& file_name, const std::string& directory) {
    // The width of the file names' numbers needs the last index first.
    const std::optional<std::vector<BlockStart>> blocks = list_blocks_and_rewind(fd);
    if (!blocks) {
        dump_failure(file_name + ": --vtk reads the file twice and cannot go back in it: " +
                     std::strerror(ESPIPE));
    }

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        dump_failure(directory + ": cannot create the folder: " + error.message());
    }

    const std::string stem = series_stem(file_name);
    const std::int64_t last_index = blocks->empty() ? 0 : blocks->back().index;
    std::vector<BlockStart> written;
    std::vector<std::string> file_names;
    ParticleFileReader reader(fd);
    VtpWriter writer(reader.header());
    for (BlockStart block; reader.next_block(block);) {
        const std::string name = block_file_name(stem, block.index, last_index);
        writer.write(reader, block, path_in(directory, name));
        written.push_back(block);
        file_names.push_back(xml_attribute_text(name));
    }

    const TimeSteps time_steps = choose_time_steps(written);
    const std::string collection_name = path_in(directory, stem + ".pvd");
    OutputFile collection(collection_name);
    collection.write_at(0, pvd_text(written, file_names, time_steps));
    collection.commit();
    return collection_name + ": " + time_steps.why;
}

}  // namespace zuravavere::dump
