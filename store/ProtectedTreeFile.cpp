/*
 * Implements the protected tree file as layers: encode runs writeNodeStream, compress and seal,
 * and decode runs unseal, decompress and readNodeStream. The file functions wrap these with
 * saveAtomically and a size-checked read. Each layer throws a Failure at the first bad step, so no
 * partial result is returned. The shared limits bound every buffer: bytes beyond MaxFileSize are
 * refused before decryption, and inflation stops one byte past MaxNodeStreamSize.
 */
#include "store/ProtectedTreeFile.h"

#include "common/Failure.h"
#include "store/AtomicSave.h"

#include <QFile>

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace xc::ProtectedTreeFile {

namespace {

// Raised by unseal when the outer or the inner check byte does not match.
[[noreturn]] void verifyFailed()
{
    throw Failure(u"Veriy Failed!"_s);
}

// Raised when the ciphertext is not whole blocks, is too large, or the cipher fails.
[[noreturn]] void decryptFailed()
{
    throw Failure(u"Decrypt Failed!"_s);
}

// What the format reports for damaged zlib data.
[[noreturn]] void zlibError()
{
    throw Failure(u"Error"_s);
}

[[noreturn]] void fileError(const QString& fileName, const QString& error)
{
    throw Failure(u"%1: %2"_s.arg(fileName, error));
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-ECB without padding over whole blocks, from `in` to `out` of the
// same size (they may be the same buffer); false on any failure.
bool aes(const char* in, char* out, qsizetype size, const QByteArray& key, bool encrypt)
{
    Q_ASSERT(size % BlockSize == 0 && size <= MaxFileSize);
    // The context is freed on every return path by the unique_ptr.
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    // ECB takes no IV, hence the null pointer; padding is off because the input is always whole
    // blocks, and with padding the final step would add or demand an extra padding block.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return false;
    auto* o = reinterpret_cast<unsigned char*>(out);
    int written = 0;
    int finished = 0;
    // With padding off, every whole block comes out of the update step; the size check turns any
    // short output into a failure.
    return EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(in), int(size)) == 1
        && EVP_CipherFinal_ex(ctx.get(), o + written, &finished) == 1 && written + finished == size;
}

} // namespace

void prepareCipher()
{
    // The result is discarded; only the cost of the first cipher setup is wanted here.
    char block[BlockSize] = {};
    aes(block, block, BlockSize, QByteArray(KeySize, '\0'), false);
}

quint8 XorOfBytes(QByteArrayView bytes) noexcept
{
    // Eight bytes at a time: a megabyte-sized file is checked twice per load.
    const char* p = bytes.data();
    qsizetype size = bytes.size();
    // XOR of whole words equals XOR of their bytes lane by lane, so the byte order within a word
    // does not change the result.
    quint64 wide = 0;
    for (; size >= 8; p += 8, size -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        wide ^= word;
    }
    // Folds 64 bits into the low byte with shifts of 32, 16 and 8. Example: 0x0102030405060708
    // leaves 01^02^03^04^05^06^07^08 = 0x08 in the low byte.
    for (int shift = 32; shift >= 8; shift /= 2)
        wide ^= wide >> shift;
    auto x = quint8(wide);
    // The up to seven bytes left over are added one by one.
    for (; size > 0; ++p, --size)
        x ^= static_cast<quint8>(*p);
    return x;
}

bool HasValidCheckByte(QByteArrayView bytes) noexcept
{
    // A single byte is valid only when it is 0, since the XOR of no bytes is 0.
    return !bytes.isEmpty() && XorOfBytes(bytes.chopped(1)) == static_cast<quint8>(bytes.back());
}

QByteArray TreeKey(QByteArrayView keyString)
{
    if (keyString.size() > KeySize)
        throw Failure(u"The key string has %1 bytes; a tree file key holds at most %2."_s
                          .arg(keyString.size())
                          .arg(KeySize));
    QByteArray key = keyString.toByteArray();
    // A shorter key string is filled up with zero bytes; a 5-byte string gives 5 bytes and then 27
    // zero bytes.
    key.append(KeySize - key.size(), '\0');
    return key;
}

QByteArray compress(QByteArrayView nodeStream)
{
    Q_ASSERT(nodeStream.size() <= MaxNodeStreamSize);
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure(u"Compression failed."_s);
    // Room for the check byte and the fill, so seal() need not grow the buffer.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(nodeStream.size()))) + BlockSize, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(nodeStream.data()));
    zs.avail_in = uInt(nodeStream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // One deflate call with Z_FINISH suffices because the buffer holds deflateBound bytes; any
    // result other than Z_STREAM_END is a failure. deflateEnd runs before the check, so both paths
    // free the stream.
    const int result = deflate(&zs, Z_FINISH);
    const auto size = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (result != Z_STREAM_END)
        throw Failure(u"Compression failed."_s);
    out.truncate(size);
    return out;
}

QByteArray decompress(QByteArrayView zlibBytes)
{
    z_stream zs{};
    if (inflateInit2(&zs, 15) != Z_OK)
        zlibError();
    // inflateEnd runs on every exit, including the throws from zlibError.
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&zs, inflateEnd);
    // Grown as the data comes, to one byte past the cap at most: a small file
    // that inflates without end fails cleanly.
    constexpr qsizetype limit = MaxNodeStreamSize + 1;
    // Starts at four times the input, at least 4096 and at most the limit: 10,000 input bytes give
    // 40,000, and 100 give 4096.
    QByteArray out(std::clamp<qsizetype>(zlibBytes.size() * 4, 4096, limit), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibBytes.data()));
    zs.avail_in = uInt(zlibBytes.size());
    for (;;) {
        // Recomputed on each pass because resize may move the buffer; writing resumes at
        // total_out.
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = uInt(out.size() - qsizetype(zs.total_out));
        const int result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means no progress was possible; the checks below decide between bad input
        // and a full buffer.
        if (result != Z_OK && result != Z_BUF_ERROR)
            zlibError();
        if (zs.avail_out > 0) // all input used up before the end of the stream
            zlibError();
        // A full buffer at the limit means total_out is MaxNodeStreamSize + 1, which the check
        // below refuses.
        if (out.size() == limit)
            break;
        out.resize(std::min(out.size() * 2, limit));
    }
    if (qsizetype(zs.total_out) > MaxNodeStreamSize)
        throw Failure(u"Tree file too large: its node data exceeds %1 MiB."_s.arg(MaxNodeStreamSize >> 20));
    out.truncate(qsizetype(zs.total_out));
    return out;
}

