/*
 * Copies the arguments into owned strings, then builds the pointer array over them.
 */
#include "argument_vector.h"

#include <utility>

namespace zuravavere::testing {

ArgumentVector::ArgumentVector(std::vector<std::string> texts) : texts_(std::move(texts)) {
    // Done once texts_ is in its final place: a short string may hold its characters inside the
    // object, so moving it would leave the pointer behind.
    for (std::string& text : texts_) {
        pointers_.push_back(text.data());
    }
    // count() leaves this entry out, as argc does.
    pointers_.push_back(nullptr);
}

namespace {
std::vector<std::string> with_program(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> texts = {program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    return texts;
}
}  // namespace

ArgumentVector::ArgumentVector(const std::string& program,
                               const std::vector<std::string>& arguments)
    : ArgumentVector(with_program(program, arguments)) {}

}  // namespace zuravavere::testing
