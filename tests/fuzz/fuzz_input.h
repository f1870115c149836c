// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets: reading values off the input, and a sink that shows nothing.
#pragma once

#include "message_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace prismara::fuzzing {

class NullSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// The next sizeof(T) bytes as a T (zero-filled once the input runs out).
template <typename T> T Take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace prismara::fuzzing
