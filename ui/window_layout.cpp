// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_layout.h"

#include <QHash>

namespace prismara::ui {

namespace {

using Table = QHash<QString, QRect>;

// Holds the fixed places of a window's named controls in two arrangements, with the client size
// that goes with each. ControlGeometry looks in the classic table first when that arrangement is
// asked for, then falls back to the current one, so a control missing from the classic table would
// keep its current place. Each entry gives x, y, width and height within the client area. The
// tables are built on first use and only read afterwards, and callers receive copies of the
// rectangles.
const Table& CurrentLayout() {
    // As a function-local static, the table is built once and stays valid until the program ends,
    // so returning a reference is sound. The hash keeps no order, so the sequence of entries means
    // nothing, and of two entries with the same name the later one would win.
    static const Table table{
        {"ScrollBox1", {0, 0, 500, 300}},          {"ScrollBox2", {690, 0, 500, 300}},
        {"DriveComboBox1", {526, -1, 145, 19}},    {"DirectoryListBox1", {526, 19, 145, 80}},
        {"FileListBox1", {526, 99, 145, 65}},      {"DriveComboBox2", {526, 182, 145, 19}},
        {"DirectoryListBox2", {526, 202, 145, 80}}, {"FileListBox2", {526, 278, 145, 65}},
        {"Label1", {509, 24, 11, 128}},            {"Label2", {673, 182, 11, 176}},
        {"Label3", {515, 170, 162, 13}},           {"Label4", {515, 170, 7, 195}},
        {"Label5", {677, 4, 4, 195}},              {"Label6", {935, 307, 172, 16}},
        {"Label9", {877, 355, 106, 13}},           {"Label11", {998, 355, 44, 13}},
        {"Label12", {1086, 355, 44, 13}},          {"Edit1", {872, 329, 120, 21}},
        {"Edit2", {998, 329, 82, 21}},             {"Edit3", {1086, 329, 82, 21}},
        {"Label10", {877, 402, 105, 13}},          {"Label13", {999, 402, 44, 13}},
        {"Label14", {1086, 402, 44, 13}},          {"Edit4", {872, 375, 121, 21}},
        {"Edit5", {999, 375, 81, 21}},             {"Edit6", {1086, 375, 82, 21}},
        {"Label8", {969, 435, 138, 16}},           {"Edit7", {969, 457, 33, 21}},
        {"UpDown1", {1002, 457, 15, 21}},          {"Label7", {935, 486, 187, 16}},
        {"Label15", {877, 535, 106, 13}},          {"Label16", {998, 535, 44, 13}},
        {"Label17", {1086, 535, 44, 13}},          {"Edit8", {871, 508, 121, 21}},
        {"Edit9", {998, 508, 82, 21}},             {"Edit10", {1086, 508, 82, 21}},
        {"Label18", {877, 581, 105, 13}},          {"Label19", {998, 581, 44, 13}},
        {"Label20", {1086, 581, 44, 13}},          {"Edit11", {871, 554, 121, 21}},
        {"Edit12", {998, 554, 82, 21}},            {"Edit13", {1086, 554, 82, 21}},
        {"RadioGroup1", {8, 306, 153, 132}},       {"RadioGroup2", {8, 444, 153, 65}},
        {"Button1", {38, 515, 75, 42}},            {"Button2", {38, 577, 99, 42}},
        {"iXYPlot1", {184, 364, 673, 313}},
    };
    return table;
}

// Entries are whole rectangles that replace the current ones, not offsets to add. ScrollBox2, for
// example, goes from x 690 and 500 by 300 to x 595 and 420 by 400. At present every name in the
// current table appears here too, so a change to a control's place there does not carry over to
// the classic arrangement.
const Table& ClassicDifferences() {
    static const Table table{
        {"ScrollBox1", {0, 0, 420, 400}},          {"ScrollBox2", {595, 0, 420, 400}},
        {"DriveComboBox1", {436, -1, 145, 19}},    {"DirectoryListBox1", {436, 19, 145, 95}},
        {"FileListBox1", {436, 115, 145, 65}},     {"DriveComboBox2", {436, 215, 145, 19}},
        {"DirectoryListBox2", {436, 235, 145, 95}}, {"FileListBox2", {436, 329, 145, 65}},
        {"Label1", {422, 40, 11, 128}},            {"Label2", {585, 216, 11, 176}},
        {"Label3", {425, 186, 162, 13}},           {"Label4", {425, 198, 7, 195}},
        {"Label5", {585, 4, 7, 195}},              {"Label6", {775, 410, 172, 16}},
        {"Label7", {775, 589, 187, 16}},           {"Label8", {809, 538, 138, 16}},
        {"Label9", {717, 458, 106, 13}},           {"Label11", {838, 458, 44, 13}},
        {"Label12", {926, 458, 44, 13}},           {"Label10", {717, 505, 105, 13}},
        {"Label13", {839, 505, 44, 13}},           {"Label14", {926, 505, 44, 13}},
        {"Label15", {717, 638, 106, 13}},          {"Label16", {838, 638, 44, 13}},
        {"Label17", {926, 638, 44, 13}},           {"Label18", {717, 684, 105, 13}},
        {"Label19", {838, 684, 44, 13}},           {"Label20", {926, 684, 44, 13}},
        {"Edit1", {712, 432, 120, 21}},            {"Edit2", {838, 432, 82, 21}},
        {"Edit3", {926, 432, 82, 21}},             {"Edit4", {712, 478, 121, 21}},
        {"Edit5", {839, 478, 81, 21}},             {"Edit6", {926, 478, 82, 21}},
        {"Edit7", {809, 560, 33, 21}},             {"UpDown1", {842, 560, 15, 21}},
        {"Edit8", {711, 611, 121, 21}},            {"Edit9", {838, 611, 82, 21}},
        {"Edit10", {926, 611, 82, 21}},            {"Edit11", {711, 657, 121, 21}},
        {"Edit12", {838, 657, 82, 21}},            {"Edit13", {926, 657, 82, 21}},
        {"RadioGroup1", {0, 400, 153, 132}},       {"RadioGroup2", {0, 538, 153, 65}},
        {"Button1", {30, 609, 75, 42}},            {"Button2", {30, 671, 75, 42}},
        {"iXYPlot1", {159, 400, 546, 313}},
    };
    return table;
}

} // namespace

QRect ControlGeometry(const QString& controlName, bool classic) {
    if (classic) {
        // The iterator may be compared with constEnd() from a second call because both calls
        // return the same table.
        const auto it = ClassicDifferences().constFind(controlName);
        if (it != ClassicDifferences().constEnd())
            return *it;
    }
    // Names must match exactly, letter case included. An unknown name gives a default QRect, which
    // is null with zero width and height, rather than an error.
    return CurrentLayout().value(controlName);
}

// These sizes have to hold the tables' outermost edges. In the current layout ScrollBox2 ends at
// 690 + 500 = 1190 of 1192 and the plot at 364 + 313 = 677 of 684; in the classic one they end at
// 595 + 420 = 1015 of 1016 and 400 + 313 = 713 of 722. Moving a control outward may need a larger
// size here.
QSize ClientSize(bool classic) { return classic ? QSize(1016, 722) : QSize(1192, 684); }

} // namespace prismara::ui
