// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace prismara {

// A band's colour channels as photographed, point by point beside its totals: the camera's
// own witness of which line is which (colour_witness.h).
struct BandColours {
    std::vector<double> red, green, blue; // sums across the band, as stored (not linearised)
    std::vector<bool> clipped;            // a summed pixel had a channel at 250 or more
    std::size_t size() const { return red.size(); }
    bool complete(std::size_t points) const {
        return red.size() == points && green.size() == points && blue.size() == points &&
               clipped.size() == points;
    }
};

} // namespace prismara
