// The password prompt, the about box and the picture-library browser through
// their real widgets, offscreen: how each one closes, and what it shows when
// its picture is missing or broken or the library category is empty.
#include "ui/app/dlgabout.h"
#include "ui/screen/dlgsystemresources.h"
#include "ui/screen/passworddlg.h"

#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "render/pictures/resourcehelper.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace
{

class SmallDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxes::Install(FBoxes); }
    void TearDown() override { MessageBoxes::Install(nullptr); }

    TTempAppFolder FFolder;
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
};

void PressKey(QWidget* AWidget, int AKey)
{
    QKeyEvent Press(QEvent::KeyPress, AKey, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &Press);
}

// Opens ADialog (modal, without a nested event loop, which an earlier test of
// the same process may have ended), lets AAction act on it and gives its
// result once AAction closed it.
int RunModal(QDialog& ADialog, const std::function<void()>& AAction)
{
    ADialog.open();
    EXPECT_TRUE(ADialog.isVisible());
    AAction();
    EXPECT_FALSE(ADialog.isVisible());
    return ADialog.result();
}

} // namespace

// OK gives the typed text; every other way out counts as Cancel.
TEST_F(SmallDialogsTest, PasswordPromptCountsEveryOtherCloseAsCancel)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TPasswordDlg&)> Close;
        int Result;
    };
    const TCase Cases[] = {
        {"OK button", [](TPasswordDlg& D) { D.OKBtn()->click(); }, QDialog::Accepted},
        {"Enter in the field", [](TPasswordDlg& D) { PressKey(D.Password(), Qt::Key_Return); }, QDialog::Accepted},
        {"Cancel button", [](TPasswordDlg& D) { D.CancelBtn()->click(); }, QDialog::Rejected},
        {"Escape", [](TPasswordDlg& D) { PressKey(D.Password(), Qt::Key_Escape); }, QDialog::Rejected},
        {"window closed", [](TPasswordDlg& D) { D.close(); }, QDialog::Rejected},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPasswordDlg Dialog;
        EXPECT_EQ(Dialog.result(), QDialog::Rejected);
        const int Result = RunModal(Dialog, [&] {
            for (const QChar C : QStringLiteral("274")) {
                QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
                QApplication::sendEvent(Dialog.Password(), &Press);
            }
            Case.Close(Dialog);
        });
        EXPECT_EQ(Result, Case.Result);
        EXPECT_EQ(Dialog.Password()->text(), QStringLiteral("274"));
        // The code never shows.
        EXPECT_EQ(Dialog.Password()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(FBoxes->Requests().isEmpty());
    }
}

// The about picture is "config/about.png": shown when it is a picture, left
// empty when it is missing or broken, without a message either way. A named
// pipe (whose opening waits for a writer) or a link to an endless device is
// never read: the cases run in a process of their own with a bounded wait
// and a cap on its memory.
TEST_F(SmallDialogsTest, AboutBoxShowsItsPictureOnlyWhenItLoads)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ABOUT_PICTURE")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_ABOUT_PICTURE", QStringLiteral("1"),
                                       QStringLiteral("SmallDialogsTest.AboutBoxShowsItsPictureOnlyWhenItLoads"));
        return;
    }
    MemoryCap::Apply();
    const QString Picture = GSystemConfigHandler()->GetConfigFolder() + QStringLiteral("about.png");
    struct TCase
    {
        const char* Name;
        std::function<void()> Prepare;
        QSize Size; // empty: no picture
    };
    const TCase Cases[] = {
        {"missing", [&] { QFile::remove(Picture); }, QSize()},
        {"a picture", [&] {
             QImage Image(24, 12, QImage::Format_RGB32);
             Image.fill(Qt::red);
             QDir().mkpath(QFileInfo(Picture).absolutePath());
             ASSERT_TRUE(Image.save(Picture, "PNG"));
         },
         QSize(24, 12)},
        {"not a picture", [&] { WriteFile(Picture, QByteArray("\x89PNG\r\n\x1a\n broken", 16)); }, QSize()},
        {"a folder of that name", [&] {
             QFile::remove(Picture);
             QDir().mkpath(Picture);
         },
         QSize()},
        {"a named pipe", [&] {
             QDir(Picture).removeRecursively();
             ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Picture));
         },
         QSize()},
        {"a link to an endless device", [&] {
             QFile::remove(Picture);
             ASSERT_TRUE(MakeOddEntry(TOddEntry::Device, Picture));
         },
         QSize()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Prepare();
        TDlgAbout Dialog;
        const QPixmap Shown = Dialog.Image1()->pixmap();
        EXPECT_EQ(Shown.size(), Case.Size.isEmpty() ? QSize(0, 0) : Case.Size);
        // The version is the program's own.
        EXPECT_TRUE(Dialog.LabelAppVersion()->text().contains(TSystemConfigHandler::GetFileVersion()));
        EXPECT_FALSE(TSystemConfigHandler::GetFileVersion().isEmpty());
        const int Result = RunModal(Dialog, [&] { PressKey(&Dialog, Qt::Key_Return); });
        EXPECT_EQ(Result, QDialog::Accepted);
    }
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
}

