// SPDX-License-Identifier: GPL-3.0-or-later
// One side of the window: its file browser, picture pane and fields.
#include "side_panel.h"

#include "number_format.h"

#include <QLabel>

namespace prismara::ui {

SidePanel::SidePanel(Side side, MainWindowControls& ui, QWidget* area, Place place)
    : side_(side), ui_(ui), area_(area), place_(std::move(place)) {}

void SidePanel::buildPicture() {
    auto* picture = new PictureControl();
    picture->setObjectName(sample() ? QStringLiteral("samplePicture")
                                    : QStringLiteral("referencePicture"));
    picture->resize(105, 105);
    auto* box = new PicturePane(picture, area_);
    // A click still takes the focus, so that a field typed in is checked before the click
    // picks a point, and then the arrows scroll; Tab passes by, as the pane shows no focus.
    box->setFocusPolicy(Qt::ClickFocus);
    place_(box, sample() ? "sampleScroll" : "referenceScroll");
    (sample() ? ui_.sampleScroll : ui_.referenceScroll) = box;
    (sample() ? ui_.samplePicture : ui_.referencePicture) = picture;
}

void SidePanel::buildBrowser() {
    auto* drives = new DriveComboBox(area_);
    auto* folders = new DirectoryListBox(area_);
    auto* files = new FileListBox(area_);
    place_(drives, sample() ? "sampleDrives" : "referenceDrives");
    place_(folders, sample() ? "sampleFolders" : "referenceFolders");
    place_(files, sample() ? "sampleFiles" : "referenceFiles");
    drives->setDirectoryList(folders);
    folders->setFileList(files);
    (sample() ? ui_.sampleDrives : ui_.referenceDrives) = drives;
    (sample() ? ui_.sampleFolders : ui_.referenceFolders) = folders;
    (sample() ? ui_.sampleFiles : ui_.referenceFiles) = files;
}

void SidePanel::buildTitle(QLabel* title) {
    place_(title, sample() ? "sampleTitle" : "referenceTitle");
    (sample() ? ui_.sampleTitle : ui_.referenceTitle) = title;
}

void SidePanel::buildHeading(const Caption& caption) {
    if (sample())
        ui_.sampleHeading = caption("Sample Spectrum Parameters", "sampleHeading", true);
    else
        ui_.referenceHeading = caption("Reference Spectrum Parameters", "referenceHeading", true);
}

void SidePanel::buildCaptions(const Caption& caption) {
    // Under the fields, in the order each side's layout reads them.
    static const char* const kCaptions[2][6][2] = {
        {{"Blue Wavelength (nm)", "sampleBlueNmCaption"},
         {"Red Wavelength (nm)", "sampleRedNmCaption"},
         {"x (pixels)", "sampleBlueXCaption"},
         {"y (pixels)", "sampleBlueYCaption"},
         {"x (pixels)", "sampleRedXCaption"},
         {"y (pixels)", "sampleRedYCaption"}},
        {{"Blue Wavelength (nm)", "referenceBlueNmCaption"},
         {"x (pixels)", "referenceBlueXCaption"},
         {"y (pixels)", "referenceBlueYCaption"},
         {"Red Wavelength (nm)", "referenceRedNmCaption"},
         {"x (pixels)", "referenceRedXCaption"},
         {"y (pixels)", "referenceRedYCaption"}},
    };
    const size_t row = sample() ? 0 : 1;
    for (size_t i = 0; i < 6; ++i)
        ui_.fieldCaptions[row * 6 + i] = caption(kCaptions[row][i][0], kCaptions[row][i][1], false);
}

void SidePanel::buildFields() {
    auto field = [this](const char* name) {
        auto* edit = new CheckedEdit(area_);
        place_(edit, name);
        return edit;
    };
    SideFields& f = sample() ? ui_.sampleFields : ui_.referenceFields;
    f.blueNm = field(sample() ? "sampleBlueNm" : "referenceBlueNm");
    f.blueX = field(sample() ? "sampleBlueX" : "referenceBlueX");
    f.blueY = field(sample() ? "sampleBlueY" : "referenceBlueY");
    f.redNm = field(sample() ? "sampleRedNm" : "referenceRedNm");
    f.redX = field(sample() ? "sampleRedX" : "referenceRedX");
    f.redY = field(sample() ? "sampleRedY" : "referenceRedY");
}

std::array<QString, 6> SidePanel::sessionTexts(const MeasurementSession& session, Side side,
                                               char separator) {
    const TSpectrum& s = session.spectrum(side);
    const auto [blueNm, redNm] = session.typedWavelengths(side);
    const auto integer = [](int32_t value) { return QString::fromStdString(FormatInteger(value)); };
    const auto wavelength = [separator](double value) {
        return QString::fromStdString(FormatWavelength(value, separator));
    };
    return {wavelength(blueNm), integer(s.BlueX), integer(s.BlueY),
            wavelength(redNm),  integer(s.RedX),  integer(s.RedY)};
}

void SidePanel::showFields(const MeasurementSession& session, char separator) const {
    const std::array<QString, 6> texts = sessionTexts(session, side_, separator);
    const SideFields& f = fields();
    CheckedEdit* const edits[6] = {f.blueNm, f.blueX, f.blueY, f.redNm, f.redX, f.redY};
    for (size_t k = 0; k < 6; ++k) {
        // Text typed and not yet taken (or refused) stays until the field is left.
        if (edits[k]->isModified() || edits[k]->text() == texts[k])
            continue;
        edits[k]->setText(texts[k]);
    }
}

} // namespace prismara::ui
