/*
 * Tests the site report. siteReport::deviceSection builds one device's section from its backup and
 * its site-book entry, and siteReport::pdf lays out a whole site. The report's parties are
 * remembered per site in the site book. putBackup writes a backup as a device read would leave it,
 * and bookDevice gives the book's view of a device. The book's version and name differ from the
 * backups' values, so each expected text shows which of the two the report used. Each test opens
 * TemporaryDocuments and loads English before writing backups or book entries.
 */
#include "core/file_io.h"
#include "core/main_state.h"
#include "device/backups.h"
#include "image/programming_file.h"
#include "model/pager_settings.h"
#include "model/transmitter.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "report/site_report.h"
#include "report/site_report_content.h"
#include "store/site_book.h"
#include "test_support.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QDir>
#include <gtest/gtest.h>

using fixture::text;
using siteReport::DeviceSection;

namespace {

// Passed as the report's date to every deviceSection and pdf call.
const QDate reportDay(2026, 12, 17);

// A marked backup of the image, as a read leaves it, for a device of this code.
void putBackup(const QString& serial, const QByteArray& image, int deviceCode, const QString& firmware) {
    // The backup is named after its savedAt mark, 20261216-093000. An ASSERT here ends only this
    // helper, not the calling test.
    const QString folder = backups::folderFor(serial);
    ASSERT_TRUE(QDir().mkpath(folder));
    programmingFile::Marks marks;
    marks.deviceCode = deviceCode;
    marks.serialNumber = serial;
    marks.firmwareVersion = firmware;
    marks.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    writeFileAtomically(folder + "/20261216-093000.bin", programmingFile::compose(image, marks));
}

// Version "0.9" and name "Book name" never match the backups written here, so a shown "2.10" or
// image name proves the backup was used. The place "Ward B, room 4" exists only here.
siteBook::Device bookDevice(const QString& serial, const QString& kind) {
    return {serial, kind, "0.9", "Book name", "Ward B, room 4", "Elm House", "", ""};
}

// One "label value" line per fact, so a test can look for a label and its value together with
// contains.
QString cellsOf(const DeviceSection& section) {
    QStringList lines;
    for (const auto& [label, value] : section.facts) {
        lines << label + " " + value;
    }
    return lines.join('\n');
}

} // namespace

// A pager of 64 is told from its serial number; its section holds its facts from the backup's
// marks, its settings in the words of the change list, and 64 rows, free slots by number only.
TEST(SiteReport, APagerSectionHoldsItsFactsSettingsAndEverySlot) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImage();
    // Slot 40 gets ID 0xABC123. Its name sits at 512 + 40 * 20 = 1312, twenty bytes a slot, and
    // the device name at 3152, sixteen bytes. The report numbers rows from 1, so slot 40 shows as
    // "41".
    fixture::putPagerEntry(image, 40, 0xABC123, 1);
    fixture::putText(image, 512 + 40 * 20, 20, "Night desk");
    fixture::putText(image, 3152, 16, "Ward 9 pager");
    putBackup("PG64A500001", image, 7, "2.10");

    const DeviceSection section = siteReport::deviceSection(bookDevice("PG64A500001", "PAGER"), reportDay);
    EXPECT_EQ(section.heading, "Pager Next Gen. PG64A500001");
    EXPECT_TRUE(section.notice.isEmpty()) << section.notice.toStdString();
    const QString facts = cellsOf(section);
    EXPECT_TRUE(facts.contains(text("txtFirmwareVersion") + " 2.10"))
        << "the backup's version, not the book's";
    EXPECT_TRUE(facts.contains("Ward B, room 4"));
    EXPECT_TRUE(facts.contains(text("txtSiteReportDeviceName") + " Ward 9 pager"))
        << "the image's name, not the book's";
    ASSERT_TRUE(section.transmitters);
    // The row count follows the serial's "PG64", not the image.
    ASSERT_EQ(section.transmitters->rows.size(), 64u);
    const QStringList row = section.transmitters->rows[40];
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], "41");
    EXPECT_EQ(row[1].trimmed(), "Night desk");
    EXPECT_FALSE(row[2].isEmpty()) << "the type in words";
    EXPECT_EQ(row[3], "ABC123") << "the wireless ID as the screens show it";
    EXPECT_EQ(section.transmitters->rows[63], (QStringList{"64", "", "", ""}))
        << "a free slot shows its number only";
    bool volumeShown = false;
    // Settings are matched by their place text; the day buzzer volume must be among them and no
    // menu text may be.
    for (const ShownSetting& setting : section.settings) {
        volumeShown = volumeShown || setting.place == text("txtBuzzerVolumeDay");
        EXPECT_NE(setting.place, text("txtMenuText")) << "the menu texts are the program's, not settings";
    }
    EXPECT_TRUE(volumeShown);
}

