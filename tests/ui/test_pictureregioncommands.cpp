// The main window's commands around picture regions and the dynamic
// background, driven offscreen: the picture command going on to a new
// rich-text item, a double click on a region opening its current item as the
// item list does, the loading indicator while a new table is laid out, the
// highlight of the dynamic background and its speed list after a language
// switch.
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regiontype.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/project/projectdocument.h"
#include "render/tables/itableeditor.h"
#include "common/files/safefilewriter.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/tableeditor.h"
#include "ui/editors/tableeditordialog.h"
#include "ui/options/regiontextedit.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindowfixture.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/frameoptiondynamicbackground.h"
#include "ui/options/frameoptionpicture.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/screen/dlgsystemresources.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

class PictureRegionCommandsTest : public MainWindowFixture
{
public:
    void SetUp() override
    {
        TCardModelInfo Model = TCardModelSetup::Model("M4S");
        Model.CanAddDynamicBackground = true;
        OpenWindow({Model});
        ASSERT_TRUE(FForm->Insert().AddProgram(true));
        Frame().SetFileOpener([this](const QString& AFile) { FOpened << AFile; });
    }

    void TearDown() override
    {
        ITableEditor::Install(nullptr);
        MainWindowFixture::TearDown();
    }

    TFrameOptionPicture& Frame() const { return *FForm->RegionOptions()->PictureFrame(); }
    TFrameOptionDynamicBackground& Background() const { return *FForm->RegionOptions()->DynamicBackgroundFrame(); }
    TProgramInfo* Program() const { return FForm->CurrentScreen()->GetCurrentProgram(); }

    // Answers the next modal dialog once it shows: the table editor with OK,
    // the rich-text editor with a typed "A" and OK. Counts what showed.
    void AnswerNextDialog()
    {
        QTimer::singleShot(0, [this] {
            QWidget* Modal = QApplication::activeModalWidget();
            if (auto* Table = qobject_cast<TTableEditorDialog*>(Modal)) {
                FShown << QStringLiteral("table");
                Table->Model().SetCellText(0, 0, QStringLiteral("x"));
                Table->accept();
            } else if (auto* Rtf = qobject_cast<TDlgRtfEditor*>(Modal)) {
                FShown << QStringLiteral("rtf");
                QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
                QApplication::sendEvent(Rtf->Editor(), &Press);
                Rtf->accept();
            } else if (Modal) {
                FShown << Modal->objectName();
                Modal->close();
            }
        });
    }

    static void DoubleClick(TRegionInfo* ARegion)
    {
        auto* Control = dynamic_cast<QWidget*>(ARegion->RegionImage());
        ASSERT_NE(Control, nullptr);
        const QPointF Inside(2, 2);
        QMouseEvent Event(QEvent::MouseButtonDblClick, Inside, Control->mapToGlobal(Inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Control, &Event);
    }

    QStringList FShown;
    QStringList FOpened;
};

} // namespace

// The picture command goes on to the rich-text editor for the new region's
// first item; the other kinds and a refused region open nothing.
TEST_F(PictureRegionCommandsTest, ThePictureCommandStartsANewRichTextItem)
{
    AnswerNextDialog();
    Action("ActionAddPicture")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(FShown, QStringList{QStringLiteral("rtf")});
    auto* Region = dynamic_cast<TPictureRegionInfo*>(FForm->RegionOptions()->Region());
    ASSERT_NE(Region, nullptr);
    ASSERT_EQ(Region->GetItemCount(), 1);
    EXPECT_EQ(Region->GetCurrentItem()->RtfType(), TRtfRegion::TypeRtf);
    EXPECT_EQ(Frame().ListBoxFiles->count(), 1);
    EXPECT_FALSE(FForm->RegionOptions()->AddingPicture());

    FShown.clear();
    AnswerNextDialog();
    Action("ActionAddText")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(FShown.isEmpty());
}

