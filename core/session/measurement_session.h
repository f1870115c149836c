// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "background_strips.h"
#include "band_colours.h"
#include "beer_lambert_work.h"
#include "calibration_file.h"
#include "decoded_picture.h"
#include "dispersion_fit.h"
#include "edition.h"
#include "export_file.h"
#include "extraction.h"
#include "measurable_range.h"
#include "message_sink.h"
#include "photograph_settings.h"
#include "picture_view.h"
#include "plot_description.h"
#include "plot_rules.h"
#include "session_listener.h"
#include "spectrum.h"
#include "transmittance.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

// Where a side's photograph came from: enough to find it again and to know it is the same.
struct PhotographIdentity {
    std::string path;       // as it was opened
    std::uint64_t size = 0; // bytes
    std::string sha256;     // empty when it was not taken (PhotographLoadOptions)
};

struct PhotographLoadOptions {
    bool readSettings = true; // the camera settings, for the notes comparing the two sides
    bool digest = true;       // the file's SHA-256, for a measurement file
    // Decode only the rows and columns the side's band and background strips read, as its ends
    // and width are at the time: for a caller that sets them first and keeps them (prismara-cli).
    // An extraction with other ends or width then throws std::logic_error.
    bool bandOnly = false;
};

// What a side's line calibration works on: its band as photographed (plain sums, whatever the
// extraction options, so that the options change the plotted numbers and never which peak is
// which line), extracted apart from the plotted numbers, with its calibration at the time; or
// why there are none.
struct BandTotals {
    std::vector<double> total; // point by point over the band's whole run
    BandColours colours;       // the same points' channels and clipping
    double blueNm = 0;         // the wavelengths given to the ends: a fit's first guess
    double redNm = 0;
    std::optional<DispersionFit> fit; // the side's calibration, when it holds for this band
    BandEnds band;
    std::string problem; // "" when the totals are there
};

// One measurement, owned whole: the sample and reference sides, each with its photograph, its
// calibration and its spectrum; the ratio of the two; the options, the plotted trace and the
// Beer-Lambert series. The window and prismara-cli are views that read it and send it
// commands; every command that changes what a plot would show counts in revision().
class MeasurementSession {
public:
    explicit MeasurementSession(const EditionSettings& edition);

    const EditionSettings& edition() const { return edition_; }

    // Increases with every change to what Make Plot would show or a measurement file would hold.
    std::uint64_t revision() const { return revision_ + beerLambert_.revision(); }
    // Whether anything changed since markSaved() (or since the start).
    bool hasUnsavedWork() const { return revision() != savedRevision_; }
    void markSaved() {
        savedRevision_ = revision();
        markSeriesSaved();
    }
    // Whether the series holds readings kept in no file (a series file or a measurement).
    bool seriesUnsaved() const {
        return beerLambert_.hasReadings() && beerLambert_.revision() != seriesSavedRevision_;
    }
    void markSeriesSaved() { seriesSavedRevision_ = beerLambert_.revision(); }
    // The measurement file it was last opened from or saved to, and kept there; empty for a
    // measurement never saved.
    void markSavedAs(std::string fileName) {
        fileName_ = std::move(fileName);
        markSaved();
    }
    const std::string& fileName() const { return fileName_; }

    // --- its listeners (session_listener.h) ---
    void addListener(SessionListener& listener) { audience_.add(listener); }
    void removeListener(SessionListener& listener) { audience_.remove(listener); }
    // The commands run while a batch is open are told to the listeners once, when the outermost
    // batch ends: a view opens one around each user command, so it never redraws half of one
    // (Open Measurement sets a dozen values) and hears of every change counted in revision().
    class Batch {
    public:
        explicit Batch(MeasurementSession& session) : session_(session) {
            session_.audience_.open();
        }
        ~Batch() {
            if (session_.audience_.close())
                session_.tellListeners();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MeasurementSession& session_;
    };

    // The Beer-Lambert series read from this measurement's plots: a record with its own
    // commands, which keep its fit and results up to date.
    const BeerLambertWork& beerLambert() const { return beerLambert_; }
    BeerLambertWork& beerLambert() { return beerLambert_; }

    // The records are read here and changed only by the commands below and by extraction.
    const TSpectrum& spectrum(Side side) const { return sides_[IndexOf(side)].spectrum; }
    const RatioResults& ratio() const { return ratio_; }
    // Which of the ratio's points the photographs can measure and what bounds the others:
    // computed with the ratio, whatever the trust checks, since peaks and readings need it.
    const MeasurableRange& measurableRange() const { return measurable_; }

    // --- a side's two-point calibration ---
    // The band's blue and red end points, in photograph pixels.
    void setEnds(Side side, int32_t blueX, int32_t blueY, int32_t redX, int32_t redY);
    void setBlueEnd(Side side, int32_t x, int32_t y);
    void setRedEnd(Side side, int32_t x, int32_t y);
    // The wavelengths given to the two ends, in nm (the spectrum's own are the fitted ones
    // while a fit holds).
    void setWavelengths(Side side, double blueNm, double redNm);
    std::pair<double, double> typedWavelengths(Side side) const {
        return {sides_[IndexOf(side)].blueNm, sides_[IndexOf(side)].redNm};
    }
    // The band's width in pixels: one for both sides.
    void setBandWidth(int32_t width);
    int32_t bandWidth() const { return sides_[0].spectrum.SpectrumWidth; }

