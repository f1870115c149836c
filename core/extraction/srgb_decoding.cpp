// SPDX-License-Identifier: GPL-3.0-or-later
#include "srgb_decoding.h"

#include <cmath>

namespace prismara {

namespace {

double Decode(int value) {
    const double u = value / 255.0;
    const double linear = u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
    return 255.0 * linear;
}

} // namespace

const std::array<double, 256>& SrgbDecodingTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v] = Decode(v);
        t[255] = 255.0; // full scale exactly, whatever pow rounds to
        return t;
    }();
    return table;
}

double SrgbToLinear(std::uint8_t value) {
    return SrgbDecodingTable()[value];
}

} // namespace prismara
