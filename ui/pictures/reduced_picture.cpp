// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduced_picture.h"

#include "shown_picture.h"

#include <algorithm>
#include <new>
#include <vector>

namespace prismara::ui {

namespace {

// The band of 32-bit rows held at a time: small enough to stay in the processor's cache.
constexpr qsizetype kBandBufferBytes = qsizetype(1) << 20;

// What one reduced pixel covers of its row or column of the picture, measured in units in
// which a picture pixel is `reducedLength` long and a reduced pixel `pictureLength`: picture
// pixels `first` to `last`, the two ends in part, each one between whole.
struct Cover {
    int first;
    int last;
    quint64 firstWeight;
    quint64 lastWeight; // 0 when first == last
};

std::vector<Cover> Covers(int pictureLength, int reducedLength) {
    const qint64 n = pictureLength;
    const qint64 m = reducedLength;
    std::vector<Cover> covers(static_cast<size_t>(reducedLength));
    for (qint64 i = 0; i < m; ++i) {
        const qint64 begin = i * n;   // the reduced pixel spans [begin, end)
        const qint64 end = begin + n; // a picture pixel x spans [x * m, (x + 1) * m)
        Cover& c = covers[size_t(i)];
        c.first = int(begin / m);
        c.last = int((end - 1) / m);
        c.firstWeight = quint64(std::min<qint64>(end, (c.first + 1) * m) - begin);
        c.lastWeight = c.last > c.first ? quint64(end - qint64(c.last) * m) : 0;
    }
    return covers;
}

// One channel of a 32-bit colour: 16 red, 8 green, 0 blue.
template <int Shift> quint32 Level(QRgb colour) {
    return (colour >> Shift) & 0xFF;
}

// The reduced row's sums along one picture row, three per reduced pixel (red, green, blue):
// each picture pixel weighted by how much of the reduced pixel it covers.
void SumAlongRow(const QRgb* row, const std::vector<Cover>& covers, quint64 wholeWeight,
                 quint64* sums) {
    for (const Cover& c : covers) {
        quint32 wholeR = 0, wholeG = 0, wholeB = 0; // at most 255 x the row's width
        for (int x = c.first + 1; x < c.last; ++x) {
            wholeR += Level<16>(row[x]);
            wholeG += Level<8>(row[x]);
            wholeB += Level<0>(row[x]);
        }
        quint64 r = wholeR * wholeWeight, g = wholeG * wholeWeight, b = wholeB * wholeWeight;
        const QRgb first = row[c.first];
        r += c.firstWeight * Level<16>(first);
        g += c.firstWeight * Level<8>(first);
        b += c.firstWeight * Level<0>(first);
        if (c.lastWeight != 0) {
            const QRgb last = row[c.last];
            r += c.lastWeight * Level<16>(last);
            g += c.lastWeight * Level<8>(last);
            b += c.lastWeight * Level<0>(last);
        }
        *sums++ = r, *sums++ = g, *sums++ = b;
    }
}

// The shown picture's rows, made a band at a time as they are asked for in order, and the
// sums along the last one asked for, which the next reduced row may share.
class ShownRows {
public:
    ShownRows(const QImage& picture, const MarkerOverlay& markers, int bandRows,
              const std::vector<Cover>& covers, quint64 wholeWeight)
        : picture_(picture), markers_(markers), covers_(covers), wholeWeight_(wholeWeight),
          band_(picture.width(), std::min(bandRows, picture.height()), QImage::Format_RGB32),
          sums_(3 * covers.size()) {
        if (band_.isNull())
            throw std::bad_alloc();
    }

    const quint64* sumsAlong(int y) {
        if (y == summed_)
            return sums_.data();
        if (top_ < 0 || y < top_ || y >= top_ + band_.height()) {
            top_ = std::min(y, picture_.height() - band_.height());
            PaintShownArea(picture_, markers_, QRect(0, top_, picture_.width(), band_.height()),
                           band_);
        }
        SumAlongRow(reinterpret_cast<const QRgb*>(band_.constScanLine(y - top_)), covers_,
                    wholeWeight_, sums_.data());
        summed_ = y;
        return sums_.data();
    }

private:
    const QImage& picture_;
    const MarkerOverlay& markers_;
    const std::vector<Cover>& covers_;
    const quint64 wholeWeight_;
    QImage band_;
    int top_ = -1; // the band's first row; none made yet
    std::vector<quint64> sums_;
    int summed_ = -1;
};

// Each reduced pixel the exact average of the picture area it covers, its fraction dropped as
// Qt's smooth reduction drops it (rounding to the nearest level would put a few pixels two
// levels from Qt's); the shown rows are made a band at a time, so no whole 32-bit copy is held.
QImage AreaAverage(const QImage& picture, const MarkerOverlay& markers, QSize size, int bandRows) {
    const std::vector<Cover> columns = Covers(picture.width(), size.width());
    const std::vector<Cover> rows = Covers(picture.height(), size.height());
    const quint64 wholeColumn = quint64(size.width());
    const quint64 wholeRow = quint64(size.height());
    const quint64 area = quint64(picture.width()) * quint64(picture.height());
    ShownRows shown(picture, markers, bandRows, columns, wholeColumn);
    QImage reduced(size, QImage::Format_RGB32);
    if (reduced.isNull())
        throw std::bad_alloc();
    std::vector<quint64> totals(3 * columns.size());
    for (int j = 0; j < size.height(); ++j) {
        const Cover& c = rows[size_t(j)];
        std::fill(totals.begin(), totals.end(), 0);
        for (int y = c.first; y <= c.last; ++y) {
            const quint64 weight = y == c.first  ? c.firstWeight
                                   : y == c.last ? c.lastWeight
                                                 : wholeRow;
            const quint64* sums = shown.sumsAlong(y);
            for (size_t k = 0; k < totals.size(); ++k)
                totals[k] += weight * sums[k];
        }
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(j));
        for (int i = 0; i < size.width(); ++i) {
            const quint64* t = totals.data() + 3 * i;
            out[i] = qRgb(int(t[0] / area), int(t[1] / area), int(t[2] / area));
        }
    }
    return reduced;
}

} // namespace

QImage ReducedPicture(const QImage& picture, const MarkerOverlay* markers, QSize size,
                      qsizetype bandBytes) {
    const qsizetype rowBytes = qsizetype(picture.width()) * 4;
    const bool decoded =
        picture.format() == QImage::Format_BGR888 || picture.format() == QImage::Format_Grayscale8;
    const bool reducing = size.width() <= picture.width() && size.height() <= picture.height();
    // Only a marked photograph is reduced by bands: a picture shown as it is reduces in its own
    // format, which for some sizes takes another way through Qt than 32-bit colours.
    if (!markers || !decoded || !reducing || rowBytes * picture.height() <= bandBytes ||
        size.isEmpty()) {
        const QImage shown = markers ? ShownArea(picture, *markers, picture.rect()) : picture;
        return shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const qint64 bandRows = std::min(bandBytes, kBandBufferBytes) / rowBytes;
    return AreaAverage(picture, *markers, size, int(std::max<qint64>(1, bandRows)));
}

} // namespace prismara::ui
