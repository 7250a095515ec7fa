/*
 * Checks the byte-level GBK (code page 936) helpers: encode and decode with an ok flag, and
 * helpers that find character boundaries from the end of a byte array. Chopping characters and
 * testing suffixes never split a two-byte character.
 */
#include "common/Gbk.h"

#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

class TestGbk : public QObject
{
    Q_OBJECT

private slots:
    void encodesToCodePage936_data();
    void encodesToCodePage936();
    void flagsTextGbkCannotHold();
    void decodesBack();
    void lastCharSize_data();
    void lastCharSize();
    void chopsWholeCharactersOnly();
    void endsWithCharRespectsBoundaries();
};

// Each row pairs text with its exact code page 936 bytes; ASCII passes through unchanged and the
// symbols become lead/trail pairs.
void TestGbk::encodesToCodePage936_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << u"12+3"_s << QByteArray("12+3");
    QTest::newRow("times") << u"×"_s << QByteArray("\xA1\xC1");
    QTest::newRow("divide") << u"÷"_s << QByteArray("\xA1\xC2");
    QTest::newRow("permille") << u"‰"_s << QByteArray("\xA1\xEB");
    QTest::newRow("favorites key")
        << u"书签册19990512"_s << QByteArray("\xCA\xE9\xC7\xA9\xB2\xE1" "19990512");
}

void TestGbk::encodesToCodePage936()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool ok = false;
    QCOMPARE(gbk::encode(text, &ok), bytes);
    QVERIFY(ok);
}

// An emoji has no GBK form, so encode clears ok.
void TestGbk::flagsTextGbkCannotHold()
{
    bool ok = true;
    gbk::encode(u"a😀b"_s, &ok);
    QVERIFY(!ok);
}

void TestGbk::decodesBack()
{
    const QString text = u"没有【数量关系】未做的信息"_s;
    QCOMPARE(gbk::decode(gbk::encode(text)), text);
    // A lead byte cut off at the end never swallows what came before.
    QCOMPARE(gbk::decode(QByteArray("ab\xB0")).left(2), u"ab"_s);
}

// lastCharSize gives the byte length of the final character, and 0 for an empty array.
void TestGbk::lastCharSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("5+") << 1;
    QTest::newRow("double") << QByteArray("5\xA1\xC1") << 2;
    // 0x81 0x40 is one character whose trail byte is '@'.
    QTest::newRow("trail looks ascii") << QByteArray("\x81\x40") << 2;
    QTest::newRow("lone lead at end") << QByteArray("1\xB0") << 1;
    // The pair B0 A1 is one character, so the trailing '7' counts as a single byte.
    QTest::newRow("after pair") << QByteArray("\xB0\xA1" "7") << 1;
}

void TestGbk::lastCharSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QCOMPARE(gbk::lastCharSize(bytes), qsizetype(size));
}

// chopChars removes whole characters from the end, one by default; a count larger than the text
// empties it without error.
void TestGbk::chopsWholeCharactersOnly()
{
    QByteArray bytes("5\xA1\xC1" "3\xA1\xEB");
    gbk::chopChars(bytes);
    QCOMPARE(bytes, QByteArray("5\xA1\xC1" "3"));
    // Two characters here are '3' and the times pair, leaving "5".
    gbk::chopChars(bytes, 2);
    QCOMPARE(bytes, QByteArray("5"));
    gbk::chopChars(bytes, 5);
    QCOMPARE(bytes, QByteArray());
}

// endsWithChar matches only when the suffix starts on a character boundary; an empty suffix gives
// false.
void TestGbk::endsWithCharRespectsBoundaries()
{
    QVERIFY(gbk::endsWithChar("5\xA1\xEB", "\xA1\xEB"));
    // "\xA1\xEB" sits across the pair B0 A1 and a lone EB: not a permille sign.
    QVERIFY(!gbk::endsWithChar("\xB0\xA1\xEB", "\xA1\xEB"));
    QVERIFY(!gbk::endsWithChar("5", "\xA1\xEB"));
    QVERIFY(!gbk::endsWithChar("5", ""));
}

QTEST_APPLESS_MAIN(TestGbk)
#include "tst_gbk.moc"
