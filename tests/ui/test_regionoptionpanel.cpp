// The region option panel and the flash-text frame driven through their
// widgets in the main window: clamped positions shown back, stay-time limits,
// border families per colour mode, the display-mode list per card model, the
// flash text's length, bindings that leave the project unmodified, and
// letting go of what leaves the project.
#include "common/graphics/flashborderpatterns.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "common/text/ledfontinfo.h"
#include "model/project/projectdocument.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/controls/flashbordercombobox.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/mainwindow/devicecontroller.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/frameoptiondynamicbackground.h"
#include "ui/options/frameoptionflashtext.h"
#include "ui/options/frameoptionprogram.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"
#include "ui/canvas/framemonitor.h"
#include "ui/controls/signspinedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// Sends one key press per character, with key code 0 and the character as the event's text,
// straight to the edit through QApplication::sendEvent, so the line edit's own key handling (its
// length limit, for one) acts as it would on typing. No release events are sent.
void Type(QLineEdit* AEdit, const QString& AText)
{
    for (const QChar C : AText) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QApplication::sendEvent(AEdit, &Press);
    }
}

// Empties a number box and types AValue into it, then leaves it.
void Enter(TSignSpinEdit* AEdit, int AValue)
{
    // Clearing first makes the typed digits replace the old number rather than join it, and typing
    // the whole number before EditExit means the box sees, say, 9999 as four presses and judges
    // only the finished value.
    AEdit->Edit()->clear();
    Type(AEdit->Edit(), QString::number(AValue));
    AEdit->EditExit();
}

// Each test builds its own window through CreateForm. The fixture installs recording message boxes
// and writes two card models, M4 and M4S, for the monitor dialog to offer.
class RegionOptionPanelTest : public ::testing::Test
{
public:
    // Both models allow one flash-text region; only M4 allows a dynamic background, which
    // DynamicBackgroundFrameFollowsTheCardModel relies on.
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
        // Every question the window asks is answered yes, so adding screens, programs and regions
        // never stops at a box.
        FBoxes->SetAnswer(idYes);
        TCardModelInfo Full = TCardModelSetup::Model("M4", 3, 8);
        Full.CanAddFlashText = true;
        Full.MaxFlashTextRegionCount = 1;
        TCardModelInfo Small = TCardModelSetup::Model("M4S", 3, 8);
        Small.CanAddFlashText = true;
        Small.MaxFlashTextRegionCount = 1;
        Full.CanAddDynamicBackground = true;
        Small.CanAddDynamicBackground = false;
        TCardModelSetup::Write({Small, Full});
    }

    // The window goes first, while the language and card-model handlers and the message boxes it
    // was built with are still installed; only then are they cleared.
    void TearDown() override
    {
        FForm.reset();
        // A test may replace the border pattern loader; the empty function set here is what every
        // other test starts from.
        SetBorderPatternLoader({});
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // A window with a 512 x 64 screen of card model AModel, a program, a
    // text region and a flash-text region (selected last).
    TMainForm& CreateForm(const char* AModel = "M4")
    {
        FForm = std::make_unique<TMainForm>();
        EXPECT_TRUE(FForm->FormCreate());
        // The hook fills the monitor dialog instead of a user: it picks AModel by its text, sets a
        // 512 by 64 screen and clicks OK. It returns whether the dialog was accepted, so
        // ActionAddMonitorExecute goes on only when it was.
        FForm->Insert().SetMonitorDialogHook([AModel](TdlgMonitorSetting& ADialog) {
            ADialog.show();
            ADialog.cmbCardModel()->setCurrentIndex(ADialog.cmbCardModel()->findText(QString::fromLatin1(AModel)));
            ADialog.edtMonitorWidth()->setValue(512);
            ADialog.edtMonitorHeight()->setValue(64);
            ADialog.btnOK()->click();
            return ADialog.result() == QDialog::Accepted;
        });
        FForm->show();
        FForm->Insert().ActionAddMonitorExecute();
        // The screen just added is the last in the document's list.
        FScreen = FForm->Document().Screens().GetItem(FForm->Document().Screens().Count() - 1);
        FForm->Insert().ActionAddProgramExecute();
        FProgram = FScreen->Programs()->GetItem(0);
        // Kinds 0 and 4 are added in that order, so region 0 is the text region and region 1 the
        // flash-text one. The program node is selected again before each add so that both go to
        // this program.
        for (const int Kind : {0, 4}) {
            FForm->ProjectTree()->SelectNode(ProgramNode());
            FForm->Insert().ActionAddRegionExecute(Kind);
        }
        FText = FProgram->Regions()->GetItem(0);
        // The cast rests on region 1 being the one added as kind 4.
        FFlash = static_cast<TFlashTextRegionInfo*>(FProgram->Regions()->GetItem(1));
        return *FForm;
    }

    QTreeWidgetItem* ProgramNode() const
    {
        QTreeWidget* Tree = FForm->ProjectTree();
        // The newest screen's node is the last top-level item, and its first child is the program
        // just added.
        return Tree->topLevelItem(Tree->topLevelItemCount() - 1)->child(0);
    }
    // Region nodes are the program node's children in the order of the program's region list.
    void Select(int ARegionIndex) { FForm->ProjectTree()->SelectNode(ProgramNode()->child(ARegionIndex)); }
    TRegionOptionPanel& Panel() const { return *FForm->RegionOptions(); }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TMainForm> FForm;
    TLedFactory* FScreen = nullptr;
    TProgramInfo* FProgram = nullptr;
    TRegionInfo* FText = nullptr;
    TFlashTextRegionInfo* FFlash = nullptr;
};

