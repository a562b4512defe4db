// The picture frame through its real widgets: the kind an added file becomes,
// deleting, reordering, reloading by a click, and the commands that wait for
// their editors.
#include "ui/options/frameoptionpicture.h"

#include "framefixture.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"
#include "common/config/systemconfighandler.h"
#include "common/graphics/imagesizelimit.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "render/tables/itableeditor.h"
#include "ui/editors/tableeditor.h"
#include "ui/editors/tableeditordialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FrameOptionPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TRegionBaseInfo Base;
        Base.SetX(0);
        Base.SetY(0);
        Base.SetWidth(32);
        Base.SetHeight(16);
        Region = std::make_unique<TPictureRegionInfo>(nullptr, &Base, 128, 64);
        Region->SetNotifier(&Changes.Notifier);
        Frame.SetFileChooser([this](const QString&, const QString&) { return Chosen; });
        Frame.SetFileOpener([this](const QString& AFile) { Opened << AFile; });
        Frame.SetRegionInfo(Region.get());
    }

    // Adds the picture files through the tool button, as the user would.
    void AddPictures(const QStringList& AFiles)
    {
        for (const QString& File : AFiles) {
            Chosen = File;
            Frame.ToolButtonAddPicture->click();
        }
    }
    // A good picture file of that name (by its extension) in a folder of the test's.
    QString Picture(const QString& AName) const { return PictureFixtures::WriteGood(Pictures.path(), AName); }
    QList<quint8> Kinds() const
    {
        QList<quint8> Result;
        for (int I = 0; I < Region->Items().Count(); ++I)
            Result << Region->Items().GetItem(I)->RtfType();
        return Result;
    }

    QTemporaryDir Pictures;
    TChangeCount Changes;
    std::unique_ptr<TPictureRegionInfo> Region;
    TFrameOptionPicture Frame;
    QString Chosen;
    QStringList Opened;
};

TEST_F(FrameOptionPictureTest, AddedFilesBecomeGifOrPictureItemsByExtension)
{
    AddPictures({Picture(QStringLiteral("a.gif")), Picture(QStringLiteral("a.GIF")), Picture(QStringLiteral("a.png")),
                 Picture(QStringLiteral("gif.bmp"))});
    EXPECT_EQ(Kinds(), (QList<quint8>{TRtfRegion::TypeGif, TRtfRegion::TypeGif, TRtfRegion::TypePicture,
                                      TRtfRegion::TypePicture}));
    ASSERT_EQ(Frame.ListBoxFiles->count(), 4);
    EXPECT_TRUE(Frame.ListBoxFiles->item(1)->text().endsWith(QStringLiteral("a.GIF")));
    EXPECT_FALSE(Frame.ListBoxFiles->item(1)->text().contains(Pictures.path()));
    EXPECT_EQ(Frame.ListBoxFiles->currentRow(), 3);
    EXPECT_EQ(Region->CurrentItemIndex(), 3);
    Frame.chkShowPath->click();
    EXPECT_TRUE(Frame.ListBoxFiles->item(1)->text().contains(Pictures.path()));
    // No choice adds nothing.
    Chosen.clear();
    Frame.ToolButtonAddPicture->click();
    EXPECT_EQ(Region->Items().Count(), 4);
}

// A picture whose header declares more dots than the program decodes would
// be an item drawn all black: it is refused with a message that names the
// file and its size; a picture within the limits is added without a word.
TEST_F(FrameOptionPictureTest, APictureBeyondTheSizeLimitIsRefusedWithAMessage)
{
    QTemporaryDir Folder;
    const auto Write = [&Folder](const QString& AName, int AWidth, int AHeight) {
        const QString FileName = Folder.filePath(AName);
        WriteFile(FileName, BitmapClaiming(AWidth, AHeight));
        return FileName;
    };
    const QString Large = Write(QStringLiteral("large.bmp"), 12000, 9000);
    const QString Small = Write(QStringLiteral("small.bmp"), 4, 4);
    TRecordedBoxes Boxes;
    AddPictures({Large});
    EXPECT_EQ(Region->Items().Count(), 0);
    EXPECT_EQ(Frame.ListBoxFiles->count(), 0);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Boxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
    for (const QString& Part : {QDir::toNativeSeparators(Large), QStringLiteral("12000 x 9000")})
        EXPECT_TRUE(Boxes.LastText().contains(Part)) << Boxes.LastText().toStdString();

    AddPictures({Small});
    EXPECT_EQ(Kinds(), QList<quint8>{TRtfRegion::TypePicture});
    EXPECT_EQ(Boxes.Count(), 1);
}

