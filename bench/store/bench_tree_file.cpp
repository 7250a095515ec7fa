// Saves and loads a tree of 10,000 nodes and sets the times beside their
// floors on the same bytes: for saving, zlib level 9 alone plus AES-256-ECB
// encryption alone; for loading, inflate alone plus decryption alone.
//
//   build/bench/store/bench_tree_file [runs]
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <QTemporaryDir>

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace ptf = xc::ProtectedTreeFile;

namespace {

// 100 groups of 99 topics: 10,000 nodes. Captions of 10 to 40 Chinese
// characters (GB2312 level 1), NotDoneList of 20 five-digit numbers.
void buildTree(xc::TopicTree& tree)
{
    std::mt19937 random(19990512);
    auto caption = [&random] {
        QByteArray bytes;
        const int length = std::uniform_int_distribution(10, 40)(random);
        for (int i = 0; i < length; ++i) {
            bytes += char(std::uniform_int_distribution(0xB0, 0xD7)(random));
            bytes += char(std::uniform_int_distribution(0xA1, 0xFE)(random));
        }
        return bytes;
    };
    auto fill = [&](xc::TopicNode& node) {
        node.setCaption(caption());
        for (int i = 0; i < 20; ++i)
            node.Lines().append(QByteArray::number(std::uniform_int_distribution(10000, 99999)(random)));
    };
    for (int g = 0; g < 100; ++g) {
        xc::TopicNode& group = tree.appendTopLevelNode();
        fill(group);
        for (int t = 0; t < 99; ++t) {
            xc::TopicNode& topic = group.appendChild();
            fill(topic);
            topic.setCheckKind(xc::TopicNode::RadioNode);
            topic.setTopicKind("T");
        }
    }
}

// Median wall time of `runs` calls, in milliseconds, after one warm-up call.
double medianMs(int runs, const std::function<void()>& f)
{
    f();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::exit(1);
    }
}

QByteArray zlibAlone(const QByteArray& stream)
{
    QByteArray out(qsizetype(compressBound(uLong(stream.size()))), Qt::Uninitialized);
    z_stream zs{};
    check(deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK, "deflateInit2");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    check(deflate(&zs, Z_FINISH) == Z_STREAM_END, "deflate");
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

void inflateAlone(const QByteArray& zlibBytes, QByteArray& out)
{
    z_stream zs{};
    check(inflateInit2(&zs, 15) == Z_OK, "inflateInit2");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibBytes.constData()));
    zs.avail_in = uInt(zlibBytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    check(inflate(&zs, Z_FINISH) == Z_STREAM_END, "inflate");
    inflateEnd(&zs);
}

void aesAlone(const QByteArray& in, QByteArray& out, bool encrypt)
{
    const QByteArray key(32, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int m = 0;
    check(EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                            nullptr, encrypt)
              == 1,
          "EVP_CipherInit_ex");
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    check(EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) == 1
              && EVP_CipherFinal_ex(ctx, o + n, &m) == 1,
          "cipher");
    EVP_CIPHER_CTX_free(ctx);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    xc::TopicTree tree;
    buildTree(tree);
    const QByteArray stream = ptf::writeNodeStream(tree);
    const QByteArray file = ptf::encode(tree, "");
    const QByteArray zlibBytes = zlibAlone(stream);
    QByteArray inner = zlibBytes + '\0';
    inner.append((16 - inner.size() % 16) % 16, '\0');
    const QByteArray cipher = file.chopped(1);
    check(inner.size() == cipher.size(), "same layer sizes");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tbh.txt"));

    QByteArray scratch(inner.size(), Qt::Uninitialized);
    QByteArray inflated(stream.size(), Qt::Uninitialized);

    const double deflateMs = medianMs(runs, [&] { zlibAlone(stream); });
    const double encryptMs = medianMs(runs, [&] { aesAlone(inner, scratch, true); });
    const double saveMs = medianMs(runs, [&] { ptf::encode(tree, ""); });
    const double saveFileMs = medianMs(runs, [&] { ptf::SaveToProtectedFile(tree, path, ""); });

    const double inflateMs = medianMs(runs, [&] { inflateAlone(zlibBytes, inflated); });
    const double decryptMs = medianMs(runs, [&] { aesAlone(cipher, scratch, false); });
    // A load gives a tree the program keeps: freeing it is not part of the load.
    std::vector<std::unique_ptr<xc::TopicTree>> loaded;
    auto loadInto = [&](const std::function<void(xc::TopicTree&)>& load) {
        loaded.push_back(std::make_unique<xc::TopicTree>());
        load(*loaded.back());
    };
    const double loadMs = medianMs(runs, [&] { loadInto([&](xc::TopicTree& t) { ptf::decode(t, file, ""); }); });
    check(loaded.back()->nodeCount() == tree.nodeCount(), "loaded tree");
    loaded.clear();
    const double loadFileMs = medianMs(runs, [&] {
        loadInto([&](xc::TopicTree& t) { ptf::LoadFromProtectedFile(t, path, ""); });
    });
    loaded.clear();

    const double saveFloor = deflateMs + encryptMs;
    const double loadFloor = inflateMs + decryptMs;
    std::printf("tree: %lld nodes, node stream %lld bytes, file %lld bytes; median of %d runs\n\n",
                static_cast<long long>(tree.nodeCount()), static_cast<long long>(stream.size()),
                static_cast<long long>(file.size()), runs);
    std::printf("save  floor: zlib level 9 %8.2f ms + AES-256-ECB encrypt %6.2f ms = %8.2f ms\n", deflateMs,
                encryptMs, saveFloor);
    std::printf("      ours:  encode (in memory)  %8.2f ms  ratio %.3f\n", saveMs, saveMs / saveFloor);
    std::printf("      ours:  SaveToProtectedFile %8.2f ms  ratio %.3f\n", saveFileMs, saveFileMs / saveFloor);
    std::printf("load  floor: inflate          %8.2f ms + AES-256-ECB decrypt %6.2f ms = %8.2f ms\n", inflateMs,
                decryptMs, loadFloor);
    std::printf("      ours:  decode (in memory)  %8.2f ms  ratio %.3f\n", loadMs, loadMs / loadFloor);
    std::printf("      ours:  LoadFromProtectedFile %6.2f ms  ratio %.3f\n", loadFileMs, loadFileMs / loadFloor);
    return 0;
}
