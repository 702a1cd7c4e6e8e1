#include "cli_runner.h"
#include "sim/default_images.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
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
    const CliResult added =
        runCli({"site", "add", "Elm House", "--address", "1 Elm Road", "--contact", "Ann 555"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    ASSERT_EQ(runCli({"site", "add", "Oak Court"}).status, 0);
    EXPECT_EQ(runCli({"site", "add", "Elm House"}).status, 1) << "a name is taken once";

    const QString memory = documents.path() + "/pager.bin";
    const QString image = documents.path() + "/p.bin";
    const QStringList pager{"--simulate", "pager:" + memory, "--sim-serial", "PG28A5"};
    const CliResult readReceiver = runCli(
        {"read", "--out", documents.path() + "/r.bin", "--simulate", "receiver", "--sim-serial", "RX0042"});
    ASSERT_EQ(readReceiver.status, 0) << readReceiver.err.toStdString();
    const CliResult readPager = runCli(QStringList{"read", "--out", image} + pager);
    ASSERT_EQ(readPager.status, 0) << readPager.err.toStdString();
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RX0042"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG28A5"}).status, 0);
    EXPECT_EQ(runCli({"site", "attach", "Nowhere", "PG28A5"}).status, 1);

    QByteArray edited = readFileBytes(image).left(12287); // the raw image, the device name edited
    edited.replace(3152, 16, QByteArray("Ward 9").leftJustified(16, ' '));
    writeFileBytes(image, edited);
    const CliResult write =
        runCli(QStringList{"write", "--verify", "--in", image, "--kind", "pager"} + pager);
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

    // "write" and "firmware" read the device first; every read keeps a backup.
    const QJsonArray journal = site["journal"].toArray();
    const std::vector<std::pair<QString, QString>> expected{
        {"RX0042", "read"},   {"RX0042", "backup"},  {"PG28A5", "read"},  {"PG28A5", "backup"},
        {"PG28A5", "read"},   {"PG28A5", "backup"},  {"PG28A5", "write"}, {"PG28A5", "read"},
        {"PG28A5", "backup"}, {"PG28A5", "firmware"}};
    ASSERT_EQ(journal.size(), static_cast<qsizetype>(expected.size())) << show.out.toStdString();
    QString previous;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject entry = journal[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(entry["serial"].toString(), expected[i].first) << i;
        EXPECT_EQ(entry["action"].toString(), expected[i].second) << i;
        EXPECT_GE(entry["time"].toString(), previous) << i;
        previous = entry["time"].toString();
    }
    const QJsonObject written = journal[6].toObject();
    EXPECT_TRUE(written["verified"].toBool());
    const QJsonArray changes = written["changes"].toArray();
    ASSERT_EQ(changes.size(), 1) << show.out.toStdString();
    EXPECT_TRUE(changes[0].toString().contains("Ward 9")) << changes[0].toString().toStdString();
    EXPECT_TRUE(journal.first().toObject()["verified"].isNull());
    EXPECT_EQ(devices["PG28A5"]["lastWrite"].toString(), written["time"].toString());
    EXPECT_EQ(devices["PG28A5"]["lastRead"].toString(), journal[7].toObject()["time"].toString());
    const QJsonArray backupFile = journal[1].toObject()["changes"].toArray();
    ASSERT_EQ(backupFile.size(), 1);
    EXPECT_TRUE(QFile::exists(backupFile[0].toString())) << "a backup entry names its file";
    EXPECT_EQ(devices["RX0042"]["lastRead"].toString(), journal[0].toObject()["time"].toString());

    EXPECT_EQ(runCli({"site", "show", "Nowhere"}).status, 1);
    EXPECT_EQ(runCli({"site", "remove", "Elm House"}).status, 2);
    EXPECT_TRUE(jsonObject(runCli({"site", "show", "Oak Court"}).out)["journal"].toArray().isEmpty());
}

