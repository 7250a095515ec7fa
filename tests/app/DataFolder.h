#pragma once

#include "common/Failure.h"
#include "store/ProtectedTreeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// Every file under a folder with the hash of its bytes: two snapshots are
// equal only when no file was added, removed or changed.
inline QMap<QString, QByteArray> snapshotFolder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    if (!QFileInfo::exists(folder))
        return files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray digest = "<dir>";
        if (it.fileInfo().isFile()) {
            QFile f(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(&f);
            digest = hash.result().toHex();
        }
        files.insert(QDir(folder).relativeFilePath(path), digest);
    }
    return files;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes with one bit of the byte at `at` changed: a damaged file.
inline QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

// The message the loader gives for a tree file's bytes: the error box must say the same.
inline QString loaderMessage(const QByteArray& bytes, const QByteArray& key)
{
    xc::TopicTree tree;
    try {
        xc::ProtectedTreeFile::decode(tree, bytes, key);
    } catch (const xc::Failure& failure) {
        return failure.message();
    }
    return QStringLiteral("(loads)");
}
