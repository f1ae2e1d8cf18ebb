// The app icon's pictures in res/icon, which the programs and the Linux
// package carry, against the SVG they are pictures of.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>

namespace {

const QString ICON_DIR = QStringLiteral(KORVAN_ICON_DIR);

QImage Premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Rendered(QSvgRenderer& svg, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter, QRectF(0, 0, size, size));
    return picture;
}

// Of the largest difference of each pixel's channels, 0 to 255.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference difference;
    long long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            total += largest;
            difference.largest = std::max(difference.largest, largest);
        }
    }
    difference.mean = static_cast<double>(total) / (a.width() * a.height());
    return difference;
}

} // namespace

// The PNGs were drawn from the shapes the SVG was written from, with the
// curves of the gamepad's outline as short lines: an edge may lie up to a
// third of a pixel off, and nothing else may differ.
TEST(IconPictures, EachPngIsTheSvgAtItsSize)
{
    QSvgRenderer svg(ICON_DIR + QStringLiteral("/korvan-update.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 256, 256));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage png(ICON_DIR + QStringLiteral("/korvan-update-%1.png").arg(size));
        ASSERT_EQ(png.size(), QSize(size, size)) << size;
        const Difference difference = Compare(Premultiplied(png), Rendered(svg, size));
        EXPECT_LE(difference.largest, 80) << size;
        EXPECT_LE(difference.mean, 2.0) << size;
    }
}
