// The series read, parsed and written on the calling thread alone, one input
// after the other, through one read buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "conversion/input_series.h"
#include "reader/input_file.h"

namespace zuravavere {

class OneThreadSeries : public InputSeries {
  public:
    // INPUT_NAMES must outlive the series.
    OneThreadSeries(const std::vector<std::string>& input_names, const ConversionOptions& options)
        : input_names_(input_names), options_(options) {}

    void open_next() override;
    void output_opened(const FileIdentity& output) override { output_ = output; }
    void convert_next(ParticleFile& output, const InputDescription& description) override;

  private:
    const std::vector<std::string>& input_names_;
    const ConversionOptions options_;
    std::size_t next_input_ = 0;
    std::optional<InputFile> input_;  // opened and not converted yet
    std::vector<char> read_buffer_;   // kept from input to input
    std::optional<FileIdentity> output_;
};

}  // namespace zuravavere
