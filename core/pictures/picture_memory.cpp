// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_memory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace prismara {

namespace {

// Both kinds of block come from the C allocator, so std::free returns either, and a new owner
// needs no record of which kind it holds.
std::uint8_t* Allocate(std::size_t bytes, std::size_t& size) {
    constexpr std::size_t page = PictureMemory::kHugePageBytes;
    void* block = nullptr;
    if (bytes < page) {
        block = std::malloc(bytes);
        size = bytes;
    } else if (bytes <= SIZE_MAX - (page - 1)) {
        size = (bytes + page - 1) / page * page;
        block = std::aligned_alloc(page, size);
#ifdef MADV_HUGEPAGE
        // A refusal (no such pages here, or switched off) leaves an ordinary block.
        if (block)
            ::madvise(block, size, MADV_HUGEPAGE);
#endif
    }
    if (!block)
        throw std::bad_alloc();
    return static_cast<std::uint8_t*>(block);
}

} // namespace

PictureMemory::PictureMemory(std::size_t bytes) {
    if (bytes > 0)
        data_ = Allocate(bytes, size_);
}

PictureMemory::PictureMemory(PictureMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PictureMemory& PictureMemory::operator=(PictureMemory&& other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PictureMemory::reset() {
    Free(data_);
    data_ = nullptr;
    size_ = 0;
}

std::uint8_t* PictureMemory::release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
}

void PictureMemory::Free(void* block) {
    std::free(block);
}

} // namespace prismara
