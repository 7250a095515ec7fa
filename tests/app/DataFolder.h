#pragma once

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
