// Fuzzes the tree file loader. Random bytes almost never pass the two check
// bytes and the cipher, so each input is also wrapped the way a valid file
// would be, to reach the deeper layers:
//   1. the input as a whole file;
//   2. the input as the zlib layer, with correct check bytes, encrypted;
//   3. the input as the node stream, compressed, with check bytes, encrypted.
// Whatever loads must save and load again to the very same bytes.
#include "common/Failure.h"
#include "store/ProtectedTreeFile.h"

#include <cstdint>
#include <cstdlib>

namespace ptf = xc::ProtectedTreeFile;

namespace {

void loadAndRoundTrip(QByteArrayView file)
{
    xc::TopicTree tree;
    try {
        ptf::decode(tree, file, "");
    } catch (const xc::Failure&) {
        return;
    }
    QByteArray saved;
    try {
        saved = ptf::encode(tree, "");
    } catch (const xc::Failure&) {
        return; // a tree the writer's limits refuse (its records grow to full size)
    }
    xc::TopicTree again;
    ptf::decode(again, saved, ""); // must not fail
    if (ptf::encode(again, "") != saved)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(1 << 20))
        return 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    loadAndRoundTrip(input);
    loadAndRoundTrip(ptf::seal(input, ""));
    loadAndRoundTrip(ptf::seal(ptf::compress(input), ""));
    return 0;
}
