// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimal_separator.h"
#include "number_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace prismara {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Case names ------------------------------------------------------------------------
//
// The tables below are named by their input, spelled in letters, digits and "_": " -1.5e3"
// as "space_minus_1_dot_5e3", "0x10" as "hex_10" (no name reads like an address), "" as
// "empty", and a decimal comma in effect as a "_decimal_comma" ending.

std::string TextName(std::string_view text) {
    std::string name;
    bool inWord = false;
    for (const char ch : text) {
        const bool alphanumeric = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (!name.empty() && !(inWord && alphanumeric))
            name += '_';
        inWord = alphanumeric;
        switch (ch) {
        case ' ':
            name += "space";
            break;
        case '\t':
            name += "tab";
            break;
        case '.':
            name += "dot";
            break;
        case ',':
            name += "comma";
            break;
        case '-':
            name += "minus";
            break;
        case '+':
            name += "plus";
            break;
        default:
            if (alphanumeric)
                name += ch;
            else
                name += "char" + std::to_string(static_cast<unsigned char>(ch));
        }
    }
    for (std::size_t at = name.find("0x"); at != std::string::npos; at = name.find("0x", at + 1))
        if (at == 0 || name[at - 1] == '_')
            name.replace(at, 2, "hex_");
    return name.empty() ? "empty" : name;
}

std::string SeparatorName(char separator) {
    return separator == ',' ? "_decimal_comma" : "";
}

// The shortest text that reads back as the value: "0.1", "5e-05", "-0", "inf", "nan".
std::string ShortestText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// ---- The export's general format -------------------------------------------------------

struct GeneralCase {
    double value;
    char separator;
    const char* text;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << ShortestText(c.value) << " with '" << c.separator << "'";
}

std::string GeneralCaseName(const ::testing::TestParamInfo<GeneralCase>& info) {
    return TextName(ShortestText(info.param.value)) + SeparatorName(info.param.separator);
}

class General15 : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(General15, Formats) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(FormatGeneral15(c.value, c.separator), c.text) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, General15,
    ::testing::Values(
        GeneralCase{400, '.', "400"}, GeneralCase{123.5, '.', "123.5"},
        GeneralCase{0.00005, '.', "5E-5"}, GeneralCase{2.5e15, '.', "2.5E15"},
        GeneralCase{0, '.', "0"}, GeneralCase{-0.0, '.', "0"},
        GeneralCase{-0.12345, '.', "-0.12345"},
        // -log10(2) as the absorbance of a dark paired reference holds it.
        GeneralCase{-0.30102999566398120, '.', "-0.301029995663981"},
        GeneralCase{0.0001, '.', "0.0001"}, GeneralCase{0.00012345, '.', "0.00012345"},
        GeneralCase{-0.00009, '.', "-9E-5"}, GeneralCase{999999999999999, '.', "999999999999999"},
        GeneralCase{1e15, '.', "1E15"},
        // Rounding to 15 digits carries into the next power of ten, and the notation follows.
        GeneralCase{999999999999999.9, '.', "1E15"},
        GeneralCase{0.000099999999999999991, '.', "0.0001"},
        GeneralCase{1.0 / 3, '.', "0.333333333333333"},
        GeneralCase{2.0 / 3, '.', "0.666666666666667"}, GeneralCase{0.1 + 0.2, '.', "0.3"},
        GeneralCase{123456789012345678.0, '.', "1.23456789012346E17"},
        GeneralCase{DBL_MAX, '.', "1.79769313486232E308"},
        // The smallest subnormal reads back from "5E-324", but its value has these digits.
        GeneralCase{5e-324, '.', "4.94065645841247E-324"}, GeneralCase{1e-300, '.', "1E-300"},
        GeneralCase{401.5, ',', "401,5"}, GeneralCase{-2.5e-7, ',', "-2,5E-7"},
        GeneralCase{400, ',', "400"}, GeneralCase{kInf, '.', "INF"},
        GeneralCase{-kInf, '.', "-INF"}, GeneralCase{std::nan(""), '.', "NAN"}),
    GeneralCaseName);

