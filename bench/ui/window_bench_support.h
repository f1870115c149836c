// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window benchmarks: a headless window's dialogs, the photograph under test and
// the decode that each window benchmark is measured against in the same run.
#pragma once

#include "jpeg_decoder.h"
#include "user_dialogs.h"

#include <benchmark/benchmark.h>

#include <string>

namespace prismara::bench {

// Answers nothing and counts what would have been shown, so a failed load is noticed.
class SilentDialogs : public ui::UnattendedDialogs {
public:
    int shown = 0;
    QString last; // the latest text, to say why a run went wrong
    void showMessage(QWidget*, const QString& text) override { ++shown, last = text; }
    void showError(QWidget*, const QString& text) override { ++shown, last = text; }
};

inline std::string& PhotoPath() {
    static std::string path;
    return path;
}

// The decoder alone, into reused memory: the yardstick of the window benchmarks.
inline void DecodeIntoReusedMemory(benchmark::State& state) {
    DecodedPicture picture;
    for (auto _ : state) {
        const DecodeResult result = DecodeJpegFile(PhotoPath(), picture);
        if (result.status != DecodeStatus::Ok) {
            state.SkipWithError(result.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(picture.data());
    }
}

} // namespace prismara::bench