// Devices whose image cannot be used are still listed, with a plain line saying why.
TEST(SiteReport, ADeviceWithoutAUsableImageIsListedWithItsFactsAndWhy) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    // RX0001 has no backup at all. Its section falls back to the book's facts, with the
    // txtSiteReportNoImage notice, no settings and no transmitter table.
    const DeviceSection never = siteReport::deviceSection(bookDevice("RX0001", "RECEIVER"), reportDay);
    EXPECT_EQ(never.heading, "RECEIVER RX0001");
    EXPECT_EQ(never.notice, text("txtSiteReportNoImage"));
    EXPECT_TRUE(cellsOf(never).contains("RX0001"));
    EXPECT_TRUE(cellsOf(never).contains("Book name"));
    EXPECT_TRUE(never.settings.empty());
    EXPECT_FALSE(never.transmitters);

    // A backup holding only the first 500 bytes of an image cannot be read. Only the notice's text
    // before its first '%' is compared.
    putBackup("RX0002", fixture::receiverImage().left(500), 3, "1.0"); // cut short
    const DeviceSection cut = siteReport::deviceSection(bookDevice("RX0002", "RECEIVER"), reportDay);
    EXPECT_TRUE(cut.notice.startsWith(text("txtSiteReportBackupUnreadable").section('%', 0, 0)))
        << cut.notice.toStdString();
    EXPECT_TRUE(cut.settings.empty());
    EXPECT_FALSE(cut.transmitters);
}

// Making the report of other devices leaves the device on the screens as it was: its records,
// count, kind, serial number and name.
TEST(SiteReport, MakingTheReportLeavesTheScreensDeviceAlone) {
    // The screens hold a decoded 16-slot pager. Its records and name are saved before a report is
    // made for a different 64-slot pager. Afterwards the records, transmitterCount, device type,
    // serial and name must all be as they were.
    TemporaryDocuments documents;
    fixture::loadEnglish();
    fixture::decodePager(fixture::pagerImage(), "PG16A500123");
    const TransmitterList records = transmittersTab::currentTransmitters();
    const QString name = settingsTabPager::getDeviceName();

    siteBook::addSite({"Elm House", "1 Elm Road", "Ann", ""});
    QByteArray other = fixture::pagerImage();
    fixture::putText(other, 512, 20, "Other pager's bed");
    fixture::putText(other, 3152, 16, "Other pager");
    putBackup("PG64A500001", other, 7, "2.10");
    // The device is first recorded in the book as read, then attached so the site's report
    // includes it.
    siteBook::record({"PG64A500001", "PAGER_NEXT_GEN", "2.10", "Other pager"}, siteBook::Action::read);
    siteBook::attach("Elm House", "PG64A500001");
    const QByteArray pdf = siteReport::pdf("Elm House", {}, reportDay);
    ASSERT_TRUE(pdf.startsWith("%PDF"));

    EXPECT_EQ(transmittersTab::currentTransmitters(), records);
    EXPECT_EQ(transmittersTab::transmitterCount, 16);
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::PAGER);
    EXPECT_EQ(screenConnection().serialNumber, "PG16A500123");
    EXPECT_EQ(settingsTabPager::getDeviceName(), name);
}

// The parties given are remembered for the site; those left out come from the last report.
TEST(SiteReport, ThePartiesAreRememberedPerSite) {
    // A given party replaces the remembered one, and a nullopt keeps it. Elm goes from Tom/Ada to
    // Tom/Bo after its second report. Oak's customer, never given, stays "". content with both
    // parties nullopt still returns Elm's technician "Tom", and a site not in the book throws
    // SiteError.
    TemporaryDocuments documents;
    fixture::loadEnglish();
    siteBook::addSite({"Elm House", "", "", ""});
    siteBook::addSite({"Oak Court", "", "", ""});
    siteReport::pdf("Elm House", {QString("Tom"), QString("Ada")}, reportDay);
    siteReport::pdf("Oak Court", {QString("Kim"), std::nullopt}, reportDay);
    siteReport::pdf("Elm House", {std::nullopt, QString("Bo")}, reportDay);
    const siteBook::ReportParties elm = siteBook::reportParties("Elm House");
    EXPECT_EQ(elm.technician, "Tom");
    EXPECT_EQ(elm.customer, "Bo");
    const siteBook::ReportParties oak = siteBook::reportParties("Oak Court");
    EXPECT_EQ(oak.technician, "Kim");
    EXPECT_EQ(oak.customer, "");
    const siteReport::Content content =
        siteReport::content("Elm House", std::nullopt, std::nullopt, reportDay, historyStore::databasePath());
    EXPECT_EQ(content.parties.technician, "Tom");
    EXPECT_THROW(siteReport::pdf("Nowhere", {}, reportDay), siteBook::SiteError);
}

