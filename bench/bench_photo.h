// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace prismara {

inline constexpr int kBenchPhotoWidth = 4000;
inline constexpr int kBenchPhotoHeight = 3000;

// Writes a 12-megapixel photograph as a phone takes one (quality 92, 4:2:0, sensor-like noise
// from `seed`): sky, ground, a bright disc and a rainbow band.
void WriteBenchPhoto(const std::string& path, std::uint32_t seed = 2463534242u);

} // namespace prismara
