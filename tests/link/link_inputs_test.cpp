// The readers of a device's bytes and of firmware files run many inputs in one process, each on a
// connection of its own (as the fuzz targets do): an input gives the same result whatever ran
// before it.
#include "link/connection.h"
#include "link/firmware_file.h"
#include "test_paths.h"
#include "test_support.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The corpus of a fuzz target and inputs mutated from it (a fixed seed: the same every run).
QList<QByteArray> inputsFrom(const QString& target, int count) {
    const QDir folder(testPaths::sourceDir() + "/fuzz/corpus/" + target);
    QList<QByteArray> seeds;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        seeds << readFileBytes(folder.filePath(name));
    }
    QList<QByteArray> inputs = seeds;
    QRandomGenerator random(20241217);
    while (inputs.size() < count) {
        QByteArray input = seeds.isEmpty() ? QByteArray() : seeds.at(random.bounded(seeds.size()));
        const int edits = 1 + random.bounded(8);
        for (int e = 0; e < edits; ++e) {
            const int at = input.isEmpty() ? 0 : random.bounded(input.size() + 1);
            switch (random.bounded(4)) {
            case 0: // a byte changed
                if (at < input.size()) {
                    input[at] = static_cast<char>(random.bounded(256));
                }
                break;
            case 1: // bytes cut
                input.remove(at, random.bounded(16));
                break;
            case 2: // a piece of another seed spliced in
                if (!seeds.isEmpty()) {
                    const QByteArray& other = seeds.at(random.bounded(seeds.size()));
                    input.insert(at, other.mid(random.bounded(other.size() + 1), random.bounded(80)));
                }
                break;
            default: // a frame start in the middle
                input.insert(at, QByteArray(1, '\x02'));
                break;
            }
        }
        inputs << input;
    }
    return inputs;
}

// The frames a connection assembles from the bytes, fed in chunks of the sizes the first
// bytes give (as the frame assembler's fuzz target reads its input).
QList<QByteArray> framesOf(const QByteArray& input) {
    ConnectionListener unheard;
    Connection connection(unheard);
    if (input.isEmpty()) {
        return {};
    }
    const qsizetype sizeCount = qMin<qsizetype>(static_cast<quint8>(input.at(0)) % 16, input.size() - 1);
    QList<int> sizes;
    for (qsizetype i = 1; i <= sizeCount; ++i) {
        sizes << 1 + static_cast<quint8>(input.at(i)) % 80;
    }
    const QByteArray bytes = input.mid(1 + sizeCount);
    if (sizes.isEmpty()) {
        sizes << static_cast<int>(qMax<qsizetype>(1, bytes.size()));
    }
    QList<QByteArray> frames;
    for (qsizetype at = 0, turn = 0; at < bytes.size(); ++turn) {
        const int length = sizes.at(turn % sizes.size());
        connection.handleReceivedChunk(bytes.mid(at, length));
        at += length;
        if (connection.rxFrame) {
            frames << *connection.rxFrame;
            connection.rxFrame.reset();
        }
    }
    return frames;
}

// What reading the bytes as a firmware file of that extension gives: the refusal, or the file
// and the contents the connection holds.
QString firmwareOf(const QTemporaryDir& folder, const QByteArray& input) {
    static const QStringList extensions{"EFW", "FW", "doc", "bin"};
    const QString extension =
        input.isEmpty() ? extensions.first() : extensions.at(static_cast<quint8>(input.at(0)) % 4);
    const QString path = folder.filePath("firmware." + extension);
    writeFileBytes(path, input.mid(1));
    ConnectionListener unheard;
    Connection connection(unheard);
    try {
        firmware::loadFirmwareFile(connection, path);
    } catch (const firmware::FirmwareFileError& error) {
        return "refused: " + QString::fromUtf8(error.what());
    }
    return QString("%1 %2 %3 %4 %5")
        .arg(connection.chosenFirmware->size)
        .arg(connection.chosenFirmware->binary)
        .arg(QString::fromLatin1(connection.fwData.toHex()))
        .arg(QString::fromLatin1(connection.fwList.join('\n').toHex()))
        .arg(firmware::formatWarning(connection));
}

} // namespace

TEST(LinkInputs, AFrameInputGivesTheSameFramesWhateverRanBefore) {
    ConsoleCapture quiet;
    const QList<QByteArray> inputs = inputsFrom("frame_assembler", 3000);
    QList<QList<QByteArray>> alone;
    for (const QByteArray& input : inputs) {
        alone << framesOf(input);
    }
    // Each input after another one (its predecessor in a shuffled order), in one process.
    QRandomGenerator random(7);
    for (int n = 0; n < inputs.size(); ++n) {
        const QByteArray& before = inputs.at(random.bounded(inputs.size()));
        framesOf(before);
        ASSERT_EQ(framesOf(inputs.at(n)), alone.at(n))
            << "input " << n << " after " << before.toHex().toStdString();
    }
}

TEST(LinkInputs, AFirmwareFileGivesTheSameResultWhateverWasReadBefore) {
    ConsoleCapture quiet;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<QByteArray> inputs = inputsFrom("firmware_file", 600);
    QStringList alone;
    for (const QByteArray& input : inputs) {
        alone << firmwareOf(folder, input);
    }
    QRandomGenerator random(11);
    for (int n = 0; n < inputs.size(); ++n) {
        firmwareOf(folder, inputs.at(random.bounded(inputs.size())));
        ASSERT_EQ(firmwareOf(folder, inputs.at(n)), alone.at(n)) << "input " << n;
    }
}