// Several programs reading into the same database at once each leave their journal entry.
TEST(CliSite, SeveralProgramsReadingAtOnceLoseNoJournalEntry) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"site", "add", "Busy"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Busy", "RX0001", "--new"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Busy", "PG0001", "--new"}).status, 0);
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
    QMap<QString, int> entries;
    for (const QJsonValue& entry : jsonObject(show.out)["journal"].toArray()) {
        ++entries[entry.toObject()["serial"].toString() + " " + entry.toObject()["action"].toString()];
    }
    EXPECT_EQ(entries["RX0001 read"], programs / 2);
    EXPECT_EQ(entries["PG0001 read"], programs / 2);
    EXPECT_EQ(entries["RX0001 backup"], programs / 2);
    EXPECT_EQ(entries["PG0001 backup"], programs / 2);
    EXPECT_EQ(entries.size(), 4);
}

namespace {

QStringList simulated(const QString& kind, const QString& memory, const QString& serial) {
    return {"--simulate", kind + ":" + memory, "--sim-serial", serial};
}

QJsonObject siteShown(const QString& name) {
    const CliResult show = runCli({"site", "show", name});
    EXPECT_EQ(show.status, 0) << show.err.toStdString();
    return jsonObject(show.out);
}

// The journal's actions of one device, in order.
QStringList actionsOf(const QJsonObject& site, const QString& serial) {
    QStringList actions;
    for (const QJsonValue& entry : site["journal"].toArray()) {
        if (entry.toObject()["serial"].toString() == serial) {
            actions << entry.toObject()["action"].toString();
        }
    }
    return actions;
}

QJsonObject transmittersOf(const QString& site) {
    const CliResult list = runCli({"site", "transmitters", site});
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_EQ(list.out.count('\n'), 1) << "one JSON object";
    return jsonObject(list.out);
}

// "kind serial wiId" of each difference.
QStringList differencesOf(const QJsonObject& list) {
    QStringList found;
    for (const QJsonValue& value : list["differences"].toArray()) {
        const QJsonObject difference = value.toObject();
        found << difference["kind"].toString() + " " + difference["serial"].toString() + " " +
                     difference["wiId"].toString();
    }
    return found;
}

} // namespace

