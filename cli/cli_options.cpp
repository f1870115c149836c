// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_options.h"

#include "cli_option_rules.h"
#include "cli_option_values.h"

#include <CLI/CLI.hpp>

#include <functional>

namespace prismara::cli {

namespace {

// The tool has always taken each option exactly as listed, its value being the next argument
// whatever it looks like, and reported the first problem in the order typed. CLI11 reads more
// spellings ("--width=5", "-ofile", "-ho") and sets aside what it does not know while it reads
// on; so each option it hands over is checked against the arguments walked through beside it,
// and anything standing before it or in its place is refused where it stands.
class ArgumentWalk {
public:
    explicit ArgumentWalk(const std::vector<std::string>& args) : args_(args) {}

    // The option CLI11 met next, as typed.
    const std::string& take(const CLI::Option& option, bool takesValue) {
        if (next_ >= args_.size() || !spells(option, args_[next_]))
            throw unknownHere();
        const std::string& typed = args_[next_];
        next_ += takesValue ? 2 : 1;
        return typed;
    }

    // After CLI11 has read every argument: one not taken is unknown.
    void finish() const {
        if (next_ < args_.size())
            throw unknownHere();
    }

    // CLI11 stops only at an option whose value is missing, the last argument; an argument
    // it set aside before that is the first problem.
    UsageError stopped(const CLI::App& app) const {
        if (next_ + 1 == args_.size()) {
            const CLI::Option* option = app.get_option_no_throw(args_[next_]);
            if (option && option->get_items_expected_min() > 0 && spells(*option, args_[next_]))
                return {args_[next_] + ": a value is missing"};
        }
        return unknownHere();
    }

private:
    static bool spells(const CLI::Option& option, const std::string& typed) {
        for (const std::string& name : option.get_lnames())
            if (typed == "--" + name)
                return true;
        for (const std::string& name : option.get_snames())
            if (typed == "-" + name)
                return true;
        return false;
    }

    UsageError unknownHere() const { return {args_[next_] + ": unknown option"}; }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

// Every option and what reading it does to the Options; each occurrence is read as CLI11
// meets it, so a repeated option's last value is kept and each value is checked as typed.
class OptionTable {
public:
    OptionTable(const std::vector<std::string>& args, Options& options) : args_(args), walk_(args) {
        app_.set_help_flag(); // --help is ours, with its own text
        app_.allow_extras();  // an unknown argument is refused in its place by the walk
        flag("-h,--help", options.help);
        flag("--version", options.version);
        flag("--linear", options.linear);
        flag("--background", options.background);
        flag("--notes", options.notes);
        flag("--paper", options.paper);
        flag("--classic", options.classic);
        valueOptions(options);
        side("--sample", options.sample);
        side("--reference", options.reference);
    }

    void parse() {
        std::vector<std::string> reversed(args_.rbegin(), args_.rend()); // as CLI11 reads them
        try {
            app_.parse(reversed);
        } catch (const CLI::ParseError&) {
            throw walk_.stopped(app_);
        }
        walk_.finish();
    }

private:
    using Reader = std::function<void(const std::string& typed, const std::string& value)>;

    void flag(const std::string& names, bool& target) {
        CLI::Option* option = app_.add_flag(names);
        option->trigger_on_parse()->each([this, option, &target](const std::string&) {
            walk_.take(*option, false);
            target = true;
        });
    }

    void value(const std::string& names, Reader read) {
        CLI::Option* option = app_.add_option(names);
        option->trigger_on_parse()->each(
            [this, option, read](const std::string& v) { read(walk_.take(*option, true), v); });
    }

    void text(const std::string& names, std::optional<std::string>& target) {
        value(names, [&target](const std::string&, const std::string& v) { target = v; });
    }

    void valueOptions(Options& o) {
        value("--width", [&o](const std::string&, const std::string& v) {
            o.width = BandWidthOf(v);
            o.widthGiven = true;
        });
        text("-o,--output", o.output);
        value("--plot",
              [&o](const std::string&, const std::string& v) { o.plotFile = PlotFileOf(v); });
        value("--fit",
              [&o](const std::string&, const std::string& v) { o.fitDegree = FitDegreeOf(v); });
        text("--peaks", o.peaksFile);
        value("--report",
              [&o](const std::string&, const std::string& v) { o.reportFile = ReportFileOf(v); });
        value("--report-title", [&o](const std::string&, const std::string& v) {
            o.reportTitle = v;
            o.reportTitleGiven = true;
        });
        text("--jcamp", o.jcampFile);
        text("--beer-lambert", o.beerLambert);
        text("--measurement", o.measurement);
        text("--save-measurement", o.saveMeasurement);
        text("--series-results", o.seriesResults);
        text("--save-sample-calibration", o.sample.saveCalibration);
        text("--save-reference-calibration", o.reference.saveCalibration);
        value("--trace", [&o](const std::string&, const std::string& v) {
            o.trace = TraceOf(v);
            o.traceGiven = true;
        });
        value("--abscissa", [&o](const std::string&, const std::string& v) {
            o.abscissa = AbscissaOf(v);
            o.abscissaGiven = true;
        });
    }

    // --SIDE FILE and the side's calibration.
    void side(const std::string& name, SideOptions& s) {
        value(name, [&s](const std::string&, const std::string& v) {
            s.given = true;
            s.file = v;
        });
        value(name + "-blue",
              [&s](const std::string& typed, const std::string& v) { s.blue = PointOf(typed, v); });
        value(name + "-red",
              [&s](const std::string& typed, const std::string& v) { s.red = PointOf(typed, v); });
        value(name + "-nm", [&s](const std::string& typed, const std::string& v) {
            ReadWavelengths(typed, v, s);
        });
        for (const bool dips : {false, true})
            value(name + (dips ? "-dips" : "-lines"),
                  [&s, name, dips](const std::string& typed, const std::string& v) {
                      ReadLines(name, typed, v, dips, s);
                  });
        text(name + "-calibration", s.calibrationFile);
    }

    const std::vector<std::string>& args_;
    CLI::App app_{"prismara-cli"};
    ArgumentWalk walk_;
};

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    try {
        OptionTable(args, options).parse();
    } catch (const UsageError& usage) {
        error = usage.message;
        return std::nullopt;
    }
    error = CombinationProblem(options);
    if (!error.empty())
        return std::nullopt;
    return options;
}

} // namespace prismara::cli