// The exact binary value is rounded once. Each double below reads back from a 16-digit
// shortest form ending in 5, so rounding that form again, as a person would round the
// text, puts some of them one unit off in the 15th digit.
INSTANTIATE_TEST_SUITE_P(
    RoundedOnce, General15,
    ::testing::Values(
        // Just below the half-way point that the shortest form shows: down.
        GeneralCase{0.005597311574528495, '.', "0.00559731157452849"}, // ...4948707...
        GeneralCase{-0.005597311574528495, '.', "-0.00559731157452849"},
        GeneralCase{409.2130518234165, '.', "409.213051823416"},   // ...4924...
        GeneralCase{0.7661094184751465, '.', "0.766109418475146"}, // ...4641...
        GeneralCase{9.391491627785105e-13, '.', "9.3914916277851E-13"},
        GeneralCase{2.346404348710385e19, ',', "2,34640434871038E19"},
        // Down, also where rounding the text would give 2.00000000000001 or carry to 10.
        GeneralCase{2.000000000000005, '.', "2"},                // 2.0000000000000048...
        GeneralCase{9.999999999999995, '.', "9.99999999999999"}, // 9.9999999999999946...
        // Just above it: up, as before.
        GeneralCase{409.2130518234155, '.', "409.213051823416"}, // ...5526...
        GeneralCase{1.000000000000005, '.', "1.00000000000001"}, // 1.0000000000000051...
        // Exactly half-way (16 digits ending in 5, all exact in binary): to the even digit.
        GeneralCase{100000000000000.5, '.', "100000000000000"},
        GeneralCase{-100000000000000.5, '.', "-100000000000000"},
        GeneralCase{12345678901234.25, '.', "12345678901234.2"},
        GeneralCase{100000000000001.5, '.', "100000000000002"},
        GeneralCase{999999999999999.5, '.', "1E15"}),
    GeneralCaseName);

// The printf("%.15g") text in the C locale, in this format's notation: "E", no "+" and no
// leading zeros in the exponent, and no minus on zero.
std::string PrintfGeneral15(double value, locale_t cLocale) {
    const locale_t previous = ::uselocale(cLocale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    ::uselocale(previous);
    std::string text(buffer);
    if (text == "-0")
        return "0";
    if (const size_t e = text.find('e'); e != std::string::npos)
        text = text.substr(0, e) + "E" + std::to_string(std::stoi(text.substr(e + 1)));
    return text;
}

TEST(General15, SameDigitsAsPrintfForRandomDoubles) {
    const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    ASSERT_NE(cLocale, locale_t(nullptr));
    std::mt19937_64 random(20240615);
    std::uniform_real_distribution<double> measured(0.0, 1000.0);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 10; ++i) {
        double value = 0;
        switch (i % 3) {
        case 0: // like the pixel sums, ratios and wavelengths written
            value = measured(random);
            break;
        case 1: // any finite double, subnormals included
            do {
                const uint64_t bits = random();
                std::memcpy(&value, &bits, sizeof value);
            } while (!std::isfinite(value));
            break;
        default: // integers and quarters below 2^53, among them exact half-way points
            value =
                std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 3));
            break;
        }
        const std::string expected = PrintfGeneral15(value, cLocale);
        const std::string written = FormatGeneral15(value, '.');
        if (written != expected) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << value << ": " << written << " instead of "
                          << expected;
        }
    }
    ::freelocale(cLocale);
}

// ---- Parsing real numbers --------------------------------------------------------------

struct RealCase {
    const char* text;
    char separator;
    std::optional<double> value;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " with '" << c.separator << "'";
}

std::string RealCaseName(const ::testing::TestParamInfo<RealCase>& info) {
    return TextName(info.param.text) + SeparatorName(info.param.separator);
}

class RealParse : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealParse, ParsesOrRefuses) {
    const RealCase& c = GetParam();
    const std::optional<double> parsed = ParseReal(c.text, c.separator);
    ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (c.value) {
        EXPECT_EQ(*parsed, *c.value) << '"' << c.text << '"';
        EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value)) << '"' << c.text << '"';
    }
}

const std::optional<double> kRefused;

