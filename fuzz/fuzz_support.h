#pragma once

#include "image/image_fields.h"

#include <QBitArray>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets. Each target is a libFuzzer entry point; built without libFuzzer
// the same entry point is driven by fuzz_replay over the files of a seed corpus.
namespace fuzzSupport {

// Once per process: a core application, the manual clock, a silent console, a temporary
// documents folder and the English texts (the choice lists of the codecs need them).
void setUpOnce();

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Marks the bytes that encoding writes: every field of the table, from base, but the kept ones.
void markEncodedBytes(QBitArray& owned, int base, const FieldTable& table);

// Decodes the image as the program does after reading a device of this identification code,
// encodes it with no edit (as vexo-cli encode does) and checks that only owned bytes changed
// and that the result is a fixed point: decoding and encoding it again gives the same bytes.
void checkUneditedRoundTrip(int code, const QByteArray& image, const QBitArray& owned);

// Reports a broken property and aborts, so libFuzzer keeps the input as a finding.
[[noreturn]] void fail(const char* condition, const char* file, int line);

} // namespace fuzzSupport

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            fuzzSupport::fail(#condition, __FILE__, __LINE__);                                               \
        }                                                                                                    \
    } while (false)