// A double click on a picture region opens its current item as a double
// click on the item list does: a table in the table editor, a Word
// document in the system's program, and a note for a missing file.
TEST_F(PictureRegionCommandsTest, ADoubleClickOnARegionOpensItsCurrentItem)
{
    GSystemConfigHandler()->SetProjectFolderOverride(FFolder.Path());
    ITableEditor::Install(std::make_shared<TTableEditor>());
    auto* Region = dynamic_cast<TPictureRegionInfo*>(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    ASSERT_EQ(Frame().RegionInfo(), Region);

    AnswerNextDialog();
    Frame().ToolButtonAddGrid->click();
    ASSERT_EQ(FShown, QStringList{QStringLiteral("table")});
    ASSERT_EQ(Region->GetItemCount(), 1);
    AnswerNextDialog();
    DoubleClick(Region);
    EXPECT_EQ(FShown, (QStringList{QStringLiteral("table"), QStringLiteral("table")}));

    // A Word document (made elsewhere) opens in the system's program.
    const QString Word = FFolder.File(QStringLiteral("letter.doc"));
    QFile(Word).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Region->AddItem(TRtfRegion::TypeWord, Word, false, true));
    FForm->ProjectTree()->SelectNode(FForm->ProjectTree()->NodeOfProgram(Program()));
    FForm->ProjectTree()->SelectNode(FForm->ProjectTree()->NodeOfRegion(Region));
    ASSERT_EQ(Frame().ListBoxFiles->currentRow(), 1);
    DoubleClick(Region);
    EXPECT_EQ(FOpened, QStringList{Region->GetCurrentItem()->GetFullFileName()});
    EXPECT_TRUE(FBoxes->Requests().isEmpty());

    // A picture whose file is gone.
    const QString Gone = PictureFixtures::WriteGood(FFolder.Path(), QStringLiteral("gone.png"));
    Frame().SetFileChooser([Gone](const QString&, const QString&) { return Gone; });
    Frame().ToolButtonAddPicture->click();
    ASSERT_EQ(Region->GetItemCount(), 3);
    ASSERT_TRUE(QFile::remove(Gone));
    DoubleClick(Region);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    // The note names the file that is missing.
    EXPECT_TRUE(FBoxes->Requests().front().Text.startsWith(
        GLanguageHandler()->GetText(QStringLiteral("TFrameOptionPicture"), QStringLiteral("Messages.WarnFileNotExists"),
                                    QStringLiteral("文件不存在！"))));
    EXPECT_TRUE(FBoxes->Requests().front().Text.contains(QDir::toNativeSeparators(Gone)))
        << FBoxes->Requests().front().Text.toStdString();
    EXPECT_EQ(FShown.size(), 2);
}

// A picture region made from the picture library lists the pictures it
// holds; Delete, Up and Down act on the row chosen, and what the list shows
// is what is saved.
TEST_F(PictureRegionCommandsTest, TheItemListShowsEveryItemAndActsOnTheChosenRow)
{
    QTreeWidgetItem* Category = nullptr;
    FForm->btnPicturesClick();
    Category = FForm->PictureTree()->topLevelItem(1)->child(0);
    QTimer::singleShot(0, [] {
        auto* Dialog = qobject_cast<TDlgSystemResources*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        for (const int Index : {0, 2})
            Dialog->ListViewResources()->item(Index)->setSelected(true);
        Dialog->accept();
    });
    FForm->Insert().PictureCategoryChosen(Category);
    QApplication::processEvents();
    auto* Region = dynamic_cast<TPictureRegionInfo*>(Program()->Regions()->GetItem(0));
    ASSERT_NE(Region, nullptr);
    ASSERT_EQ(Region->GetItemCount(), 2);
    ASSERT_EQ(Frame().RegionInfo(), Region);
    const auto Listed = [this] {
        QStringList Rows;
        for (int Row = 0; Row < Frame().ListBoxFiles->count(); ++Row)
            Rows << Frame().ListBoxFiles->item(Row)->text();
        return Rows;
    };
    const auto Items = [Region] {
        QStringList Names;
        for (const TRtfRegion* Item : Region->Items())
            Names << QFileInfo(Item->FileName()).fileName();
        return Names;
    };
    ASSERT_EQ(Listed().size(), 2);
    const QStringList Library = Items();

    // A picture added after them, chosen and deleted: the library pictures stay.
    const QString Photo = PictureFixtures::WriteGood(FFolder.Path(), QStringLiteral("photo.png"));
    Frame().SetFileChooser([Photo](const QString&, const QString&) { return Photo; });
    Frame().ToolButtonAddPicture->click();
    QApplication::processEvents();
    ASSERT_EQ(Listed().size(), 3);
    ASSERT_EQ(Items().size(), 3);
    EXPECT_EQ(Items().last(), QStringLiteral("photo.png"));

    // Up and Down move the row chosen.
    Frame().ListBoxFiles->setCurrentRow(2);
    Frame().ToolButtonUp->click();
    EXPECT_EQ(Items(), (QStringList{Library[0], QStringLiteral("photo.png"), Library[1]}));
    EXPECT_EQ(Frame().ListBoxFiles->currentRow(), 1);
    Frame().ToolButtonDown->click();
    EXPECT_EQ(Items(), (QStringList{Library[0], Library[1], QStringLiteral("photo.png")}));

    FBoxes->SetAnswer(idYes);
    Frame().ListBoxFiles->setCurrentRow(2);
    Frame().ToolButtonDelete->click();
    QApplication::processEvents();
    EXPECT_EQ(Items(), Library);
    EXPECT_EQ(Listed().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(Photo));
}

