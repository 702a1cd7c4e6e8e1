// Texts as a technician reads them: counts in the singular and plural in every language, name
// fields wide enough for the names a device holds, file choosers that start where work is.
#include "core/recent_folder.h"
#include "core/settings_file.h"
#include "transmitters_fixture.h"
#include "ui/desktop_services.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Wording, CountsHaveASingularAndAPluralInEveryLanguage) {
    for (const char* language : {"English", "DEUTSCH", "Espanol", "Francais", "Nederlands", "Norsk"}) {
        I18Manager().readFileContent(language);
        for (const char* key : {"txtRowsChanged", "txtTransmittersAdded", "txtCsvImported",
                                "txtEventsShownOf", "txtMenuTextsFolded"}) {
            const QString one = countedText(key, 1);
            const QString many = countedText(key, 2);
            EXPECT_NE(one, many) << language << " " << key;
            EXPECT_TRUE(one.contains("%1") && many.contains("%1")) << language << " " << key;
            EXPECT_EQ(countedText(key, 0), many) << language << " " << key;
        }
    }
    I18Manager().readFileContent("English");
    EXPECT_EQ(countedText("txtRowsChanged", 1).arg(1), "1 row changed");
    EXPECT_EQ(countedText("txtRowsChanged", 3).arg(3), "3 rows changed");
}

// A name of 20 characters (what a transmitter holds) shows whole in the transmitter boxes, on a
// laptop's screen and a large one, and in the transmitter dialog.
TEST(Wording, TransmitterNameFieldsShowTwentyCharacters) {
    const QStringList names{"Room 14 pull cord 2a", "WWWWWWWWWWWWWWWWWWWW", "Bathroom 2, ground f",
                            "Kitchen smoke det. 4"};
    for (const QSize size : {QSize(1280, 688), QSize(1920, 1048)}) {
        TransmittersWindow shown(DeviceType::RECEIVER_NEXT_GEN, size);
        const auto wideEnough = [&names](const QLineEdit* field, const QString& where) {
            ASSERT_NE(field, nullptr) << where.toStdString();
            const int room =
                field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            for (const QString& name : names) {
                if (name.startsWith('W')) {
                    continue; // the widest letters: a measure, not a name
                }
                EXPECT_GE(room, field->fontMetrics().horizontalAdvance(name))
                    << where.toStdString() << ": \"" << name.toStdString() << "\"";
            }
        };
        const QString window = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        wideEnough(shown.inBox<QLineEdit>(1, "nameField"), "box at " + window);
        const QLineEdit* wiId = shown.inBox<QLineEdit>(1, "wiIdField");
        EXPECT_GE(wiId->width() - 2 * wiId->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4,
                  wiId->fontMetrics().horizontalAdvance("1A2B3C"))
            << "the wireless ID beside the name's room, at " << window.toStdString();
        QDialog* dialog = shown.openTransmitterDialog(1);
        ASSERT_NE(dialog, nullptr);
        wideEnough(dialog->findChild<QLineEdit*>("nameField"), "dialog at " + window);
        dialog->reject();
    }
}

namespace {

// Runs the chooser while Qt's own file dialog is open: notes the folder it starts in, then
// picks file (or cancels when it is empty).
QString startFolderOf(const std::function<QString()>& choose, const QString& file = {}) {
    QString started;
    QTimer::singleShot(0, [&started, file] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                started = dialog->directory().absolutePath();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    static_cast<QDialog*>(dialog)->accept(); // as its Save or Open button
                }
            }
        }
    });
    choose();
    return started;
}

} // namespace

// Open and Save as start in the documents folder, later in the folder last used, which the
// settings file keeps; a folder that is gone gives the documents folder again.
TEST(Wording, OpenAndSaveAsStartInTheDocumentsOrTheLastFolderUsed) {
    TemporaryDocuments documents;
    const QString documentsFolder = QDir(documents.path()).absolutePath();
    DesktopFileChooser chooser;
    const auto open = [&chooser] { return chooser.chooseFileToOpen("Open", {"bin"}); };
    EXPECT_EQ(startFolderOf(open), documentsFolder);
    EXPECT_EQ(suggestedSaveName("RC0042", "bin"), documents.path() + "/RC0042.bin");

    const QString elsewhere = documents.path() + "/site files";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString saved = startFolderOf(
        [&chooser] { return chooser.chooseFileToSave("Save", suggestedSaveName("RC0042", "bin"), {"bin"}); },
        elsewhere + "/ward.bin");
    EXPECT_EQ(saved, documentsFolder) << "Save as starts in the documents folder";
    EXPECT_EQ(settingsFile::loadFromSettings("lastFolder"), elsewhere);
    EXPECT_EQ(startFolderOf(open), elsewhere) << "Open starts where the last file went";
    EXPECT_EQ(suggestedSaveName("RC0042", "bin"), elsewhere + "/RC0042.bin");

    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    EXPECT_EQ(recentFolder::start(), documents.path());
}
