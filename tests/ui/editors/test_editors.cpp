// The content editors through their real dialogs, offscreen: the rich-text
// editor's new-item mode on a picture region, the picture editor's save into
// a file of the project's, and the LED dot-matrix font file.
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/formpicedit.h"
#include "ui/editors/leddotmatrixfont.h"
#include "ui/editors/pictureitemeditors.h"
#include "ui/options/regiontextedit.h"

#include "card/cardpeer.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "model/project/projectnotifier.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "render/office/officeconverter.h"
#include "render/richtext/rtfformat.h"
#include "render/richtext/signolerichedit.h"
#include "support/picturefixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextCursor>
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

// An RTF file (an item's, or a converted document) whose text is longer
// than a text may be is not loaded: the editor stays empty, no item is made
// and the message names the file and the limit. One at the limit loads whole.
TEST_F(EditorsTest, RichTextFileLongerThanTheLimitIsNotLoaded)
{
    constexpr int Max = TRegionTextEdit::MaxTextLength;
    const auto Write = [this](const char* AName, int ALength) {
        const QString File = FFolder.filePath(QString::fromLatin1(AName));
        TSafeFileWriter::WriteFile(File, "{\\rtf1\\ansi " + QByteArray("LED ").repeated(ALength / 4 + 1).left(ALength) + "}");
        return File;
    };
    TDlgRtfEditor Dialog;
    Dialog.SetRegionInfo(FRegion.get());
    Dialog.SetNewItem(true);
    Dialog.show();
    Dialog.LoadRtfFile(Write("long.rtf", Max + 1));
    EXPECT_TRUE(Dialog.Editor()->toPlainText().isEmpty());
    EXPECT_EQ(FRegion->GetItemCount(), 0);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Message = FBoxes->Requests()[0].Text;
    EXPECT_TRUE(Message.contains(QStringLiteral("long.rtf")) && Message.contains(QString::number(Max)))
        << Message.toStdString();

    Dialog.LoadRtfFile(Write("full.rtf", Max));
    EXPECT_EQ(Dialog.Editor()->Rich().TextLength(), Max);
    EXPECT_EQ(FBoxes->Requests().size(), 1);
}

