#pragma once

#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"

// The content of tests/data/db/fixture.docx. make_db_fixture writes it; the
// tests open the committed file and compare it with this content, so a change
// here needs the fixture made again:
//   build/tests/store/make_db_fixture tests/data/db/fixture.docx
namespace dbfixture {

// The database password the fixture is written with (the default setting).
inline constexpr char Password[] = "QTRMBqtrmb";

inline QByteArray document(const char* gbk, TextStyle style = TextStyle::Normal)
{
    StoredDocument doc;
    doc.items = {StoredItem::textRun(QByteArray(gbk), style, true)};
    return writeStoredDocument(doc);
}

inline QuestionDatabaseContent content()
{
    QuestionDatabaseContent c;
    // "12" lies before its longer neighbours "123"; letters test the case of
    // the comparison. "\xBC\xD7" is 甲 in GBK.
    c.objective = {
        {"123", "C", document("one two three"), document("why 123")},
        {"12", "B", document("twelve \xBC\xD7"), document("why 12", TextStyle::Heading)},
        {"13", "DA", document("thirteen"), QByteArray()},
        {"2", "A", document("two"), document("why 2")},
        {"Ab1", "A", document("upper"), document("why Ab1")},
        {"ab2", "D", document("lower"), document("why ab2")},
    };
    c.passages = {{"8203", document("passage 8203")}, {"8301", document("passage 8301")}};
    // No "12" here: a partial key finds "123".
    c.reading = {
        {"124", "A", document("reading 124"), document("why 124")},
        {"123", "B", document("reading 123"), document("why 123")},
        {"200", "C", document("reading 200"), document("why 200")},
    };
    return c;
}

} // namespace dbfixture
