// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_option_values.h"
#include "cli_options.h"

namespace prismara::cli {

// Builds the whole help text by joining two raw string literals around the result of
// LineSetKeys(), so the names of the line sets come from that function and are not typed here. The
// rest is fixed text: defaults, ranges, option names and exit statuses are written out as words,
// so a change to how an option behaves has to be repeated here by hand. The function takes no
// input, prints nothing and sets no exit status; it hands the string to its caller, already ending
// in a line break because the closing delimiter stands on a line of its own.
std::string UsageText() {
    // Everything between the raw delimiters is output: indentation, blank lines and the
    // backslashes of the example appear exactly as typed, and a comment placed inside would be
    // printed. A closing parenthesis directly followed by a double quote ends the literal, so that
    // pair cannot occur in the wording. The break before LineSetKeys() falls in the middle of a
    // sentence, and the second literal carries on the same output line with ", or LIST"; nothing
    // wraps it, so a longer list of keys makes that line longer. The joining needs a std::string
    // between the literals, as two bare literals cannot be added.
    return R"(Usage: prismara-cli [--classic] [--width N] [-o FILE]
         [--sample FILE --sample-blue X,Y --sample-red X,Y [--sample-nm BLUE,RED]]
         [--reference FILE --reference-blue X,Y --reference-red X,Y [--reference-nm BLUE,RED]]
         [--plot IMAGE [--trace TRACE] [--abscissa pixel|wavelength] [--paper]]
         [--linear] [--background] [--notes]
         [--sample-lines SET|LIST | --sample-dips LIST [--fit DEGREE]
          [--save-sample-calibration FILE]]
         [--sample-calibration FILE] (and the same for --reference-...) [--peaks FILE]
         [--jcamp FILE] [--report FILE.pdf] [--report-title TEXT] [--save-measurement FILE]
       prismara-cli --measurement FILE [--width N] [-o FILE] [--plot IMAGE ...]
         [--linear] [--background] [--notes] [--peaks FILE] [--jcamp FILE]
         [--report FILE.pdf] [--report-title TEXT] [--series-results FILE]
         [--save-measurement FILE]
       prismara-cli --beer-lambert SERIES.csv

Does without a window what loading the photographs, typing the calibration, pressing
Make Plot and then the export button do in Prismara on a fresh start: same numbers,
same file bytes.

  --sample FILE          the sample photograph (JPEG or PNG), the left side
  --sample-blue X,Y      pixel of the blue end of the band in the sample photograph
  --sample-red X,Y       pixel of the red end (0 to the photograph's width and height)
  --sample-nm BLUE,RED   wavelengths of the two ends in nm (default 400,720; 200 to 999.9,
                         red at least blue + 1; kept to one decimal as the window keeps them)
  --reference ...        the same four options for the reference photograph, the right side
  --width N              pixels summed across the band, 1 to 100 (default 1)
  --classic              the Classic edition: 1025 points at most, comma-separated file
  -o FILE                create FILE, or append to it, instead of writing to standard output
  --plot IMAGE           also render the plot the window would show, as PNG, PDF or SVG
                         (by IMAGE's extension)
  --trace TRACE          sample (default), reference, both, transmittance or absorbance
  --abscissa A           pixel (default) or wavelength
  --paper                draw the plot for paper: black on white, traces in colours that
                         print, a PNG at 300 dpi on A5 (2480 x 1748 pixels)
  --sample-lines SET|LIST  calibrate the side from known lines in its photograph: SET is
                         one of )" +
           LineSetKeys() + R"(, or LIST
                         gives wavelengths in nm such as 404.66,435.83,546.07 (emission
                         lines; with blanks or ";" between them, "," is a decimal comma;
                         200.0 to 999.9 nm, at least two different ones). The lines are
                         identified with no guess: every grating's dispersion is tried and
                         only a clear winner explaining at least DEGREE + 2 lines is taken;
                         otherwise nothing is written and the reason is given (exit 1).
                         --sample-nm, when given, is a hint that narrows the search.
  --sample-dips LIST     the same for dark lines (absorption) at the typed wavelengths, as
                         in sunlight; not with --sample-lines
                         A polynomial through the lines found replaces the straight line
                         between the two ends; the table of lines, residuals and RMS goes to
                         standard error, each line starting "calibration: "
  --fit DEGREE           the polynomial's degree for every --SIDE-lines, 1 to 3, or auto
                         (the default): the highest the lines check that lowers their scatter
                         significantly
  --save-sample-calibration FILE   save the side's fit as a JSON file (the band's end points,
                         the band width, the photograph's size, the fit, its lines, the date)
  --sample-calibration FILE   take the side's wavelengths from a saved calibration; it brings
                         its band's end points (--sample-blue/-red may repeat them) and holds
                         only for a photograph of the size it was made on. Its band width is
                         shown, not applied: --width serves both sides
  --reference-lines, --reference-dips, --save-reference-calibration,
  --reference-calibration   the same for the reference
  --peaks FILE           write the peaks of --trace (not both) as TSV: position (nm, or
                         pixel for an intensity against pixel), height and FWHM, strongest
                         first; transmittance gives its minima
  --jcamp FILE           write --trace as a JCAMP-DX 4.24 file (replacing FILE), as the
                         window's File > Export JCAMP-DX does: X the wavelength in nm (also
                         for an intensity against pixel), an intensity trace's total, both
                         intensities as a link file of two blocks; points with no absorbance
                         (and, with the notes, beyond what the photographs can measure) are
                         left out and named in a "$$" comment
  --report FILE.pdf      write the lab report of --trace as a PDF, as the window's File >
                         Save Lab Report does: the photographs with their bands, each side's
                         calibration, the plot and its notes, the peaks (with --peaks), the
                         Beer-Lambert series (of a --measurement), the options and the -o file
  --report-title TEXT    the student's line on the report (name, experiment); also the
                         --jcamp file's ##OWNER=, else PUBLIC DOMAIN
  --beer-lambert SERIES  fit the series file's standards and read its unknowns: slope,
                         intercept, their errors, R^2, then one line per unknown
  --linear               sum light, not stored values: undo the sRGB tone curve first
  --background           subtract the background measured in strips beside the band (and
                         leave out ratio points where the reference is dark)
  --notes                say where the spectra cannot be trusted (over-exposed, too dark,
                         different camera settings) without changing any number
  --save-measurement FILE  after the run, write the whole measurement (photographs by
                         path, size and SHA-256; ends, wavelengths, fits, width, options,
                         trace and abscissa) as the window's File > Save Measurement does
  --measurement FILE     run a measurement saved by the window or by --save-measurement:
                         its photographs (refused when one is missing or its bytes changed),
                         calibrations, width, options, trace and abscissa. --width, --trace
                         and --abscissa given as well override it; --linear, --background
                         and --notes turn an option on; no --sample or --reference options
  --series-results FILE  with --measurement: its Beer-Lambert series' results as TSV, as
                         --beer-lambert writes them
  --version              the program's version
  --help                 this text

At least one side is needed. Numbers use "." as decimal separator in every locale.
Messages the program would show go to standard error, one a line.
Photographs are read as the window reads them: names ending in .jpg or .jpeg (any letter
case) are taken as JPEGs, names ending in .png as PNGs. A folder, or a file that starts as
neither a JPEG nor a PNG, is refused as not a photograph before it is decoded. --trace and
--abscissa need --plot, --peaks, --jcamp or --report.
With --linear, --background or --notes, notes follow the messages on standard error, each
line starting "note: ", and the export's intensity, Transmittance and Absorbance headings end
in " [lin]", " [bg]" or " [lin bg]" when an option changed their numbers.
A side calibrated by --SIDE-lines or --SIDE-calibration gets the note "note: Sample: fitted,
degree 2, 5 lines, RMS 0.21 nm" (or Reference), and the export's heading of its wavelengths
(and of the ratio's) reads "wavelength [fit]".
Exit status: 0 the export (and the plot) were written; 1 a photograph could not be loaded,
or the export or the plot could not be written (the export is still written when only the
plot fails); 2 a usage error.

Example:
  prismara-cli --sample tea.jpg --sample-blue 102,340 --sample-red 1630,352 \
               --reference water.jpg --reference-blue 98,338 --reference-red 1627,350 \
               --sample-nm 400,700 --reference-nm 400,700 --width 11 -o class.txt
)";
}

} // namespace prismara::cli
