// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prismara {

// The level a band's point reaches when no light of the spectrum reaches it (the camera's
// black level and stray light), and the scatter of one point's total about it: below
// level + a few times the scatter, a point's light cannot be told from none. In the units of
// the spectrum's totals; the level is 0 once the background has been subtracted.
struct LightFloor {
    double level = 0;
    double scatter = 0;
    bool known = false; // false when nothing of the photograph could be measured
};

} // namespace prismara