TEST_F(RegionOptionPanelTest, SelectionBindsTheRegionWithoutChangingIt)
{
    CreateForm();
    Select(0);
    ASSERT_EQ(Panel().Region(), FText);
    EXPECT_TRUE(Panel().isVisibleTo(FForm.get()));
    EXPECT_FALSE(Panel().FlashTextFrame()->isVisibleTo(&Panel()));
    EXPECT_TRUE(Panel().GroupBoxDisplayInfo()->isVisibleTo(&Panel()));

    // Bindings back and forth leave the project as it was.
    FForm->Document().SetModified(false);
    const QString Text = FFlash->Text();
    // Two rounds check that binding a region the panel has already shown once still writes nothing
    // and reads the same text.
    for (int Round = 0; Round < 2; ++Round) {
        Select(1);
        ASSERT_EQ(Panel().Region(), FFlash);
        EXPECT_EQ(Panel().FlashTextFrame()->RegionInfo(), FFlash);
        EXPECT_TRUE(Panel().FlashTextFrame()->isVisibleTo(&Panel()));
        EXPECT_EQ(Panel().FlashTextFrame()->TextEdit()->text(), Text);
        EXPECT_TRUE(Panel().DisplayStyleList()->isVisibleTo(&Panel()));
        // A flash-text region offers the style list in place of the display-mode list.
        EXPECT_FALSE(Panel().DisplayModeList()->isVisibleTo(&Panel()));
        Select(0);
    }
    EXPECT_FALSE(FForm->Document().Modified());
    EXPECT_EQ(FFlash->Text(), Text);

    // The program node shows only the border group; the screen node the
    // screen's information.
    FForm->ProjectTree()->SelectNode(ProgramNode());
    EXPECT_EQ(Panel().Program(), FProgram);
    EXPECT_EQ(Panel().Region(), nullptr);
    EXPECT_FALSE(Panel().GroupBoxBaseInfo()->isVisibleTo(&Panel()));
    EXPECT_TRUE(Panel().GroupBoxFlashBorder()->isVisibleTo(&Panel()));
    EXPECT_EQ(Panel().ProgramFrame()->ProgramInfo(), FProgram);
    EXPECT_TRUE(Panel().ProgramFrame()->isVisibleTo(&Panel()));
    EXPECT_FALSE(Panel().FlashTextFrame()->isVisibleTo(&Panel()));
    // The program node's parent is the screen node, where the region panel is hidden.
    FForm->ProjectTree()->SelectNode(ProgramNode()->parent());
    EXPECT_FALSE(Panel().isVisibleTo(FForm.get()));
    EXPECT_FALSE(FForm->Document().Modified());
}

