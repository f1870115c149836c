// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_option_rules.h"

namespace prismara::cli {

namespace {

// Does not test `given`, so SideProblem can spot calibration options typed for a side without a
// photograph. The wavelength fields hold defaults from the start, so only wavelengthsGiven tells
// that they were typed.
bool HasSideOptions(const SideOptions& side) {
    return side.blue || side.red || side.wavelengthsGiven || side.lines || side.calibrationFile ||
           side.saveCalibration;
}

// CombinationProblem returns this answer as it stands, so a series run never reaches the report
// title, side or trace checks.
std::string BeerLambertProblem(const Options& options) {
    if (options.sample.given || options.reference.given || options.plotFile || options.peaksFile ||
        options.jcampFile || options.reportFile || options.measurement)
        return "--beer-lambert: evaluates a series file alone, without photographs";
    return {};
}

std::string MeasurementProblem(const Options& options) {
    // HasSideOptions does not cover the photograph itself, so both tests are needed: one catches a
    // bare --sample FILE, the other a lone --sample-nm.
    for (const SideOptions* side : {&options.sample, &options.reference})
        if (side->given || HasSideOptions(*side))
            return "--measurement: the measurement gives both sides; --sample and --reference "
                   "options cannot be given with it";
    // Needed here as well because a measurement run never enters PhotographsProblem. --trace and
    // --abscissa pass without a plot, since RunMeasurement lets them override the file's own
    // choice.
    if (options.paper && !options.plotFile)
        return "--paper draws the --plot for paper; no --plot IMAGE given";
    return {};
}

std::string SideProblem(const SideOptions& side, const std::string& name, const std::string& save) {
    // Has to come before the return below, which would otherwise accept calibration options that
    // have no photograph to apply to.
    if (!side.given && HasSideOptions(side))
        return name + "-blue/-red/-nm/-lines/-calibration, " + save + ": no " + name +
               " FILE given";
    if (!side.given)
        return {};
    // A saved calibration brings its band's end points; giving them as well is a check.
    const bool pointsNeeded = !side.calibrationFile || side.blue || side.red;
    // With a saved calibration alone no points are needed. Add just --sample-blue and pointsNeeded
    // turns true, red is missing and the run is refused: Calibrate takes the points over only as a
    // pair.
    if (pointsNeeded && (!side.blue || !side.red))
        return name + ": both " + name + "-blue X,Y and " + name + "-red X,Y are needed";
    if (side.lines && side.calibrationFile)
        return name + "-lines and " + name +
               "-calibration: a side is calibrated from its lines or from a file, not both";
    if (side.calibrationFile && side.wavelengthsGiven)
        return name + "-nm and " + name +
               "-calibration: the saved calibration gives the side's wavelengths";
    // The file is written by CalibrateFromSideLines, which runs only for a side with lines or
    // dips; without them nothing would be saved.
    if (side.saveCalibration && !side.lines)
        return save + ": saves the fit of " + name + "-lines, which is not given";
    return {};
}

// A run on photographs given by --sample and --reference.
std::string PhotographsProblem(const Options& options) {
    if (options.seriesResults)
        return "--series-results: writes the Beer-Lambert series of a --measurement, which is "
               "not given";
    if (!options.sample.given && !options.reference.given)
        return "give at least one side: --sample FILE or --reference FILE";
    if (std::string problem = SideProblem(options.sample, "--sample", "--save-sample-calibration");
        !problem.empty())
        return problem;
    if (std::string problem =
            SideProblem(options.reference, "--reference", "--save-reference-calibration");
        !problem.empty())
        return problem;
    if (options.peaksFile && options.trace == "both")
        return "--peaks: give one trace: sample, reference, transmittance or absorbance";
    if (options.paper && !options.plotFile)
        return "--paper draws the --plot for paper; no --plot IMAGE given";
    // The peak table, the JCAMP-DX file and the report follow the chosen trace too, so one of the
    // four outputs is enough. The given flags are tested because trace and abscissa start as
    // "sample" and "pixel".
    if (!options.plotFile && !options.peaksFile && !options.jcampFile && !options.reportFile &&
        (options.traceGiven || options.abscissaGiven))
        return "--trace and --abscissa choose what --plot renders; no --plot IMAGE given";
    return {};
}

} // namespace

std::string CombinationProblem(const Options& options) {
    // Main answers both before it would call Run, so how the other options combine has no effect.
    if (options.help || options.version)
        return {};
    if (options.beerLambert)
        return BeerLambertProblem(options);
    // The student's line heads the report and owns the JCAMP-DX file.
    if (options.reportTitleGiven && !options.reportFile && !options.jcampFile)
        return "--report-title is the student's line on the --report and the owner of the "
               "--jcamp file; neither --report FILE.pdf nor --jcamp FILE given";
    if (options.measurement)
        return MeasurementProblem(options);
    return PhotographsProblem(options);
}

} // namespace prismara::cli
