// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace prismara {

// "This is not a Prismara <kind> file: it is not a JSON object with "format": "<format>"."
std::string NotOurFormatText(const std::string& kind, const char* format);

// Reads a strict JSON document of ours (a calibration, a measurement) field by field: every
// check says what is wrong in words for the user, and the first problem found is kept. The
// readers derive from it and add their own fields.
class JsonFieldReader {
public:
    using Json = nlohmann::json;

    // `kind` names the file in messages: "The <kind> file is damaged: ...".
    explicit JsonFieldReader(std::string kind) : kind_(std::move(kind)) {}

    // The message for the user, and the same without the words about the file.
    const std::string& error() const { return error_; }
    const std::string& problem() const { return problem_; }

protected:
    bool Fail(std::string message);        // a message of its own
    bool Damaged(const std::string& what); // "The <kind> file is damaged: <what>."
    bool Refuse(std::string problem, std::string error);

    // The object with "format": `format` and "version": `version`. With `tellNewer`, a newer
    // version is refused as written by a newer Prismara.
    bool Header(const Json& root, const char* format, int version, bool tellNewer);
    // The object's keys must be exactly `keys`.
    bool Keys(const Json& object, std::string_view where, std::initializer_list<const char*> keys);
    bool Integer(const Json& value, std::string_view what, int64_t low, int64_t high, int64_t& out);
    bool Int32(const Json& value, std::string_view what, int64_t low, int64_t high, int32_t& out);
    bool Real(const Json& value, std::string_view what, double& out); // finite
    bool Boolean(const Json& value, std::string_view what, bool& out);
    bool Text(const Json& value, std::string_view what, std::string& out);
    // [x, y], each from `low` to `high`.
    bool Point(const Json& value, std::string_view what, int32_t low, int32_t high, int32_t& x,
               int32_t& y);

private:
    std::string kind_;
    std::string error_;
    std::string problem_;
};

} // namespace prismara
