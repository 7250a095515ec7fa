/*
 * Helpers for topic tree tests. describe flattens a TopicTree into one text line per node, so two
 * trees compare as string lists. failureOf runs a callable and returns the message of the Failure
 * it throws. readBytes and writeBytes read or write a whole file. Byte fields are percent-encoded
 * so that any byte, including separators and line breaks, shows as printable Latin-1.
 */
#pragma once

#include "common/Failure.h"
#include "store/TopicTree.h"

#include <QFile>
#include <QStringList>

namespace xc::test {

using namespace Qt::Literals::StringLiterals;

// Every field of every node, one line per node in absolute order, indented
// by depth: two trees are equal when their descriptions are.
inline QStringList describe(const TopicTree& tree)
{
    QStringList lines;
    tree.forEachNode([&lines](const TopicNode& node) {
        // Depth comes from walking parent links up to the root: a top-level node gets 0 and no
        // indent, and each level adds two spaces.
        int depth = 0;
        for (const TopicNode* p = node.parent(); p; p = p->parent())
            ++depth;
        QStringList listed;
        for (const QByteArray& line : node.Lines())
            listed << QString::fromLatin1(line.toPercentEncoding());
        // Percent-encoding escapes the '|' and ',' used as separators here, so a field that
        // contains them cannot shift the columns.
        lines << QString(depth * 2, u' ')
                     + QStringList{QString::fromLatin1(node.Caption().toPercentEncoding()),
                                   QString::number(node.ImageIndex()), QString::number(node.SelectedIndex()),
                                   QString::number(node.StateIndex()), QString::number(node.OverlayIndex()),
                                   QString::number(node.CheckKind()), QString::number(node.CheckMark()),
                                   QString::number(node.Grayed()), QString::number(node.Expanded()),
                                   QString::number(node.DataValue()), QString::number(node.Word16()),
                                   QString::fromLatin1(node.Text1().toPercentEncoding()),
                                   QString::fromLatin1(node.Text2().toPercentEncoding()),
                                   QString::fromLatin1(node.Text3().toPercentEncoding()),
                                   QString::fromLatin1(node.Text4().toPercentEncoding()),
                                   u"["_s + listed.join(u',') + u"]"_s}
                           .join(u'|');
    });
    return lines;
}

// The message of the Failure that `f` raises; "(none)" when it raises none.
template<typename F>
QString failureOf(F&& f)
{
    try {
        f();
    } catch (const Failure& failure) {
        // Only Failure is caught; any other exception passes through this function.
        return failure.message();
    }
    return QStringLiteral("(none)");
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace xc::test