TEST_F(RegionOptionPanelTest, EachRegionKindShowsItsOwnFrame)
{
    CreateForm();
    // These six kinds, with kinds 0 and 4 from CreateForm, give the program one region of each
    // kind 0 to 7, hence the count of 8 below.
    for (const int Kind : {1, 2, 3, 5, 6, 7}) {
        FForm->ProjectTree()->SelectNode(ProgramNode());
        // The picture region's new rich-text item is not written.
        if (Kind == 1) {
            // The zero-delay timer fires once the modal dialog's own event loop runs, and closes
            // whatever modal widget is open so that adding the region can finish.
            QTimer::singleShot(0, [] {
                if (QWidget* Modal = QApplication::activeModalWidget())
                    Modal->close();
            });
        }
        FForm->Insert().ActionAddRegionExecute(Kind);
    }
    ASSERT_EQ(FProgram->Regions()->Count(), 8);
    FForm->Document().SetModified(false);
    // Display group: text, picture and flash text only.
    const std::pair<int, bool> Kinds[] = {{0, true}, {4, true}, {1, true}, {2, false},
                                          {3, false}, {5, false}, {6, false}, {7, false}};
    for (int Index = 0; Index < FProgram->Regions()->Count(); ++Index) {
        Select(Index);
        const TRegionInfo* Region = FProgram->Regions()->GetItem(Index);
        const int Kind = int(Region->Type());
        ASSERT_EQ(Panel().Region(), Region);
        // Exactly one option frame, the one FrameOf returns for the region's kind, may be visible.
        // The dynamic-background frame is skipped because it belongs to the program node.
        for (const TOptionFrame* Frame : Panel().OptionFrames()) {
            if (Frame == Panel().DynamicBackgroundFrame())
                continue;
            EXPECT_EQ(Frame->isVisibleTo(&Panel()), Frame == Panel().FrameOf(Kind))
                << "kind " << Kind << " frame " << Frame->objectName().toStdString();
        }
        // The table is matched by kind rather than by list index, so the expectation holds
        // whatever order the regions were added in.
        for (const auto& [Shown, Display] : Kinds) {
            if (Shown == Kind) {
                EXPECT_EQ(Panel().GroupBoxDisplayInfo()->isVisibleTo(&Panel()), Display) << "kind " << Kind;
            }
        }
    }
    EXPECT_FALSE(FForm->Document().Modified());

    FForm->ProjectTree()->SelectNode(ProgramNode());
    EXPECT_TRUE(Panel().ProgramFrame()->isVisibleTo(&Panel()));
    EXPECT_TRUE(Panel().DynamicBackgroundFrame()->isVisibleTo(&Panel()));
    EXPECT_EQ(Panel().DynamicBackgroundFrame()->ProgramInfo(), FProgram);
    EXPECT_FALSE(FForm->Document().Modified());
}

TEST_F(RegionOptionPanelTest, PositionAndSizeEditsShowWhatTheModelKept)
{
    CreateForm();
    Select(0);
    // Width and height are read before any edit, since the first two cases clamp against them:
    // with a 128-wide region, typing 9999 for X leaves 512 - 128 = 384.
    const int Width = FText->BaseInfo()->Width();
    const int Height = FText->BaseInfo()->Height();
    struct TCase
    {
        TSignSpinEdit* Edit;
        int Typed;
        // Reads the stored value back from the region after the edit.
        std::function<int()> Model;
        int Expected;
    };
    // The cases run in order on the same region: X and Y are pushed to the screen's far edges
    // first, then X comes back to 4, so that the width of 64 then fits (4 + 64 is within 512).
    const TCase Cases[] = {
        {Panel().RegionXEdit(), 9999, [this] { return FText->BaseInfo()->X(); }, 512 - Width},
        {Panel().RegionYEdit(), 9999, [this] { return FText->BaseInfo()->Y(); }, 64 - Height},
        {Panel().RegionXEdit(), 4, [this] { return FText->BaseInfo()->X(); }, 4},
        // Numbers whose first digit alone is below the region's smallest
        // size are typed whole, not raised digit by digit.
        {Panel().RegionWidthEdit(), 64, [this] { return FText->BaseInfo()->Width(); }, 64},
        {Panel().RegionHeightEdit(), 16, [this] { return FText->BaseInfo()->Height(); }, 16},
    };
    for (const TCase& Case : Cases) {
        Enter(Case.Edit, Case.Typed);
        EXPECT_EQ(Case.Model(), Case.Expected) << Case.Typed;
        EXPECT_EQ(Case.Edit->Value(), Case.Expected) << Case.Typed;
        // The box's text must show the kept value, not the digits typed.
        EXPECT_EQ(Case.Edit->Edit()->text(), QString::number(Case.Expected)) << Case.Typed;
    }
    EXPECT_TRUE(FForm->Document().Modified());
}

