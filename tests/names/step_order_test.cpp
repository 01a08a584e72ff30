/*
 * Judges whether step texts run upwards, first for one neighbouring pair and then over a whole
 * list, where the result is the place of the first decrease and the number of them.
 */
#include "names/step_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuravavere {
namespace {

TEST(StepOrder, WhatIsADecrease) {
    struct Case {
        const char* previous;
        const char* next;
        bool decreases;
    };
    // When both texts are negative, their magnitudes are compared, so -1 then -2 is no decrease;
    // otherwise the signed values count, so 3 then -5 is one.
    const Case cases[] = {
        {"11", "8", true},         {"8", "11", false},
        {"7", "7", false},         {"", "", false},  // names without a number: both 0
        {"0010", "10", false},                       // the same number
        {"-0001", "-0002", false},                   // separators: the digits increase
        {"-0002", "-0001", true},  {"-5", "3", false},
        {"3", "-5", true},         {"+12", "-", true},  // a lone '-' reads 0
        {"-", "-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.previous) + " then " + c.next);
        EXPECT_EQ(step_decreases(c.previous, c.next), c.decreases);
    }
}

TEST(StepOrder, FirstDecreaseAndCount) {
    struct Case {
        std::vector<std::string> texts;
        int first;
        int count;
    };
    // In 10, 2, 3, 1, 0 the drops are 10 to 2, 3 to 1 and 1 to 0: three, the first reported at
    // index 1, the later item of its pair.
    const Case cases[] = {
        {{}, -1, 0},
        {{"5"}, -1, 0},
        {{"8", "9", "10", "11"}, -1, 0},
        {{"10", "11", "8", "9"}, 2, 1},
        {{"10", "2", "3", "1", "0"}, 1, 3},
        {{"-0001", "-0002", "-0003"}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.texts));
        const StepDecreases decreases = find_step_decreases(c.texts);
        EXPECT_EQ(decreases.first, c.first);
        EXPECT_EQ(decreases.count, c.count);
    }
}

}  // namespace
}  // namespace zuravavere
