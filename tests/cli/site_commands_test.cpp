#include "cli_runner.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QJsonObject jsonObject(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The site's devices by serial number.
QMap<QString, QJsonObject> devicesBySerial(const QJsonObject& site) {
    QMap<QString, QJsonObject> devices;
    for (const QJsonValue& device : site["devices"].toArray()) {
        devices[device.toObject()["serial"].toString()] = device.toObject();
    }
    return devices;
}

} // namespace

// A technician adds a site, reads a receiver and a pager, attaches both and writes the pager:
// the site shows both devices with their latest read and write, and the journal in order with
// the write's change list, verified, and the firmware update after it.
TEST(CliSite, AddReadAttachWriteAndShowTheSiteWithItsDevicesAndJournal) {
    TemporaryDocuments documents;
    const CliResult added = runCli({"site", "add", "Elm House", "--address", "1 Elm Road", "--contact", "Ann 555"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    ASSERT_EQ(runCli({"site", "add", "Oak Court"}).status, 0);
    EXPECT_EQ(runCli({"site", "add", "Elm House"}).status, 1) << "a name is taken once";

    const QString memory = documents.path() + "/pager.bin";
    const QString image = documents.path() + "/p.bin";
    const QStringList pager{"--simulate", "pager:" + memory, "--sim-serial", "PG28A5"};
    const CliResult readReceiver = runCli({"read", "--out", documents.path() + "/r.bin", "--simulate", "receiver",
                                           "--sim-serial", "RX0042"});
    ASSERT_EQ(readReceiver.status, 0) << readReceiver.err.toStdString();
    const CliResult readPager = runCli(QStringList{"read", "--out", image} + pager);
    ASSERT_EQ(readPager.status, 0) << readPager.err.toStdString();
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RX0042"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG28A5"}).status, 0);
    EXPECT_EQ(runCli({"site", "attach", "Nowhere", "PG28A5"}).status, 1);

    QByteArray edited = readFileBytes(image).left(12287); // the raw image, the device name edited
    edited.replace(3152, 16, QByteArray("Ward 9").leftJustified(16, ' '));
    writeFileBytes(image, edited);
    const CliResult write = runCli(QStringList{"write", "--verify", "--in", image, "--kind", "pager"} + pager);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();

    const QString firmware = documents.path() + "/new.FW";
    writeFileBytes(firmware, ":00000001FF\r\n");
    const CliResult update = runCli(QStringList{"firmware", "--in", firmware} + pager);
    ASSERT_EQ(update.status, 0) << update.err.toStdString();

    const CliResult list = runCli({"site", "list"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(jsonObject(lines[0])["name"].toString(), "Elm House");
    EXPECT_EQ(jsonObject(lines[0])["address"].toString(), "1 Elm Road");
    EXPECT_EQ(jsonObject(lines[0])["contact"].toString(), "Ann 555");
    EXPECT_EQ(jsonObject(lines[1])["name"].toString(), "Oak Court");

    const CliResult show = runCli({"site", "show", "Elm House"});
    ASSERT_EQ(show.status, 0) << show.err.toStdString();
    const QJsonObject site = jsonObject(show.out);
    EXPECT_EQ(site["name"].toString(), "Elm House");
    const QMap<QString, QJsonObject> devices = devicesBySerial(site);
    ASSERT_EQ(devices.keys(), (QStringList{"PG28A5", "RX0042"}));
    EXPECT_EQ(devices["RX0042"]["kind"].toString(), "RECEIVER");
    EXPECT_FALSE(devices["RX0042"]["lastRead"].toString().isEmpty());
    EXPECT_TRUE(devices["RX0042"]["lastWrite"].isNull());
    EXPECT_EQ(devices["PG28A5"]["kind"].toString(), "PAGER");
    EXPECT_EQ(devices["PG28A5"]["name"].toString(), "Ward 9");
    EXPECT_FALSE(devices["PG28A5"]["lastWrite"].toString().isEmpty());

    // "write" and "firmware" read the device first.
    const QJsonArray journal = site["journal"].toArray();
    const std::vector<std::pair<QString, QString>> expected{{"RX0042", "read"},  {"PG28A5", "read"},
                                                            {"PG28A5", "read"},  {"PG28A5", "write"},
                                                            {"PG28A5", "read"},  {"PG28A5", "firmware"}};
    ASSERT_EQ(journal.size(), static_cast<qsizetype>(expected.size())) << show.out.toStdString();
    QString previous;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject entry = journal[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(entry["serial"].toString(), expected[i].first) << i;
        EXPECT_EQ(entry["action"].toString(), expected[i].second) << i;
        EXPECT_GE(entry["time"].toString(), previous) << i;
        previous = entry["time"].toString();
    }
    const QJsonObject written = journal[3].toObject();
    EXPECT_TRUE(written["verified"].toBool());
    const QJsonArray changes = written["changes"].toArray();
    ASSERT_EQ(changes.size(), 1) << show.out.toStdString();
    EXPECT_TRUE(changes[0].toString().contains("Ward 9")) << changes[0].toString().toStdString();
    EXPECT_TRUE(journal.first().toObject()["verified"].isNull());
    EXPECT_EQ(devices["PG28A5"]["lastWrite"].toString(), written["time"].toString());
    EXPECT_EQ(devices["PG28A5"]["lastRead"].toString(), journal[4].toObject()["time"].toString());
    EXPECT_EQ(devices["RX0042"]["lastRead"].toString(), journal[0].toObject()["time"].toString());

    EXPECT_EQ(runCli({"site", "show", "Nowhere"}).status, 1);
    EXPECT_EQ(runCli({"site", "remove", "Elm House"}).status, 2);
    EXPECT_TRUE(jsonObject(runCli({"site", "show", "Oak Court"}).out)["journal"].toArray().isEmpty());
}

// Several programs reading into the same database at once each leave their journal entry.
TEST(CliSite, SeveralProgramsReadingAtOnceLoseNoJournalEntry) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"site", "add", "Busy"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Busy", "RX0001"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Busy", "PG0001"}).status, 0);
    constexpr int programs = 6;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < programs; ++i) {
        const bool pager = i % 2 == 1;
        auto process = std::make_unique<QProcess>();
        process->start(testPaths::cliProgram(),
                       {"read", "--out", documents.path() + QString("/image%1.bin").arg(i), "--simulate",
                        pager ? "pager" : "receiver", "--sim-serial", pager ? "PG0001" : "RX0001"});
        running.push_back(std::move(process));
    }
    for (const std::unique_ptr<QProcess>& process : running) {
        ASSERT_TRUE(process->waitForFinished(60000));
        const CliResult result = collectCli(*process);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains("Site journal") || result.err.contains("Site journal"))
            << result.err.toStdString();
    }

    const CliResult show = runCli({"site", "show", "Busy"});
    ASSERT_EQ(show.status, 0) << show.err.toStdString();
    QMap<QString, int> reads;
    for (const QJsonValue& entry : jsonObject(show.out)["journal"].toArray()) {
        EXPECT_EQ(entry.toObject()["action"].toString(), "read");
        ++reads[entry.toObject()["serial"].toString()];
    }
    EXPECT_EQ(reads["RX0001"], programs / 2);
    EXPECT_EQ(reads["PG0001"], programs / 2);
}