// "Add RTF file" refuses a file whose text is longer than a text may be,
// with the message the rich-text editor gives; the region stays as it was.
TEST_F(PictureRegionCommandsTest, AddingAnRtfFileOverTheTextLimitIsRefused)
{
    auto* Region = dynamic_cast<TPictureRegionInfo*>(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    ASSERT_NE(Region, nullptr);
    const QString Long = FFolder.File(QStringLiteral("mine/long.rtf"));
    QDir().mkpath(QFileInfo(Long).absolutePath());
    QFile File(Long);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("{\\rtf1\\ansi " + QByteArray("LED ").repeated(TRegionTextEdit::MaxTextLength / 4 + 1) + "}");
    File.close();
    const QString Short = FFolder.File(QStringLiteral("mine/short.rtf"));
    QFile ShortFile(Short);
    ASSERT_TRUE(ShortFile.open(QIODevice::WriteOnly));
    ShortFile.write("{\\rtf1\\ansi Hello}");
    ShortFile.close();

    QString Chosen = Long;
    Frame().SetFileChooser([&Chosen](const QString&, const QString&) { return Chosen; });
    FBoxes->ClearRequests();
    Frame().mnuAddRtf->trigger();
    EXPECT_EQ(Region->GetItemCount(), 0);
    EXPECT_EQ(Frame().ListBoxFiles->count(), 0);
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Message = FBoxes->Requests().front().Text;
    EXPECT_TRUE(Message.contains(QStringLiteral("long.rtf")) &&
                Message.contains(QString::number(TRegionTextEdit::MaxTextLength)))
        << Message.toStdString();

    Chosen = Short;
    Frame().mnuAddRtf->trigger();
    EXPECT_EQ(Region->GetItemCount(), 1);
    EXPECT_EQ(FBoxes->Requests().size(), 1);
}

// A table typed and confirmed whose file cannot be written is told, with the
// file and the reason, as the other editors tell theirs.
TEST_F(PictureRegionCommandsTest, ATableWhoseFileCannotBeWrittenIsTold)
{
    GSystemConfigHandler()->SetProjectFolderOverride(FFolder.Path());
    ITableEditor::Install(std::make_shared<TTableEditor>());
    ASSERT_TRUE(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString& AFile) {
        return AStep == TSafeFileWriter::TStep::Replace && AFile.endsWith(QStringLiteral(".cgr"));
    });
    FBoxes->ClearRequests();
    AnswerNextDialog();
    Frame().ToolButtonAddGrid->click();
    TSafeFileWriter::SetFailureHook({});
    ASSERT_EQ(FShown, QStringList{QStringLiteral("table")});
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_TRUE(FBoxes->Requests().front().Text.contains(QStringLiteral(".cgr")))
        << FBoxes->Requests().front().Text.toStdString();
}