// The rich-text editor never writes into a file of the user's: an item
// whose file lies outside the project folder is written, once edited, to a
// new file in the project folder, which the item then names; a file the
// editor refuses to load (longer than a text may be) is not opened for
// editing, wherever it lies, and stays as it was.
TEST_F(EditorsTest, RichTextEditorWritesNoFileOfTheUsers)
{
    QTemporaryDir UserFolder;
    const auto Write = [](const QString& AFile, const QByteArray& ABytes) {
        TSafeFileWriter::WriteFile(AFile, ABytes);
        return ABytes;
    };
    // Types AText into the editor once it shows, then closes it.
    const auto EditTyping = [this](const QString& AText) {
        QTimer::singleShot(0, [AText] {
            auto* Editor = qobject_cast<TDlgRtfEditor*>(QApplication::activeModalWidget());
            if (!Editor)
                return;
            QTextCursor Cursor = Editor->Editor()->textCursor();
            Cursor.movePosition(QTextCursor::End);
            Editor->Editor()->setTextCursor(Cursor);
            Type(Editor->Editor(), AText);
            Editor->accept();
        });
        return TPictureItemEditors::EditCurrentItem(nullptr, *FRegion);
    };

    const QString Mine = UserFolder.filePath(QStringLiteral("mine.rtf"));
    const QByteArray MineBytes = Write(Mine, "{\\rtf1\\ansi Hello}");
    TRtfRegion* Item = FRegion->AddItem(TRtfRegion::TypeRtf, Mine, false, false);
    ASSERT_NE(Item, nullptr);
    EXPECT_TRUE(EditTyping(QStringLiteral("!")));
    EXPECT_EQ(ReadAll(Mine), MineBytes);
    const QString Written = Item->GetFullFileName();
    EXPECT_TRUE(Written.startsWith(Folder())) << Written.toStdString();
    EXPECT_TRUE(Item->OwnsFile());
    TSignOleRichEdit Text;
    Text.LoadFromFile(Written);
    EXPECT_EQ(Text.Text().trimmed(), QStringLiteral("Hello!"));
    // Edited again, the project's file is written in place.
    EXPECT_TRUE(EditTyping(QStringLiteral("?")));
    EXPECT_EQ(Item->GetFullFileName(), Written);
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.rtf")}, QDir::Files).size(), 1);

    // Files too long to load, outside and inside the project folder.
    const QByteArray Long =
        "{\\rtf1\\ansi " + QByteArray("LED ").repeated(TRegionTextEdit::MaxTextLength / 4 + 1) + "}";
    for (const QString& File : {UserFolder.filePath(QStringLiteral("long.rtf")), Folder() + QStringLiteral("long.rtf")}) {
        SCOPED_TRACE(File.toStdString());
        Write(File, Long);
        TRtfRegion* LongItem = FRegion->AddItem(TRtfRegion::TypeRtf, File, false, false);
        FBoxes->ClearRequests();
        EXPECT_FALSE(EditTyping(QStringLiteral("x")));
        EXPECT_EQ(ReadAll(File), Long);
        EXPECT_EQ(LongItem->GetFullFileName(), File);
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        EXPECT_TRUE(FBoxes->Requests().front().Text.contains(QString::number(TRegionTextEdit::MaxTextLength)));
    }

    // A folder named as the project folder in other letters is the user's.
    const QDir Base(UserFolder.path());
    ASSERT_TRUE(Base.mkpath(QStringLiteral("Project")) && Base.mkpath(QStringLiteral("project")));
    GSystemConfigHandler()->SetProjectFolderOverride(Base.filePath(QStringLiteral("Project")));
    const QString Other = Base.filePath(QStringLiteral("project/case.rtf"));
    const QByteArray OtherBytes = Write(Other, "{\\rtf1\\ansi Case}");
    TRtfRegion* CaseItem = FRegion->AddItem(TRtfRegion::TypeRtf, Other, false, false);
    ASSERT_NE(CaseItem, nullptr);
    EXPECT_TRUE(EditTyping(QStringLiteral("!")));
    EXPECT_EQ(ReadAll(Other), OtherBytes);
    EXPECT_TRUE(CaseItem->GetFullFileName().startsWith(Base.filePath(QStringLiteral("Project/"))))
        << CaseItem->GetFullFileName().toStdString();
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

// The editor emptied for a new item still writes in the starting format:
// red (the page is black) in the language's default font and size, which
// the font boxes show.
TEST_F(EditorsTest, RichTextNewItemStartsInRedAndTheFontBoxesShowTheFormat)
{
    TDlgRtfEditor Dialog;
    Dialog.SetRegionInfo(FRegion.get());
    for (const bool Again : {false, true}) {
        SCOPED_TRACE(Again);
        Dialog.SetNewItem(true);
        Dialog.show();
        Type(Dialog.Editor(), QStringLiteral("A"));
        QTextCursor Cursor(Dialog.Editor()->document());
        Cursor.setPosition(1);
        const QTextCharFormat Typed = Cursor.charFormat();
        EXPECT_EQ(Typed.foreground().color(), QColor(255, 0, 0));
        EXPECT_FALSE(RtfFormat::FontName(Typed).isEmpty());
        EXPECT_EQ(Dialog.cmbFontName->currentText(), RtfFormat::FontName(Typed));
        EXPECT_EQ(Dialog.cmbFontSize->currentText(), QString::number(RtfFormat::FontHalfPoints(Typed) / 2));
        EXPECT_GT(RtfFormat::FontHalfPoints(Typed), 0);
        Dialog.accept();
    }
    EXPECT_EQ(FRegion->GetItemCount(), 2);
}

// An item that scrolls up continuously has no vertical alignment: the
// editor's Top / Centre / Bottom buttons are disabled for it and enabled for
// the other items, and they show the item's own alignment.
TEST_F(EditorsTest, RichTextEditorDisablesTheVerticalAlignmentOfAContinuousItem)
{
    const QString File = Folder() + QStringLiteral("/text.rtf");
    QFile Rtf(File);
    ASSERT_TRUE(Rtf.open(QIODevice::WriteOnly));
    Rtf.write("{\\rtf1\\ansi text\\par}");
    Rtf.close();
    TRtfRegion* Continuous = FRegion->AddItem(TRtfRegion::TypeRtf, File, false, false);
    TRtfRegion* Centred = FRegion->AddItem(TRtfRegion::TypeRtf, File, false, false);
    ASSERT_TRUE(Continuous && Centred && Continuous->RtfInfo() && Centred->RtfInfo());
    Continuous->SetDisplayModeIndex(TRtfRegion::ModeMoveUp);
    Continuous->SetContinuousTop(true);
    Centred->SetDisplayModeIndex(TRtfRegion::ModeMoveUp);
    Centred->RtfInfo()->SetVertAlignment(vaCenter);

    TDlgRtfEditor Dialog;
    const auto Buttons = [&] {
        return QList<QToolButton*>{Dialog.ToolButtonTop, Dialog.ToolButtonVCenter, Dialog.ToolButtonBottom};
    };
    const struct
    {
        const char* Name;
        int Index;
        bool Enabled;
        QToolButton* Checked;
    } Cases[] = {
        {"continuous item", 0, false, Dialog.ToolButtonTop},
        {"centred item", 1, true, Dialog.ToolButtonVCenter},
        {"continuous item again", 0, false, Dialog.ToolButtonTop},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FRegion->SetCurrentItemIndex(Case.Index);
        Dialog.SetRegionInfo(FRegion.get());
        Dialog.show();
        for (QToolButton* Button : Buttons())
            EXPECT_EQ(Button->isEnabled(), Case.Enabled) << Button->objectName().toStdString();
        EXPECT_TRUE(Case.Checked->isChecked());
        // The horizontal alignment stays available.
        EXPECT_TRUE(Dialog.ToolButtonLeft->isEnabled());
        Dialog.hide();
    }
    // Pressing a disabled button changes nothing.
    Dialog.show();
    Dialog.ToolButtonBottom->click();
    EXPECT_EQ(Continuous->RtfInfo()->VertAlignment(), vaTop);
}

// Closing the editor while a document converts ends the conversion and
// gives the cursor back.
TEST_F(EditorsTest, ClosingTheRichTextEditorWhileADocumentConvertsRestoresTheCursor)
{
    const QString Document = Folder() + QStringLiteral("/letter.doc");
    TSafeFileWriter::WriteFile(Document, QByteArrayLiteral("not converted"));
    // A converter that never ends by itself (not before CTest's timeout).
    TOfficeConverter::SetProgramForTesting(QStringLiteral("sleep"), {QStringLiteral("600")});
    for (const bool Reject : {true, false}) {
        SCOPED_TRACE(Reject);
        TDlgRtfEditor Dialog;
        Dialog.SetRegionInfo(FRegion.get());
        Dialog.SetNewItem(true);
        Dialog.SetDocumentFile(Document);
        Dialog.show();
        ASSERT_TRUE(Dialog.IsConverting());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        Reject ? Dialog.reject() : Dialog.accept();
        EXPECT_FALSE(Dialog.IsConverting());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    TOfficeConverter::ResetProgramForTesting();
    EXPECT_EQ(FRegion->GetItemCount(), 0);
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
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

// The picture editor on a picture of its own saves into the BMP file the
// user names, with ".bmp" added when the name does not end in it. The
// dialog asked only about the name as typed, so a file of the added name is
// asked about, named, before it is replaced: No writes nothing, Yes replaces
// it. A name that ends in ".bmp" (any letter case) was asked about by the
// dialog: it is written as it is, without a second question, and no file of
// another spelling is touched.
TEST_F(EditorsTest, PictureEditorSaveAsksBeforeReplacingTheFileOfTheNameItWrites)
{
    QImage Picture(4, 2, QImage::Format_RGB32);
    Picture.fill(qRgb(200, 200, 200));
    const QString Source = Folder() + QStringLiteral("source.png");
    ASSERT_TRUE(Picture.save(Source));
    const struct
    {
        const char* Name;
        const char* Typed;
        const char* Written;
        QStringList There; // files in the folder before the save
        int Answer;
        int Questions;
        bool Saved;
    } Cases[] = {
        {"without .bmp, No", "mine", "mine.bmp", {QStringLiteral("mine.bmp")}, idNo, 1, false},
        {"without .bmp, Yes", "mine", "mine.bmp", {QStringLiteral("mine.bmp")}, idYes, 1, true},
        {"with .bmp: the dialog asked", "mine.bmp", "mine.bmp", {QStringLiteral("mine.bmp")}, idNo, 0, true},
        {"with .BMP: the dialog asked",
         "mine.BMP",
         "mine.BMP",
         {QStringLiteral("mine.BMP"), QStringLiteral("mine.bmp")},
         idNo,
         0,
         true},
        {"with .bmp inside the name", "old.bmp.bmp", "old.bmp.bmp", {QStringLiteral("old.bmp")}, idNo, 0, true},
        {"without .bmp, nothing there", "mine", "mine.bmp", {}, idNo, 0, true},
    };
    int Round = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Dir = Folder() + QStringLiteral("save%1/").arg(++Round);
        ASSERT_TRUE(QDir().mkpath(Dir));
        for (const QString& Name : Case.There) {
            QFile File(Dir + Name);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("their picture " + Name.toUtf8());
        }
        TFormPicEdit Editor;
        ASSERT_TRUE(Editor.Open(Source));
        int Dialogs = 0;
        Editor.SetSaveFileDialog([&](const QString&, const QString&) {
            ++Dialogs;
            return Dir + QLatin1String(Case.Typed);
        });
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(Case.Answer);
        EXPECT_EQ(Editor.Save(), Case.Saved);
        EXPECT_EQ(Dialogs, 1);
        QList<TMessageBoxRequest> Questions;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            if (Request.Icon == TMessageBoxIcon::Question)
                Questions.append(Request);
        const QString Written = Dir + QLatin1String(Case.Written);
        EXPECT_EQ(Questions.size(), Case.Questions);
        if (Case.Questions > 0 && !Questions.isEmpty()) {
            EXPECT_TRUE(Questions.first().Text.contains(QDir::toNativeSeparators(Written)))
                << Questions.first().Text.toStdString();
        }
        for (const QString& Name : Case.There) {
            if (Case.Saved && Dir + Name == Written)
                continue;
            EXPECT_EQ(ReadAll(Dir + Name), "their picture " + Name.toUtf8()) << Name.toStdString();
        }
        if (Case.Saved) {
            EXPECT_EQ(QImage(Written).size(), Picture.size());
        }
        QStringList Expected = Case.There;
        if (Case.Saved && !Expected.contains(QLatin1String(Case.Written)))
            Expected << QLatin1String(Case.Written);
        Expected.sort();
        EXPECT_EQ(QDir(Dir).entryList(QDir::Files, QDir::Name), Expected);
    }
    FBoxes->SetAnswer(std::nullopt);
}

// The font file goes into the project folder under its card name. A file
// there of that name (an earlier font, or a file of the user's) is asked
// about, named, before it is replaced; No writes nothing and logs nothing.
TEST_F(EditorsTest, TheFontFileAsksBeforeItReplacesAFileOfItsName)
{
    const QString Target = Folder() + QStringLiteral("ALL.tcf");
    const struct
    {
        const char* Name;
        bool There;
        int Answer;
        int Questions;
        bool Made;
    } Cases[] = {{"there, No", true, idNo, 1, false},
                 {"there, Yes", true, idYes, 1, true},
                 {"nothing there", false, idNo, 0, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(Target);
        if (Case.There) {
            QFile File(Target);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("the user's file");
        }
        TLEDDotMatrixFont Dialog;
        const QString Log = Dialog.LogText();
        FBoxes->ClearRequests();
        FBoxes->SetAnswer(Case.Answer);
        Dialog.btnMakeDotMatrixFontFile->click();
        EXPECT_EQ(FBoxes->Requests().size(), Case.Questions);
        if (Case.Questions > 0 && !FBoxes->Requests().isEmpty()) {
            EXPECT_EQ(FBoxes->Requests().first().Icon, TMessageBoxIcon::Question);
            EXPECT_TRUE(FBoxes->Requests().first().Text.contains(QDir::toNativeSeparators(Target)))
                << FBoxes->Requests().first().Text.toStdString();
        }
        if (Case.Made) {
            EXPECT_TRUE(ReadAll(Target).startsWith("TCF"));
        } else {
            EXPECT_EQ(ReadAll(Target), "the user's file");
            EXPECT_EQ(Dialog.LogText(), Log);
        }
    }
    FBoxes->SetAnswer(std::nullopt);
}

// A picture item whose file cannot be shown (one kept in a project, say)
// does not open the picture editor: the user is told the file and why, and
// the item keeps its file.
TEST_F(EditorsTest, PictureEditorRefusesAPictureItCannotShow)
{
    QTemporaryDir UserFolder;
    for (const PictureFixtures::TFixture& Bad : PictureFixtures::Unreadable()) {
        SCOPED_TRACE(Bad.Name.toStdString());
        const QString File = PictureFixtures::Write(UserFolder.path(), Bad);
        TRtfRegion* Item = FRegion->AddItem(TRtfRegion::TypePicture, File, false, false);
        ASSERT_NE(Item, nullptr);
        const qsizetype Before = FBoxes->Requests().size();
        bool Shown = false;
        QTimer::singleShot(0, [&Shown] {
            if (auto* Editor = qobject_cast<TFormPicEdit*>(QApplication::activeModalWidget())) {
                Shown = true;
                Editor->reject();
            }
        });
        EXPECT_FALSE(TPictureItemEditors::EditCurrentItem(nullptr, *FRegion));
        QApplication::processEvents();
        EXPECT_FALSE(Shown);
        ASSERT_EQ(FBoxes->Requests().size(), Before + 1);
        EXPECT_EQ(FBoxes->Requests().last().Icon, TMessageBoxIcon::Warning);
        EXPECT_TRUE(FBoxes->Requests().last().Text.contains(QDir::toNativeSeparators(File)))
            << FBoxes->Requests().last().Text.toStdString();
        EXPECT_EQ(Item->FileName(), File);
    }
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
}

// The channels' up-downs step their threshold by one within 0..255; the
// track bar follows and the picture is reduced again.
TEST_F(EditorsTest, PictureEditorUpDownsStepTheThresholds)
{
    QImage Picture(1, 1, QImage::Format_RGB32);
    Picture.setPixel(0, 0, qRgb(128, 200, 200));
    const QString File = Folder() + QStringLiteral("step.png");
    ASSERT_TRUE(Picture.save(File));
    TFormPicEdit Editor;
    ASSERT_TRUE(Editor.OpenForRegion(File, QRect(0, 0, RegionWidth, RegionHeight), 0));
    const auto Arrow = [](QWidget* AUpDown, const char* AWhich) {
        return AUpDown->findChild<QToolButton*>(AUpDown->objectName() + QLatin1String(AWhich));
    };
    const auto Red = [&Editor] { return Editor.OutputBitmap().pixel(0, 0) & 0xFFFFFF; };
    ASSERT_TRUE(Arrow(Editor.UpDown7, "Up") && Arrow(Editor.UpDown7, "Down"));
    EXPECT_EQ(Red(), 0xFF0000u);

    // Red 128 passes a threshold of 128, not one of 129.
    Arrow(Editor.UpDown7, "Up")->click();
    EXPECT_EQ(Editor.edtRed->text(), QStringLiteral("129"));
    EXPECT_EQ(Editor.TrackBar3->value(), 129);
    EXPECT_EQ(Red(), 0u);
    Arrow(Editor.UpDown7, "Down")->click();
    Arrow(Editor.UpDown7, "Down")->click();
    EXPECT_EQ(Editor.TrackBar3->value(), 127);
    EXPECT_EQ(Red(), 0xFF0000u);

    // The ends hold.
    const struct
    {
        QWidget* UpDown;
        QLineEdit* Edit;
        QSlider* Track;
        const char* Arrow;
        const char* Typed;
        int Expected;
    } Ends[] = {{Editor.UpDown8, Editor.edtGreen, Editor.TrackBar4, "Up", "255", 255},
                {Editor.UpDown9, Editor.edtBlue, Editor.TrackBar5, "Down", "0", 0}};
    for (const auto& End : Ends) {
        End.Edit->setText(QLatin1String(End.Typed));
        Arrow(End.UpDown, End.Arrow)->click();
        EXPECT_EQ(End.Edit->text(), QString::number(End.Expected));
        EXPECT_EQ(End.Track->value(), End.Expected);
    }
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

TEST_F(EditorsTest, TheFontDialogOpensWithItsTextsStyleButtonsAndTheFirstSize)
{
    TLEDDotMatrixFont Dialog;
    const QStringList Lines = Dialog.LogText().split(QLatin1Char('\n'));
    // Three entries, each after a line with its time.
    ASSERT_EQ(Lines.size(), 6);
    EXPECT_EQ(Lines.at(1), QStringLiteral("现在的字体功能被屏蔽掉,只实现ASC字符集128个字符的16x8的点阵"));
    EXPECT_EQ(Lines.at(3), QStringLiteral("GB2312编码6763个汉字，字库字体默认：宋体，字体大小：12"));
    EXPECT_EQ(Lines.at(5), QStringLiteral("ASC字符集128个字符，字库字体默认：宋体，字体大小：16"));
    for (const int Time : {0, 2, 4})
        EXPECT_TRUE(QDateTime::fromString(Lines.at(Time), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid()) << Time;

    const std::pair<const char*, const char*> Styles[] = {
        {"btnBold", "加粗"}, {"btnItalic", "斜体"}, {"btnUnderline", "下划线"}};
    for (const auto& [Name, Caption] : Styles) {
        auto* Button = Dialog.findChild<QToolButton*>(QString::fromLatin1(Name));
        ASSERT_TRUE(Button) << Name;
        EXPECT_EQ(Button->text(), QString::fromUtf8(Caption)) << Name;
    }
    EXPECT_EQ(Dialog.cbbFontSize->count(), 496);
    EXPECT_EQ(Dialog.cbbFontSize->currentIndex(), 0);
    EXPECT_EQ(Dialog.FontSize(), 5);
}

// The worker sends the font from a copy of the screen: what the card
// reports about itself reaches the copy, never the screen the main window
// edits.
TEST_F(EditorsTest, TheFontSendWorksOnACopyOfTheScreen)
{
    UdpCardPeer Card([](const CardFrames::TRequest& ARequest) -> std::vector<TPeerAnswer> {
        if (ARequest.Code == 54)
            return {{CardFrames::Reply(5054, "PM8,V3.2,SABC123,W512,H64,")}};
        return AcknowledgeAll(ARequest);
    });
    TLedFactory Screen;
    TMonitorInfo* Info = Screen.MonitorInfo();
    Info->ControlCardInfo()->SetModel(QStringLiteral("M4S"));
    TCommunicationParameter* Link = Info->CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Card.Port());
    // Waited for longer than CTest's timeout per try: only the card's answer
    // ends a request.
    Link->SetDelay(600);

    TLEDDotMatrixFont Dialog;
    Dialog.SetLedFactory(&Screen);
    QEventLoop Loop;
    QList<bool> Finished;
    QObject::connect(&Dialog, &TLEDDotMatrixFont::SendFinished, &Loop, [&](bool AOk) {
        Finished << AOk;
        Loop.quit();
    });
    Dialog.btnSend->click();
    if (Finished.isEmpty())
        Loop.exec();
    ASSERT_EQ(Finished, QList<bool>{true}) << Dialog.LogText().toStdString();
    EXPECT_TRUE(Dialog.LogText().endsWith(QStringLiteral("LED点阵字体文件发送成功")));
    EXPECT_EQ(Info->ControlCardInfo()->Model(), QStringLiteral("M4S"));
    bool FontSent = false;
    for (const CardFrames::TRequest& Request : Card.Requests())
        FontSent = FontSent || Request.Body.contains("ALL.TCF");
    EXPECT_TRUE(FontSent);
}