// OK without a selected picture tells the user and keeps the browser open;
// Cancel always closes; the same picture under the mouse is not loaded again.
TEST_F(SmallDialogsTest, PictureLibraryNeedsASelectionAndLoadsEachPictureOnce)
{
    TDlgSystemResources Dialog(nullptr, 0);
    ASSERT_GE(Dialog.ListViewResources()->count(), 2);
    auto* Current = Dialog.findChild<QLabel*>(QStringLiteral("ImageCurrent"));
    ASSERT_NE(Current, nullptr);
    EXPECT_FALSE(Current->pixmap().isNull()); // the first thumbnail
    EXPECT_EQ(Dialog.CurrentPicture(), -1);

    // The same picture again is not reloaded: the emptied preview stays empty.
    Dialog.ShowPicture(1);
    EXPECT_EQ(Dialog.CurrentPicture(), 1);
    EXPECT_FALSE(Current->pixmap().isNull());
    Current->setPixmap(QPixmap());
    Dialog.ShowPicture(1);
    EXPECT_TRUE(Current->pixmap().isNull());
    Dialog.ShowPicture(0);
    EXPECT_FALSE(Current->pixmap().isNull());

    int Result = RunModal(Dialog, [&] {
        Dialog.accept();
        EXPECT_TRUE(Dialog.isVisible());
        Dialog.reject();
    });
    EXPECT_EQ(Result, QDialog::Rejected);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests().first().Icon, TMessageBoxIcon::Information);
    EXPECT_EQ(FBoxes->Requests().first().Caption, Dialog.windowTitle());

    // Cancel closes with a selection too; OK with one closes and gives it.
    Dialog.ListViewResources()->item(1)->setSelected(true);
    Result = RunModal(Dialog, [&] { Dialog.reject(); });
    EXPECT_EQ(Result, QDialog::Rejected);
    Result = RunModal(Dialog, [&] {
        Dialog.ListViewResources()->item(0)->setSelected(true);
        Dialog.accept();
    });
    EXPECT_EQ(Result, QDialog::Accepted);
    EXPECT_EQ(Dialog.SelectedIndexes(), (QList<int>{0, 1}));
    EXPECT_EQ(FBoxes->Requests().size(), 1);
}

TEST_F(SmallDialogsTest, PictureLibraryOfAnAnimatedOrAMissingCategory)
{
    {
        SCOPED_TRACE("animated category: the picture plays");
        TDlgSystemResources Dialog(nullptr, 8);
        ASSERT_GE(Dialog.ListViewResources()->count(), 1);
        Dialog.ShowPicture(0);
        auto* Current = Dialog.findChild<QLabel*>(QStringLiteral("ImageCurrent"));
        ASSERT_NE(Current->movie(), nullptr);
        EXPECT_EQ(Current->movie()->state(), QMovie::Running);
        // Another picture replaces the movie.
        if (Dialog.ListViewResources()->count() > 1) {
            Dialog.ShowPicture(1);
            ASSERT_NE(Current->movie(), nullptr);
            EXPECT_EQ(Current->movie()->state(), QMovie::Running);
        }
    }
    for (const int Category : {-1, 10, 1000}) {
        SCOPED_TRACE(Category);
        TDlgSystemResources Dialog(nullptr, Category);
        EXPECT_EQ(Dialog.ListViewResources()->count(), 0);
        Dialog.ShowPicture(0); // nothing to load, nothing fails
        EXPECT_TRUE(Dialog.SelectedIndexes().isEmpty());
    }
}
