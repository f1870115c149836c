// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small building blocks for modelled series in the core tests.

#include <cmath>
#include <cstdint>
#include <vector>

namespace prismara::test {

// amplitude x exp(-(i - centre)^2 / (2 width^2)) at points 0 .. n-1.
inline std::vector<double> Gaussian(std::size_t n, double centre, double width, double amplitude) {
    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = (static_cast<double>(i) - centre) / width;
        s[i] = amplitude * std::exp(-0.5 * d * d);
    }
    return s;
}

// Uniform numbers from a 64-bit linear congruential generator (Knuth's MMIX constants) and
// Gaussian ones by Box and Muller: the same series on every platform and library.
class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed) : state_(seed) {}
    double Uniform() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
    }
    double Gaussian() {
        const double u = Uniform(), v = Uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    uint64_t state_;
};

} // namespace prismara::test
