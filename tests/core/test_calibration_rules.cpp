// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of typed calibration values and the messages of a field check.
#include "calibration_rules.h"

#include <gtest/gtest.h>

using namespace prismara;

namespace {

TEST(CalibrationRules, CoupledWavelengthBoundsKeepOneDecimal) {
    // 512.3 - 1 is 511.29999...; kept to one decimal it is 511.3, so 511.3 typed is equal.
    EXPECT_EQ(BlueWavelengthLimits(512.3).max, 511.3);
    EXPECT_EQ(BlueWavelengthLimits(512.3).min, 200.0);
    EXPECT_EQ(RedWavelengthLimits(411.3).min, 412.3);
    EXPECT_EQ(RedWavelengthLimits(411.3).max, 999.9);
    EXPECT_EQ(CoordinateLimits(640).min, 0);
    EXPECT_EQ(CoordinateLimits(640).max, 640);
}

struct IntegerCase {
    std::optional<int32_t> typed;
    bool classic;
    std::optional<int32_t> kept;
    const char* message;
};

TEST(CalibrationRules, IntegerFieldCheck) {
    const IntegerCase table[] = {
        {50, false, 50, ""},
        {0, false, 1, "Entered value below allowed minimum of 1.  Setting to allowed minimum."},
        {100, true, 99, "Entered value above allowed maximum of 99.  Setting to allowed maximum."},
        {std::nullopt, false, std::nullopt, "Input must be an integer between 1 and 99."},
        {std::nullopt, true, std::nullopt,
         "Input must be an integer in the range 1 to 99.  Please re-enter."},
    };
    for (const IntegerCase& row : table) {
        const EditionSettings edition =
            row.classic ? EditionSettings::classic() : EditionSettings::current();
        const FieldCheck<int32_t> check =
            CheckIntegerField(row.typed, kTypedBandWidthLimits, edition);
        EXPECT_EQ(check.value, row.kept);
        EXPECT_EQ(check.message, row.message);
    }
}

struct RealCase {
    std::optional<double> typed;
    char separator;
    std::optional<double> kept;
    const char* message;
};

TEST(CalibrationRules, WavelengthFieldCheck) {
    const Limits<double> limits = BlueWavelengthLimits(512.3);
    const RealCase table[] = {
        {511.3, '.', 511.3, ""},   // equal to the coupled bound
        {511.26, '.', 511.26, ""}, // compared as typed; the field then writes 511.3
        {511.36, '.', 511.3,
         "Entered value above allowed maximum of 511.3.  Setting to allowed maximum."},
        {150.0, ',', 200.0,
         "Entered value below allowed minimum of 200,0.  Setting to allowed minimum."},
        {std::nullopt, '.', std::nullopt,
         "Input must be a real number in the range 200.0 to 511.3.  Please re-enter."},
    };
    for (const RealCase& row : table) {
        const FieldCheck<double> check = CheckWavelengthField(row.typed, limits, row.separator);
        EXPECT_EQ(check.value, row.kept);
        EXPECT_EQ(check.message, row.message);
    }
}

} // namespace
