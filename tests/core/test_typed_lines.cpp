// SPDX-License-Identifier: GPL-3.0-or-later
// The typed list of reference lines, read one way for the window and prismara-cli.
#include "typed_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace prismara;

namespace {

struct TypedCase {
    const char* name;
    const char* text;
    std::vector<double> wavelengths; // empty: refused
    const char* error = "";
    bool notNumbers = false;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedLines : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLines, ReadAsTheOneRuleSays) {
    const TypedCase& c = GetParam();
    const TypedLineList list = ParseTypedLines(c.text);
    EXPECT_EQ(list.wavelengths, c.wavelengths);
    EXPECT_EQ(list.error, c.error);
    EXPECT_EQ(list.ok(), std::string(c.error).empty());
    EXPECT_EQ(list.notNumbers, c.notNumbers);
}

const char kTooFew[] = "give at least two different wavelengths";
const char kRange[] = "wavelengths must lie from 200.0 to 999.9 nm";

INSTANTIATE_TEST_SUITE_P(
    Lists, TypedLines,
    ::testing::Values(
        TypedCase{"commas_separate", "404.66,435.83,546.07", {404.66, 435.83, 546.07}},
        TypedCase{"sorted_rising", "546.07,404.66", {404.66, 546.07}},
        TypedCase{"blanks_separate", "404.66 435.83\t546.07", {404.66, 435.83, 546.07}},
        TypedCase{"semicolons_with_decimal_commas", "404,66;435,83", {404.66, 435.83}},
        TypedCase{"semicolons_and_blanks", " 404,66 ; 435.83 ;; ", {404.66, 435.83}},
        TypedCase{"blanks_around_a_comma_list", "  404.66,435.83  ", {404.66, 435.83}},
        TypedCase{"ends_of_the_range", "200,999.9", {200.0, 999.9}},
        TypedCase{"one_line", "546.07", {}, kTooFew},
        TypedCase{"the_same_line_twice", "546.07;546.07", {}, kTooFew},
        TypedCase{"empty", "   ", {}, kTooFew},
        TypedCase{"below_the_range", "199.9,435.83", {}, kRange},
        TypedCase{"above_the_range", "404.66,1546.07", {}, kRange},
        // With a comma list, "404,66" is two values, each below the range.
        TypedCase{"comma_list_is_not_decimal", "404,66,435", {}, kRange},
        TypedCase{"empty_value_in_a_comma_list",
                  "404.66,,435.83",
                  {},
                  "'' is not a wavelength in nm",
                  true},
        TypedCase{"comma_after_a_value_with_blanks",
                  "404.66, 435.83",
                  {},
                  "'404.66,' is not a wavelength in nm",
                  true},
        TypedCase{"a_name", "argon", {}, "'argon' is not a wavelength in nm", true},
        TypedCase{"not_finite", "nan;inf", {}, "'nan' is not a wavelength in nm", true}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

} // namespace
