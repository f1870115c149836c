// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduced_picture.h"

#include "shown_picture.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace prismara::ui {

namespace {

// Address space for a whole 32-bit copy that takes memory only where it is written: the rest
// reads as zero without being held.
class SparseRows {
public:
    explicit SparseRows(size_t bytes) : bytes_(bytes) {
        void* base = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED)
            throw std::bad_alloc();
        base_ = static_cast<uchar*>(base);
    }
    ~SparseRows() { munmap(base_, bytes_); }
    SparseRows(const SparseRows&) = delete;
    SparseRows& operator=(const SparseRows&) = delete;

    uchar* data() const { return base_; }
    // Gives back what was written; it reads as zero again.
    void release() { madvise(base_, bytes_, MADV_DONTNEED); }

private:
    uchar* base_ = nullptr;
    size_t bytes_;
};

// The picture rows a smooth reduction may read for reduced rows [top, bottom): their own
// share of the picture and, for the reduction's fixed-point rounding, a few rows either side.
std::pair<int, int> SourceRows(int top, int bottom, int pictureHeight, int reducedHeight) {
    constexpr int kMargin = 3;
    const qint64 first = qint64(top) * pictureHeight / reducedHeight - kMargin;
    const qint64 last =
        (qint64(bottom) * pictureHeight + reducedHeight - 1) / reducedHeight + kMargin;
    return {int(std::max<qint64>(0, first)), int(std::min<qint64>(pictureHeight, last))};
}

} // namespace

QImage ReducedPicture(const QImage& picture, const MarkerOverlay* markers, QSize size,
                      qsizetype bandBytes) {
    const qsizetype rowBytes = qsizetype(picture.width()) * 4;
    const bool decoded =
        picture.format() == QImage::Format_BGR888 || picture.format() == QImage::Format_Grayscale8;
    // Only a marked photograph is reduced by bands: a picture shown as it is reduces in its own
    // format, which for some sizes takes another way through Qt than 32-bit colours.
    if (!markers || !decoded || rowBytes * picture.height() <= bandBytes || size.isEmpty()) {
        const QImage shown = markers ? ShownArea(picture, *markers, picture.rect()) : picture;
        return shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // Each band is reduced as part of the whole picture, the rows outside it reading as
    // black, and only the reduced rows that drew on the band alone are kept: the reduction's
    // weights depend on the whole picture's size, not on the band's.
    SparseRows rows(size_t(rowBytes) * size_t(picture.height()));
    const QImage whole(rows.data(), picture.width(), picture.height(), rowBytes,
                       QImage::Format_RGB32);
    QImage reduced(size, QImage::Format_RGB32);
    if (reduced.isNull())
        throw std::bad_alloc();
    const qint64 bandRows = std::max<qint64>(1, bandBytes / rowBytes);
    const int reducedRows =
        int(std::clamp<qint64>(bandRows * size.height() / picture.height(), 1, size.height()));
    for (int top = 0; top < size.height(); top += reducedRows) {
        const int bottom = std::min(size.height(), top + reducedRows);
        const auto [first, last] = SourceRows(top, bottom, picture.height(), size.height());
        QImage band(rows.data() + qsizetype(first) * rowBytes, picture.width(), last - first,
                    rowBytes, QImage::Format_RGB32);
        PaintShownArea(picture, *markers, QRect(0, first, picture.width(), last - first), band);
        const QImage part = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (part.isNull() || part.format() != QImage::Format_RGB32)
            throw std::bad_alloc();
        for (int y = top; y < bottom; ++y)
            std::memcpy(reduced.scanLine(y), part.constScanLine(y), size_t(size.width()) * 4);
        rows.release();
    }
    return reduced;
}

} // namespace prismara::ui