TEST_F(RegionOptionPanelTest, StayTimeLimitsFollowTheModeAndTheRegionKind)
{
    CreateForm();
    Select(0);
    TSignSpinEdit* Delay = Panel().DisplayDelayEdit();
    // Immediate mode alternates with other modes to show the minimum goes to 1 and back to 0 each
    // time, not only once.
    const std::pair<int, int> Minimums[] = {{TRegionOptionPanel::ModeImmediate, 1}, {0, 0}, {TRegionOptionPanel::ModeImmediate, 1}, {3, 0}};
    for (const auto& [Item, Minimum] : Minimums) {
        Panel().DisplayModeList()->setCurrentIndex(Item);
        EXPECT_EQ(Delay->Min(), Minimum) << Item;
        // The list's index is written to the region as its mode index.
        EXPECT_EQ(FText->DisplayInfo()->ModeIndex(), Item);
    }

    // A flash-text region stays at most 50 seconds; style 0 has no stay time.
    Select(1);
    // Style 3 is one that has a stay time, so the delay box is enabled for the cases below.
    Panel().DisplayStyleList()->setCurrentIndex(3);
    ASSERT_TRUE(Delay->isEnabled());
    // 80 is cut to the 50-second limit, 20 is kept, and 50 itself is kept as the boundary.
    const std::pair<int, int> Stays[] = {{80, 50}, {20, 20}, {50, 50}};
    for (const auto& [Typed, Kept] : Stays) {
        Enter(Delay, Typed);
        EXPECT_EQ(Delay->Value(), Kept) << Typed;
        EXPECT_EQ(FFlash->DisplayInfo()->Delay(), Kept) << Typed;
    }
    // Switching to style 0 both disables the box and sets the stored delay to 0.
    Panel().DisplayStyleList()->setCurrentIndex(0);
    EXPECT_FALSE(Delay->isEnabled());
    EXPECT_EQ(FFlash->DisplayInfo()->Delay(), 0);
    EXPECT_EQ(FFlash->DisplayInfo()->Style(), 0);
}

TEST_F(RegionOptionPanelTest, BorderFamiliesAndControlsFollowTheScreenAndTheSwitch)
{
    CreateForm();
    Select(0);
    struct TCase
    {
        quint8 Mode, Grey;
        bool Offered[4];
    };
    // Colour mode and grey level decide the families offered: mode 0 offers only family 1, mode 1
    // families 1 and 2, mode 2 families 1 to 3 at grey 0 or 1, and all four at grey 2.
    const TCase Cases[] = {
        {0, 0, {true, false, false, false}},
        {1, 0, {true, true, false, false}},
        {2, 0, {true, true, true, false}},
        {2, 1, {true, true, true, false}},
        {2, 2, {true, true, true, true}},
    };
    for (const TCase& Case : Cases) {
        // ShowFlashBorder is called directly with these values, so the screen's own colour mode
        // plays no part here.
        Panel().ShowFlashBorder(FText->FlashBorder(), Case.Mode, Case.Grey);
        for (int Family = 1; Family <= 4; ++Family) {
            EXPECT_EQ(Panel().FamilyButton(Family)->isVisibleTo(&Panel()), Case.Offered[Family - 1])
                << int(Case.Mode) << "/" << int(Case.Grey) << " family " << Family;
        }
    }

    FForm->Document().SetModified(false);
    Panel().FlashBorderEnabledBox()->setChecked(false);
    for (int Family = 1; Family <= 4; ++Family) {
        EXPECT_FALSE(Panel().FamilyButton(Family)->isEnabled());
        EXPECT_FALSE(Panel().FamilyList(Family)->isEnabled());
    }
    EXPECT_FALSE(Panel().FlashBorderSpeedList()->isEnabled());
    EXPECT_FALSE(FForm->Document().Modified()); // the border was off already

    // Family 2 is picked while the border is off; ticking the box afterwards writes it as the
    // border's style.
    Panel().FamilyButton(2)->setChecked(true);
    Panel().FlashBorderEnabledBox()->setChecked(true);
    EXPECT_TRUE(FText->FlashBorder()->Enabled());
    EXPECT_EQ(FText->FlashBorder()->Style(), 2);
    for (int Family = 1; Family <= 4; ++Family) {
        EXPECT_TRUE(Panel().FamilyButton(Family)->isEnabled());
        // Every family button comes back, but only the chosen family's pattern list is enabled.
        EXPECT_EQ(Panel().FamilyList(Family)->isEnabled(), Family == 2);
    }
    Panel().FamilyList(2)->setCurrentIndex(9);
    EXPECT_EQ(FText->FlashBorder()->StyleIndex(), 9);
    EXPECT_TRUE(FForm->Document().Modified());
}

