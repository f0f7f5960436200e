/*
 * Sets bitmaps on TImageBox and compares what shows on a parent widget, pixel by pixel, with what
 * should be there. The parent paints a blue that occurs in none of the pictures, so finding that
 * blue means the box drew nothing at that spot. The drawing tests build a TBitmap by hand and look
 * at a grab of the parent. The loading tests feed BMP bytes in through a file or memory and,
 * mostly, look at the image and bitmap the box then holds.
 */
#include "tests/support/BmpBuilder.h"
#include "tests/app/QtBytes.h"
#include "error/TEditorError.h"
#include "app/TImageBox.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <vector>

namespace {

// Must differ from the three picture colours below, or a pixel left out could not be told from one
// drawn.
const QColor Ground(0x33, 0x66, 0xCC);
// Written as alpha, red, green, blue, the order of QRgb, with alpha 0xFF; loadsFromFileAndData
// compares them directly with QImage::pixel().
constexpr std::uint32_t Black = 0xFF000000u;
constexpr std::uint32_t Grey = 0xFFA8A8A8u;
constexpr std::uint32_t Paper = 0xFFF5F5F5u;

// Paints its own ground, so a picture that fills its background would hide it.
class TGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The temporary QPainter ends with the statement, so painting is finished before the event
    // handler returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Ground); }
};

// Pixels run left to right with the top row first, and the caller must supply width times height
// of them. The transparent colour carries its alpha byte too, in the same form as the pixels.
TBitmap MakeBitmap(int width, int height, std::vector<std::uint32_t> pixels, std::uint32_t transparent)
{
    TBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    bitmap.Pixels = std::move(pixels);
    bitmap.TransparentColor = transparent;
    return bitmap;
}

// A 24-bit bottom-up BMP of 2x2 pixels: top row black, grey; bottom row
// paper, black. Its bottom-left pixel (paper) is the transparent colour.
QByteArray SmallBmp()
{
    // Rows are given in stored order, so the bottom row comes first here. Bgr takes 0xRRGGBB
    // values.
    return ToQt(TBmpBuilder{.Width = 2, .Height = 2,
        .Pixels = Rows({Bgr({0xF5F5F5, 0x000000}), Bgr({0x000000, 0xA8A8A8})})}.Bytes());
}

} // namespace