// A care home: a receiver and two pagers are read and put at the site. The receiver's
// transmitters are applied to both pagers, written and read again: the pagers now hold every
// one of them under the receiver's names, and the journal lists each step of each device.
TEST(CliSite, TheReceiversTransmittersAppliedToTwoPagersAreWrittenAndReadBack) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    const QStringList receiver = simulated("receiver", dir + "/rx.mem", "RX0001");
    const std::vector<std::pair<QString, QStringList>> pagers{
        {"PG1600001", simulated("pager", dir + "/pa.mem", "PG1600001")},
        {"PG1600002", simulated("pager", dir + "/pb.mem", "PG1600002")}};
    const CliResult readReceiver = runCli(QStringList{"read", "--out", dir + "/rx.bin"} + receiver);
    ASSERT_EQ(readReceiver.status, 0) << readReceiver.err.toStdString();
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RX0001", "--location", "Nurse panel"}).status, 0);
    for (const auto& [serial, device] : pagers) {
        const CliResult read = runCli(QStringList{"read", "--out", dir + "/" + serial + ".bin"} + device);
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        ASSERT_EQ(runCli({"site", "attach", "Elm House", serial}).status, 0);
    }
    ASSERT_EQ(runCli({"site", "locate", "PG1600002", "Staff room"}).status, 0);
    EXPECT_EQ(runCli({"site", "locate", "PG404", "Cellar"}).status, 1);

    const QJsonObject before = transmittersOf("Elm House");
    EXPECT_EQ(before["reference"].toString(), "RX0001");
    const QStringList differences = differencesOf(before);
    for (const auto& [serial, device] : pagers) {
        EXPECT_TRUE(differences.contains("name " + serial + " 1a2b3c"))
            << differences.join(", ").toStdString();
        EXPECT_TRUE(differences.contains("missing " + serial + " 4d5e6f"))
            << differences.join(", ").toStdString();
    }
    const QJsonObject first = before["transmitters"].toArray().first().toObject();
    EXPECT_EQ(first["wiId"].toString(), "1a2b3c");
    EXPECT_EQ(first["name"].toString(), "Room 12 bed");
    EXPECT_EQ(first["type"].toInt(), 0);
    EXPECT_EQ(first["devices"].toArray().size(), 3);
    EXPECT_EQ(first["devices"].toArray().first().toObject()["slots"].toArray().first().toInt(), 1);

    for (const auto& [serial, device] : pagers) {
        const QString base = dir + "/" + serial + ".bin";
        const QString applied = dir + "/" + serial + "-site.bin";
        const CliResult apply =
            runCli({"site", "apply", "Elm House", "--kind", "pager", "--base", base, "--out", applied});
        ASSERT_EQ(apply.status, 0) << apply.err.toStdString();
        EXPECT_TRUE(apply.err.contains("Transmitter 1, Name 'Room 3 call' -> 'Room 12 bed'"))
            << apply.err.toStdString();
        EXPECT_TRUE(apply.err.contains("'Room 14 pull cord'")) << apply.err.toStdString();
        const QJsonObject result = jsonObject(apply.out);
        EXPECT_EQ(result["renamed"].toArray(), QJsonArray{1});
        EXPECT_EQ(result["added"].toArray(), (QJsonArray{7, 8, 9, 10}));
        EXPECT_TRUE(result["notApplied"].toArray().isEmpty());
        const CliResult write = runCli(QStringList{"write", "--verify", "--in", applied} + device);
        ASSERT_EQ(write.status, 0) << write.err.toStdString();
        const QString again = dir + "/" + serial + "-again.bin";
        const CliResult read = runCli(QStringList{"read", "--out", again} + device);
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        constexpr int transmitterBytes = 512 + 128 * 20; // entries and names
        EXPECT_EQ(readFileBytes(again).left(transmitterBytes), readFileBytes(applied).left(transmitterBytes));
    }

    const QJsonObject after = transmittersOf("Elm House");
    for (const QString& difference : differencesOf(after)) {
        EXPECT_TRUE(difference.startsWith("notInReference")) << difference.toStdString();
    }
    const QJsonObject site = siteShown("Elm House");
    EXPECT_EQ(actionsOf(site, "RX0001"), (QStringList{"read", "backup"}));
    for (const auto& [serial, device] : pagers) {
        EXPECT_EQ(actionsOf(site, serial),
                  (QStringList{"read", "backup", "read", "backup", "write", "read", "backup"}));
    }
    const QMap<QString, QJsonObject> devices = devicesBySerial(site);
    EXPECT_EQ(devices["RX0001"]["location"].toString(), "Nurse panel");
    EXPECT_EQ(devices["PG1600002"]["location"].toString(), "Staff room");

    // The handover document names every device and every transmitter the site now knows.
    const QString report = dir + "/elm.pdf";
    const CliResult printed = runCli({"site", "report", "Elm House", "--out", report, "--technician", "Tom"});
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    const QString text = pdfText(report);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the site report";
    for (const char* serial : {"RX0001", "PG1600001", "PG1600002"}) {
        EXPECT_TRUE(text.contains(serial)) << serial;
    }
    const QJsonArray transmitters = after["transmitters"].toArray();
    ASSERT_FALSE(transmitters.isEmpty());
    for (const QJsonValue& transmitter : transmitters) {
        const QString name = transmitter.toObject()["name"].toString().simplified();
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(actionsOf(siteShown("Elm House"), "RX0001"), (QStringList{"read", "backup"}));
}

