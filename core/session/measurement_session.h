// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "background_strips.h"
#include "dispersion_fit.h"
#include "edition.h"
#include "export_file.h"
#include "extraction.h"
#include "message_sink.h"
#include "photograph_settings.h"
#include "picture_view.h"
#include "plot_description.h"
#include "plot_rules.h"
#include "spectrum.h"
#include "transmittance.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

// How well a side's fit matched its reference lines, for the note that says it is fitted.
struct FitSummary {
    std::size_t lineCount = 0; // 0: not known (the note then names only the degree)
    std::optional<double> rms; // nm; none when no check was possible
};

// One measurement: the sample and reference sides, each with its photograph (a view of pixels
// its owner keeps), its calibration and its spectrum, and the ratio of the two. The window and
// prismara-cli both drive it; Make Plot is a function of it.
class MeasurementSession {
public:
    explicit MeasurementSession(const EditionSettings& edition);

    const EditionSettings& edition() const { return edition_; }

    // The records are read here and changed only by the commands below and by extraction.
    const TSpectrum& spectrum(Side side) const { return sides_[IndexOf(side)].spectrum; }
    const RatioResults& ratio() const { return ratio_; }

    // --- a side's two-point calibration ---
    // The band's blue and red end points, in photograph pixels.
    void setEnds(Side side, int32_t blueX, int32_t blueY, int32_t redX, int32_t redY);
    void setBlueEnd(Side side, int32_t x, int32_t y);
    void setRedEnd(Side side, int32_t x, int32_t y);
    // The wavelengths given to the two ends, in nm.
    void setWavelengths(Side side, double blueNm, double redNm);
    // The band's width in pixels: one for both sides.
    void setBandWidth(int32_t width);
    int32_t bandWidth() const { return sides_[0].spectrum.SpectrumWidth; }

    // A photograph is loaded into the side; its pixels must outlive their use here.
    void setPicture(Side side, const PictureView& picture);
    // The side has no photograph: its next extraction leaves it without a spectrum.
    void clearPicture(Side side);
    // The side keeps its photograph's spectrum but no longer its pixels (their memory goes to
    // the next photograph); a later extraction leaves its spectrum as it is.
    void releasePixels(Side side);
    bool loaded(Side side) const { return sides_[IndexOf(side)].loaded; }
    const PictureView& picture(Side side) const { return sides_[IndexOf(side)].picture; }

    // The side's spectrum from its photograph; a side without one has no spectrum.
    void extract(Side side, MessageSink& messages);
    // The ratio of the two spectra, or none unless both sides have a photograph.
    void computeRatio(MessageSink& messages);

    // Make Plot: extracts every side with a photograph (whatever is plotted, so the export
    // always has this plot's numbers), computes the ratio, and describes the plot. Its notes
    // end with the cautions (cautions.h), with or without the trust checks.
    PlotDescription makePlot(Trace trace, Abscissa abscissa);

    // How both sides are extracted from the next extraction on. With background subtracted,
    // the ratio leaves out points where the reference is dark (RatioOptions).
    void setExtractionOptions(const ExtractionOptions& options) { options_ = options; }
    const ExtractionOptions& extractionOptions() const { return options_; }
    // What the side's latest extraction found beside the sums (empty without a photograph).
    const ExtractionDetails& extractionDetails(Side side) const {
        return sides_[IndexOf(side)].details;
    }
    // The strips beside the side's band where the background is measured, in the photograph.
    std::array<StripOutline, 2> backgroundStrips(Side side) const;

    // The camera settings of the side's photograph, given by whoever read its file; cleared
    // with the picture.
    void setPhotographSettings(Side side, const PhotographSettings& settings) {
        sides_[IndexOf(side)].settings = settings;
    }
    const PhotographSettings& photographSettings(Side side) const {
        return sides_[IndexOf(side)].settings;
    }

    // A calibration from reference lines: while the side has one whose run is the side's
    // run (the points the two-point calibration gives), extraction takes its wavelengths from
    // it and the side's Blue and RedWavelength become the fitted ones at either end of the run.
    // None: the straight line between the typed wavelengths. A spectrum already extracted
    // takes the fit's wavelengths at once; removing a fit takes effect at the next extraction.
    // `summary` says how good the fit is, for the side's note on the plot.
    void setFittedCalibration(Side side, std::optional<DispersionFit> fit,
                              const FitSummary& summary = {});
    const std::optional<DispersionFit>& fittedCalibration(Side side) const {
        return sides_[IndexOf(side)].fit;
    }
    // Whether the side's wavelengths come from its fit: it has one, and its run is the side's.
    bool isFitted(Side side) const;
    // For each side `trace` uses that is loaded and fitted, e.g. "Sample: fitted, degree 2,
    // 5 lines, RMS 0.21 nm". Make Plot gives these whether or not the other notes are on.
    std::vector<std::string> fitNotesFor(Trace trace) const;

    // Whether Make Plot describes the notes and shaded ranges below. Off at the start, so that
    // a plain Make Plot describes what it always did; turning an extraction option on turns
    // them on too, as the user must see what the option did.
    void setTrustChecks(bool on) { trustChecks_ = on; }
    bool trustChecks() const {
        return trustChecks_ || options_.linearise || options_.subtractBackground;
    }

    // The separator of the numbers in the notes ('.' unless set).
    void setNoteDecimalSeparator(char separator) { noteSeparator_ = separator; }
    // What the user should know about a plot of `trace` from the latest extraction and ratio:
    // fitNotesFor(trace), the options in use, then for each side the trace uses its over-exposed
    // and too-dark ranges and the background's notes, then (transmittance and absorbance) the
    // ratio's notes and how the two photographs' camera settings differ.
    std::vector<std::string> notesFor(Trace trace) const;
    // The over-exposed and too-dark runs of the sides `trace` uses, in its X units.
    std::vector<ShadedRange> shadedRangesFor(Trace trace, Abscissa abscissa) const;
    // What the export's intensity and ratio headings get for the options in use: " [lin]",
    // " [bg]", " [lin bg]", or nothing.
    std::string headingSuffix() const;
    // Everything the export's headings say: the suffix above, and which sides' wavelengths
    // come from a fit (" [fit]").
    ExportHeadingMarks exportHeadings() const;

private:
    struct SideState {
        explicit SideState(int capacity) : spectrum(capacity) {}
        bool loaded = false;
        PictureView picture;
        TSpectrum spectrum;
        ExtractionDetails details;
        PhotographSettings settings;
        std::optional<DispersionFit> fit;
        FitSummary fitSummary;
    };

    static bool FitApplies(const SideState& s);
    void applyFittedCalibration(SideState& s) const;

    PlotDescription describePlot(Trace trace, Abscissa abscissa); // Make Plot but the cautions
    PlotContent describeContent(Trace trace, Abscissa abscissa) const;

    EditionSettings edition_;
    std::array<SideState, 2> sides_;
    RatioResults ratio_;
    ExtractionOptions options_;
    std::vector<std::string> ratioNotes_;
    char noteSeparator_ = '.';
    bool trustChecks_ = false;
};

} // namespace prismara
