// Saves and loads a tree of 10,000 nodes and sets the times beside their
// floors on the same bytes: for saving, zlib level 9 alone plus AES-256-ECB
// encryption alone; for loading, inflate alone plus decryption alone.
//
//   build/bench/store/bench_tree_file [rounds]
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <QTemporaryDir>

#include <malloc.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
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

// CPU time of this thread, in milliseconds: other processes on the machine
// do not count, page faults and system calls of this thread do.
double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs every operation once per round, in turn, so that all of them see the
// same conditions; keeps the fastest run of each.
struct Operation
{
    const char* name;
    std::function<void()> run;
    double best = 1e300;
};

void measure(std::vector<Operation>& operations, int rounds)
{
    for (Operation& op : operations)
        op.run(); // warm-up
    for (int round = 0; round < rounds; ++round) {
        for (Operation& op : operations) {
            const double start = threadMs();
            op.run();
            op.best = std::min(op.best, threadMs() - start);
        }
    }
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
    // The floors write into buffers that are allocated once and already
    // touched. Keeping freed memory in the process gives our side the same
    // warm memory, so the figures compare work rather than the kernel's
    // zeroing of fresh pages (which the first load of a process pays; that
    // one is shown apart).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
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

    double firstLoad = threadMs();
    {
        xc::TopicTree first;
        ptf::decode(first, file, "");
        firstLoad = threadMs() - firstLoad;
        check(first.nodeCount() == tree.nodeCount(), "loaded tree");
    }

    QByteArray scratch(inner.size(), Qt::Uninitialized);
    QByteArray inflated(stream.size(), Qt::Uninitialized);
    // A load gives a tree the program keeps: freeing it is not part of the
    // load, so the trees are freed after each round's measurement.
    std::vector<std::unique_ptr<xc::TopicTree>> loaded;
    auto keep = [&loaded]() -> xc::TopicTree& { return *loaded.emplace_back(std::make_unique<xc::TopicTree>()); };

    enum { Deflate, Encrypt, Encode, Save, Inflate, Decrypt, Decode, Load, Free };
    std::vector<Operation> ops = {
        {"zlib level 9", [&] { zlibAlone(stream); }},
        {"AES-256-ECB encrypt", [&] { aesAlone(inner, scratch, true); }},
        {"encode", [&] { ptf::encode(tree, ""); }},
        {"SaveToProtectedFile", [&] { ptf::SaveToProtectedFile(tree, path, ""); }},
        {"inflate", [&] { inflateAlone(zlibBytes, inflated); }},
        {"AES-256-ECB decrypt", [&] { aesAlone(cipher, scratch, false); }},
        {"decode", [&] { ptf::decode(keep(), file, ""); }},
        {"LoadFromProtectedFile", [&] { ptf::LoadFromProtectedFile(keep(), path, ""); }},
        {"free loaded trees", [&] { loaded.clear(); }},
    };
    measure(ops, runs);
    check(inflated == stream, "inflate alone");

    const double saveFloor = ops[Deflate].best + ops[Encrypt].best;
    const double loadFloor = ops[Inflate].best + ops[Decrypt].best;
    std::printf("tree: %lld nodes, node stream %lld bytes, file %lld bytes\n"
                "thread CPU time, fastest of %d rounds, in ms\n\n",
                static_cast<long long>(tree.nodeCount()), static_cast<long long>(stream.size()),
                static_cast<long long>(file.size()), runs);
    std::printf("save floor  zlib level 9 %.2f + AES-256-ECB encrypt %.2f = %.2f\n", ops[Deflate].best,
                ops[Encrypt].best, saveFloor);
    for (int i : {Encode, Save})
        std::printf("  %-22s %8.2f   ratio %.3f\n", ops[i].name, ops[i].best, ops[i].best / saveFloor);
    std::printf("load floor  inflate %.2f + AES-256-ECB decrypt %.2f = %.2f\n", ops[Inflate].best,
                ops[Decrypt].best, loadFloor);
    for (int i : {Decode, Load})
        std::printf("  %-22s %8.2f   ratio %.3f\n", ops[i].name, ops[i].best, ops[i].best / loadFloor);
    std::printf("\nfirst decode of the process (fresh pages): %.2f\n", firstLoad);
    return 0;
}