// A pager of 16 with every slot but three taken cannot take the receiver's four other transmitters:
// the command names them and still writes the image with what fitted.
TEST(CliSite, ApplyNamesTheTransmittersThatDoNotFit) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    const CliResult read = runCli(QStringList{"read", "--out", dir + "/rx.bin"} +
                                  simulated("receiver", dir + "/rx.mem", "RX0001"));
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RX0001"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG1600003", "--new"}).status,
              0); // never read: named, left out

    QByteArray pager = sim::defaultsForCode(5).image; // ten transmitters, 1a2b3c first; 7-11 and 16 free
    for (int slot = 6; slot < 9; ++slot) {
        pager.replace(slot * 4, 4, QByteArray::fromHex("7000") + char(slot) + char(0));
    }
    writeFileBytes(dir + "/full.bin", pager);
    const CliResult apply = runCli({"site", "apply", "Elm House", "--kind", "pager", "--serial", "PG1600003",
                                    "--base", dir + "/full.bin", "--out", dir + "/out.bin"});
    ASSERT_EQ(apply.status, 0) << apply.err.toStdString();
    const QJsonObject result = jsonObject(apply.out);
    EXPECT_EQ(result["added"].toArray(), (QJsonArray{10, 11, 16}));
    const QJsonArray left = result["notApplied"].toArray();
    ASSERT_EQ(left.size(), 1) << apply.out.toStdString();
    EXPECT_EQ(left[0].toObject()["wiId"].toString(), "654321");
    EXPECT_EQ(left[0].toObject()["name"].toString(), "Bathroom 2");
    EXPECT_TRUE(apply.err.contains("654321 \"Bathroom 2\" not applied")) << apply.err.toStdString();
    EXPECT_TRUE(apply.err.contains("PG1600003")) << "the device without a backup is named";
    const QByteArray written = readFileBytes(dir + "/out.bin");
    ASSERT_EQ(written.size(), pager.size()) << "a raw base gives a raw image";
    EXPECT_EQ(written.mid(3200), pager.mid(3200)) << "menu texts and logbook as they were";

    EXPECT_EQ(runCli({"site", "apply", "Nowhere", "--kind", "pager", "--serial", "PG1600003", "--base",
                      dir + "/full.bin", "--out", dir + "/x.bin"})
                  .status,
              1);
    EXPECT_FALSE(QFile::exists(dir + "/x.bin"));
    EXPECT_EQ(runCli({"site", "apply", "Elm House", "--kind", "pager", "--base", dir + "/full.bin"}).status,
              2);
    EXPECT_EQ(runCli({"site", "apply", "Elm House", "--kind", "pager", "--base", dir + "/full.bin", "--out",
                      dir + "/x.bin"})
                  .status,
              1)
        << "a raw pager image without --serial has no transmitter count";
    EXPECT_EQ(runCli({"site", "transmitters", "Nowhere"}).status, 1);
}

// Writing one of the device's backups back is journaled as a restore, and is its latest write.
TEST(CliSite, WritingABackupBackIsARestore) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    const QStringList pager = simulated("pager", dir + "/p.mem", "PG1600001");
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG1600001", "--new"}).status, 0);
    ASSERT_EQ(runCli(QStringList{"read", "--out", dir + "/p.bin"} + pager).status, 0);
    const QDir folder(dir + "/Vexo/backups/PG1600001");
    const QStringList kept = folder.entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const CliResult file = runCli(QStringList{"write", "--in", dir + "/p.bin"} + pager);
    ASSERT_EQ(file.status, 0) << file.err.toStdString();
    const CliResult restore = runCli(QStringList{"write", "--in", folder.filePath(kept.first())} + pager);
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();

    const QJsonObject site = siteShown("Elm House");
    EXPECT_EQ(actionsOf(site, "PG1600001"),
              (QStringList{"read", "backup", "read", "backup", "write", "read", "backup", "restore"}));
    const QJsonArray journal = site["journal"].toArray();
    EXPECT_EQ(devicesBySerial(site)["PG1600001"]["lastWrite"].toString(),
              journal.last().toObject()["time"].toString());
}

// Read, rename a transmitter, write: the site's list and its report show the device as it is
// now, from the written image kept as its latest backup.
TEST(CliSite, AfterAWriteTheSiteShowsTheDeviceAsWritten) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    const QStringList receiver = simulated("receiver", dir + "/rx.mem", "RX0001");
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    ASSERT_EQ(runCli(QStringList{"read", "--out", dir + "/rx.bin"} + receiver).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RX0001"}).status, 0);
    QByteArray image = readFileBytes(dir + "/rx.bin").left(780);
    image.replace(0, 20, QByteArray("Garden door").leftJustified(20, ' ')); // was "Room 12 bed"
    writeFileBytes(dir + "/edited.bin", image);
    const CliResult write =
        runCli(QStringList{"write", "--in", dir + "/edited.bin", "--kind", "receiver"} + receiver);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();

    QStringList names;
    for (const QJsonValue& transmitter : transmittersOf("Elm House")["transmitters"].toArray()) {
        names << transmitter.toObject()["name"].toString().trimmed();
    }
    EXPECT_TRUE(names.contains("Garden door")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("Room 12 bed")) << names.join(", ").toStdString();
    const CliResult report = runCli({"site", "report", "Elm House", "--out", dir + "/elm.pdf"});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    const QString text = pdfText(dir + "/elm.pdf");
    EXPECT_TRUE(text.contains("Garden door")) << text.toStdString();
    EXPECT_FALSE(text.contains("Room 12 bed"));
}

