// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_layout.h"

#include <QHash>

namespace prismara::ui {

namespace {

using Table = QHash<QString, QRect>;

// Each file list has room for eight names of the program's font (13 pixels a row), taken from
// the folder list above it, which keeps two folders.
const Table& CurrentLayout() {
    static const Table table{
        {"sampleScroll", {0, 0, 500, 300}},
        {"referenceScroll", {690, 0, 500, 300}},
        {"sampleDrives", {526, -1, 145, 19}},
        {"sampleFolders", {526, 19, 145, 39}},
        {"sampleFiles", {526, 58, 145, 106}},
        {"referenceDrives", {526, 182, 145, 19}},
        {"referenceFolders", {526, 202, 145, 39}},
        {"referenceFiles", {526, 241, 145, 106}},
        {"sampleTitle", {509, 24, 11, 128}},
        {"referenceTitle", {673, 182, 11, 176}},
        {"dividerBar", {515, 170, 162, 13}},
        {"sampleBar", {515, 170, 7, 195}},
        {"referenceBar", {677, 4, 4, 195}},
        {"sampleHeading", {935, 307, 172, 16}},
        {"sampleBlueNmCaption", {877, 355, 106, 13}},
        {"sampleBlueXCaption", {998, 355, 44, 13}},
        {"sampleBlueYCaption", {1086, 355, 44, 13}},
        {"sampleBlueNm", {872, 329, 120, 21}},
        {"sampleBlueX", {998, 329, 82, 21}},
        {"sampleBlueY", {1086, 329, 82, 21}},
        {"sampleRedNmCaption", {877, 402, 105, 13}},
        {"sampleRedXCaption", {999, 402, 44, 13}},
        {"sampleRedYCaption", {1086, 402, 44, 13}},
        {"sampleRedNm", {872, 375, 121, 21}},
        {"sampleRedX", {999, 375, 81, 21}},
        {"sampleRedY", {1086, 375, 82, 21}},
        {"bandWidthHeading", {969, 435, 138, 16}},
        {"bandWidthEdit", {969, 457, 33, 21}},
        {"bandWidthArrows", {1002, 457, 15, 21}},
        {"referenceHeading", {935, 486, 187, 16}},
        {"referenceBlueNmCaption", {877, 535, 106, 13}},
        {"referenceBlueXCaption", {998, 535, 44, 13}},
        {"referenceBlueYCaption", {1086, 535, 44, 13}},
        {"referenceBlueNm", {871, 508, 121, 21}},
        {"referenceBlueX", {998, 508, 82, 21}},
        {"referenceBlueY", {1086, 508, 82, 21}},
        {"referenceRedNmCaption", {877, 581, 105, 13}},
        {"referenceRedXCaption", {998, 581, 44, 13}},
        {"referenceRedYCaption", {1086, 581, 44, 13}},
        {"referenceRedNm", {871, 554, 121, 21}},
        {"referenceRedX", {998, 554, 82, 21}},
        {"referenceRedY", {1086, 554, 82, 21}},
        {"traceGroup", {8, 306, 153, 132}},
        {"abscissaGroup", {8, 444, 153, 65}},
        {"makePlotButton", {38, 515, 75, 42}},
        {"exportButton", {38, 577, 99, 42}},
        {"plot", {184, 364, 673, 313}},
    };
    return table;
}

const Table& ClassicDifferences() {
    static const Table table{
        {"sampleScroll", {0, 0, 420, 400}},
        {"referenceScroll", {595, 0, 420, 400}},
        {"sampleDrives", {436, -1, 145, 19}},
        {"sampleFolders", {436, 19, 145, 55}},
        {"sampleFiles", {436, 74, 145, 106}},
        {"referenceDrives", {436, 215, 145, 19}},
        {"referenceFolders", {436, 235, 145, 53}},
        {"referenceFiles", {436, 288, 145, 106}},
        {"sampleTitle", {422, 40, 11, 128}},
        {"referenceTitle", {585, 216, 11, 176}},
        {"dividerBar", {425, 186, 162, 13}},
        {"sampleBar", {425, 198, 7, 195}},
        {"referenceBar", {585, 4, 7, 195}},
        {"sampleHeading", {775, 410, 172, 16}},
        {"referenceHeading", {775, 589, 187, 16}},
        {"bandWidthHeading", {809, 538, 138, 16}},
        {"sampleBlueNmCaption", {717, 458, 106, 13}},
        {"sampleBlueXCaption", {838, 458, 44, 13}},
        {"sampleBlueYCaption", {926, 458, 44, 13}},
        {"sampleRedNmCaption", {717, 505, 105, 13}},
        {"sampleRedXCaption", {839, 505, 44, 13}},
        {"sampleRedYCaption", {926, 505, 44, 13}},
        {"referenceBlueNmCaption", {717, 638, 106, 13}},
        {"referenceBlueXCaption", {838, 638, 44, 13}},
        {"referenceBlueYCaption", {926, 638, 44, 13}},
        {"referenceRedNmCaption", {717, 684, 105, 13}},
        {"referenceRedXCaption", {838, 684, 44, 13}},
        {"referenceRedYCaption", {926, 684, 44, 13}},
        {"sampleBlueNm", {712, 432, 120, 21}},
        {"sampleBlueX", {838, 432, 82, 21}},
        {"sampleBlueY", {926, 432, 82, 21}},
        {"sampleRedNm", {712, 478, 121, 21}},
        {"sampleRedX", {839, 478, 81, 21}},
        {"sampleRedY", {926, 478, 82, 21}},
        {"bandWidthEdit", {809, 560, 33, 21}},
        {"bandWidthArrows", {842, 560, 15, 21}},
        {"referenceBlueNm", {711, 611, 121, 21}},
        {"referenceBlueX", {838, 611, 82, 21}},
        {"referenceBlueY", {926, 611, 82, 21}},
        {"referenceRedNm", {711, 657, 121, 21}},
        {"referenceRedX", {838, 657, 82, 21}},
        {"referenceRedY", {926, 657, 82, 21}},
        {"traceGroup", {0, 400, 153, 132}},
        {"abscissaGroup", {0, 538, 153, 65}},
        {"makePlotButton", {30, 609, 75, 42}},
        {"exportButton", {30, 671, 75, 42}},
        {"plot", {159, 400, 546, 313}},
    };
    return table;
}

} // namespace

QRect ControlGeometry(const QString& controlName, bool classic) {
    if (classic) {
        const auto it = ClassicDifferences().constFind(controlName);
        if (it != ClassicDifferences().constEnd())
            return *it;
    }
    return CurrentLayout().value(controlName);
}

QSize ClientSize(bool classic) {
    return classic ? QSize(1016, 722) : QSize(1192, 684);
}

} // namespace prismara::ui
