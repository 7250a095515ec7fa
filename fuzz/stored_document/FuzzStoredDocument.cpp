// Feeds arbitrary bytes to the stored-document reader; whatever it accepts
// must write back to the same bytes.
#include "store/StoredDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoredDocumentReader reader;
    if (const auto doc = reader.read(bytes)) {
        if (writeStoredDocument(*doc) != bytes)
            std::abort();
    } else if (reader.errorString().isEmpty()) {
        std::abort();
    }
    return 0;
}
