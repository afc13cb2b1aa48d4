#include "core/widgets/rounded_image.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tolvex {
namespace {

/// A picture file of one colour, larger than the item that shows it.
class PictureFiles
{
public:
    QUrl write(const QString &name, QColor colour)
    {
        QImage picture(256, 128, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return QUrl::fromLocalFile(path);
    }

private:
    QTemporaryDir m_folder;
};

/// What the item paints at the centre of its 64 by 32 area, and at a corner its radius cuts off.
std::pair<QColor, QColor> paintedCentreAndCorner(RoundedImage &image)
{
    image.setSize(QSizeF(64, 32));
    QImage canvas(64, 32, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    image.paint(&painter);
    painter.end();
    return {canvas.pixelColor(32, 16), canvas.pixelColor(0, 0)};
}

// Created as QML creates it: the source and each part of the decode size are set one after the
// other before the item is complete.
TEST(RoundedImage, creation_propertiesSetOneByOne_decodesOnceWhenComplete)
{
    PictureFiles files;
    RoundedImage image;
    QQmlParserStatus &creation = image;
    QSignalSpy decoded(&image, &RoundedImage::sourceChanged);
    creation.classBegin();
    image.setSource(files.write(QStringLiteral("logo.png"), Qt::red));
    image.setDecodeSize(QSize(64, -1));
    image.setDecodeSize(QSize(64, 32));
    image.setRadius(8);
    creation.componentComplete();

    EXPECT_EQ(decoded.count(), 1);
    EXPECT_TRUE(image.loaded());
    const auto [centre, corner] = paintedCentreAndCorner(image);
    EXPECT_EQ(centre, QColor(Qt::red));
    EXPECT_EQ(corner.alpha(), 0);
}

TEST(RoundedImage, sourceChange_afterCreation_decodesTheNewPicture)
{
    PictureFiles files;
    RoundedImage image;
    QQmlParserStatus &creation = image;
    creation.classBegin();
    image.setSource(files.write(QStringLiteral("first.png"), Qt::red));
    image.setDecodeSize(QSize(64, 32));
    creation.componentComplete();
    QSignalSpy decoded(&image, &RoundedImage::sourceChanged);

    image.setSource(files.write(QStringLiteral("second.png"), Qt::blue));

    EXPECT_EQ(decoded.count(), 1);
    EXPECT_EQ(paintedCentreAndCorner(image).first, QColor(Qt::blue));
}

} // namespace
} // namespace tolvex
