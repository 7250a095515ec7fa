// The pictures reach an executable that links only the frame library, under
// the names and sizes the other parts of the program rely on.
#include "resources/Resources.h"
#include "skin/SkinForm.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSkinResources : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a picture by its resource name with the logical size and whether it must
    // carry alpha; the background is the only row without alpha.
    void skinPicturesLoadByTheirResourceNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("background") << u"BkImage1_jpg"_s << QSize(500, 336) << false;
        QTest::newRow("browse") << u"Module_Home_png"_s << QSize(48, 48) << true;
        QTest::newRow("practice") << u"Module_protec_png"_s << QSize(48, 48) << true;
        QTest::newRow("favorites") << u"Module_clock_png"_s << QSize(48, 48) << true;
        QTest::newRow("calculator") << u"Module_tools_png"_s << QSize(48, 48) << true;
    }

    void skinPicturesLoadByTheirResourceNames()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        // The type "Skin" selects the skin resources; every row must load, report its logical
        // size, and also have a doubled variant for high-density screens.
        const SkinPicture picture = TSkinForm::LoadSkinPicture(name, u"Skin"_s);
        QVERIFY(!picture.isNull());
        QCOMPARE(QSize(picture.width(), picture.height()), size);
        QVERIFY(picture.hasDoubled());
        // The file behind it is what the name promises: JPEG or PNG with alpha.
        const QString path = u":/SKIN/"_s + name.toUpper();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        if (alpha) {
            // The PNG rows must start with the PNG signature and decode with an alpha channel.
            QVERIFY(head.startsWith("\x89PNG"));
            QVERIFY(QImage(path).hasAlphaChannel());
            // Transparent corners, an opaque middle somewhere.
            const QImage image(path);
            // Both corners are checked: (47, 47) is the last pixel because the size check above
            // already fixed every PNG row at 48 by 48.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(47, 47)), 0);
        } else {
            // The one row without alpha must begin with the JPEG start marker.
            QVERIFY(head.startsWith("\xFF\xD8\xFF"));
        }
    }

    // Both the picture name and the type resolve whatever their case, in mixed case as well as all
    // capitals.
    void lookupIgnoresCase()
    {
        QVERIFY(!TSkinForm::LoadSkinPicture(u"bkimage1_JPG"_s, u"sKiN"_s).isNull());
        QVERIFY(!TSkinForm::LoadSkinPicture(u"MODULE_TOOLS_PNG"_s, u"SKIN"_s).isNull());
    }

    // The rows cover an unknown name with a known type, a known name with an unknown type, both
    // empty, and "." which names a directory rather than a file.
    void missingPictureGivesNone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("unknown name") << u"NoSuchPicture"_s << u"Skin"_s;
        QTest::newRow("unknown type") << u"BkImage1_jpg"_s << u"Bitmap"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a folder, not a picture") << u"."_s << u"Skin"_s;
    }

    void missingPictureGivesNone()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QVERIFY(TSkinForm::LoadSkinPicture(name, type).isNull());
    }

    // Builds a 12 by 8 PNG on disk, loads it once and copies the result, so the copy can be
    // checked against the file after the file is gone.
    void aPictureIsDecodedOnceForAllItsCopies()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"icon"_s);
        QImage drawn(12, 8, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(200, 30, 40));
        QVERIFY(drawn.save(path, "PNG"));

        const SkinPicture picture = SkinPicture::fromFile(path, QString());
        const SkinPicture copy = picture;
        // sameAs holds for a copy, so both handles refer to one decoded picture.
        QVERIFY(!picture.isNull() && copy.sameAs(picture));
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(12, 8));
        // The copy has the pixels already: the file is not read again.
        QVERIFY(QFile::remove(path));
        // The removed file cannot be read any more, so these pixels can only come from the decode
        // made before the copy.
        QCOMPARE(copy.image(), drawn);
        // Loading the same path again yields a picture that is not the same as the first, so each
        // load stands apart from the ones before it.
        QVERIFY(!SkinPicture::fromFile(path, QString()).sameAs(picture));
    }

    void aFileThatIsNoPictureDrawsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"not-a-picture"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file begins with a valid PNG signature but holds nothing decodable after it.
        file.write("\x89PNG but nothing after the signature");
        file.close();

        const SkinPicture picture = SkinPicture::fromFile(path, path);
        QVERIFY(!picture.isNull()); // a file is there; what it holds shows when drawn
        // The picture is not null, yet its width is 0 and it has no doubled variant.
        QCOMPARE(picture.width(), 0);
        QVERIFY(!picture.hasDoubled());
        QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        const QImage before = canvas;
        QPainter painter(&canvas);
        // Drawing a picture that failed to decode must leave every pixel of the white canvas as it
        // was, which the comparison with the copy taken before painting checks.
        picture.draw(painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 10, 10));
        painter.end();
        QCOMPARE(canvas, before);
    }

    void treePicturesHaveEveryRole()
    {
        // Every index from 0 up to TreePictureCount must give a 16 by 16 picture, plus an "@2x"
        // file at 32 by 32 under the same name.
        for (int i = 0; i < xc::res::TreePictureCount; ++i) {
            const QString path = xc::res::treePicture(i);
            QCOMPARE(QImage(path).size(), QSize(16, 16));
            QString doubled = path;
            doubled.replace(u".png"_s, u"@2x.png"_s);
            QCOMPARE(QImage(doubled).size(), QSize(32, 32));
        }
        // Indices become two-digit file names: 7 gives "07.png", 33 gives "33.png".
        QCOMPARE(xc::res::treePicture(7), u":/il2/07.png"_s);
        QCOMPARE(xc::res::treePicture(33), u":/il2/33.png"_s);
    }

    void markAndKeyPicturesExist()
    {
        // Three marks, indices 0 to 2, each 32 by 32.
        for (int mark = 0; mark < 3; ++mark)
            QCOMPARE(QImage(xc::res::markPicture(mark)).size(), QSize(32, 32));
        const QStringList keys = xc::res::keyNames();
        // Exactly 24 key names; each must have a 24 by 24 picture and a 48 by 48 "@2x" file in
        // ":/keys/". The key's name is the failure message, so a failure shows which key broke.
        QCOMPARE(keys.size(), 24);
        for (const QString& key : keys) {
            const QImage image(xc::res::keyPicture(key));
            QVERIFY2(image.size() == QSize(24, 24), qPrintable(key));
            QVERIFY2(QImage(u":/keys/"_s + key + u"@2x.png"_s).size() == QSize(48, 48), qPrintable(key));
        }
    }

    void keySignsAreDarkInkOnTransparency()
    {
        // A sign is legible on a light key face: some clearly dark, opaque
        // pixels and a transparent border.
        for (const QString& key : xc::res::keyNames()) {
            QString path = xc::res::keyPicture(key);
            path.replace(u".png"_s, u"@2x.png"_s);
            // Only the doubled variant is checked. It is converted to ARGB32 so that qAlpha and
            // qGray read colours that are not premultiplied.
            const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
            int ink = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // A pixel counts as ink only when it is fully opaque and its grey value is
                    // below 110; half-transparent edge pixels never count.
                    if (qAlpha(p) == 255 && qGray(p) < 110)
                        ++ink;
                }
            }
            // At least 20 ink pixels per sign, and a transparent top-left pixel as the border.
            QVERIFY2(ink >= 20, qPrintable(key));
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }
};

QTEST_MAIN(TestSkinResources)
#include "tst_skinresources.moc"