// Ticking the border with the family and pattern already shown (the
// defaults) loads that pattern: the control draws it and the region's face
// shrinks by its thickness, as after the project is saved and opened again.
TEST_F(RegionOptionPanelTest, TickingTheBorderLoadsTheShownPattern)
{
    // Every pattern, whatever its family and index, becomes a 16 by 2 red image, so the test needs
    // no pattern files; TearDown puts the default loader back.
    SetBorderPatternLoader([](int, int) {
        QImage Pattern(16, 2, QImage::Format_RGB32);
        Pattern.fill(Qt::red);
        return Pattern;
    });
    CreateForm();
    Select(0);
    // Family 1 and index 0 are the defaults the panel already shows, so ticking the box is the
    // only step that can load the pattern.
    ASSERT_EQ(FText->FlashBorder()->Style(), 1);
    ASSERT_EQ(FText->FlashBorder()->StyleIndex(), 0);
    const TLedRect Rect = FText->GetRect();
    Panel().FamilyButton(1)->setChecked(true);
    Panel().FlashBorderEnabledBox()->setChecked(true);
    ASSERT_TRUE(FText->FlashBorder()->Enabled());
    EXPECT_EQ(FText->RegionImage()->BorderThickness(), 2);
    EXPECT_EQ(FText->FlashBorder()->GetBorderWidth(), 2);
    // The face loses the thickness on each side: a 100 by 40 region at (0, 0) would keep (2, 2,
    // 96, 36).
    EXPECT_EQ(FText->GetInnerRect(), TLedRect::Create(Rect.X + 2, Rect.Y + 2, Rect.Width - 4, Rect.Height - 4));
}

TEST_F(RegionOptionPanelTest, CardModelsOutsideTheFullListGetTheSmallModeList)
{
    const std::tuple<const char*, bool> Cases[] = {{"M4", true}, {"M4S", false}};
    // M4 gets the full mode list and the TiaoDianList; M4S gets the small mode list and no
    // TiaoDianList.
    for (const auto& [Model, Full] : Cases) {
        CreateForm(Model);
        Select(0);
        EXPECT_EQ(Panel().DisplayModeList()->isVisibleTo(&Panel()), Full) << Model;
        EXPECT_EQ(Panel().DisplayModeSmallList()->isVisibleTo(&Panel()), !Full) << Model;
        EXPECT_EQ(Panel().TiaoDianList()->isVisibleTo(&Panel()), Full) << Model;
        // Each model needs a window of its own, since the monitor dialog is filled only when the
        // window is created.
        FForm.reset();
    }
}

TEST_F(RegionOptionPanelTest, ScreenColourModeReachesTheFramesAndPickers)
{
    CreateForm();
    Select(1);
    // Each case sets the screen's colour mode and grey level and expects the colour mode the
    // frames show and whether the font picker offers full colour; only mode 2 at grey 2 does.
    const std::tuple<int, int, quint8, bool> Cases[] = {{1, 0, 1, false}, {2, 2, 2, true}, {0, 0, 0, false}};
    for (const auto& [Mode, Grey, Shown, Full] : Cases) {
        // The panel stays on the flash-text region, so the new mode must reach the frames without
        // selecting anything again.
        FScreen->MonitorInfo()->SetColorMode(Mode);
        FScreen->MonitorInfo()->SetColorGrayed(Grey);
        EXPECT_EQ(Panel().FlashTextFrame()->ColorMode(), Shown) << Mode;
        EXPECT_EQ(Panel().FlashTextFrame()->FontColorPicker()->ColorMode(), Shown) << Mode;
        EXPECT_EQ(Panel().FlashTextFrame()->FontColorPicker()->FullColor(), Full) << Mode;
        EXPECT_EQ(Panel().BackgroundColorPicker()->ColorMode(), Shown) << Mode;
    }
}

