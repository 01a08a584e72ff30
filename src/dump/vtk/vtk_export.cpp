#include "dump/vtk/vtk_export.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "dump/file/block_list.h"
#include "dump/file/dump_failure.h"
#include "dump/file/particle_file_reader.h"
#include "dump/file/series_file_names.h"
#include "dump/vtk/pvd_collection.h"
#include "dump/vtk/vtp_writer.h"

namespace zuravavere::dump {

std::string export_vtk(int fd, const std::string& file_name, const std::string& directory,
                       std::optional<TimeStepSource> time_steps_asked) {
    // The width of the file names' numbers needs the last index, and each
    // entry of the collection the time steps of the whole series: the first
    // pass finds both, keeping nothing per block.
    TimeStepChoice time_step_choice(time_steps_asked);
    const std::optional<std::int64_t> count =
        walk_blocks_and_rewind(fd, [&](const BlockStart& block) { time_step_choice.add(block); });
    if (!count) {
        dump_failure(file_name + ": --vtk reads the file twice and cannot go back in it: " +
                     std::strerror(ESPIPE));
    }

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        dump_failure(directory + ": cannot create the folder: " + error.message());
    }

    const std::string stem = series_stem(file_name);
    const std::int64_t last_index = *count == 0 ? 0 : *count - 1;
    const TimeSteps time_steps = time_step_choice.result();
    const std::string collection_name = path_in(directory, stem + ".pvd");
    // Opened once the first block's file is written, so that a folder where
    // no file can be created is reported by that file's name.
    std::optional<PvdCollection> collection;
    ParticleFileReader reader(fd);
    VtpWriter writer(reader.header());
    for (BlockStart block; reader.next_block(block);) {
        const std::string name = block_file_name(stem, block.index, last_index);
        writer.write(reader, block, path_in(directory, name));
        if (!collection) {
            collection.emplace(collection_name, time_steps);
        }
        collection->add(block, name);
    }
    if (!collection) {
        collection.emplace(collection_name, time_steps);
    }
    collection->commit();
    return collection_name + ": " + time_steps.why;
}

}  // namespace zuravavere::dump