// The report read back from its PDF shows values as the screens do: the site's notes, wireless
// IDs in upper case, the PIN and the day's times as one value each, an alarm time after a space;
// a pager's free slots are one line a run, and a character no font has prints as a visible
// replacement.
TEST(SiteReport, ThePdfShowsValuesAsTheScreensDo) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    // U+10FFFD written as its surrogate pair; the PDF must show it as U+FFFD or "?".
    const QString site = QString("Elm House ") + QChar(0xDBFF) + QChar(0xDFFD); // U+10FFFD: no font has it
    siteBook::addSite({site, "1 Elm Road", "Ann", "Key safe by the back door"});

    QByteArray pager = fixture::pagerImage();
    fixture::putPagerEntry(pager, 40, 0xABC123, 1);
    fixture::putText(pager, 512 + 40 * 20, 20, "Night desk");
    // Offsets 3175 to 3178 are the PIN digits (shown as "1234"). 3179 is skipped, as the loop's
    // comment notes. 3180 and 3181 give the day time 07:05, and 3182 and 3183 the night time
    // 22:30.
    const char pinAndTimes[] = {1, 2, 3, 4, 0, 7, 5, 22, 30}; // offsets 3175..3183
    for (int i = 0; i < 9; ++i) {
        if (i != 4) { // the day/night profile
            pager[3175 + i] = pinAndTimes[i];
        }
    }
    putBackup("PG64A500001", pager, 7, "2.10");
    QByteArray receiver = fixture::receiverImage();
    fixture::Slot slot;
    slot.wiId = 0xABCDEF;
    // The first line has relay 1, alarm type 0, notification 0 and alarm time 30. This is expected
    // to print as the timed notification with " (30 s.)".
    slot.lines = {1, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0};
    fixture::putSlot(receiver, 2, slot);
    putBackup("RX0001", receiver, 3, "1.0");
    for (const auto& [serial, kind] :
         {std::pair{"PG64A500001", "PAGER_NEXT_GEN"}, std::pair{"RX0001", "RECEIVER"}}) {
        siteBook::record({serial, kind, "1.0", ""}, siteBook::Action::read);
        siteBook::attach(site, serial);
    }

    const QString path = documents.path() + "/site.pdf";
    writeFileBytes(path, siteReport::pdf(site, {}, reportDay));
    // Non-breaking spaces in the extracted text become plain spaces, so " (30 s.)" and the "label
    // value" searches match.
    const QString report = pdfText(path).replace(QChar(0xA0), ' ');
    ASSERT_FALSE(report.isEmpty()) << "pdftotext could not read the report";
    const std::string shown = report.toStdString();
    EXPECT_TRUE(report.contains(text("txtSiteReportNotes") + " Key safe by the back door")) << shown;
    EXPECT_TRUE(report.contains("ABC123") && report.contains("ABCDEF")) << shown;
    EXPECT_FALSE(report.contains("abc123") || report.contains("abcdef")) << shown;
    EXPECT_TRUE(report.contains(text("frm_pincode") + " 1234")) << shown;
    EXPECT_TRUE(report.contains(text("frm_day") + " 07:05")) << shown;
    EXPECT_TRUE(report.contains(text("frm_night") + " 22:30")) << shown;
    EXPECT_FALSE(report.contains(text("txtPinDigit").arg(1))) << shown;
    EXPECT_TRUE(report.contains(text("frm_notification_acc_0") + " (30 s.)")) << shown;
    // Using slot 41 (index 40) splits the fixture's free slots, leaving runs 16–40 and 42–64 next
    // to 7–11, each printed as one line.
    EXPECT_TRUE(report.contains(text("txtSiteReportFreeSlots").arg("7", "11"))) << shown;
    EXPECT_TRUE(report.contains(text("txtSiteReportFreeSlots").arg("16", "40"))) << shown;
    EXPECT_TRUE(report.contains(text("txtSiteReportFreeSlots").arg("42", "64"))) << shown;
    // Free slots are printed as runs, so no lone row number such as 63 appears.
    EXPECT_FALSE(report.contains(" 63 ")) << "no numbered empty rows";
    EXPECT_TRUE(report.contains(QString("Elm House ") + QChar(0xFFFD)) || report.contains("Elm House ?"))
        << shown;
    EXPECT_FALSE(report.contains(site)) << shown;
}
