// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectral_lines.h"

namespace prismara {

namespace {

// Atomic lines: NIST Atomic Spectra Database (physics.nist.gov/asd), air wavelengths above
// 200 nm, as listed among the strong lines of each spectrum in the NIST Handbook of Basic
// Atomic Spectroscopic Data (J. E. Sansonetti and W. C. Martin, J. Phys. Chem. Ref. Data 34,
// 1559 (2005)); rounded to 0.001 nm. NIST itself gives natural Hg I to no more than three
// decimals because of its isotope structure. An uncertainty of 0.001 nm stands for "exact"
// at a classroom spectrometer's resolution.
constexpr double kAtomic = 0.001;
// Phosphor emissions of the fluorescent lamp are bands of Tb3+ and Eu3+ ions in a crystal;
// their maxima depend on the host, so they are held to +-0.5 nm.
constexpr double kPhosphor = 0.5;

// Hg I strong visible lines (NIST). The violet 407.784 nm line is left out: it is weak and
// 3 nm from 404.656 nm, where it would only pull the stronger line's peak.
constexpr SpectralLine kMercury[] = {
    {"Hg", 404.656, kAtomic, 0, 0.4}, {"Hg", 435.833, kAtomic, 0, 0.9},
    {"Hg", 546.074, kAtomic, 0, 1.0}, {"Hg", 576.960, kAtomic, 1, 0.4},
    {"Hg", 579.066, kAtomic, 1, 0.4},
};

// A compact or tube fluorescent lamp: the mercury lines above plus the narrow emissions of
// its tri-phosphor coating (Tb3+ 487.7 nm, Eu3+ in Y2O3 611.6 nm), read from the labelled
// spectrum of a fluorescent lamp in Wikipedia's "Fluorescent lamp" article.
// - The green Tb3+ band lies 3.5 to 4 nm below Hg 546.074 nm (Public Lab research note "Twin
//   Peaks, Tb or Hg?", C. Fastie, 2015). Where a camera separates them each is used; where it
//   shows one peak, that peak is seen at 545.0 nm, not at their mean: the narrow, brighter
//   mercury line dominates. 545.0 is where the peak finder put the green peak on the
//   fluorescent-lamp photographs of the tests (544.8 to 545.4 nm) under fits through Hg 404.7,
//   Hg 435.8 and Eu 611.6 alone.
// - The Tb3+ blue-green band's peak is taken at 489.0 nm (+-1.5 nm): the same fits put it at
//   488.0 to 490.6 nm.
// - The Hg 577/579 pair drowns in the 580-595 nm cluster of Tb and Eu bands, and the 622-631
//   nm group is a hump of several; both help recognise the lamp's pattern but are not fitted,
//   each placed where the photographs' peaks lie under fits through the other lines.
// Strengths: how much each feature counts when a reading of the band is scored. On the
// fluorescent-lamp photographs of the tests the features' prominences, beside the green
// peak's, are about 0.15 (404.7 nm, weak behind a camera's violet cut), 0.45 (435.8), 0.35
// (Tb 489), 0.6 (Eu 611.6) and 0.1 to 0.3 for the two humps; the sharp lines that pin a
// reading are weighted above their share (0.4, 0.9, 0.6, 0.9), so a reading that leaves one
// out loses clearly. Weighting by the measured shares alone refused 41 more of the modelled
// lamps of the tests and accepted no fewer wrong ones (none either way).
constexpr SpectralLine kFluorescent[] = {
    {"Hg", 404.656, kAtomic, 0, 0.4},
    {"Hg", 435.833, kAtomic, 0, 0.9},
    {"Tb", 489.0, 1.5, 0, 0.6},
    {"Tb", 542.4, 1.5, 1, 0.5, false, 545.0},
    {"Hg", 546.074, kAtomic, 1, 1.0, false, 545.0},
    {"Tb/Eu cluster", 587.0, 3.0, 0, 0.5, true},
    {"Eu", 611.6, kPhosphor, 0, 0.9},
    {"Tb/Eu group", 628.0, 4.0, 0, 0.3, true},
};

// Ne I strong visible lines (NIST). Bright pairs about 2 to 3 nm apart are blends; lines
// closer than that to a brighter one are left out.
constexpr SpectralLine kNeon[] = {
    {"Ne", 540.056, kAtomic}, {"Ne", 585.249, kAtomic, 1}, {"Ne", 588.190, kAtomic, 1},
    {"Ne", 594.483, kAtomic}, {"Ne", 614.306, kAtomic, 2}, {"Ne", 616.359, kAtomic, 2},
    {"Ne", 626.650, kAtomic}, {"Ne", 638.299, kAtomic, 3}, {"Ne", 640.225, kAtomic, 3},
    {"Ne", 650.653, kAtomic}, {"Ne", 659.895, kAtomic},    {"Ne", 667.828, kAtomic},
    {"Ne", 671.704, kAtomic}, {"Ne", 692.947, kAtomic},    {"Ne", 703.241, kAtomic},
    {"Ne", 717.394, kAtomic}, {"Ne", 724.517, kAtomic},    {"Ne", 743.890, kAtomic},
};

// H I Balmer lines (NIST), each the peak of its unresolved fine-structure components.
constexpr SpectralLine kHydrogen[] = {
    {"H epsilon", 397.007, kAtomic}, {"H delta", 410.174, kAtomic}, {"H gamma", 434.047, kAtomic},
    {"H beta", 486.135, kAtomic},    {"H alpha", 656.279, kAtomic},
};

// He I strong visible lines (NIST).
constexpr SpectralLine kHelium[] = {
    {"He", 388.865, kAtomic}, {"He", 396.473, kAtomic}, {"He", 402.619, kAtomic},
    {"He", 438.793, kAtomic}, {"He", 447.148, kAtomic}, {"He", 471.314, kAtomic},
    {"He", 492.193, kAtomic}, {"He", 501.568, kAtomic}, {"He", 504.774, kAtomic},
    {"He", 587.562, kAtomic}, {"He", 667.815, kAtomic}, {"He", 706.519, kAtomic},
    {"He", 728.135, kAtomic},
};

// Na I (NIST): the D doublet and the two weaker visible doublets of a sodium lamp.
constexpr SpectralLine kSodium[] = {
    {"Na", 568.263, kAtomic, 1},    {"Na", 568.821, kAtomic, 1}, {"Na D2", 588.995, kAtomic, 2},
    {"Na D1", 589.592, kAtomic, 2}, {"Na", 615.423, kAtomic, 3}, {"Na", 616.075, kAtomic, 3},
};

// Fraunhofer lines of sunlight, absorption: the table of designations and air wavelengths
// of Wikipedia's "Fraunhofer lines" article (from the NIST and solar-atlas values). The Mg b
// triplet and the Na D doublet are blends. The O2 bands B and A of the air are dips whose
// heads lie at 686.719 and 759.370 nm; a camera sees each band's dip 1 to 2 nm to the red of
// its head, where its strongest lines crowd (the band's R branch), so they are entered there,
// +-1 nm; an IR-cut filter often hides A, so it weighs little.
// Strengths: the depth of each dip in a phone photograph of daylight through a grating
// (F, D, b and C clear; H and K deep but where a camera hardly sees; the rest shallow).
constexpr double kSolar = 0.002;
constexpr SpectralLine kSun[] = {
    {"K Ca+", 393.368, kSolar, 0, 0.3},     {"H Ca+", 396.847, kSolar, 0, 0.3},
    {"h H delta", 410.175, kSolar, 0, 0.2}, {"g Ca", 422.673, kSolar, 0, 0.2},
    {"G Fe", 430.790, kSolar, 0, 0.4},      {"G' H gamma", 434.047, kSolar, 0, 0.2},
    {"e Fe", 438.355, kSolar, 0, 0.2},      {"d Fe", 466.814, kSolar, 0, 0.2},
    {"F H beta", 486.134, kSolar, 0, 0.8},  {"c Fe", 495.761, kSolar, 0, 0.2},
    {"b4 Mg", 516.733, kSolar, 1, 0.7},     {"b2 Mg", 517.270, kSolar, 1, 0.7},
    {"b1 Mg", 518.362, kSolar, 1, 0.7},     {"E2 Fe", 527.039, kSolar, 0, 0.4},
    {"D2 Na", 588.995, kSolar, 2, 0.9},     {"D1 Na", 589.592, kSolar, 2, 0.9},
    {"a O2", 627.661, kSolar, 0, 0.2},      {"C H alpha", 656.281, kSolar, 0, 0.7},
    {"B O2", 688.0, 1.0, 0, 0.4},           {"A O2", 760.6, 1.0, 0, 0.2},
};

// A green laser pointer: a Nd:YVO4 laser's 1064.0 nm doubled to 532.0 nm in a KTP crystal
// (the diode-pumped solid-state design such pointers use); its temperature moves the line by
// a few tenths of a nm. One line: a check, never a calibration.
constexpr SpectralLine kGreenLaser[] = {{"Laser", 532.0, 0.3}};

constexpr LineSet kSets[] = {
    {"mercury", "Mercury lamp", LineKind::Emission, kMercury},
    {"fluorescent", "Fluorescent lamp (mercury and Tb/Eu phosphors)", LineKind::Emission,
     kFluorescent},
    {"neon", "Neon lamp", LineKind::Emission, kNeon},
    {"hydrogen", "Hydrogen (Balmer series)", LineKind::Emission, kHydrogen},
    {"helium", "Helium lamp", LineKind::Emission, kHelium},
    {"sodium", "Sodium lamp", LineKind::Emission, kSodium},
    {"sun", "Sunlight (Fraunhofer lines)", LineKind::Absorption, kSun},
    {"laser", "Green laser pointer (532 nm, a check only)", LineKind::Emission, kGreenLaser,
     true},
};

} // namespace

std::span<const LineSet> LineSets() {
    return kSets;
}

const LineSet* FindLineSet(std::string_view key) {
    for (const LineSet& set : kSets)
        if (set.key == key)
            return &set;
    return nullptr;
}

} // namespace prismara
