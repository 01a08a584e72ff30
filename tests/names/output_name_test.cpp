#include "names/output_name.h"

#include <gtest/gtest.h>

namespace zuravavere {
namespace {

TEST(DeriveOutputName, DropsExtensionThenStepText) {
    struct Case {
        const char* name;
        const char* step;
        const char* output;
    };
    const Case cases[] = {
        {"run_0100.ztp", "0100", "run__bin.ztp"},
        {"0100.ztp", "", "0100_bin.ztp"},
        {"A.ZTP", "", "A.ZTP_bin.ztp"},  // the extension test is case-sensitive
        {"dir/p-0005.ztp", "-0005", "dir/p_bin.ztp"},
        {"x_0100-a.ztp", "-", "x_0100-a_bin.ztp"},  // "-" is not at the end
        {"run_0100", "0100", "run__bin.ztp"},
        {".ztp", "", "_bin.ztp"},
        {"ztp", "", "ztp_bin.ztp"},
        {"12.ztp", "0012", "12_bin.ztp"},  // only a full match of the step text is removed
        {"a12.ztp", "12", "a_bin.ztp"},
        {"12", "112", "12_bin.ztp"},
        {"run_0100.ztp.ztp", "0100", "run_0100.ztp_bin.ztp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(derive_output_name(c.name, c.step), c.output) << c.name << " / " << c.step;
    }
}

TEST(DeriveOutputName, KeepsLongNamesWhole) {
    const std::string directory(400, 'd');
    EXPECT_EQ(derive_output_name(directory + "/run_7.ztp", "7"), directory + "/run__bin.ztp");
}

}  // namespace
}  // namespace zuravavere
