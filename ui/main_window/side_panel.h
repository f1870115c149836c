// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window_controls.h"

#include "measurement_session.h"

#include <QString>

#include <array>
#include <functional>

class QLabel;
class QWidget;

namespace prismara::ui {

// One side of the main window, sample or reference: its file browser, its picture pane and its
// fields, made in their designed places on the client area, and what of the session they show.
// Its widgets are found by role in the window's controls, where it puts them.
class SidePanel {
public:
    // Names a widget and puts it where the edition's layout has it.
    using Place = std::function<void(QWidget*, const char*)>;
    // A caption label, named and placed; a heading is drawn larger.
    using Caption = std::function<QLabel*(const char* text, const char* name, bool heading)>;

    SidePanel(Side side, MainWindowControls& ui, QWidget* area, Place place);

    Side side() const { return side_; }
    const SideFields& fields() const { return ui_.fieldsOf(side_); }
    PicturePane* pane() const { return sample() ? ui_.sampleScroll : ui_.referenceScroll; }
    PictureControl* picture() const { return sample() ? ui_.samplePicture : ui_.referencePicture; }
    FileListBox* files() const { return sample() ? ui_.sampleFiles : ui_.referenceFiles; }

    // Its parts, made in the window's designed order, which is the order they stack in.
    void buildPicture(); // the pane and the picture control in it
    void buildBrowser(); // drives, folders and files, each listing the next
    void buildTitle(QLabel* title);
    void buildHeading(const Caption& caption);
    void buildCaptions(const Caption& caption);
    void buildFields(); // empty until they show the session (showFields)

    // The side's wavelengths, written with `separator`, and its ends as the session has them:
    // blue nm, x, y, red nm, x, y.
    static std::array<QString, 6> sessionTexts(const MeasurementSession& session, Side side,
                                               char separator);
    // Each field the session's value, but for one holding text typed and not yet taken.
    void showFields(const MeasurementSession& session, char separator) const;

private:
    bool sample() const { return side_ == Side::Sample; }

    Side side_;
    MainWindowControls& ui_;
    QWidget* area_;
    Place place_;
};

} // namespace prismara::ui