// A file that cannot be shown would be an item drawn all black: each is
// refused with a message that names the file, and nothing is added.
TEST_F(FrameOptionPictureTest, PicturesThatCannotBeShownAreRefusedWithAMessage)
{
    TRecordedBoxes Boxes;
    for (const PictureFixtures::TFixture& Bad : PictureFixtures::Unreadable()) {
        SCOPED_TRACE(Bad.Name.toStdString());
        const QString File = PictureFixtures::Write(Pictures.path(), Bad);
        const int Before = Boxes.Count();
        AddPictures({File});
        EXPECT_EQ(Region->Items().Count(), 0);
        EXPECT_EQ(Frame.ListBoxFiles->count(), 0);
        ASSERT_EQ(Boxes.Count(), Before + 1);
        EXPECT_EQ(Boxes.Boxes->Requests().last().Icon, TMessageBoxIcon::Warning);
        EXPECT_TRUE(Boxes.LastText().contains(QDir::toNativeSeparators(File))) << Boxes.LastText().toStdString();
    }
    EXPECT_EQ(Changes.Count, 0);
    AddPictures({Picture(QStringLiteral("good.gif")), Picture(QStringLiteral("good.png"))});
    EXPECT_EQ(Kinds(), (QList<quint8>{TRtfRegion::TypeGif, TRtfRegion::TypePicture}));
    EXPECT_EQ(Boxes.Count(), int(PictureFixtures::Unreadable().size()));
}

// The picture check decodes the added picture; the region loads and draws
// that picture instead of decoding the file again.
TEST_F(FrameOptionPictureTest, AnAddedPictureIsDecodedOnce)
{
    for (const QString& Name : {QStringLiteral("photo.jpg"), QStringLiteral("moving.gif")}) {
        SCOPED_TRACE(Name.toStdString());
        const QString File = Name.endsWith(QLatin1String(".gif"))
                                 ? Picture(Name)
                                 : PictureFixtures::Write(Pictures.path(), {Name, PictureFixtures::Encoded("JPG")});
        const quint64 Before = TImageSizeLimit::DecodeCount();
        AddPictures({File});
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, 1u);
    }
    EXPECT_EQ(Kinds(), (QList<quint8>{TRtfRegion::TypePicture, TRtfRegion::TypeGif}));
}

TEST_F(FrameOptionPictureTest, FileFiltersNameEachPatternOnceInBothCases)
{
    QStringList Filters;
    Frame.SetFileChooser([&Filters](const QString& AFilter, const QString&) {
        Filters << AFilter;
        return QString();
    });
    Frame.ToolButtonAddPicture->click();
    Frame.ToolButtonAddWord->click();
    ASSERT_EQ(Filters.size(), 2);
    // Upper-case patterns gain their lower-case twins; lower-case ones stay single.
    EXPECT_EQ(Filters[0].count(QStringLiteral("*.BMP")), 1) << Filters[0].toStdString();
    EXPECT_EQ(Filters[0].count(QStringLiteral("*.bmp")), 1) << Filters[0].toStdString();
    EXPECT_EQ(Filters[1].count(QStringLiteral("*.docx")), 1) << Filters[1].toStdString();
    EXPECT_EQ(Filters[1].count(QStringLiteral("*.wps")), 1) << Filters[1].toStdString();
}

TEST_F(FrameOptionPictureTest, DeletingTheFirstMakesTheNewFirstCurrent)
{
    TRecordedBoxes Boxes(idYes);
    AddPictures({Picture(QStringLiteral("1.png")), Picture(QStringLiteral("2.png")), Picture(QStringLiteral("3.png"))});
    Frame.ListBoxFiles->setCurrentRow(0);
    Changes.Count = 0;
    Frame.ToolButtonDelete->click();
    ASSERT_EQ(Region->Items().Count(), 2);
    EXPECT_EQ(Region->Items().GetItem(0)->FileName(), Picture(QStringLiteral("2.png")));
    EXPECT_EQ(Region->CurrentItemIndex(), 0);
    EXPECT_EQ(Frame.ListBoxFiles->currentRow(), 0);
    EXPECT_EQ(Frame.ListBoxFiles->count(), 2);
    EXPECT_GE(Changes.Count, 1);
    // Answering No keeps the item.
    Boxes.Boxes->SetAnswer(idNo);
    Frame.ToolButtonDelete->click();
    EXPECT_EQ(Region->Items().Count(), 2);
}