class ImageBoxTest : public QObject {
    Q_OBJECT

private:
    // The box's area as the user sees it on its parent.
    static QImage seen(TGround& ground, TImageBox& box)
    {
        // The grab is of the parent, not of the box, so that pixels the box leaves out show the
        // parent's paint. RGB32 has no alpha, which makes each pixelColor() opaque and comparable
        // with the plain QColor values in the tests.
        ground.show();
        box.show();
        return ground.grab(QRect(QPoint(0, 0), ground.size())).toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void transparentPixelsShowTheParent()
    {
        TGround ground;
        ground.resize(8, 4);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 8, 4);
        // The top row is black, paper, grey and the bottom row paper, black, paper. The paper
        // pixels are expected to come out as Ground.
        box.setBitmap(MakeBitmap(3, 2, {Black, Paper, Grey, Paper, Black, Paper}, Paper));

        const QImage image = seen(ground, box);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(1, 0), Ground);
        QCOMPARE(image.pixelColor(2, 0), QColor(0xA8, 0xA8, 0xA8));
        QCOMPARE(image.pixelColor(0, 1), Ground);
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::black));
        // Beyond the bitmap, inside the box: nothing drawn either.
        QCOMPARE(image.pixelColor(5, 3), Ground);
    }

    // Where Qt draws the window at a scale of its own, the picture still
    // takes one pixel of the screen for each of its own.
    void drawnOnePixelToOneOnAScaledScreen()
    {
        TGround ground;
        ground.resize(8, 4);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 8, 4);
        box.setBitmap(MakeBitmap(3, 2, {Black, Paper, Grey, Paper, Black, Paper}, Paper));
        ground.show();

        // At ratio 2 these 16x8 device pixels stand for the 8x4 widget. Had the picture been
        // scaled with it, its black first pixel would cover x 0 and 1, and the check for Ground at
        // (1, 0) would fail.
        QImage screen(16, 8, QImage::Format_RGB32);
        screen.setDevicePixelRatio(2);
        ground.render(&screen);
        const QColor expected[2][4] = {
            {QColor(Qt::black), Ground, QColor(0xA8, 0xA8, 0xA8), Ground},
            {Ground, QColor(Qt::black), Ground, Ground},
        };
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x)
                QCOMPARE(screen.pixelColor(x, y), expected[y][x]);
        }
        QCOMPARE(screen.pixelColor(0, 2), Ground);
    }

    void onlyTheExactColourIsLeftOut()
    {
        TGround ground;
        ground.resize(2, 1);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 2, 1);
        // The second pixel differs from the transparent colour by one step of blue, F4 against F5,
        // and must still be drawn.
        box.setBitmap(MakeBitmap(2, 1, {0xFFF5F5F5u, 0xFFF5F5F4u}, 0xFFF5F5F5u));

        const QImage image = seen(ground, box);
        QCOMPARE(image.pixelColor(0, 0), Ground);
        QCOMPARE(image.pixelColor(1, 0), QColor(0xF5, 0xF5, 0xF4));
    }

    void pictureIsClippedToTheBox()
    {
        TGround ground;
        ground.resize(8, 4);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 4, 2);
        // The 6x3 picture is larger than the 4x2 box. Pixel (3, 1) is the last one inside; the
        // others checked lie to the right of the box or below it, where the picture would reach if
        // it were not clipped.
        box.setBitmap(MakeBitmap(6, 3, std::vector<std::uint32_t>(18, Black), Paper));

        const QImage image = seen(ground, box);
        QCOMPARE(image.pixelColor(3, 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(4, 0), Ground);
        QCOMPARE(image.pixelColor(5, 1), Ground);
        QCOMPARE(image.pixelColor(0, 2), Ground);
    }

    void emptyBitmapDrawsNothing()
    {
        TGround ground;
        ground.resize(4, 2);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 4, 2);
        // A solid black picture is set first, so that anything left of it after the empty bitmap
        // would show.
        box.setBitmap(MakeBitmap(4, 2, std::vector<std::uint32_t>(8, Black), Paper));
        box.setBitmap(TBitmap{});

        const QImage image = seen(ground, box);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(image.pixelColor(x, y), Ground);
        QVERIFY(box.image().isNull());
    }

    void loadsFromFileAndData()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("small.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The byte count is checked so that a short write fails here and not as a puzzling load
        // error. The file is closed before loading, which flushes Qt's buffer to disk.
        QCOMPARE(file.write(SmallBmp()), qint64(SmallBmp().size()));
        file.close();

        TImageBox fromFile;
        fromFile.setGeometry(0, 0, 272, 16);
        fromFile.loadFromFile(path.toStdString());

        TImageBox fromData;
        fromData.setGeometry(0, 0, 272, 16);
        // Held in a named variable because setBitmapData is given a bare pointer and size into it.
        const QByteArray bytes = SmallBmp();
        fromData.setBitmapData({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});

        for (const TImageBox* box : {&fromFile, &fromData}) {
            const QImage& image = box->image();
            QCOMPARE(image.size(), QSize(2, 2));
            QCOMPARE(image.pixel(0, 0), QRgb(Black));
            QCOMPARE(image.pixel(1, 0), QRgb(Grey));
            // The bottom-left pixel has the transparent colour, so it has alpha 0 in the image,
            // while the other three keep their exact opaque values.
            QCOMPARE(qAlpha(image.pixel(0, 1)), 0);
            QCOMPARE(image.pixel(1, 1), QRgb(Black));
        }
    }

    void failedLoadKeepsThePicture_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a bitmap") << QByteArray("PK\x03\x04 not a bitmap at all, but long enough");
        // Ten bytes keep the BM signature but end inside the 14-byte file header.
        QTest::newRow("truncated header") << SmallBmp().left(10);
    }

    void failedLoadKeepsThePicture()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("team.bmp"));
        // The file is closed at the end of this block, so its content is on disk before the load.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        TImageBox box;
        box.setGeometry(0, 0, 272, 16);
        box.setBitmap(MakeBitmap(2, 1, {Black, Paper}, Paper));
        // Taken before the failing load, to be compared afterwards; the bitmap's own pixels are
        // checked as well, since the box exposes both.
        const QImage before = box.image();

        QVERIFY_THROWS_EXCEPTION(TEditorError, box.loadFromFile(path.toStdString()));
        QCOMPARE(box.image(), before);
        QCOMPARE(box.bitmap().Pixels, (std::vector<std::uint32_t>{Black, Paper}));
    }

    void emptyFileEmptiesThePicture()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("empty.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists but holds no bytes. Unlike a missing file, that is not an error: the
        // black picture set below has to give way to an empty one.
        file.close();

        TGround ground;
        ground.resize(4, 2);
        TImageBox box(&ground);
        box.setGeometry(0, 0, 4, 2);
        box.setBitmap(MakeBitmap(4, 2, std::vector<std::uint32_t>(8, Black), Paper));
        box.loadFromFile(path.toStdString());

        QVERIFY(box.bitmap().Empty());
        const QImage image = seen(ground, box);
        QCOMPARE(image.pixelColor(0, 0), Ground);
        QCOMPARE(image.pixelColor(3, 1), Ground);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ImageBoxTest)
#include "ImageBoxTest.moc"
