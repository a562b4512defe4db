// The content editors through their real dialogs, offscreen: the rich-text
// editor's new-item mode on a picture region, the picture editor's save into
// a file of the project's, and the LED dot-matrix font file.
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/formpicedit.h"
#include "ui/editors/leddotmatrixfont.h"
#include "ui/editors/pictureitemeditors.h"
#include "ui/options/regiontextedit.h"

#include "common/messageboxes.h"
#include "common/recordingmessageboxes.h"
#include "common/safefilewriter.h"
#include "common/systemconfighandler.h"
#include "model/project/projectnotifier.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "render/signolerichedit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int RegionWidth = 128;
constexpr int RegionHeight = 32;

class EditorsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        GSystemConfigHandler()->SetProjectFolderOverride(FFolder.path());
        MessageBoxes::Install(FBoxes);
        TRegionBaseInfo Base;
        Base.SetWidth(RegionWidth);
        Base.SetHeight(RegionHeight);
        FRegion = std::make_unique<TPictureRegionInfo>(nullptr, &Base, RegionWidth, RegionHeight);
    }

    void TearDown() override
    {
        FRegion.reset();
        TSafeFileWriter::SetFailureHook({});
        MessageBoxes::Install(nullptr);
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
    }

    static void Type(QWidget* AWidget, const QString& AText)
    {
        for (const QChar C : AText) {
            QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
            QApplication::sendEvent(AWidget, &Press);
        }
    }

    QString Folder() const { return GSystemConfigHandler()->GetProjectFolder(); }

    static QByteArray ReadAll(const QString& AFileName)
    {
        QFile File(AFileName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QTemporaryDir FFolder;
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TPictureRegionInfo> FRegion;
};

} // namespace

TEST_F(EditorsTest, RichTextNewItemIsCreatedByTheFirstCharacterAndSavedOnClose)
{
    TDlgRtfEditor Dialog;
    QStringList Saved;
    QList<bool> Added;
    Dialog.SetOnSaved([&](const QString& AFile, bool AAdded) {
        Saved << AFile;
        Added << AAdded;
    });
    Dialog.SetRegionInfo(FRegion.get());
    Dialog.SetNewItem(true);
    Dialog.show();
    // The page is as wide as the region.
    EXPECT_EQ(Dialog.Editor()->lineWrapColumnOrWidth(), RegionWidth);

    Type(Dialog.Editor(), QStringLiteral("A"));
    ASSERT_EQ(FRegion->GetItemCount(), 1);
    const TRtfRegion* Item = FRegion->GetCurrentItem();
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->RtfType(), TRtfRegion::TypeRtf);
    EXPECT_TRUE(Item->OwnsFile());
    const QString File = Item->GetFullFileName();
    EXPECT_TRUE(File.startsWith(Folder()));
    EXPECT_TRUE(QFileInfo::exists(File));
    EXPECT_FALSE(Dialog.NewItem());
    EXPECT_EQ(Saved, QStringList{File});
    EXPECT_EQ(Added, QList<bool>{true});

    // Later characters go into the same item, and closing writes its file.
    Type(Dialog.Editor(), QStringLiteral("BC"));
    EXPECT_EQ(FRegion->GetItemCount(), 1);
    Dialog.accept();
    TSignOleRichEdit Written;
    Written.LoadFromFile(File);
    EXPECT_EQ(Written.Text().trimmed(), QStringLiteral("ABC"));
    EXPECT_EQ(Added.last(), false);
}

TEST_F(EditorsTest, RichTextNewItemWithBlankTextCreatesNothing)
{
    TDlgRtfEditor Dialog;
    int SavedCount = 0;
    Dialog.SetOnSaved([&](const QString&, bool) { ++SavedCount; });
    Dialog.SetRegionInfo(FRegion.get());
    Dialog.SetNewItem(true);
    Dialog.show();
    Type(Dialog.Editor(), QStringLiteral("  "));
    Dialog.accept();
    EXPECT_EQ(FRegion->GetItemCount(), 0);
    EXPECT_EQ(SavedCount, 0);
    EXPECT_TRUE(QDir(Folder()).entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty());
}