TEST_F(FrameOptionPictureTest, MovingSwapsItemsAndKeepsTheMovedOneCurrent)
{
    AddPictures({Picture(QStringLiteral("1.png")), Picture(QStringLiteral("2.gif"))});
    Frame.ListBoxFiles->setCurrentRow(1);
    Frame.ToolButtonUp->click();
    EXPECT_EQ(Region->Items().GetItem(0)->FileName(), Picture(QStringLiteral("2.gif")));
    EXPECT_EQ(Region->CurrentItemIndex(), 0);
    EXPECT_EQ(Frame.ListBoxFiles->currentRow(), 0);
    EXPECT_TRUE(Frame.ListBoxFiles->item(0)->text().endsWith(QStringLiteral("2.gif")));
    // Up at the top does nothing.
    Frame.ToolButtonUp->click();
    EXPECT_EQ(Region->Items().GetItem(0)->FileName(), Picture(QStringLiteral("2.gif")));
}

TEST_F(FrameOptionPictureTest, OpeningAndCommandsWaitingForTheirEditors)
{
    TRecordedBoxes Boxes;
    // Double-clicking an empty list does nothing.
    Frame.OpenSelectedItem();
    EXPECT_EQ(Boxes.Count(), 0);
    // Missing files are reported.
    const QString Gone = Picture(QStringLiteral("a.gif"));
    AddPictures({Gone});
    ASSERT_TRUE(QFile::remove(Gone));
    Frame.OpenSelectedItem();
    EXPECT_EQ(Boxes.Count(), 1);
    EXPECT_TRUE(Opened.isEmpty());
    // An existing GIF opens in the system's program.
    const QString Gif = Picture(QStringLiteral("b.gif"));
    AddPictures({Gif});
    Frame.OpenSelectedItem();
    EXPECT_EQ(Opened, QStringList{QDir::toNativeSeparators(Gif)});
    EXPECT_EQ(Boxes.Count(), 1);
}

TEST_F(FrameOptionPictureTest, RichTextAndPicturesOpenInTheirEditors)
{
    QStringList Documents;
    int Edits = 0;
    TFrameOptionPicture::TItemEditors Editors;
    Editors.EditCurrent = [&](TPictureRegionInfo&) { return ++Edits > 0; };
    // The editor adds a rich-text item as it would after the first character.
    Editors.NewRtf = [&](TPictureRegionInfo& ARegion, const QString& ADocument) {
        Documents << ADocument;
        return ARegion.AddItem(TRtfRegion::TypeRtf, QStringLiteral("/p/new.rtf"), false, false) != nullptr;
    };
    Frame.SetItemEditors(Editors);
    Frame.ToolButtonNewRtf->click();
    Chosen = QStringLiteral("/p/letter.docx");
    Frame.ToolButtonAddWord->click();
    EXPECT_EQ(Documents, (QStringList{QString(), QStringLiteral("/p/letter.docx")}));
    ASSERT_EQ(Frame.ListBoxFiles->count(), 2);
    EXPECT_EQ(Frame.ListBoxFiles->currentRow(), 1);
    EXPECT_TRUE(Frame.ListBoxFiles->item(1)->text().endsWith(QStringLiteral("new.rtf")));

    // An existing picture opens in its editor.
    QTemporaryDir Folder;
    const QString Png = PictureFixtures::WriteGood(Folder.path(), QStringLiteral("c.png"));
    AddPictures({Png});
    Frame.OpenSelectedItem();
    EXPECT_EQ(Edits, 1);

    // An editor that saved the picture into a new file of the project's: the
    // list names the file the item now shows.
    Editors.EditCurrent = [&](TPictureRegionInfo& ARegion) {
        ARegion.GetCurrentItem()->TakeOwnFile(Folder.filePath(QStringLiteral("c.png.bmp")));
        return true;
    };
    Frame.SetItemEditors(Editors);
    Frame.OpenSelectedItem();
    EXPECT_TRUE(Frame.ListBoxFiles->item(2)->text().endsWith(QStringLiteral("c.png.bmp")))
        << Frame.ListBoxFiles->item(2)->text().toStdString();
}

