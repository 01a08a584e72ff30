#include "dump/vtk/pvd_collection.h"

#include <utility>

#include "dump/text/xml_text.h"
#include "dump/vtk/vtk_byte_order.h"

namespace zuravavere::dump {

namespace {

// Entries are gathered into writes of about this size: a series of millions
// of empty blocks would otherwise make a system call per block.
constexpr std::size_t kWriteSize = std::size_t{64} << 10;

}  // namespace

PvdCollection::PvdCollection(std::string path, const TimeSteps& time_steps)
    : path_(std::move(path)), file_(path_), source_(time_steps.source) {
    pending_ =
        "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"";
    pending_ += vtk_byte_order();
    pending_ += "\" header_type=\"UInt64\">\n  <Collection>\n";
}

void PvdCollection::add(const BlockStart& block, const std::string& file_name) {
    const std::string step = time_step_text(block, source_);
    pending_ += "    <DataSet timestep=\"" + step + "\" group=\"\" part=\"0\" file=\"" +
                xml_attribute_text(file_name) + "\"/>\n";
    if (pending_.size() >= kWriteSize) {
        write_pending();
    }
}

void PvdCollection::commit() {
    pending_ += "  </Collection>\n</VTKFile>\n";
    write_pending();
    file_.commit();
}

void PvdCollection::write_pending() {
    file_.write_at(written_, pending_);
    // Moves the write position on, so that the next piece follows this one instead of overwriting
    // it.
    written_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
}

}  // namespace zuravavere::dump