// While a new table is laid out into its region the loading indicator runs:
// the wait cursor and the bar; both go afterwards. The bar steps and starts
// again at its maximum.
TEST_F(PictureRegionCommandsTest, ANewTableIsLaidOutUnderTheLoadingIndicator)
{
    GSystemConfigHandler()->SetProjectFolderOverride(FFolder.Path());
    ITableEditor::Install(std::make_shared<TTableEditor>());
    ASSERT_TRUE(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    QList<bool> Seen;
    QObject::connect(&Frame(), &TFrameOptionPicture::LoadingChanged, [&](bool AOn) {
        Seen << AOn << FForm->PanelLoadProgress()->isVisible() << (QApplication::overrideCursor() != nullptr);
    });
    AnswerNextDialog();
    Frame().ToolButtonAddGrid->click();
    EXPECT_EQ(Seen, (QList<bool>{true, true, true, false, false, false}));
    EXPECT_FALSE(FForm->PanelLoadProgress()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    FForm->ShowLoading(true);
    EXPECT_EQ(FForm->ProgressBarLoading()->value(), 0);
    int Highest = 0;
    for (int Step = 0; Step < 100; ++Step) {
        FForm->TimerLoadingTimer();
        Highest = std::max(Highest, FForm->ProgressBarLoading()->value());
    }
    EXPECT_EQ(Highest, FForm->ProgressBarLoading()->maximum() - 10);
    EXPECT_EQ(FForm->ProgressBarLoading()->value(), 0);
    FForm->ShowLoading(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Ctrl+1 shows the dynamic background of the current program highlighted;
// selecting a region or the screen hides the highlight.
TEST_F(PictureRegionCommandsTest, TheDynamicBackgroundCommandHighlightsItsOptions)
{
    TRegionInfo* Region = FForm->Insert().AddRegion(int(TRegionType::Text), true);
    ASSERT_TRUE(Region);
    QLabel* Light = Background().ImageLight;
    EXPECT_TRUE(Light->isHidden());
    Action("ActionAddAnimateBackground")->trigger();
    EXPECT_EQ(Background().ProgramInfo(), Program());
    EXPECT_FALSE(Light->isHidden());
    EXPECT_FALSE(Light->pixmap().isNull());

    FForm->ProjectTree()->SelectNode(FForm->ProjectTree()->NodeOfRegion(Region));
    EXPECT_TRUE(Light->isHidden());
    Action("ActionAddAnimateBackground")->trigger();
    FForm->ProjectTree()->SelectNode(FForm->ProjectTree()->topLevelItem(0));
    EXPECT_TRUE(Light->isHidden());
}

// The dynamic background's speed list takes the language's notes like the
// other speed lists, keeps its choice and writes nothing into the program.
TEST_F(PictureRegionCommandsTest, TheDynamicBackgroundSpeedListFollowsTheLanguage)
{
    FForm->ProjectTree()->SelectNode(FForm->ProjectTree()->NodeOfProgram(Program()));
    QComboBox* Speeds = Background().cmbDynamicBackgroundSpeed;
    Speeds->setCurrentIndex(7);
    ASSERT_EQ(Program()->DynamicBackgroundSpeed(), 8);
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    ASSERT_EQ(Languages->actions().size(), 2);
    for (const int Language : {1, 0}) {
        SCOPED_TRACE(Language);
        Languages->actions()[Language]->trigger();
        const QString Fastest = GLanguageHandler()->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MaxSpeedNote"),
                                                            QStringLiteral("(最快)"));
        const QString Slowest = GLanguageHandler()->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MinSpeedNote"),
                                                            QStringLiteral("(最慢)"));
        EXPECT_EQ(Fastest, Language == 1 ? QStringLiteral("(fastest)") : QStringLiteral("(最快)"));
        EXPECT_EQ(Speeds->itemText(0), QStringLiteral("1") + Fastest);
        EXPECT_EQ(Speeds->itemText(19), QStringLiteral("20") + Slowest);
        EXPECT_EQ(Speeds->itemText(0), FForm->RegionOptions()->SpeedList()->itemText(0));
        EXPECT_EQ(Speeds->currentIndex(), 7);
        EXPECT_EQ(Program()->DynamicBackgroundSpeed(), 8);
    }
}

// The picture frame's list names each item's kind in the language chosen,
// also for a region shown before the switch.
TEST_F(PictureRegionCommandsTest, TheItemListFollowsTheLanguage)
{
    ASSERT_TRUE(FForm->Insert().AddRegion(int(TRegionType::Picture), true));
    const QString Photo = PictureFixtures::WriteGood(FFolder.Path(), QStringLiteral("photo.png"));
    Frame().SetFileChooser([Photo](const QString&, const QString&) { return Photo; });
    Frame().ToolButtonAddPicture->click();
    ASSERT_EQ(Frame().ListBoxFiles->count(), 1);
    QMenu* Languages = FForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    ASSERT_TRUE(Languages);
    for (const int Language : {1, 0}) {
        SCOPED_TRACE(Language);
        Languages->actions()[Language]->trigger();
        EXPECT_EQ(Frame().ListBoxFiles->item(0)->text(),
                  (Language == 1 ? QStringLiteral("(picture)") : QStringLiteral("(图片)")) + QStringLiteral("photo.png"));
    }
}
