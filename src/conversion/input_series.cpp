#include "conversion/input_series.h"

#include "conversion/one_thread_series.h"
#include "pipeline/parallel_conversion.h"

namespace zuravavere {

namespace {

class ParallelSeries : public InputSeries {
  public:
    ParallelSeries(const std::vector<std::string>& input_names, const ConversionOptions& options)
        : conversion_(input_names, options) {}

    void open_next() override { conversion_.open_next(); }
    void output_opened(const FileIdentity& output) override { conversion_.output_opened(output); }
    void convert_next(ParticleFile& output, const InputDescription& description) override {
        conversion_.convert_next(output, description);
    }

  private:
    ParallelConversion conversion_;
};

}  // namespace

std::unique_ptr<InputSeries> make_input_series(const std::vector<std::string>& input_names,
                                               const ConversionOptions& options) {
    if (options.threads > 1) {
        return std::make_unique<ParallelSeries>(input_names, options);
    }
    return std::make_unique<OneThreadSeries>(input_names, options);
}

}  // namespace zuravavere