INSTANTIATE_TEST_SUITE_P(
    Accepted, RealParse,
    ::testing::Values(RealCase{"400", '.', 400.0}, RealCase{" 412.5 ", '.', 412.5},
                      RealCase{"\t-1.5e3\t", '.', -1500.0}, RealCase{"+.5", '.', 0.5},
                      RealCase{"5.", '.', 5.0}, RealCase{"1E-5", '.', 1e-5},
                      RealCase{"007.50", '.', 7.5}, RealCase{"412,5", ',', 412.5},
                      RealCase{"-0", '.', -0.0},
                      // Too small for a double: zero, as close as a double gets.
                      RealCase{"1e-999", '.', 0.0}, RealCase{"-1e-999", '.', -0.0},
                      RealCase{"0e99999999999999999999", '.', 0.0},
                      RealCase{"4.9e-324", '.', 5e-324}),
    RealCaseName);

INSTANTIATE_TEST_SUITE_P(
    Refused, RealParse,
    ::testing::Values(RealCase{"", '.', kRefused}, RealCase{"   ", '.', kRefused},
                      RealCase{"-", '.', kRefused}, RealCase{".", '.', kRefused},
                      RealCase{"e5", '.', kRefused}, RealCase{"nan", '.', kRefused},
                      RealCase{"NaN", '.', kRefused}, RealCase{"inf", '.', kRefused},
                      RealCase{"-Infinity", '.', kRefused}, RealCase{"0x1p3", '.', kRefused},
                      RealCase{"0x10", '.', kRefused}, RealCase{"1e", '.', kRefused},
                      RealCase{"1e+", '.', kRefused}, RealCase{"1.2.3", '.', kRefused},
                      RealCase{"12abc", '.', kRefused}, RealCase{"1 2", '.', kRefused},
                      RealCase{"+-5", '.', kRefused}, RealCase{"412,5", '.', kRefused},
                      RealCase{"412.5", ',', kRefused}, RealCase{"1e999", '.', kRefused},
                      RealCase{"-1e999", '.', kRefused},
                      RealCase{"1e99999999999999999999", '.', kRefused},
                      RealCase{"1.8e308", '.', kRefused}),
    RealCaseName);

// What a dialog not tied to the window's number settings takes: either separator, otherwise
// ParseReal's form. The separator field of each case is not used.
class EitherSeparator : public ::testing::TestWithParam<RealCase> {};

TEST_P(EitherSeparator, TakesAPointOrAComma) {
    const RealCase& c = GetParam();
    EXPECT_EQ(ParseEitherSeparator(c.text), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Typed, EitherSeparator,
    ::testing::Values(RealCase{"0.25", '.', 0.25}, RealCase{"0,25", '.', 0.25},
                      RealCase{" 1,5e-3 ", '.', 1.5e-3}, RealCase{"-2", '.', -2.0},
                      RealCase{"1.2,5", '.', kRefused}, RealCase{"1,2,5", '.', kRefused},
                      RealCase{"1 000", '.', kRefused}, RealCase{"", '.', kRefused},
                      RealCase{"inf", '.', kRefused}, RealCase{"0x10", '.', kRefused}),
    RealCaseName);

TEST(RealParse, FourHundredDigits) {
    const std::string ones(400, '1');
    EXPECT_FALSE(ParseReal(ones, '.'));
    EXPECT_FALSE(ParseReal("-" + ones, '.'));
    EXPECT_EQ(ParseReal("0." + std::string(400, '0') + "1", '.'), 0.0);
    EXPECT_EQ(ParseReal("0." + ones, '.'), 0.1111111111111111);
    EXPECT_EQ(ParseReal("17976931348623157" + std::string(292, '0'), '.'), DBL_MAX);
    EXPECT_FALSE(ParseReal("17976931348623159" + std::string(292, '0'), '.'));
}

// ---- Integers -----------------------------------------------------------------------------

struct IntegerCase {
    const char* text;
    std::optional<int32_t> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text));
}