// Answers the table editor once it shows: a text in the first cell, then OK
// or Cancel.
void AnswerTableEditor(bool AAccept)
{
    QTimer::singleShot(0, [AAccept] {
        auto* Dialog = qobject_cast<TTableEditorDialog*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        Dialog->Model().SetCellText(0, 0, QStringLiteral("x"));
        AAccept ? Dialog->accept() : Dialog->reject();
    });
}

TEST_F(FrameOptionPictureTest, TablesAreMadeAndOpenedInTheTableEditor)
{
    QTemporaryDir Folder;
    GSystemConfigHandler()->SetProjectFolderOverride(Folder.path());
    ITableEditor::Install(std::make_shared<TTableEditor>());

    // A new table cancelled leaves neither an item nor a file.
    AnswerTableEditor(false);
    Frame.ToolButtonAddGrid->click();
    EXPECT_EQ(Region->Items().Count(), 0);
    EXPECT_EQ(Frame.ListBoxFiles->count(), 0);
    EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files).isEmpty());

    // Saved with OK: a table item with its table file and picture.
    AnswerTableEditor(true);
    Frame.ToolButtonAddExcel->click();
    ASSERT_EQ(Kinds(), QList<quint8>{TRtfRegion::TypeGrid});
    const TRtfRegion* Item = Region->Items().GetItem(0);
    ASSERT_TRUE(QFileInfo::exists(Item->GetFullFileName()));
    EXPECT_TRUE(QFileInfo::exists(Item->GetGridBitmapFileName()));
    QFile Table(Item->GetFullFileName());
    ASSERT_TRUE(Table.open(QIODevice::ReadOnly));
    const QByteArray Saved = Table.readAll();
    Table.close();

    // Opening it and cancelling leaves the file as it was.
    Frame.ListBoxFiles->setCurrentRow(0);
    AnswerTableEditor(false);
    Frame.OpenSelectedItem();
    ASSERT_TRUE(Table.open(QIODevice::ReadOnly));
    EXPECT_EQ(Table.readAll(), Saved);

    ITableEditor::Install(nullptr);
    GSystemConfigHandler()->SetProjectFolderOverride(QString());
}

TEST_F(FrameOptionPictureTest, ClickingTheSelectedEntryReloadsItsItem)
{
    AddPictures({Picture(QStringLiteral("1.png")), Picture(QStringLiteral("2.png"))});
    int Reports = 0;
    QObject::connect(&Frame, &TFrameOptionPicture::ItemsChanged, [&Reports] { ++Reports; });
    QListWidgetItem* Entry = Frame.ListBoxFiles->item(1);
    Frame.ListBoxFiles->setCurrentItem(Entry);
    Q_EMIT Frame.ListBoxFiles->itemClicked(Entry);
    Q_EMIT Frame.ListBoxFiles->itemClicked(Entry);
    EXPECT_EQ(Reports, 2);
    EXPECT_EQ(Region->CurrentItemIndex(), 1);
}

} // namespace

namespace {

TEST_F(FrameOptionPictureTest, BackgroundColourMarksTheProjectOnlyWhenItChanges)
{
    Frame.SetColorMode(1);
    Frame.SetRegionInfo(Region.get());
    Changes.Count = 0;
    Frame.cmbRegionBkColor->SetColor(Region->BaseInfo()->Background()->GetLedColor());
    Q_EMIT Frame.cmbRegionBkColor->Changed();
    EXPECT_EQ(Changes.Count, 0);
    Frame.cmbRegionBkColor->SetPlainColor(0x00FFFF); // yellow
    Q_EMIT Frame.cmbRegionBkColor->Changed();
    EXPECT_GT(Changes.Count, 0);
    EXPECT_EQ(Region->BaseInfo()->Background()->GetLedColor().Color, TColor(0x00FFFF));
}

} // namespace
