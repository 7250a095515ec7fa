/*
 * Binds the two trees to their files: each load clears its flag, reads, and sets the flag only
 * when the read (and, for the topic tree, the filling of the lists) returns without throwing, so
 * save refuses to write until both loads have succeeded since construction.
 */
#include "store/ProgressFiles.h"

#include "common/Failure.h"
#include "store/ProtectedTreeFile.h"

using namespace Qt::Literals::StringLiterals;

namespace xc {

ProgressFiles::ProgressFiles(QString topicTreeFile, QString favoritesTreeFile, QByteArray favoritesKey)
    : m_topicTreeFile(std::move(topicTreeFile))
    , m_favoritesTreeFile(std::move(favoritesTreeFile))
    , m_favoritesKey(std::move(favoritesKey))
{
}

void ProgressFiles::loadTopicTree()
{
    // Cleared before reading, so a load that throws leaves the tree counted as not loaded even
    // after an earlier success.
    m_topicLoaded = false;
    ProtectedTreeFile::LoadFromProtectedFile(m_topicTree, m_topicTreeFile, QByteArray());
    m_topicTree.forEachNode([](TopicNode& node) { node.fillListsFromTexts(); });
    m_topicLoaded = true;
}

void ProgressFiles::loadFavoritesTree()
{
    m_favoritesLoaded = false;
    ProtectedTreeFile::LoadFromProtectedFile(m_favoritesTree, m_favoritesTreeFile, m_favoritesKey);
    m_favoritesLoaded = true;
}

void ProgressFiles::save() const
{
    if (!isLoaded())
        throw Failure(u"The progress files were not read in full at start-up; they are left as they are."_s);
    // A throw here stops save before scj.txt is written.
    ProtectedTreeFile::SaveToProtectedFile(m_topicTree, m_topicTreeFile, QByteArray());
    ProtectedTreeFile::SaveToProtectedFile(m_favoritesTree, m_favoritesTreeFile, m_favoritesKey);
}

} // namespace xc