TEST_F(RegionOptionPanelTest, FlashTextFrameWritesOnlyRealChanges)
{
    CreateForm();
    Select(1);
    TFrameOptionFlashText* Frame = Panel().FlashTextFrame();

    // A font that is not installed: no name selected, the region unchanged.
    TLedFontInfo Missing = FFlash->FontInfo();
    Missing.Name = QStringLiteral("No Such Font Family");
    FFlash->SetFontInfo(Missing);
    // Selecting away and back makes the frame bind the region again and read the missing font.
    Select(0);
    Select(1);
    // With no match the list selects nothing (-1), and binding leaves the region's name as it was.
    EXPECT_EQ(Frame->FontNameList()->currentIndex(), -1);
    EXPECT_EQ(FFlash->FontInfo().Name, Missing.Name);

    QLineEdit* Edit = Frame->TextEdit();
    Edit->clear();
    // Twenty-six presses; the edit keeps MaxTextLength characters and the region receives the same
    // 25.
    Type(Edit, QString(26, QLatin1Char('A')));
    EXPECT_EQ(Edit->text().size(), TFrameOptionFlashText::MaxTextLength);
    EXPECT_EQ(FFlash->Text(), QString(25, QLatin1Char('A')));

    FForm->Document().SetModified(false);
    Frame->ToolButtonBold()->click();
    EXPECT_EQ(FFlash->FontInfo().Bold, 1);
    EXPECT_TRUE(FForm->Document().Modified());
    FForm->Document().SetModified(false);
    // Re-applying the same colour changes nothing.
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The picker is given a size so that the press and release at (5, 5) land inside it.
    Frame->FontColorPicker()->resize(40, 22);
    QApplication::sendEvent(Frame->FontColorPicker(), &Press);
    QApplication::sendEvent(Frame->FontColorPicker(), &Release);
    EXPECT_FALSE(FForm->Document().Modified());
}

