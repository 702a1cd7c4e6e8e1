// Runs a fuzz target's entry point once on each file named, or on each file of each folder
// named (a seed corpus), without libFuzzer: the regular and the sanitizer test builds use it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int runFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                files << dir.filePath(name);
            }
        } else {
            files << path;
        }
        for (const QString& file : files) {
            failures += runFile(file);
            ++inputs;
        }
    }
    if (inputs == 0) {
        std::fprintf(stderr, "fuzz_replay: no input files\n");
        return 1;
    }
    std::printf("fuzz_replay: %d inputs run\n", inputs);
    return failures == 0 ? 0 : 1;
}
