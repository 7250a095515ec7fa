// The progress trees are written back only when both came from their files in full.
#include "TreeHelpers.h"

#include "store/ProgressFiles.h"
#include "store/ProtectedTreeFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace xc;

namespace {

// Key for the favorites file; the topic file is saved and loaded with an empty key.
const QByteArray FavoritesKey = "key";

// Sets RightList and then rebuilds the list texts from it, as the texts are what gets saved; the
// first test expects the list back from that text after a load.
void makeTree(TopicTree& tree, const char* caption, QList<QByteArray> right)
{
    TopicNode& node = tree.appendTopLevelNode();
    node.setCaption(caption);
    node.RightList() = std::move(right);
    node.rebuildListTexts();
}

} // namespace

// m_dir lives as long as the test object, so init removes and rewrites the two files before each
// test.
class TestProgressFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString topicFile() const { return m_dir.filePath(u"tbh.txt"_s); }
    QString favoritesFile() const { return m_dir.filePath(u"scj.txt"_s); }

    // Saves a topic tree with the right list 101 and 102 under no key and a favorites tree under
    // FavoritesKey, the pair every test starts from.
    void writeBoth()
    {
        TopicTree topic, favorites;
        makeTree(topic, "topic", {"101", "102"});
        makeTree(favorites, "favorites", {});
        ProtectedTreeFile::SaveToProtectedFile(topic, topicFile(), QByteArray());
        ProtectedTreeFile::SaveToProtectedFile(favorites, favoritesFile(), FavoritesKey);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(topicFile());
        QFile::remove(favoritesFile());
        writeBoth();
    }

    // Both loads succeed, so save writes the favorite added in memory, and a separate load from
    // disk sees it.
    void loadedTreesAreWrittenBackAsTheyStand()
    {
        ProgressFiles files(topicFile(), favoritesFile(), FavoritesKey);
        files.loadTopicTree();
        files.loadFavoritesTree();
        QVERIFY(files.isLoaded());
        // The right list comes from its stored text.
        QCOMPARE(files.topicTree().firstNode()->RightList(), (QList<QByteArray>{"101", "102"}));
        files.favoritesTree().firstNode()->FavoriteList().append("7");
        files.save();

        TopicTree favorites;
        ProtectedTreeFile::LoadFromProtectedFile(favorites, favoritesFile(), FavoritesKey);
        QCOMPARE(favorites.firstNode()->FavoriteList(), QList<QByteArray>{"7"});
    }

    // Rows cover no tree loaded, only the topic tree loaded, and each file overwritten with bytes
    // that do not load.
    void nothingIsWrittenUnlessBothTreesWereLoaded_data()
    {
        QTest::addColumn<QString>("damaged"); // the file made unreadable, empty for none
        QTest::addColumn<bool>("loadTopic");
        QTest::addColumn<bool>("loadFavorites");
        QTest::newRow("nothing loaded") << QString() << false << false;
        QTest::newRow("favorites not loaded yet") << QString() << true << false;
        QTest::newRow("topic tree damaged") << u"tbh.txt"_s << true << true;
        QTest::newRow("favorites damaged") << u"scj.txt"_s << true << true;
    }

    // failureOf swallows the load errors; whatever loaded, save must fail, its result differing
    // from "(none)", and neither file may change, even with a node added in memory.
    void nothingIsWrittenUnlessBothTreesWereLoaded()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, loadTopic);
        QFETCH(bool, loadFavorites);
        if (!damaged.isEmpty()) {
            QFile f(m_dir.filePath(damaged));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("damaged");
        }
        const QByteArray topicBefore = test::readBytes(topicFile());
        const QByteArray favoritesBefore = test::readBytes(favoritesFile());

        ProgressFiles files(topicFile(), favoritesFile(), FavoritesKey);
        if (loadTopic)
            test::failureOf([&] { files.loadTopicTree(); });
        if (loadFavorites)
            test::failureOf([&] { files.loadFavoritesTree(); });
        QVERIFY(!files.isLoaded());
        files.topicTree().appendTopLevelNode().setCaption("added after start-up");
        QVERIFY(test::failureOf([&] { files.save(); }) != u"(none)"_s);
        QCOMPARE(test::readBytes(topicFile()), topicBefore);
        QCOMPARE(test::readBytes(favoritesFile()), favoritesBefore);
    }

    // A failed second load of the topic file clears the loaded state, so save refuses and does not
    // write the removed topic file back.
    void aFailedReloadTakesBackTheLoadedState()
    {
        ProgressFiles files(topicFile(), favoritesFile(), FavoritesKey);
        files.loadTopicTree();
        files.loadFavoritesTree();
        QVERIFY(QFile::remove(topicFile()));
        QCOMPARE(test::failureOf([&] { files.loadTopicTree(); }).contains(u"tbh.txt"_s), true);
        QVERIFY(!files.isLoaded());
        QVERIFY(test::failureOf([&] { files.save(); }) != u"(none)"_s);
        QVERIFY(!QFileInfo::exists(topicFile()));
    }
};

QTEST_GUILESS_MAIN(TestProgressFiles)
#include "tst_progressfiles.moc"
