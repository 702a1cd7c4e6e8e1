/*
 * Shared set-up and checks for the fuzz targets. setUpOnce must run first in each entry point: it
 * builds the application, a temporary documents folder, a manual scheduler, a silent console and
 * the screen connection the image decoders use. It aborts if the English texts do not load.
 * markEncodedBytes and checkUneditedRoundTrip together check that encoding an unedited image
 * changes only the bytes that are marked.
 */
#include "fuzz_support.h"

#include "cli/image_json.h"
#include "core/console.h"
#include "core/manual_scheduler.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzSupport {

void setUpOnce() {
    // The static flag makes later calls return at once, so the statics below are created only once
    // per process.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    static int argc = 1;
    static char name[] = "vexo_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir documents;
    qputenv("VEXO_DOCUMENTS_DIR", documents.path().toUtf8());
    installScheduler(std::make_unique<ManualScheduler>());
    console::setSink([](const QString&) {});
    // The screens' connection the image readers decode for (the link readers make their own).
    static DeviceEvents events;
    static Connection connection(events);
    setScreenConnection(&connection);
    I18Manager manager;
    if (manager.readFileContent("English").isEmpty()) {
        std::fprintf(stderr, "fuzz set-up: the English texts did not load\n");
        std::abort();
    }
}

void markEncodedBytes(QBitArray& owned, int base, const FieldTable& table) {
    for (const ImageField& field : table) {
        // Fields kept on encode stay unmarked, so every byte of theirs must come back unchanged.
        if (!field.keptOnEncode) {
            owned.fill(true, base + field.offset, base + field.offset + field.width);
        }
    }
}

void checkUneditedRoundTrip(int code, const QByteArray& image, const QBitArray& owned) {
    decodeImageAs(code, image);
    const ImageJson& json = *imageJsonFor(screenConnection().currentDeviceType);
    const QByteArray encoded = json.encode(image);
    FUZZ_CHECK(encoded.size() == image.size());
    for (int i = 0; i < image.size(); ++i) {
        FUZZ_CHECK(owned.testBit(i) || encoded.at(i) == image.at(i));
    }
    decodeImageAs(code, encoded);
    // A second encode must return the encoded image exactly.
    FUZZ_CHECK(json.encode(encoded) == encoded);
}

void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "property broken: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

} // namespace fuzzSupport
