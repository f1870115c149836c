// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace prismara {

// The bytes of one decoded picture. A photograph's tens of megabytes are written once, row by
// row, right after they are taken; faulting them in 4 KiB at a time costs the kernel more than
// decoding them. So a block of kHugePageBytes or more is aligned to, and rounded up to, whole
// 2 MiB pages and offered to the kernel for transparent huge pages. Where the system refuses,
// or has no such pages, it stays an ordinary block and works the same. Smaller blocks are
// plain allocations. The memory is not zeroed.
//
// Move-only. To hand the block to another owner (a QImage, say), release() it and give that
// owner PictureMemory::Free as its cleanup function, with the pointer as the argument:
//     std::uint8_t* rows = memory.release();
//     QImage image(rows, w, h, stride, format, PictureMemory::Free, rows);
class PictureMemory {
public:
    static constexpr std::size_t kHugePageBytes = std::size_t(2) * 1024 * 1024;

    PictureMemory() = default;
    // Takes at least `bytes` (0 takes nothing). Throws std::bad_alloc when there is no memory.
    explicit PictureMemory(std::size_t bytes);
    PictureMemory(PictureMemory&& other) noexcept;
    PictureMemory& operator=(PictureMemory&& other) noexcept;
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;
    ~PictureMemory() { reset(); }

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    // Bytes usable: what was asked, rounded up to whole huge pages for a large block.
    std::size_t size() const { return size_; }
    bool empty() const { return data_ == nullptr; }

    void reset(); // gives the memory back
    // Gives up ownership: the caller frees the block with Free. Leaves this empty.
    std::uint8_t* release();
    // Frees a block that release() gave away; null is allowed. Its signature is the one a
    // cleanup callback taking a void* wants.
    static void Free(void* block);

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace prismara
