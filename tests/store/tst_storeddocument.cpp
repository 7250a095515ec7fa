/*
 * Checks that a StoredDocument written by writeStoredDocument reads back equal through
 * StoredDocumentReader, and that the reader refuses damaged or cut-short byte strings with a
 * matching message. The helpers build inputs byte by byte: a six-byte signature and version, a
 * little-endian item count, then the items. One reader object is reused across reads, so each read
 * must report its own result and error.
 */
#include "store/StoredDocument.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds one item from each factory, with both values of the boolean argument and two paragraph
// styles, so a round trip covers every field; the last text run has empty bytes to cover a
// zero-length payload.
StoredDocument sampleDocument()
{
    StoredDocument doc;
    doc.items = {
        StoredItem::textRun("\xBC\xD7", TextStyle::Normal, true),
        StoredItem::textRun("key", TextStyle::Keywords, false),
        StoredItem::rule(2, RuleStyle::Dotted, 0xFF0000FF),
        StoredItem::picture(QByteArray("\x89PNG\r\n\x1a\n", 8), true, ParagraphStyle::Centered),
        StoredItem::textRun(QByteArray(), TextStyle::Heading, true, ParagraphStyle::Centered),
    };
    return doc;
}

// Encodes v as four little-endian bytes, e.g. 2 becomes 02 00 00 00, the width the rows below use
// for counts and lengths.
QByteArray u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray header(quint32 count) { return QByteArray("XCDOC\x01", 6) + u32(count); }

} // namespace

class TestStoredDocument : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsEveryKindOfItem()
    {
        const StoredDocument doc = sampleDocument();
        StoredDocumentReader reader;
        const auto back = reader.read(writeStoredDocument(doc));
        QVERIFY2(back.has_value(), qPrintable(reader.errorString()));
        QCOMPARE(*back, doc);
    }

    void emptyDocumentHasNoItems()
    {
        StoredDocumentReader reader;
        const auto back = reader.read(writeStoredDocument({}));
        QVERIFY(back.has_value());
        QVERIFY(back->items.isEmpty());
    }

    void rejectsDamagedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // A text item of ten bytes: four single-byte fields, a length of 2 and the two bytes it
        // announces; several rows below change one of those leading bytes and expect that byte's
        // value in the message.
        const QByteArray text = QByteArray("\x01\x01\x00\x00", 4) + u32(2) + "ab";
        QTest::newRow("empty") << QByteArray() << u"bad signature"_s;
        QTest::newRow("other signature") << QByteArray("XCDOX\x01\0\0\0\0", 10) << u"bad signature"_s;
        QTest::newRow("no version") << QByteArray("XCDOC") << u"before its version"_s;
        QTest::newRow("future version") << QByteArray("XCDOC\x02", 6) + u32(0) << u"version 2"_s;
        QTest::newRow("no count") << QByteArray("XCDOC\x01\x00", 7) << u"item count"_s;
        // Three items are promised but only ten bytes follow, so the count must be refused before
        // parsing; the huge-count row does the same with no item bytes at all.
        QTest::newRow("count beyond bytes") << header(3) + text << u"more than it can hold"_s;
        QTest::newRow("huge count") << header(0xFFFFFFFF) << u"more than it can hold"_s;
        // The length claims far more than the three bytes that follow, so the reader must compare
        // it with what is left instead of reading past the end.
        QTest::newRow("text past end")
            << header(1) + QByteArray("\x01\x01\x00\x00", 4) + u32(0x7FFFFFF0) + "abc" << u"runs past the end"_s;
        QTest::newRow("text style") << header(1) + QByteArray("\x01\x01\x00\x06", 4) + u32(0) << u"text style 6"_s;
        QTest::newRow("paragraph style") << header(1) + QByteArray("\x01\x01\x02\x00", 4) + u32(0)
                                         << u"paragraph style 2"_s;
        QTest::newRow("flags") << header(1) + QByteArray("\x01\x03\x00\x00", 4) + u32(0) << u"unknown flags"_s;
        QTest::newRow("kind") << header(1) + QByteArray("\x07\x01\x00\x00", 4) + u32(0) << u"unknown kind 7"_s;
        QTest::newRow("rule style") << header(1) + QByteArray("\x02\x01\x00\x01\x05", 5) + u32(0)
                                    << u"rule style 5"_s;
        // No bytes follow this length, yet the expected message is "too large" rather than "runs
        // past the end", so the size limit is checked first.
        QTest::newRow("picture too large") << header(1) + QByteArray("\x03\x01\x00", 3) + u32(0x7FFFFFFF)
                                           << u"too large"_s;
        // A complete one-item document plus one extra byte must fail instead of the tail being
        // ignored.
        QTest::newRow("trailing bytes") << header(1) + text + "x" << u"after its last item"_s;
    }

    void rejectsDamagedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        StoredDocumentReader reader;
        QVERIFY(!reader.read(bytes).has_value());
        // Only a substring is matched, so a message may add detail around the expected phrase.
        QVERIFY2(reader.errorString().contains(error), qPrintable(reader.errorString()));
    }

    void everyTruncationFailsCleanly()
    {
        const QByteArray bytes = writeStoredDocument(sampleDocument());
        StoredDocumentReader reader;
        // Every proper prefix, from zero bytes up to one byte short of the whole, must fail; n
        // goes into the message to name the failing length.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(!reader.read(QByteArrayView(bytes).first(n)).has_value(), qPrintable(QString::number(n)));
    }
};

QTEST_APPLESS_MAIN(TestStoredDocument)
#include "tst_storeddocument.moc"
