// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_fields.h"

#include "number_format.h"

#include <algorithm>
#include <cmath>

namespace prismara {

// Checks a parsed JSON document piece by piece and copies its values out. Each check returns true,
// or records two texts through Fail, Damaged or Refuse and returns false. A later refusal
// overwrites both texts, so a caller keeps the first problem by stopping at the first false, as
// Point does with &&. Header tells a foreign file from one of the wrong version, Keys settles
// which members exist, and the remaining checks each take one value already looked up.
std::string NotOurFormatText(const std::string& kind, const char* format) {
    return "This is not a Prismara " + kind + " file: it is not a JSON object with \"format\": \"" +
           format + "\".";
}

// Both texts are the same here. The copy into `problem_` has to come first, because the move
// leaves `message` with unspecified content.
bool JsonFieldReader::Fail(std::string message) {
    problem_ = message;
    error_ = std::move(message);
    return false;
}

bool JsonFieldReader::Damaged(const std::string& what) {
    return Refuse(what, "The " + kind_ + " file is damaged: " + what + ".");
}

bool JsonFieldReader::Refuse(std::string problem, std::string error) {
    problem_ = std::move(problem);
    error_ = std::move(error);
    return false;
}

// The format is tested before the version, so that some other program's JSON is reported as not
// ours and not as damaged.
bool JsonFieldReader::Header(const Json& root, const char* format, int version, bool tellNewer) {
    const std::string notOurs = NotOurFormatText(kind_, format);
    if (!root.is_object())
        return Fail(notOurs);
    const auto given = root.find("format");
    // The order of these tests matters: get_ref throws when the value is not a string.
    if (given == root.end() || !given->is_string() ||
        given->get_ref<const std::string&>() != format)
        return Fail(notOurs);
    const auto number = root.find("version");
    // A version written as 1.0 is parsed as a floating-point number and is refused here as well.
    if (number == root.end() || !number->is_number_integer())
        return Damaged("\"version\" is missing or not a whole number");
    if (*number == version)
        return true;
    // Compared as unsigned where it is stored so: 9223372036854775808 read as int64_t would turn
    // negative and pass for an older version. The cast of `version` needs it not to be negative.
    const bool newer = number->is_number_unsigned() ? number->get<uint64_t>() > uint64_t(version)
                                                    : number->get<int64_t>() > version;
    return Fail("The " + kind_ + " file has version " + number->dump() +
                (tellNewer && newer ? ": it was written by a newer version of Prismara, which "
                                      "this one cannot read"
                                    : ", which this version of Prismara does not read") +
                " (it reads version " + FormatInteger(version) + ").");
}

bool JsonFieldReader::Keys(const Json& object, std::string_view where,
                           std::initializer_list<const char*> keys) {
    const std::string at(where);
    if (!object.is_object())
        return Damaged(at + " is not an object");
    for (const char* key : keys)
        if (!object.contains(key))
            return Damaged(at + " has no \"" + key + "\"");
    // All expected keys are present by now, so a different size points to an extra one: with keys
    // a and b, an object holding a, b and c has size 3, and the search names c.
    if (object.size() != keys.size())
        for (const auto& item : object.items())
            if (std::find_if(keys.begin(), keys.end(),
                             [&](const char* k) { return item.key() == k; }) == keys.end())
                return Damaged(at + " has an unknown key \"" + item.key() + "\"");
    return true;
}

// Both bounds are allowed values, and `out` is written only on success. A number such as 3.0 is
// refused, since it is stored as floating point.
bool JsonFieldReader::Integer(const Json& value, std::string_view what, int64_t low, int64_t high,
                              int64_t& out) {
    if (!value.is_number_integer())
        return Damaged(std::string(what) + " is not a whole number");
    // Unsigned values beyond int64 are as far out of range as any other.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
        return Damaged(std::string(what) + " is out of range");
    const int64_t v = value.get<int64_t>();
    if (v < low || v > high)
        return Damaged(std::string(what) + " is not between " + FormatInteger(low) + " and " +
                       FormatInteger(high));
    out = v;
    return true;
}

bool JsonFieldReader::Int32(const Json& value, std::string_view what, int64_t low, int64_t high,
                            int32_t& out) {
    int64_t v = 0;
    if (!Integer(value, what, low, high, v))
        return false;
    // The cast keeps the value only if `low` and `high` themselves lie within 32 bits, which the
    // caller must ensure.
    out = static_cast<int32_t>(v);
    return true;
}

bool JsonFieldReader::Real(const Json& value, std::string_view what, double& out) {
    if (!value.is_number())
        return Damaged(std::string(what) + " is not a number");
    // Whole numbers are accepted too and converted. `out` is written before the finite check, so
    // its content means nothing after a refusal.
    out = value.get<double>();
    if (!std::isfinite(out))
        return Damaged(std::string(what) + " is not a finite number");
    return true;
}

bool JsonFieldReader::Boolean(const Json& value, std::string_view what, bool& out) {
    if (!value.is_boolean())
        return Damaged(std::string(what) + " is not true or false");
    out = value.get<bool>();
    return true;
}

bool JsonFieldReader::Text(const Json& value, std::string_view what, std::string& out) {
    if (!value.is_string())
        return Damaged(std::string(what) + " is not a text");
    out = value.get<std::string>();
    return true;
}

bool JsonFieldReader::Point(const Json& value, std::string_view what, int32_t low, int32_t high,
                            int32_t& x, int32_t& y) {
    if (!value.is_array() || value.size() != 2)
        return Damaged(std::string(what) + " is not a point [x, y]");
    // x is read first and stays written if y is then refused: [5, "a"] sets x to 5 and leaves y
    // alone.
    return Int32(value[0], what, low, high, x) && Int32(value[1], what, low, high, y);
}

} // namespace prismara
