#pragma once

#include "store/TopicTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The protected tree file: the file format of tbh.txt (topic tree, empty key
// string) and scj.txt (favorites tree, the favorites key string).
//
//   file   = AES-256-ECB(inner layer, TreeKey) + OuterCheckByte
//   inner  = zlib(NodeStream) + InnerCheckByte + zero fill to a whole block
//
// Every failure raises xc::Failure carrying the message the user sees:
// "Veriy Failed!" for a failed check byte, "Decrypt Failed!" for a ciphertext
// that cannot be decrypted, "Error" for damaged zlib data, and a plain
// English sentence for a node stream that breaks the limits below. The format
// and the limits are described in docs/tree-file.md.
namespace xc::ProtectedTreeFile {

inline constexpr qsizetype KeySize = 32;
inline constexpr qsizetype BlockSize = 16;
inline constexpr qsizetype RecordSize = 308;
inline constexpr qsizetype RecordHeaderSize = 53; // the record up to the caption

// Limits of the reader; the writer refuses a tree the reader would refuse.
inline constexpr int MaxDepth = 64;                          // top-level nodes are depth 1
inline constexpr qsizetype MaxNodes = 1'000'000;
inline constexpr qsizetype MaxNodeStreamSize = 64 << 20;     // decompressed bytes
inline constexpr qsizetype MaxFileSize = MaxNodeStreamSize + (1 << 20);

// Initialises the cipher library and looks the cipher up, as the first load
// or save would (a few milliseconds, mostly reading the library's settings).
// For start-up, on a thread of its own beside the window's construction.
void prepareCipher();

// The XOR of all bytes (0 for none).
quint8 XorOfBytes(QByteArrayView bytes) noexcept;
// True when the XOR of all bytes but the last equals the last byte; false for no bytes.
bool HasValidCheckByte(QByteArrayView bytes) noexcept;
// The 32-byte AES key: the key string's bytes (GBK) followed by zero bytes.
// A key string of more than 32 bytes raises a Failure.
QByteArray TreeKey(QByteArrayView keyString);

// Writes the tree atomically: the file is replaced only once it has been
// written in full; on any failure the previous file is left as it was.
void SaveToProtectedFile(const TopicTree& tree, const QString& fileName, const QByteArray& keyString);
// Replaces the tree's content with the file's nodes. On failure the tree is
// left as it was.
void LoadFromProtectedFile(TopicTree& tree, const QString& fileName, const QByteArray& keyString);

// The same in memory: the bytes of a file, and a tree from them.
QByteArray encode(const TopicTree& tree, QByteArrayView keyString);
void decode(TopicTree& tree, QByteArrayView fileBytes, QByteArrayView keyString);

// The layers one by one (encode = seal(compress(writeNodeStream(tree)))).
QByteArray writeNodeStream(const TopicTree& tree);
// Replaces the tree's content with the stream's nodes; on failure the tree is
// left as it was. Bytes after the last entry are ignored. The nodes keep a
// shared copy of the stream until their lines are used, so it must own its
// bytes (not QByteArray::fromRawData).
void readNodeStream(TopicTree& tree, const QByteArray& nodeStream);
// zlib stream, level 9, window 15 bits, memory level 8, default strategy.
QByteArray compress(QByteArrayView nodeStream);
// The content of a zlib stream; what follows the end of the stream is ignored.
QByteArray decompress(QByteArrayView zlibBytes);
// Adds the inner check byte and the zero fill, encrypts, adds the outer check byte.
QByteArray seal(QByteArrayView zlibBytes, QByteArrayView keyString);
// Checks and decrypts a file's bytes: the inner layer without its check byte
// (the zlib stream followed by the zero fill).
QByteArray unseal(QByteArrayView fileBytes, QByteArrayView keyString);

} // namespace xc::ProtectedTreeFile
