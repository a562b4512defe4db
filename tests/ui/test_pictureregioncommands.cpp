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
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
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
    EXPECT_EQ(FBoxes->Requests().front().Text,
              GLanguageHandler()->GetText(QStringLiteral("TFrameOptionPicture"), QStringLiteral("Messages.WarnFileNotExists"),
                                          QStringLiteral("文件不存在！")));
    EXPECT_EQ(FShown.size(), 2);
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