    // --- a side's photograph ---
    // Decodes the file into new memory; only a success replaces the side's photograph (and then
    // frees the old one), so a failure leaves the side exactly as it was. NotJpeg changes nothing
    // either: see refusePhotograph.
    DecodeResult loadPhotograph(Side side, const std::string& path,
                                const PhotographLoadOptions& options = {});
    // A file that is not a photograph this program reads was chosen: the side has none, though
    // its last pixels stay to be decoded over.
    void refusePhotograph(Side side);
    // Pixels from elsewhere (a test, a picture already in memory): copied into the side's own.
    void setPicture(Side side, const PictureView& picture);
    // The side has no photograph: its next extraction leaves it without a spectrum.
    void clearPicture(Side side);
    // The side keeps its photograph's spectrum but gives up its pixels; a later extraction
    // leaves its spectrum as it is.
    void releasePixels(Side side);
    bool loaded(Side side) const { return sides_[IndexOf(side)].loaded; }
    PictureView picture(Side side) const { return sides_[IndexOf(side)].pixels.view(); }
    const std::optional<PhotographIdentity>& photograph(Side side) const {
        return sides_[IndexOf(side)].identity;
    }
    // Whether the side's photograph file ended before its picture did, and the first row that
    // got nothing from it (DecodeResult); false for pixels given directly.
    bool photographCutOff(Side side) const { return sides_[IndexOf(side)].cutOff; }
    std::optional<int> firstMissingRow(Side side) const {
        return sides_[IndexOf(side)].firstMissingRow;
    }
    // The file ended below the band's part, which arrived whole (a band-only decode).
    bool cutBelowBand(Side side) const { return sides_[IndexOf(side)].cutBelowBand; }
    // The rows of the side's photograph, kept when its pixels are released.
    int photographHeight(Side side) const { return sides_[IndexOf(side)].height; }
    // How many photographs the side has been given: tells a new photograph from the last.
    std::uint64_t photographNumber(Side side) const { return sides_[IndexOf(side)].loads; }
    // Bytes of picture memory the side holds.
    std::size_t pictureMemory(Side side) const;

    // The side's spectrum from its photograph; a side without one has no spectrum.
    // Extraction takes the wavelengths given to the two ends, or the fit's while it holds.
    void extract(Side side, MessageSink& messages);
    // The ratio of the two spectra, or none unless both sides have a photograph.
    void computeRatio(MessageSink& messages);

    // Make Plot: extracts every side with a photograph (whatever is plotted, so the export
    // always has this plot's numbers), computes the ratio, and describes the plot. Its notes
    // end with the cautions (cautions.h), with or without the trust checks.
    // A calibration fit that no longer holds (its ends or wavelengths were changed) is
    // dropped first, with a note saying so at the head of the notes.
    PlotDescription makePlot(Trace trace, Abscissa abscissa);
    PlotDescription makePlot() { return makePlot(trace_, abscissa_); }
    // What the next Make Plot draws: the plan of the trace and abscissa set now.
    TracePlan plan() const { return PlanTrace(trace_, abscissa_); }
    // Whether the plan needs the side's photograph and the side has none.
    bool lacks(const TracePlan& plan, Side side) const { return plan.uses(side) && !loaded(side); }

    // The trace and abscissa the next Make Plot draws.
    void setTrace(Trace trace);
    void setAbscissa(Abscissa abscissa);
    Trace trace() const { return trace_; }
    Abscissa abscissa() const { return abscissa_; }
    // The plan of the latest Make Plot that drew one.
    const std::optional<TracePlan>& plotted() const { return plotted_; }
    // Whether a Make Plot was made and nothing has changed since.
    bool plotIsCurrent() const { return madeRevision_ && *madeRevision_ == revision_; }
    bool plotMade() const { return madeRevision_.has_value(); }
    // The latest Make Plot while it is current; null before the first one and once anything it
    // shows has changed (another measurement is another session, so it has none).
    const MadePlot* madePlot() const { return made_ && plotIsCurrent() ? &*made_ : nullptr; }
    // The current plot's numbers were written to `path`. A plot no longer current keeps no
    // record: its numbers are not the measurement's.
    void recordExport(ExportKind kind, std::string path);
    // Peaks were found on the current plot.
    void recordPeaksUsed();

    // How both sides are extracted from the next extraction on. With background subtracted,
    // the ratio leaves out points where the reference is dark (RatioOptions).
    void setExtractionOptions(const ExtractionOptions& options);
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

