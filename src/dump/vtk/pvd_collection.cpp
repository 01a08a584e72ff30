#include "dump/vtk/pvd_collection.h"

#include <cmath>

#include "dump/text/float_text.h"
#include "dump/vtk/vtk_byte_order.h"

namespace zuravavere::dump {

namespace {

std::string block_time(const BlockStart& block) {
    return "block " + std::to_string(block.index) + "'s TIME (" + float_text(block.time) + ")";
}

}  // namespace

TimeSteps choose_time_steps(const std::vector<BlockStart>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!std::isfinite(blocks[i].time)) {
            return {false, "time steps are the block indices: " + block_time(blocks[i]) +
                               " is not finite"};
        }
        if (i > 0 && !(blocks[i].time > blocks[i - 1].time)) {
            return {false, "time steps are the block indices: " + block_time(blocks[i]) +
                               " is not greater than " + block_time(blocks[i - 1])};
        }
    }
    return {true, "time steps are the blocks' TIME"};
}

std::string pvd_text(const std::vector<BlockStart>& blocks,
                     const std::vector<std::string>& file_names, const TimeSteps& time_steps) {
    std::string text =
        "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"";
    text += vtk_byte_order();
    text += "\" header_type=\"UInt64\">\n  <Collection>\n";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string step =
            time_steps.from_time ? float_text(blocks[i].time) : std::to_string(blocks[i].index);
        text += "    <DataSet timestep=\"" + step + "\" group=\"\" part=\"0\" file=\"" +
                file_names[i] + "\"/>\n";
    }
    text += "  </Collection>\n</VTKFile>\n";
    return text;
}

}  // namespace zuravavere::dump