// Attaching: a serial no read has seen needs --new and is then "not read yet"; the same serial
// in other letters' case is that device; control characters are refused; a move to another
// site is said in one line and journaled at both sites.
TEST(CliSite, AttachingChecksTheSerialAndAMoveIsSaidAndJournaledAtBothSites) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    ASSERT_EQ(runCli({"site", "add", "Oak Court"}).status, 0);
    const CliResult unseen = runCli({"site", "attach", "Elm House", "PG16C100001"});
    EXPECT_EQ(unseen.status, 1);
    EXPECT_TRUE(unseen.err.contains("PG16C100001") && unseen.err.contains("--new"))
        << unseen.err.toStdString();
    EXPECT_TRUE(devicesBySerial(siteShown("Elm House")).isEmpty());
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "pg16c100001", "--new"}).status, 0);
    EXPECT_TRUE(devicesBySerial(siteShown("Elm House"))["pg16c100001"]["notReadYet"].toBool());

    ASSERT_EQ(runCli(QStringList{"read", "--out", dir + "/p.bin"} +
                     simulated("pager", dir + "/p.mem", "PG16C100001"))
                  .status,
              0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "Pg16C100001"}).status, 0);
    QMap<QString, QJsonObject> devices = devicesBySerial(siteShown("Elm House"));
    ASSERT_EQ(devices.keys(), QStringList{"PG16C100001"}) << "one device, as it names itself";
    EXPECT_FALSE(devices["PG16C100001"]["notReadYet"].toBool());

    const QList<QStringList> refused{{"site", "add", "Pine\nLodge"},
                                     {"site", "add", "Pine Lodge", "--address", "1 Pine\tRoad"},
                                     {"site", "add", "Pine Lodge", "--contact", QString("Ann\x1b[2J")},
                                     {"site", "attach", "Elm House", "PG\r16", "--new"},
                                     {"site", "attach", "Elm House", "PG16C100001", "--location", "Hall\n2"},
                                     {"site", "locate", "PG16C100001", "Hall\n2"}};
    for (const QStringList& arguments : refused) {
        const CliResult result = runCli(arguments);
        EXPECT_EQ(result.status, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("control character")) << result.err.toStdString();
    }
    EXPECT_EQ(runCli({"site", "list"}).out.count('\n'), 2);
    EXPECT_EQ(devicesBySerial(siteShown("Elm House"))["PG16C100001"]["location"].toString(), "");

    const CliResult moved = runCli({"site", "attach", "Oak Court", "pg16c100001"});
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    EXPECT_EQ(moved.err, "PG16C100001 moved from the site Elm House to the site Oak Court\n");
    EXPECT_EQ(actionsOf(siteShown("Elm House"), "PG16C100001"), QStringList{"move"});
    EXPECT_EQ(actionsOf(siteShown("Oak Court"), "PG16C100001"), (QStringList{"read", "backup", "move"}));
    EXPECT_TRUE(runCli({"site", "attach", "Oak Court", "PG16C100001"}).err.isEmpty()) << "no move, no line";
}

// site apply --serial with a base file marked with another serial is refused, naming both.
TEST(CliSite, ApplyRefusesABaseFileOfAnotherSerial) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    ASSERT_EQ(
        runCli(QStringList{"read", "--out", dir + "/p.bin"} + simulated("pager", dir + "/p.mem", "PG1600001"))
            .status,
        0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG1600001"}).status, 0);
    const CliResult other = runCli({"site", "apply", "Elm House", "--kind", "pager", "--base", dir + "/p.bin",
                                    "--serial", "PG6400009", "--out", dir + "/out.bin"});
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(other.err.contains("PG1600001") && other.err.contains("PG6400009"))
        << other.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/out.bin"));
    const CliResult same = runCli({"site", "apply", "Elm House", "--kind", "pager", "--base", dir + "/p.bin",
                                   "--serial", "pg1600001", "--out", dir + "/out.bin"});
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
}