class IntegerParse : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerParse, ParsesOrRefuses) {
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

const std::optional<int32_t> kNoInteger;

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerParse,
    ::testing::Values(IntegerCase{"007", 7}, IntegerCase{" -12 ", -12}, IntegerCase{"+5", 5},
                      IntegerCase{"-0", 0}, IntegerCase{"2147483647", INT32_MAX},
                      IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"2147483648", kNoInteger},
                      IntegerCase{"-2147483649", kNoInteger},
                      IntegerCase{"99999999999999999999999", kNoInteger},
                      IntegerCase{"", kNoInteger}, IntegerCase{"-", kNoInteger},
                      IntegerCase{"+-5", kNoInteger}, IntegerCase{"5.0", kNoInteger},
                      IntegerCase{"1e3", kNoInteger}, IntegerCase{"0x10", kNoInteger},
                      IntegerCase{"12a", kNoInteger}, IntegerCase{"1 2", kNoInteger}),
    [](const auto& info) { return TextName(info.param.text); });

TEST(IntegerFormat, PlainDecimal) {
    EXPECT_EQ(FormatInteger(7), "7");
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(-12), "-12");
    EXPECT_EQ(FormatInteger(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(ParseInteger(std::string(400, '7')), kNoInteger);
}

// Fixed decimals, with "." or the notes' separator; the largest values keep every digit.
TEST(FixedFormat, DecimalsAndSeparator) {
    EXPECT_EQ(FormatFixed(412.3456, 3), "412.346");
    EXPECT_EQ(FormatFixed(0.205, 2, ','), "0,20"); // the double just below 0.205
    EXPECT_EQ(FormatFixed(-1.25, 1, ','), "-1,2"); // half to even
    EXPECT_EQ(FormatFixed(1e50, 2, ',').size(), size_t(54));
    EXPECT_EQ(FormatFixed(1e50, 2, ',').substr(51), ",00");
}

// ---- Typed wavelengths -----------------------------------------------------------------

struct WavelengthCase {
    double value;
    char separator;
    const char* text;
};

void PrintTo(const WavelengthCase& c, std::ostream* os) {
    *os << ShortestText(c.value) << " with '" << c.separator << "'";
}

class Wavelength : public ::testing::TestWithParam<WavelengthCase> {};

TEST_P(Wavelength, RoundsAsTyped) {
    const WavelengthCase& c = GetParam();
    const std::string text = FormatWavelength(c.value, c.separator);
    EXPECT_EQ(text, c.text) << "value " << c.value;
    // The rounded double is the one the text stands for.
    const std::optional<double> back = ParseReal(text, c.separator);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(RoundWavelength(c.value), *back) << "value " << c.value;
    EXPECT_FALSE(std::signbit(RoundWavelength(c.value)) && RoundWavelength(c.value) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Wavelength,
    ::testing::Values(WavelengthCase{400, '.', "400.0"}, WavelengthCase{719.04, '.', "719.0"},
                      WavelengthCase{412.345, '.', "412.3"}, WavelengthCase{412.25, '.', "412.3"},
                      WavelengthCase{412.35, '.', "412.4"}, WavelengthCase{999.9, '.', "999.9"},
                      WavelengthCase{999.95, '.', "1000.0"}, WavelengthCase{199.96, '.', "200.0"},
                      WavelengthCase{-412.35, '.', "-412.4"}, WavelengthCase{412.5, ',', "412,5"},
                      // From 1000 on, four significant digits; below 100, one decimal.
                      WavelengthCase{1234.5, '.', "1235.0"}, WavelengthCase{1234.4, '.', "1234.0"},
                      WavelengthCase{98765, '.', "98770.0"}, WavelengthCase{12.34, '.', "12.3"},
                      WavelengthCase{12.35, '.', "12.4"}, WavelengthCase{0.05, '.', "0.1"},
                      WavelengthCase{0.04, '.', "0.0"}, WavelengthCase{-0.04, '.', "0.0"},
                      WavelengthCase{0, '.', "0.0"}, WavelengthCase{-0.0, '.', "0.0"},
                      WavelengthCase{1e-300, '.', "0.0"},
                      WavelengthCase{1e20, '.', "100000000000000000000.0"},
                      WavelengthCase{9.99951e20, '.', "1000000000000000000000.0"}),
    [](const auto& info) {
        return TextName(ShortestText(info.param.value)) + SeparatorName(info.param.separator);
    });

TEST(Wavelength, LargestDoublesStayFinite) {
    // Rounding DBL_MAX up to four digits would leave the range; the digit is cut instead.
    const std::string text = FormatWavelength(DBL_MAX, '.');
    EXPECT_EQ(text, "1797" + std::string(305, '0') + ".0");
    EXPECT_EQ(RoundWavelength(DBL_MAX), 1.797e308);
    EXPECT_EQ(RoundWavelength(-DBL_MAX), -1.797e308);
    EXPECT_EQ(RoundWavelength(1.7e308), 1.7e308);
    EXPECT_EQ(FormatWavelength(kInf, '.'), "INF");
    EXPECT_TRUE(std::isnan(RoundWavelength(std::nan(""))));
    EXPECT_EQ(RoundWavelength(5e-324), 0.0);
}

// ---- The environment's decimal separator -----------------------------------------------

TEST(DecimalSeparatorRule, SingleUsableAsciiCharacterOnly) {
    EXPECT_EQ(DecimalSeparatorFromRadix("."), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix(","), ',');
    EXPECT_EQ(DecimalSeparatorFromRadix("\xd9\xab"), '.'); // Arabic decimal separator, UTF-8
    EXPECT_EQ(DecimalSeparatorFromRadix(""), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix(nullptr), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix("\xab"), '.');
    for (const char* unusable : {"5", "-", "+", "e", "E", " ", "\t"})
        EXPECT_EQ(DecimalSeparatorFromRadix(unusable), '.') << '"' << unusable << '"';
}

// Sets LC_ALL, LC_NUMERIC and LANG for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(kNames[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

bool HasDecimalComma(const std::string& name) {
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    const bool comma = std::string(::nl_langinfo_l(RADIXCHAR, locale)) == ",";
    ::freelocale(locale);
    return comma;
}

// The first installed locale whose separator is a comma, if any. PRISMARA_COMMA_LOCALE names
// one that `locale -a` does not list (for example one compiled into a folder named by LOCPATH).
std::optional<std::string> InstalledCommaLocale() {
    if (const char* named = std::getenv("PRISMARA_COMMA_LOCALE"); named && HasDecimalComma(named))
        return std::string(named);
    FILE* list = ::popen("locale -a 2>/dev/null", "r");
    if (list == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    char line[256];
    while (!found && std::fgets(line, sizeof line, list)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (HasDecimalComma(name))
            found = name;
    }
    ::pclose(list);
    return found;
}

TEST_F(LocaleEnvironment, PointForCAndForLocalesThatCannotBeOpened) {
    EXPECT_EQ(EnvironmentDecimalSeparator(), '.');
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(EnvironmentDecimalSeparator(), '.');
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    EXPECT_EQ(EnvironmentDecimalSeparator(), '.');
}

TEST_F(LocaleEnvironment, CommaLocaleGivesCommaAndLeavesProcessLocaleAlone) {
    const std::optional<std::string> comma = InstalledCommaLocale();
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);

    ::setenv("LANG", comma->c_str(), 1);
    EXPECT_EQ(EnvironmentDecimalSeparator(), ',');
    ::setenv("LC_NUMERIC", "C", 1); // LC_NUMERIC outranks LANG
    EXPECT_EQ(EnvironmentDecimalSeparator(), '.');
    ::setenv("LC_ALL", comma->c_str(), 1); // and LC_ALL outranks both
    EXPECT_EQ(EnvironmentDecimalSeparator(), ',');

    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_EQ(std::localeconv()->decimal_point, std::string("."));
}

// A figure and its uncertainty are shown to the uncertainty's second significant digit.
TEST(UncertaintyDecimals, GiveTheUncertaintyTwoSignificantDigits) {
    const struct {
        double uncertainty;
        int decimals;
    } cases[] = {{0.0123, 3}, {0.1, 2}, {0.99, 2}, {1.0, 1}, {25.0, 0},    {1e6, 0},
                 {1e-20, 12}, {0.0, 4}, {-1.0, 4}, {NAN, 4}, {INFINITY, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(UncertaintyDecimals(c.uncertainty), c.decimals) << c.uncertainty;
}

} // namespace
} // namespace prismara
