// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_measurement.h"

#include <filesystem>
#include <system_error>

namespace prismara {

// Copies a session into the Measurement that a file stores, and puts such a Measurement back into
// a session through the session's own setters. Photograph paths are converted against the
// measurement file's location in both directions, while size and SHA-256 tie each path to exact
// bytes. Restoring depends on its order: band width and band ends first, then the photographs,
// then options, typed wavelengths and fits, and the saved mark last. A refusal returns at once and
// undoes nothing, so the session is then partly filled and must be dropped.
Measurement MeasurementOfSession(const MeasurementSession& session,
                                 const std::string& measurementPath) {
    Measurement m;
    for (Side side : kBothSides) {
        MeasurementSide& out = m.side(side);
        const TSpectrum& s = session.spectrum(side);
        // The photograph is recorded for a loaded side alone, but the band ends, wavelengths and
        // fit below are copied either way, so a side without a photograph keeps what was set for
        // it.
        if (session.loaded(side))
            if (const auto& photo = session.photograph(side))
                out.photograph =
                    MeasurementPhotograph{PhotographPathForFile(measurementPath, photo->path),
                                          photo->size, photo->sha256};
        out.blueX = s.BlueX;
        out.blueY = s.BlueY;
        out.redX = s.RedX;
        out.redY = s.RedY;
        std::tie(out.blueNm, out.redNm) = session.typedWavelengths(side);
        out.fit = session.calibration(side);
    }
    m.bandWidth = session.bandWidth();
    m.linearise = session.extractionOptions().linearise;
    m.subtractBackground = session.extractionOptions().subtractBackground;
    m.trustChecks = session.trustChecksAsSet();
    m.trace = session.trace();
    m.abscissa = session.abscissa();
    m.series = session.beerLambert().series();
    return m;
}

// An entry stays empty exactly where the measurement has no photograph. RestoreMeasurement counts
// on this when it dereferences an entry after finding a photograph on that side.
MeasurementPhotographPaths PhotographPathsOf(const Measurement& measurement,
                                             const std::string& measurementPath) {
    MeasurementPhotographPaths paths;
    for (Side side : kBothSides)
        if (const auto& photo = measurement.side(side).photograph)
            paths.paths[size_t(IndexOf(side))] =
                PhotographPathFromFile(measurementPath, photo->path);
    return paths;
}

MeasurementRestore RestoreMeasurement(MeasurementSession& session, const Measurement& measurement,
                                      const std::string& measurementPath,
                                      const std::array<std::optional<std::string>, 2>& relocated,
                                      bool bandOnly) {
    MeasurementRestore restore;
    const MeasurementPhotographPaths paths = PhotographPathsOf(measurement, measurementPath);
    // Returns a copy of `restore` as it stands, so `restore.missing` has to be set before this is
    // called, not after.
    const auto refuse = [&](const std::string& why) {
        restore.error = "Could not open the measurement \"" + measurementPath + "\": " + why;
        return restore;
    };
    // The band before the photographs, so that a band-only load knows what to decode.
    session.setBandWidth(measurement.bandWidth);
    for (Side side : kBothSides) {
        const MeasurementSide& m = measurement.side(side);
        session.setEnds(side, m.blueX, m.blueY, m.redX, m.redY);
    }
    for (Side side : kBothSides) {
        const auto& photo = measurement.side(side).photograph;
        if (!photo)
            continue;
        const size_t i = size_t(IndexOf(side));
        // A relocated path wins over the one derived from the file. The second dereference holds
        // because this side has a photograph.
        const std::string path = relocated[i] ? *relocated[i] : *paths.paths[i];
        std::error_code error;
        // The overload with an error code does not throw. A status that could not be determined
        // counts as not existing below.
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) {
            restore.missing = side;
            return refuse(std::string("its ") + SideName(side) + " photograph \"" + path +
                          "\" is not there.");
        }
        // A pipe or a device would never end, or never be a photograph.
        if (!std::filesystem::is_regular_file(status))
            return refuse(std::string("its ") + SideName(side) + " photograph \"" + path +
                          "\" is not a regular file.");
        const DecodeResult decoded = session.loadPhotograph(side, path, {.bandOnly = bandOnly});
        if (decoded.status != DecodeStatus::Ok)
            return refuse(std::string("its ") + SideName(side) + " photograph \"" + path +
                          "\" could not be read: " + decoded.message);
        const auto& identity = session.photograph(side);
        // A file that exists but has other bytes also sets `missing`, as an absent one does; the
        // error text tells the two apart.
        if (!identity || identity->size != photo->size || identity->sha256 != photo->sha256) {
            restore.missing = side;
            return refuse(std::string("its ") + SideName(side) + " photograph \"" + path +
                          "\" is not the one it was made with (its bytes have changed).");
        }
    }
    session.setExtractionOptions(
        {.linearise = measurement.linearise, .subtractBackground = measurement.subtractBackground});
    session.setTrustChecks(measurement.trustChecks);
    for (Side side : kBothSides) {
        const MeasurementSide& m = measurement.side(side);
        session.setWavelengths(side, m.blueNm, m.redNm);
        if (m.fit) {
            // An empty string means the fit was accepted; anything else is the reason, which ends
            // the restore.
            const std::string problem = session.applyCalibration(side, *m.fit);
            if (!problem.empty())
                return refuse(std::string("the ") + SideName(side) + " side's fit: " + problem);
            // The wavelengths as saved: a fit the user had since given other ones stays
            // dropped at the next Make Plot, as it would have been.
            session.setWavelengths(side, m.blueNm, m.redNm);
        }
    }
    session.setTrace(measurement.trace);
    session.setAbscissa(measurement.abscissa);
    session.beerLambert().replaceSeries(measurement.series);
    // Comes after all the setters, so that the values just restored become the saved state.
    session.markSaved();
    return restore;
}

} // namespace prismara