QByteArray seal(QByteArrayView zlibBytes, QByteArrayView keyString)
{
    const QByteArray key = TreeKey(keyString);
    QByteArray file;
    // The zlib bytes and the check byte rounded up to whole blocks, then the outer check byte: 37
    // zlib bytes give 38, rounded to 48, plus 1 = 49.
    file.reserve((zlibBytes.size() + 1 + BlockSize - 1) / BlockSize * BlockSize + 1);
    file.append(zlibBytes);
    file.append(char(XorOfBytes(zlibBytes)));
    // The last block is filled up with zero bytes.
    file.append((BlockSize - file.size() % BlockSize) % BlockSize, '\0');
    // The size is checked before aes so its assertion holds; encryption runs in place.
    if (file.size() > MaxFileSize || !aes(file.constData(), file.data(), file.size(), key, true))
        throw Failure(u"Encryption failed."_s);
    // The outer check byte covers the ciphertext, so damage is found before decrypting.
    file.append(char(XorOfBytes(file)));
    return file;
}

QByteArray unseal(QByteArrayView fileBytes, QByteArrayView keyString)
{
    const QByteArray key = TreeKey(keyString);
    // Under 2 bytes there is no ciphertext to check against.
    if (fileBytes.size() < 2 || !HasValidCheckByte(fileBytes))
        verifyFailed();
    // The ciphertext without the outer check byte.
    const QByteArrayView cipher = fileBytes.chopped(1);
    if (cipher.size() % BlockSize != 0 || cipher.size() > MaxFileSize)
        decryptFailed();
    QByteArray inner(cipher.size(), Qt::Uninitialized);
    if (!aes(cipher.data(), inner.data(), cipher.size(), key, false))
        decryptFailed();
    // Zero bytes leave the XOR unchanged, so the check holds whether the last byte is the inner
    // check byte or a fill byte: the XOR of the zlib bytes, their check byte and the zeros is 0,
    // which equals a final zero.
    if (!HasValidCheckByte(inner))
        verifyFailed();
    inner.chop(1);
    return inner;
}

QByteArray encode(const TopicTree& tree, QByteArrayView keyString)
{
    TreeKey(keyString); // refuse a bad key before the work
    return seal(compress(writeNodeStream(tree)), keyString);
}

void decode(TopicTree& tree, QByteArrayView fileBytes, QByteArrayView keyString)
{
    // decompress returns an owning QByteArray, as readNodeStream requires.
    readNodeStream(tree, decompress(unseal(fileBytes, keyString)));
}

void SaveToProtectedFile(const TopicTree& tree, const QString& fileName, const QByteArray& keyString)
{
    // The bytes are complete before saveAtomically runs, so an encoding failure never reaches the
    // file.
    saveAtomically(fileName, encode(tree, keyString));
}

void LoadFromProtectedFile(TopicTree& tree, const QString& fileName, const QByteArray& keyString)
{
    // A bad key fails before the file is opened, even when the file is missing.
    TreeKey(keyString);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fileError(fileName, file.errorString());
    // A file larger than any tree file is refused without being read.
    if (file.size() > MaxFileSize)
        fileError(fileName, u"too large for a tree file"_s);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fileError(fileName, file.errorString());
    // Checked again after reading, since the file may grow between size() and readAll().
    if (bytes.size() > MaxFileSize)
        fileError(fileName, u"too large for a tree file"_s);
    decode(tree, bytes, keyString);
}

} // namespace xc::ProtectedTreeFile
