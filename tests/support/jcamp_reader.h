// SPDX-License-Identifier: GPL-3.0-or-later
// A small JCAMP-DX reader for the tests, written from the format's rules and not from the
// writer: it checks the line ends and lengths, the label order, NPOINTS, FIRSTX, LASTX and
// FIRSTY against the table, and decodes the table as a reader that takes X++(Y..Y) at its
// word does (each X from FIRSTX and the step).
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace prismara::test_jcamp {

struct Block {
    std::vector<std::string> labels; // in order, "$PRISMARA ..." labels as "$PRISMARA"
    std::map<std::string, std::string> values;
    std::vector<std::string> comments; // "$$" lines, without the "$$ "
    std::string table;                 // "XYDATA" or "XYPOINTS"; "" for a link block
    std::vector<double> x, y;
};

struct File {
    std::vector<Block> blocks; // a link file: its own block first
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

inline double Read(const std::string& text, File& file) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        file.problems.push_back("not a number: '" + text + "'");
    return value;
}

inline bool Near(double a, double b, double relative = 1e-9) {
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b)) || a == b;
}

// The labels a spectrum block has, in order; optional ones marked '?'.
inline const std::vector<std::string>& SpectrumLabelOrder() {
    static const std::vector<std::string> order = {
        "TITLE",   "JCAMP-DX", "DATA TYPE",  "BLOCK_ID?", "ORIGIN", "OWNER",   "DATE",
        "TIME",    "XUNITS",   "YUNITS",     "FIRSTX",    "LASTX",  "XFACTOR", "YFACTOR",
        "NPOINTS", "FIRSTY?",  "$PRISMARA*", "TABLE",     "END"};
    return order;
}

inline void CheckOrder(const Block& b, File& file) {
    std::size_t at = 0;
    for (const std::string& want : SpectrumLabelOrder()) {
        const bool optional = want.back() == '?', repeated = want.back() == '*';
        const std::string name = optional || repeated ? want.substr(0, want.size() - 1) : want;
        auto matches = [&](const std::string& label) {
            return name == "TABLE" ? label == "XYDATA" || label == "XYPOINTS" : label == name;
        };
        if (at < b.labels.size() && matches(b.labels[at])) {
            ++at;
            while (repeated && at < b.labels.size() && matches(b.labels[at]))
                ++at;
        } else if (!optional && !repeated) {
            file.problems.push_back("label " + name + " missing or out of order at " +
                                    std::to_string(at));
            return;
        }
    }
    if (at != b.labels.size())
        file.problems.push_back("unexpected label " + b.labels[at]);
}

inline void DecodeLine(const std::string& line, Block& b, File& file) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;)
        tokens.push_back(word);
    if (b.table == "XYPOINTS") {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            file.problems.push_back("XYPOINTS line without a pair: " + line);
            return;
        }
        b.x.push_back(Read(line.substr(0, comma), file));
        std::string y = line.substr(comma + 1);
        y.erase(0, y.find_first_not_of(' '));
        b.y.push_back(Read(y, file));
        return;
    }
    const double step = (Read(b.values["LASTX"], file) - Read(b.values["FIRSTX"], file)) /
                        (Read(b.values["NPOINTS"], file) - 1);
    const double firstX = Read(b.values["FIRSTX"], file);
    const double lineX = Read(tokens.at(0), file);
    // The line's X must be the one the step gives its first Y.
    if (!Near(lineX, firstX + step * static_cast<double>(b.y.size())))
        file.problems.push_back("line X " + tokens[0] + " off the step");
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        b.x.push_back(firstX + step * static_cast<double>(b.y.size()));
        b.y.push_back(Read(tokens[k], file));
    }
}

inline void CheckSpectrum(Block& b, File& file) {
    CheckOrder(b, file);
    if (b.values["JCAMP-DX"] != "4.24" || b.values["DATA TYPE"] != "UV/VIS SPECTRUM" ||
        b.values["XUNITS"] != "NANOMETERS" || b.values["XFACTOR"] != "1" ||
        b.values["YFACTOR"] != "1")
        file.problems.push_back("a fixed label has another value");
    if (!std::regex_match(b.values["DATE"], std::regex(R"(\d\d/\d\d/\d\d)")) ||
        !std::regex_match(b.values["TIME"], std::regex(R"(\d\d:\d\d:\d\d)")))
        file.problems.push_back("DATE or TIME malformed");
    if (b.values["ORIGIN"].empty() || b.values["OWNER"].empty())
        file.problems.push_back("ORIGIN or OWNER has no value");
    if (b.values[b.table] != (b.table == "XYDATA" ? "(X++(Y..Y))" : "(XY..XY)"))
        file.problems.push_back("the table's form is not named");
    if (b.y.size() != static_cast<std::size_t>(Read(b.values["NPOINTS"], file)))
        file.problems.push_back("NPOINTS is not the table's count");
    if (b.y.empty())
        return;
    if (!Near(b.x.front(), Read(b.values["FIRSTX"], file)) ||
        !Near(b.x.back(), Read(b.values["LASTX"], file)))
        file.problems.push_back("FIRSTX or LASTX is not the table's");
    if (b.values.count("FIRSTY") && !Near(b.y.front(), Read(b.values["FIRSTY"], file)))
        file.problems.push_back("FIRSTY is not the table's");
    if ((b.table == "XYDATA") != (b.values.count("FIRSTY") == 1))
        file.problems.push_back("FIRSTY goes with XYDATA and only with it");
}

inline File Parse(const std::string& text) {
    File file;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            file.problems.push_back("a line does not end in CR LF");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    std::vector<std::size_t> open; // blocks not yet ended
    std::string last;              // the label a continuation line belongs to
    for (const std::string& line : lines) {
        if (line.size() > 80)
            file.problems.push_back("line over 80 characters: " + line);
        if (open.empty() && line.rfind("##TITLE=", 0) != 0) {
            file.problems.push_back("text outside a block: " + line);
            continue;
        }
        if (line.rfind("$$", 0) == 0) {
            file.blocks[open.back()].comments.push_back(line.substr(line.size() > 2 ? 3 : 2));
            continue;
        }
        if (line.rfind("##", 0) != 0) {
            Block& b = file.blocks[open.back()];
            if (!b.table.empty())
                DecodeLine(line, b, file);
            else
                b.values[last] += " " + line;
            continue;
        }
        const std::size_t equals = line.find('=');
        last = line.substr(2, equals - 2);
        const std::string value = line.substr(equals + 1);
        if (last == "TITLE") {
            open.push_back(file.blocks.size());
            file.blocks.emplace_back();
        }
        Block& b = file.blocks[open.back()];
        b.labels.push_back(last.rfind("$PRISMARA", 0) == 0 ? "$PRISMARA" : last);
        b.values[last] = value;
        if (last == "XYDATA" || last == "XYPOINTS")
            b.table = last;
        if (last == "END") {
            if (!b.table.empty())
                CheckSpectrum(b, file);
            open.pop_back();
        }
    }
    if (!open.empty())
        file.problems.push_back("a block has no ##END=");
    return file;
}

} // namespace prismara::test_jcamp
