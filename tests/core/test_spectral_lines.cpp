// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectral_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace prismara {
namespace {

TEST(SpectralLines, EverySetIsVisibleSortedAndItsBlendsAreClose) {
    ASSERT_EQ(LineSets().size(), 8u);
    for (const LineSet& set : LineSets()) {
        SCOPED_TRACE(std::string(set.key));
        EXPECT_EQ(FindLineSet(set.key), &set);
        // A set calibrates from three lines or more, or only checks a calibration.
        ASSERT_GE(set.lines.size(), set.checkOnly ? 1u : 3u);
        std::map<int, std::pair<double, double>> blendSpan;
        for (std::size_t k = 0; k < set.lines.size(); ++k) {
            const SpectralLine& line = set.lines[k];
            EXPECT_GE(line.wavelength, 380.0);
            EXPECT_LE(line.wavelength, 780.0); // the O2 A band, where a camera may still see
            EXPECT_GT(line.uncertainty, 0.0);
            EXPECT_GT(line.strength, 0.0);
            EXPECT_LE(line.strength, 1.0);
            if (k > 0) {
                EXPECT_LT(set.lines[k - 1].wavelength, line.wavelength);
            }
            if (line.blend != 0) {
                auto [it, isNew] = blendSpan.emplace(line.blend, std::pair{line.wavelength, 0.0});
                it->second.second = line.wavelength;
            }
        }
        for (const auto& [blend, span] : blendSpan)
            EXPECT_LT(span.second - span.first, 5.0) << "blend " << blend;
    }
    EXPECT_EQ(FindLineSet("sun")->kind, LineKind::Absorption);
    EXPECT_EQ(FindLineSet("mercury")->kind, LineKind::Emission);
    EXPECT_EQ(FindLineSet("krypton"), nullptr);
    EXPECT_TRUE(FindLineSet("laser")->checkOnly);
    EXPECT_FALSE(FindLineSet("mercury")->checkOnly);
}

TEST(SpectralLines, PhosphorBandsCarryAtLeastHalfANanometre) {
    for (const SpectralLine& line : FindLineSet("fluorescent")->lines) {
        if (line.name == "Hg")
            EXPECT_EQ(line.uncertainty, 0.001) << line.wavelength;
        else
            EXPECT_GE(line.uncertainty, 0.5) << line.wavelength;
    }
}

} // namespace
} // namespace prismara
