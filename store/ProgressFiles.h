#pragma once

#include "store/TopicTree.h"

#include <QByteArray>
#include <QString>

namespace xc {

// The candidate's progress: the topic tree (tbh.txt, empty key string) and
// the favorites tree (scj.txt, the favorites key string), and the rule that
// binds them to their files. A tree is written back only when both trees were
// read from their files in full: a tree that failed to load is empty or
// partial, and writing it would replace the candidate's progress with it,
// whatever path led to the save (the exit question, a desktop logout, a bug).
class ProgressFiles
{
public:
    ProgressFiles(QString topicTreeFile, QString favoritesTreeFile, QByteArray favoritesKey);

    TopicTree& topicTree() { return m_topicTree; }
    TopicTree& favoritesTree() { return m_favoritesTree; }
    const QString& topicTreeFile() const { return m_topicTreeFile; }
    const QString& favoritesTreeFile() const { return m_favoritesTreeFile; }
    const QByteArray& favoritesKey() const { return m_favoritesKey; }

    // Reads tbh.txt and fills every node's right and wrong lists from their
    // stored texts. Raises a Failure with the file's message; the tree stays
    // as it was and counts as not loaded.
    void loadTopicTree();
    // Reads scj.txt; its nodes keep only the favorites list of the file.
    void loadFavoritesTree();
    bool isLoaded() const { return m_topicLoaded && m_favoritesLoaded; }

    // Writes tbh.txt, then scj.txt, each atomically; scj.txt is not written
    // when tbh.txt failed. Raises a Failure, writing nothing, unless both
    // trees were loaded.
    void save() const;

private:
    QString m_topicTreeFile;
    QString m_favoritesTreeFile;
    QByteArray m_favoritesKey;
    TopicTree m_topicTree;
    TopicTree m_favoritesTree;
    bool m_topicLoaded = false;
    bool m_favoritesLoaded = false;
};

} // namespace xc