TEST_F(EditorsTest, PictureEditorSavesIntoTheProjectAndLeavesTheUsersPicture)
{
    // The user's picture, outside the project folder.
    QTemporaryDir UserFolder;
    QImage Picture(4, 2, QImage::Format_RGB32);
    Picture.fill(qRgb(200, 200, 200));
    Picture.setPixel(0, 0, qRgb(10, 10, 10));
    const QString Original = UserFolder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(Picture.save(Original));
    const QByteArray OriginalBytes = ReadAll(Original);
    TRtfRegion* Item = FRegion->AddItem(TRtfRegion::TypePicture, Original, false, false);
    ASSERT_NE(Item, nullptr);
    TProjectNotifier Notifier;
    FRegion->SetNotifier(&Notifier);
    int Changes = 0;
    Notifier.Subscribe([&Changes](const TChangeEvent&) { ++Changes; });
    const QString Saved = Folder() + QStringLiteral("photo.png.bmp");

    // Edits the item in the picture editor: AEdit runs while it shows.
    const auto Edit = [this](const std::function<void(TFormPicEdit&)>& AEdit) {
        QTimer::singleShot(0, [&AEdit] {
            auto* Editor = qobject_cast<TFormPicEdit*>(QApplication::activeModalWidget());
            if (!Editor)
                return ADD_FAILURE() << "the picture editor is not shown";
            AEdit(*Editor);
            Editor->accept();
        });
        EXPECT_TRUE(TPictureItemEditors::EditCurrentItem(nullptr, *FRegion));
    };
    Edit([&](TFormPicEdit& AEditor) {
        AEditor.ApplyStep(1); // a right turn
        // A failing write reports the failure and writes nothing.
        TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString&) {
            return AStep == TSafeFileWriter::TStep::Replace;
        });
        EXPECT_FALSE(AEditor.Save());
        TSafeFileWriter::SetFailureHook({});
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        EXPECT_EQ(FBoxes->Requests().last().Icon, TMessageBoxIcon::Error);
        EXPECT_EQ(Item->FileName(), Original);

        EXPECT_TRUE(AEditor.Save());
        EXPECT_EQ(FBoxes->Requests().last().Icon, TMessageBoxIcon::Information);
        EXPECT_EQ(Item->GetFullFileName(), Saved);
        const int ChangesAfterSave = Changes;
        EXPECT_GT(ChangesAfterSave, 0);
        // A second save replaces the project's file.
        AEditor.ApplyStep(2); // left-right
        EXPECT_TRUE(AEditor.Save());
    });
    EXPECT_EQ(ReadAll(Original), OriginalBytes);
    EXPECT_EQ(Item->GetFullFileName(), Saved);
    EXPECT_TRUE(Item->OwnsFile());
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("photo.png.bmp")});
    QImage Written(Saved);
    ASSERT_EQ(Written.size(), QSize(2, 4));
    // Turned right, mirrored, reduced to single colour: the dark corner is top left.
    EXPECT_EQ(Written.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Written.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);

    // Opened again, the item's file is the project's own: saving replaces it.
    Edit([](TFormPicEdit& AEditor) {
        AEditor.ApplyStep(2);
        EXPECT_TRUE(AEditor.Save());
    });
    EXPECT_EQ(Item->GetFullFileName(), Saved);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("photo.png.bmp")});
    Written.load(Saved);
    EXPECT_EQ(Written.pixel(1, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(ReadAll(Original), OriginalBytes);
    FRegion->SetNotifier(nullptr);
}

TEST_F(EditorsTest, FontFileIntoAMissingFolderIsAnError)
{
    TLEDDotMatrixFont Dialog;
    EXPECT_FALSE(Dialog.MakeFontFile(Folder() + QStringLiteral("nowhere/ALL.tcf")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("nowhere")));
    EXPECT_TRUE(Dialog.LogText().contains(QStringLiteral("创建点阵字库文件失败")));

    const QString Target = Folder() + QStringLiteral("ALL.tcf");
    EXPECT_TRUE(Dialog.MakeFontFile(Target));
    QFile File(Target);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.read(3) == "TCF");
}