    // --- a calibration from reference lines ---
    // Puts the fit on the side with the end points it was made for, and gives the ends the
    // fitted wavelengths as the fields show them (to 0.1 nm). Refused, with the reason, when
    // the fit does not rise steadily over its run or the side's photograph is of another size. A
    // spectrum already extracted takes the fit's wavelengths at once.
    std::string applyCalibration(Side side, const SideCalibration& calibration);
    // Back to the straight line between the typed wavelengths, from the next extraction on.
    void clearCalibration(Side side);
    const std::optional<SideCalibration>& calibration(Side side) const {
        return sides_[IndexOf(side)].calibration;
    }
    std::optional<DispersionFit> fittedCalibration(Side side) const;
    // The one rule for when a fit holds: the side's end points and wavelengths are still the
    // ones it was applied with, and it fits the side's run of points.
    bool isFitted(Side side) const;
    // Drops every fit that no longer holds; a note for each, for the plot.
    std::vector<std::string> dropChangedCalibrations();
    // The side's band totals for finding its lines, extracted apart from the plotted numbers.
    BandTotals bandTotals(Side side) const;
    // For each side the plan uses that is loaded and fitted, e.g. "Sample: fitted, degree 2,
    // 5 lines, RMS 0.21 nm". Make Plot gives these whether or not the other notes are on.
    std::vector<std::string> fitNotesFor(const TracePlan& plan) const;

    // Whether Make Plot describes the notes and shaded ranges below. Off at the start, so that
    // a plain Make Plot describes what it always did; turning an extraction option on turns
    // them on too, as the user must see what the option did.
    void setTrustChecks(bool on);
    bool trustChecks() const {
        return trustChecks_ || options_.linearise || options_.subtractBackground;
    }
    bool trustChecksAsSet() const { return trustChecks_; } // without the options' own

    // The separator of the numbers in the notes ('.' unless set).
    void setNoteDecimalSeparator(char separator) { noteSeparator_ = separator; }
    // What the user should know about a plot by `plan` from the latest extraction and ratio:
    // fitNotesFor(plan), the options in use, then for each side the plan uses its
    // over-exposed and too-dark ranges, the background's notes, a photograph stored turned and a
    // band too short for fine detail (when drawn against wavelength), then (a ratio) the
    // ratio's notes, the range beyond what the photographs can measure and how their camera
    // settings differ.
    std::vector<std::string> notesFor(const TracePlan& plan) const;
    // The over-exposed and too-dark runs of the sides the plan uses, and for a ratio the runs
    // beyond what the photographs can measure, in its X units.
    std::vector<ShadedRange> shadedRangesFor(const TracePlan& plan) const;
    // What the export's intensity and ratio headings get for the options in use: " [lin]",
    // " [bg]", " [lin bg]", or nothing.
    std::string headingSuffix() const;
    // Everything the export's headings say: the suffix above, and which sides' wavelengths
    // come from a fit (" [fit]").
    ExportHeadingMarks exportHeadings() const;

private:
    struct SideState {
        explicit SideState(int capacity)
            : spectrum(capacity), blueNm(spectrum.BlueWavelength), redNm(spectrum.RedWavelength) {}
        bool loaded = false;
        DecodedPicture pixels;
        std::uint64_t loads = 0;
        std::optional<PhotographIdentity> identity;
        bool cutOff = false;
        std::optional<int> firstMissingRow;
        bool cutBelowBand = false;
        int height = 0;
        TSpectrum spectrum;
        // The wavelengths given to the ends; the spectrum's own become the fitted ones.
        double blueNm, redNm;
        ExtractionDetails details;
        PhotographSettings settings;
        std::optional<SideCalibration> calibration;
        double fittedBlueNm = 0, fittedRedNm = 0; // the wavelengths it was applied with
    };

    static bool FitApplies(const SideState& s);
    static void applyFittedCalibration(SideState& s);
    SideState& changed(Side side) {
        ++revision_;
        return sides_[IndexOf(side)];
    }

    PlotDescription describePlot(const TracePlan& plan); // Make Plot but the cautions
    // The notes of notesFor with their keys.
    void collectNotes(const TracePlan& plan, std::vector<std::string>& notes,
                      std::vector<NoteKey>& keys) const;
    PlotContent describeContent(const TracePlan& plan) const;
    void tellListeners();

    EditionSettings edition_;
    std::array<SideState, 2> sides_;
    BeerLambertWork beerLambert_;
    RatioResults ratio_;
    MeasurableRange measurable_;
    ExtractionOptions options_;
    std::vector<std::string> ratioNotes_;
    char noteSeparator_ = '.';
    bool trustChecks_ = false;
    Trace trace_ = Trace::SampleIntensity;
    Abscissa abscissa_ = Abscissa::Pixel;
    std::optional<TracePlan> plotted_;
    std::optional<std::uint64_t> madeRevision_; // none before the first Make Plot
    std::optional<MadePlot> made_;              // of the Make Plot at madeRevision_
    std::uint64_t revision_ = 0;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t seriesSavedRevision_ = 0;
    std::string fileName_;
    std::uint64_t plotsMade_ = 0;
    SessionAudience audience_; // kept by the object when another measurement is assigned
};

} // namespace prismara
