// Writes a data folder with a generated question bank of N objective questions
// (40 to a topic, topics under the five parts) for the start-up benchmark:
//   make_bank OUT_DIR N
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "xingce/Settings.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Serializes one question as a stem text run followed by four runs lettered A to D. Each option
// text carries the question number. The stem run passes false as its third argument and each
// option passes true.
QByteArray stored(const QString& stem, int n)
{
    StoredDocument doc;
    doc.items.append(StoredItem::textRun(xc::gbk::encode(stem), TextStyle::Normal, false));
    for (const char* letter : {"A", "B", "C", "D"})
        doc.items.append(StoredItem::textRun(
            xc::gbk::encode(QString::fromLatin1(letter) + u". 选项内容，第 %1 题的一种说法，长度与真题相近。"_s.arg(n)),
            TextStyle::Normal, true));
    return writeStoredDocument(doc);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bank OUT_DIR N\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // A missing, zero or non-numeric count becomes 1.
    const int count = std::max(1, atoi(argv[2]));
    QDir().mkpath(out);

    const QStringList parts{u"常识判断"_s, u"言语理解与表达"_s, u"数量关系"_s, u"判断推理"_s, u"资料分析"_s};
    const QString filler = u"某地在推进城乡融合发展过程中，统筹安排交通、教育、医疗和养老等公共服务，"
                           "并根据人口流动的新特点调整资源配置，下列说法与材料意思最相符的是："_s;
    QuestionDatabaseContent content;
    xc::TopicTree topics, favorites;
    const int perTopic = 40;
    // Rounds up, so N = 100 gives (100 + 39) / 40 = 3 topics holding 40, 40 and 20 questions.
    const int topicCount = (count + perTopic - 1) / perTopic;
    for (int t = 0; t < topicCount; ++t) {
        // Topics are dealt to the five parts round-robin, so topic t goes under part t % 5.
        const int part = t % 5;
        xc::TopicTree* trees[] = {&topics, &favorites};
        for (xc::TopicTree* tree : trees) {
            // Part nodes are created lazily in list order, so top-level index `part` always
            // carries the caption parts[part]. Both trees get the same structure.
            while (tree->topLevelCount() <= part) {
                const QByteArray caption = xc::gbk::encode(parts[int(tree->topLevelCount())]);
                tree->appendTopLevelNode().setCaption(caption);
            }
            xc::TopicNode& node = tree->topLevelNode(part)->appendChild();
            node.setCaption(xc::gbk::encode(u"专题 %1"_s.arg(t + 1)));
            node.setCheckKind(xc::TopicNode::RadioNode);
            node.setTopicKind("T");
        }
        // The node just appended to this part in `topics`. Only this tree's topics list question
        // numbers, and the favorites tree's topics stay empty.
        xc::TopicNode* topic = topics.topLevelNode(part)->child(topics.topLevelNode(part)->childCount() - 1);
        for (int q = 0; q < perTopic && t * perTopic + q < count; ++q) {
            const int n = t * perTopic + q;
            // Question numbers run from 1000000 + n. The answer letter cycles A, B, C, D by n % 4.
            // The stem is the filler twice, and the explanation is the filler after a fixed
            // heading.
            const QByteArray number = QByteArray::number(1000000 + n);
            content.objective.append({number, QByteArray(1, "ABCD"[n % 4]), stored(filler.repeated(2), n),
                                      stored(u"【解析】"_s + filler, n)});
            topic->NotDoneList().append(number);
        }
    }
    QString error;
    if (!writeQuestionDatabase(out + u"/gwygk.docx"_s, QByteArray(xc::settings::DatabasePasswordUtf8), content,
                               &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The topic tree is saved with an empty key, while the favorites tree uses the key from
    // settings.
    xc::ProtectedTreeFile::SaveToProtectedFile(topics, out + u"/tbh.txt"_s, QByteArray());
    xc::ProtectedTreeFile::SaveToProtectedFile(favorites, out + u"/scj.txt"_s, xc::settings::favoritesKey());
    std::printf("%d questions in %d topics: %s\n", count, topicCount, qPrintable(out));
    return 0;
}
