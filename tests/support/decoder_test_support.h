// SPDX-License-Identifier: GPL-3.0-or-later
// What the decoder tests share: reading the reference pictures (binary PPM and PGM) and
// destinations that watch what a decoder asks of them.
#pragma once

#include "decoded_picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace prismara::testing {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A binary PPM (P6) or PGM (P5) as djpeg writes them.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> pixels;
};

inline Pnm ReadPnm(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    int maxValue = 0;
    Pnm p;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    p.channels = magic == "P6" ? 3 : 1;
    p.pixels.assign(bytes.begin() + std::ptrdiff_t(in.tellg()), bytes.end());
    EXPECT_EQ(p.pixels.size(), std::size_t(p.width) * p.height * p.channels) << path;
    return p;
}

// Rows a few bytes longer than needed, padding filled with a guard byte, so a row written too
// long or at the wrong stride shows. Counts how it was asked.
class GuardedDestination : public PixelDestination {
public:
    static constexpr std::uint8_t kGuard = 0xA5;
    static constexpr int kPadding = 5;
    std::uint8_t* prepare(int width, int height, int bitsPerPixel,
                          std::ptrdiff_t& stride) override {
        ++calls;
        this->width = width;
        this->height = height;
        this->bitsPerPixel = bitsPerPixel;
        rowBytes = width * (bitsPerPixel / 8);
        stride = this->stride = rowBytes + kPadding;
        memory.assign(std::size_t(stride) * height, kGuard);
        return memory.data();
    }
    const std::uint8_t* row(int y) const { return memory.data() + y * stride; }

    int calls = 0, width = 0, height = 0, bitsPerPixel = 0, rowBytes = 0;
    std::ptrdiff_t stride = 0;
    std::vector<std::uint8_t> memory;
};

// Asks for no memory at all: records the request and refuses it.
class RefusingDestination : public PixelDestination {
public:
    std::uint8_t* prepare(int width, int height, int bitsPerPixel, std::ptrdiff_t&) override {
        asked = std::to_string(width) + "x" + std::to_string(height) + "x" +
                std::to_string(bitsPerPixel);
        throw std::bad_alloc();
    }
    std::string asked;
};

} // namespace prismara::testing
