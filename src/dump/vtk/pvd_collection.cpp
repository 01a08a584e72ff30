/*
 * Chooses the time steps of a series and writes the collection that lists its files. A
 * TimeStepChoice must have seen every block before its result goes to a PvdCollection, because
 * that choice holds for all entries. The collection gathers text in pending_, writes it out in
 * pieces at written_, and needs a final commit() to close the XML.
 */
#include "dump/vtk/pvd_collection.h"

#include <cmath>
#include <utility>

#include "dump/text/float_text.h"
#include "dump/text/xml_text.h"
#include "dump/vtk/vtk_byte_order.h"

namespace zuravavere::dump {

namespace {

// Entries are gathered into writes of about this size: a series of millions
// of empty blocks would otherwise make a system call per block.
constexpr std::size_t kWriteSize = std::size_t{64} << 10;

std::string block_time(const BlockStart& block) {
    return "block " + std::to_string(block.index) + "'s TIME (" + float_text(block.time) + ")";
}

}  // namespace

void TimeStepChoice::add(const BlockStart& block) {
    // The first reason found is kept; later blocks cannot make TIME usable again.
    if (!why_not_time_) {
        if (!std::isfinite(block.time)) {
            why_not_time_ = block_time(block) + " is not finite";
        } else if (previous_ && !(block.time > previous_->time)) {
            why_not_time_ = block_time(block) + " is not greater than " + block_time(*previous_);
        }
    }
    previous_ = block;
}

TimeSteps TimeStepChoice::result() const {
    // With no blocks at all no reason was set, so TIME is chosen.
    if (why_not_time_) {
        return {false, "time steps are the block indices: " + *why_not_time_};
    }
    return {true, "time steps are the blocks' TIME"};
}

// file_ is opened from the member path_, since the parameter has been moved from by then; path_
// must stay declared before file_.
PvdCollection::PvdCollection(std::string path, const TimeSteps& time_steps)
    : path_(std::move(path)), file_(path_), from_time_(time_steps.from_time) {
    pending_ =
        "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"";
    pending_ += vtk_byte_order();
    pending_ += "\" header_type=\"UInt64\">\n  <Collection>\n";
}

void PvdCollection::add(const BlockStart& block, const std::string& file_name) {
    // The shortest text that reads back exactly keeps different floats different, so increasing
    // times stay distinct steps.
    const std::string step = from_time_ ? float_text(block.time) : std::to_string(block.index);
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