// Whatever takes a region or program out of the project behind the window
// (a deletion through its list, its program or screen deleted with what
// they hold, every screen at once), the option panel and its frames let go
// of it as it goes, shown or only kept by a frame: they hold nothing that
// left the project, the panel shows nothing of it, and a screen change
// that follows reads nothing freed. The window and its canvas let go of a
// screen that goes.
TEST_F(RegionOptionPanelTest, ThePanelAndItsFramesLetGoOfWhatLeavesTheProject)
{
    using T = RegionOptionPanelTest;
    const struct
    {
        const char* Name;
        // Case three selects the text region and then the program, so the text frame keeps the
        // region while the panel shows the program.
        std::vector<int> Selected; // the nodes selected in turn: a region's index, -1 the program
        std::function<void(T&)> Delete;
        bool ProgramStays = false; // the panel still shows the program
        bool ScreenGoes = false;
    } Cases[] = {
        {"the text region through its list", {0}, [](T& A) { A.FProgram->Regions()->Delete(0); }},
        {"the flash-text region through its list", {1}, [](T& A) { A.FProgram->Regions()->DeleteMember(A.FFlash); }},
        {"a region its frame keeps while the program is shown", {0, -1},
         [](T& A) { A.FProgram->Regions()->Delete(0); }, true},
        {"the region's program", {0}, [](T& A) { A.FScreen->Programs()->Delete(0); }},
        {"the program shown", {-1}, [](T& A) { A.FScreen->Programs()->Delete(0); }},
        {"the region's screen", {1}, [](T& A) { A.FForm->Document().Screens().DeleteMember(A.FScreen); }, false, true},
        {"every screen at once", {-1}, [](T& A) { A.FForm->Document().Screens().DeleteAll(); }, false, true},
    };
    // Whether AObject is a program or region of the project (null counts).
    const auto InProject = [this](const void* AObject) {
        // A null pointer means nothing is held, which is always allowed.
        if (!AObject)
            return true;
        // Only pointers are compared and the object itself is never read, so a freed region or
        // program can be tested without touching it.
        for (const TLedFactory* Screen : FForm->Document().Screens())
            for (const TProgramInfo* Program : *Screen->Programs()) {
                if (AObject == Program)
                    return true;
                for (const TRegionInfo* Region : *Program->Regions())
                    if (AObject == Region)
                        return true;
            }
        return false;
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        CreateForm();
        for (const int Node : Case.Selected) {
            if (Node < 0)
                FForm->ProjectTree()->SelectNode(ProgramNode());
            else
                Select(Node);
        }
        ASSERT_TRUE(Panel().isVisibleTo(FForm.get()));
        // The deletion goes through the model directly, not through the window, so the panel must
        // learn of it by itself.
        Case.Delete(*this);
        ASSERT_TRUE(InProject(Panel().Region()));
        ASSERT_TRUE(InProject(Panel().Program()));
        for (const TOptionFrame* Frame : Panel().OptionFrames())
            ASSERT_TRUE(InProject(Frame->BoundObject())) << Frame->objectName().toStdString();
        // Only the case that deletes a region while the program is shown keeps the program in the
        // panel.
        EXPECT_EQ(Panel().Program(), Case.ProgramStays ? FProgram : nullptr);
        EXPECT_EQ(Panel().isVisibleTo(FForm.get()), Case.ProgramStays);
        // When the screen goes, the panel, the window and its canvas must all hold no screen.
        if (Case.ScreenGoes) {
            ASSERT_EQ(Panel().Screen(), nullptr);
            ASSERT_EQ(FForm->CurrentScreen(), nullptr);
            ASSERT_EQ(FForm->FrameMonitor()->LedFactory(), nullptr);
        } else {
            // Otherwise the screen is still there, and a colour-mode change must still reach the
            // panel's picker, showing the panel listens to the live screen.
            FScreen->MonitorInfo()->SetColorMode(1);
            EXPECT_EQ(Panel().BackgroundColorPicker()->ColorMode(), 1);
        }
        // The frames' refreshes queued meanwhile.
        QCoreApplication::processEvents();
        FForm.reset();
    }
}

} // namespace

// A program's dynamic background can be set only where its card plays one.
TEST_F(RegionOptionPanelTest, DynamicBackgroundFrameFollowsTheCardModel)
{
    // M4 allows a dynamic background and M4S does not; the frame is shown for both and enabled
    // only for M4.
    for (const auto& [Model, Allowed] : {std::pair{"M4", true}, std::pair{"M4S", false}}) {
        CreateForm(Model);
        FForm->ProjectTree()->SelectNode(ProgramNode());
        ASSERT_TRUE(Panel().DynamicBackgroundFrame()->isVisibleTo(&Panel())) << Model;
        // isEnabledTo relative to the panel checks the frame's own state, apart from whether the
        // panel itself is enabled.
        EXPECT_EQ(Panel().DynamicBackgroundFrame()->isEnabledTo(&Panel()), Allowed) << Model;
        FForm.reset();
    }
}

// After a language switch the option lists are as wide as their new texts,
// so a squeezed panel does not cut them off.
TEST_F(RegionOptionPanelTest, ListsMeasureTheirTextsAfterALanguageSwitch)
{
    CreateForm();
    Select(0);
    QComboBox* Modes = Panel().DisplayModeList();
    // Two languages in turn, so the width is measured again after each switch and not only after
    // the first.
    for (const int Language : {1, 2}) {
        FForm->Device().SelectLanguage(Language);
        // A fresh combo box holding the same texts under the same size policy gives the width the
        // mode list should now report; any difference means it kept a width measured for the old
        // texts.
        QComboBox Fresh;
        Fresh.setSizeAdjustPolicy(Modes->sizeAdjustPolicy());
        for (int I = 0; I < Modes->count(); ++I)
            Fresh.addItem(Modes->itemText(I));
        EXPECT_EQ(Modes->minimumSizeHint().width(), Fresh.minimumSizeHint().width()) << Language;
    }
}
