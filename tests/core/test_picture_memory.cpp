// SPDX-License-Identifier: GPL-3.0-or-later
// Picture memory: sizes and alignment, handing a block to another owner, and the decoded
// picture's reuse rules with blocks large enough to be taken in huge pages.
#include "jpeg_decoder.h"
#include "picture_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

namespace {

using namespace prismara;

constexpr std::size_t kHuge = PictureMemory::kHugePageBytes;

bool OnHugePageBoundary(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % kHuge == 0;
}

struct SizeCase {
    std::size_t asked;
    std::size_t held;
    bool aligned;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "asked for " << c.asked << " B, holds " << c.held << " B"
        << (c.aligned ? ", on a huge page boundary" : "");
}

class PictureMemorySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureMemorySize, HoldsWhatWasAskedUsableToTheLastByte) {
    const SizeCase c = GetParam();
    PictureMemory memory(c.asked);
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.size(), c.held);
    if (c.aligned) {
        EXPECT_TRUE(OnHugePageBoundary(memory.data()));
    }
    std::memset(memory.data(), 0x5A, memory.size());
    EXPECT_EQ(memory.data()[0], 0x5A);
    EXPECT_EQ(memory.data()[memory.size() - 1], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureMemorySize,
    ::testing::Values(SizeCase{1, 1, false}, SizeCase{112 * 23, 112 * 23, false},
                      SizeCase{kHuge - 1, kHuge - 1, false}, // small: exact, no alignment
                      SizeCase{kHuge, kHuge, true}, SizeCase{kHuge + 1, 2 * kHuge, true},
                      SizeCase{4000 * 3 * 3000, 18 * kHuge, true}), // a 12 MP photograph
    [](const auto& info) {
        return "asked_" + std::to_string(info.param.asked) + (info.param.aligned ? "_aligned" : "");
    });

TEST(PictureMemory, EmptyMovedAndReleasedBlocksHoldNothing) {
    PictureMemory none(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);

    PictureMemory first(3 * kHuge);
    std::uint8_t* const block = first.data();
    PictureMemory second = std::move(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.data(), block);
    EXPECT_EQ(second.size(), 3 * kHuge);

    second = PictureMemory(100); // the big block is given back here
    std::uint8_t* const released = second.release();
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(second.size(), 0u);
    released[99] = 1; // still the new owner's to use
    PictureMemory::Free(released);
    PictureMemory::Free(nullptr);
}

// A 1024 x 1024 colour picture needs 3 MiB, held as two huge pages.
TEST(DecodedPicture, KeepsItsReuseRulesWithHugePages) {
    DecodedPicture picture;
    std::ptrdiff_t stride = 0;
    std::uint8_t* const big = picture.prepare(1024, 1024, 24, stride);
    EXPECT_EQ(stride, 3072);
    EXPECT_EQ(picture.capacity(), 2 * kHuge);
    EXPECT_TRUE(OnHugePageBoundary(big));
    big[3072 * 1024 - 1] = 7;

    EXPECT_EQ(picture.prepare(1024, 1024, 24, stride), big); // same size: no allocation
    EXPECT_EQ(picture.prepare(1300, 1024, 24, stride), big); // fits the block held
    EXPECT_EQ(picture.width(), 1300);
    EXPECT_EQ(stride, 3900);

    picture.prepare(1000, 500, 8, stride); // needs less than half: a new, exact block
    EXPECT_EQ(picture.capacity(), 1000u * 500);
    picture.prepare(1024, 1024, 24, stride); // more again
    EXPECT_EQ(picture.capacity(), 2 * kHuge);

    std::uint8_t* const rows = picture.data();
    PictureMemory taken = picture.takeMemory();
    EXPECT_EQ(taken.data(), rows);
    EXPECT_EQ(taken.size(), 2 * kHuge);
    EXPECT_EQ(picture.width(), 0);
    EXPECT_EQ(picture.capacity(), 0u);
    EXPECT_EQ(picture.data(), nullptr);
}

} // namespace
