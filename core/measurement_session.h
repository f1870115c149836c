// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"
#include "message_sink.h"
#include "picture_view.h"
#include "plot_description.h"
#include "plot_rules.h"
#include "spectrum.h"
#include "transmittance.h"

#include <array>

namespace prismara {

// One measurement: the sample and reference sides, each with its photograph (a view of pixels
// its owner keeps), its calibration and its spectrum, and the ratio of the two. The window and
// prismara-cli both drive it; Make Plot is a function of it.
class MeasurementSession {
public:
    explicit MeasurementSession(const EditionSettings& edition);

    const EditionSettings& edition() const { return edition_; }

    TSpectrum& spectrum(Side side) { return sides_[IndexOf(side)].spectrum; }
    const TSpectrum& spectrum(Side side) const { return sides_[IndexOf(side)].spectrum; }
    RatioResults& ratio() { return ratio_; }
    const RatioResults& ratio() const { return ratio_; }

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
    // always has this plot's numbers), computes the ratio, and describes the plot.
    PlotDescription makePlot(Trace trace, Abscissa abscissa);

private:
    struct SideState {
        explicit SideState(int capacity) : spectrum(capacity) {}
        bool loaded = false;
        PictureView picture;
        TSpectrum spectrum;
    };

    PlotContent describeContent(Trace trace, Abscissa abscissa) const;

    EditionSettings edition_;
    std::array<SideState, 2> sides_;
    RatioResults ratio_;
};

} // namespace prismara
