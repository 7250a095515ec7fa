// Where the program reads its database and keeps progress: a data folder
// beside the executable (portable), else the installed share folder and the
// user's own folder (installed), else neither.
#include "store/DataLocation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace xc;

namespace {

// Creates the parent folders, then a one-byte file; true only when every step works.
bool touch(const QString& path)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Every file and folder under folder, hidden ones included, recursively and sorted, so two
// listings compare equal when nothing was created or removed between them.
QStringList everything(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

} // namespace

class TestDataLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The scratch layout stands for an installation: the program in prefix/bin, a portable data
    // folder beside it, the share folder under prefix/share, and a user data folder under a fake
    // home.
    QString root() const { return m_dir->path(); }
    QString bin() const { return root() + u"/prefix/bin"_s; }
    QString portable() const { return bin() + u"/data"_s; }
    QString installed() const { return root() + u"/prefix/share/xingce"_s; }
    QString user() const { return root() + u"/home/.local/share/org.example.Test"_s; }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Only the program folder exists at first; each data row lays out the rest.
        QVERIFY(QDir().mkpath(bin()));
    }

    void theRuleChoosesWhereTheDataLives_data()
    {
        // Files laid out before the rule runs, relative to the scratch root;
        // a name ending in "/" is a folder.
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("userFolder"); // "(user)" for the user's data folder
        QTest::addColumn<DataLocation::Mode>("mode");
        QTest::addColumn<QString>("database");   // relative to the scratch root
        QTest::addColumn<QString>("progress");   // likewise, or "(user)"

        // gwygk.docx is the database name the rule looks for, both beside the program and in the
        // share folder.
        const QString portableDb = u"prefix/bin/data/gwygk.docx"_s;
        const QString installedDb = u"prefix/share/xingce/gwygk.docx"_s;
        using M = DataLocation::Mode;
        QTest::newRow("portable: data/ with the database beside the program")
            << QStringList{portableDb} << u"(user)"_s << M::Portable << portableDb << u"prefix/bin/data"_s;
        QTest::newRow("portable wins over an installation")
            << QStringList{portableDb, installedDb} << u"(user)"_s << M::Portable << portableDb << u"prefix/bin/data"_s;
        QTest::newRow("installed: the shared database, progress in the user's folder")
            << QStringList{installedDb} << u"(user)"_s << M::Installed << installedDb << u"(user)"_s;
        QTest::newRow("data/ without a database is no portable copy")
            << QStringList{u"prefix/bin/data/tbh.txt"_s, u"prefix/bin/data/scj.txt"_s, installedDb} << u"(user)"_s
            << M::Installed << installedDb << u"(user)"_s;
        QTest::newRow("a folder named gwygk.docx is no database")
            << QStringList{portableDb + u'/', installedDb} << u"(user)"_s << M::Installed << installedDb
            << u"(user)"_s;
        // When neither place has the database, the paths reported are the portable ones, so a
        // message can name where the database was expected.
        QTest::newRow("neither: looked for where a portable copy keeps it")
            << QStringList{} << u"(user)"_s << M::Missing << portableDb << u"prefix/bin/data"_s;
        QTest::newRow("neither, data/ without a database")
            << QStringList{u"prefix/bin/data/tbh.txt"_s} << u"(user)"_s << M::Missing << portableDb
            << u"prefix/bin/data"_s;
        // An empty user folder cannot hold progress, so even with the installed database present
        // the result is Missing, not a progress folder relative to the working directory.
        QTest::newRow("installed without a user folder: never beside the working directory")
            << QStringList{installedDb} << QString() << M::Missing << portableDb << u"prefix/bin/data"_s;
        // A relative user folder is refused in the same way, since it would resolve against the
        // working directory.
        QTest::newRow("installed with a relative user folder")
            << QStringList{installedDb} << u"relative/org.example.Test"_s << M::Missing << portableDb
            << u"prefix/bin/data"_s;
    }

    void theRuleChoosesWhereTheDataLives()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, userFolder);
        QFETCH(DataLocation::Mode, mode);
        QFETCH(QString, database);
        QFETCH(QString, progress);

        for (const QString& path : layout) {
            // A trailing slash marks a folder, made with mkpath; any other entry becomes a
            // one-byte file.
            if (path.endsWith(u'/'))
                QVERIFY(QDir().mkpath(root() + u'/' + path));
            else
                QVERIFY(touch(root() + u'/' + path));
        }
        // "(user)" is replaced here because the user folder's path depends on the scratch root
        // made in init.
        if (userFolder == u"(user)"_s)
            userFolder = user();
        // Listed before choosing and compared after it.
        const QStringList before = everything(root());

        // The share folder as the program finds it: relative to its own folder.
        const DataLocation location = chooseDataLocation(bin(), bin() + u"/../share/xingce"_s, userFolder);

        QCOMPARE(location.mode, mode);
        // Expected paths are plain joins onto the root, so the rule must return the share path
        // with "/../" resolved: prefix/bin/../share/xingce must come back as prefix/share/xingce.
        QCOMPARE(location.databaseFile, root() + u'/' + database);
        QCOMPARE(location.progressFolder, progress == u"(user)"_s ? user() : root() + u'/' + progress);
        // Both progress files have fixed names inside the progress folder, in every mode.
        QCOMPARE(location.topicTreeFile(), location.progressFolder + u"/tbh.txt"_s);
        QCOMPARE(location.favoritesTreeFile(), location.progressFolder + u"/scj.txt"_s);
        // Only an installed copy makes its folder, and not here: choosing creates nothing.
        QCOMPARE(location.createsProgressFolder(), mode == DataLocation::Mode::Installed);
        // Choosing created or removed nothing under the root, even in the Installed rows, whose
        // user folder does not exist yet.
        QCOMPARE(everything(root()), before);
    }

    void theDescriptionSaysWhereTheDataIsRead_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("userFolder");
        QTest::addColumn<QStringList>("lines"); // %r: the scratch root, %u: the user folder

        // Each row's lines are the whole description; the test splits it on line breaks and drops
        // empty parts.
        QTest::newRow("portable") << QStringList{u"prefix/bin/data/gwygk.docx"_s} << u"(user)"_s
                                  << QStringList{u"Data: portable, everything in %r/prefix/bin/data"_s,
                                                 u"  question database: %r/prefix/bin/data/gwygk.docx"_s,
                                                 u"  progress files:    %r/prefix/bin/data"_s};
        QTest::newRow("installed") << QStringList{u"prefix/share/xingce/gwygk.docx"_s} << u"(user)"_s
                                   << QStringList{u"Data: installed"_s,
                                                  u"  question database: %r/prefix/share/xingce/gwygk.docx (read only)"_s,
                                                  u"  progress files:    %u"_s};
        // With neither place holding the database, both paths looked at are named on one line.
        QTest::newRow("neither") << QStringList{} << u"(user)"_s
                                 << QStringList{u"Data: missing, no question database at %r/prefix/bin/data/gwygk.docx"
                                                u" or %r/prefix/share/xingce/gwygk.docx"_s};
        // An empty user folder is reported as an unusable HOME, not as a missing database, even
        // though the installed database is present.
        QTest::newRow("no user folder") << QStringList{u"prefix/share/xingce/gwygk.docx"_s} << QString()
                                        << QStringList{u"Data: missing, no folder for the progress files "
                                                       u"(HOME is not usable)"_s};
    }

    void theDescriptionSaysWhereTheDataIsRead()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, userFolder);
        QFETCH(QStringList, lines);

        for (const QString& path : layout)
            QVERIFY(touch(root() + u'/' + path));
        if (userFolder == u"(user)"_s)
            userFolder = user();
        const DataLocation location = chooseDataLocation(bin(), bin() + u"/../share/xingce"_s, userFolder);
        QStringList expected;
        // line is a copy, so replace changes it without touching the fetched list; %r and %u are
        // filled in here because both depend on the scratch root.
        for (QString line : lines)
            expected << line.replace(u"%r"_s, root()).replace(u"%u"_s, user());
        // SkipEmptyParts drops an empty part left by a trailing line break, so only the text lines
        // are compared.
        QCOMPARE(describe(location).split(u'\n', Qt::SkipEmptyParts), expected);
    }

    void oneFolderHoldsEverything()
    {
        // What the tests and a portable copy use: the folder as it is given.
        const DataLocation location = DataLocation::inFolder(u"/some/where"_s);
        // The folder does not exist on disk, yet the mode is Portable, so this location never
        // checks for the folder.
        QCOMPARE(location.mode, DataLocation::Mode::Portable);
        QCOMPARE(location.databaseFile, u"/some/where/gwygk.docx"_s);
        QCOMPARE(location.topicTreeFile(), u"/some/where/tbh.txt"_s);
        QCOMPARE(location.favoritesTreeFile(), u"/some/where/scj.txt"_s);
        // Like a portable copy found by the rule, it does not create its progress folder.
        QVERIFY(!location.createsProgressFolder());
    }
};

QTEST_GUILESS_MAIN(TestDataLocation)
#include "tst_datalocation.moc"
