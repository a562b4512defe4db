// The text frame through its real widgets: binding never changes a region
// (whatever the previous one's spacing), typing reaches the region once it
// pauses and only as a changed text, spacing re-applies, the palette stops at
// seven colours, continuous scrolling disables the alignment, a paste is
// bounded by the text's limit, and in the main window typed text is in the
// region before a region switch, a save and a close.
#include "ui/options/frameoptiontext.h"

#include "framefixture.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/screen/ledfactory.h"
#include "render/richtext/signolerichedit.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindowfixture.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/options/regiontextedit.h"
#include "ui/controls/signspinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TTextRegionInfo> MakeText(TChangeCount& AChanges)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(64);
    Base.SetHeight(16);
    auto Region = std::make_unique<TTextRegionInfo>(nullptr, &Base, 128, 32);
    Region->SetNotifier(&AChanges.Notifier);
    return Region;
}

// Types AText at the end of the frame's text.
void Type(TFrameOptionText& AFrame, const QString& AText)
{
    AFrame.edtRegionText->setFocus();
    AFrame.edtRegionText->moveCursor(QTextCursor::End);
    for (QChar Char : AText) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Char));
        QApplication::sendEvent(AFrame.edtRegionText, &Press);
    }
}

// Shows the frame as the active window and binds ARegion: the editor
// applies typing only while it has the focus.
void ShowBound(TFrameOptionText& AFrame, TTextRegionInfo* ARegion)
{
    AFrame.show();
    QApplication::setActiveWindow(&AFrame);
    AFrame.SetRegionInfo(ARegion);
}

// Runs the event loop until the frame's region takes the text, without a
// bound of its own: a text never applied is stopped by CTest's timeout.
void WaitForApply(TFrameOptionText& AFrame)
{
    QEventLoop Loop;
    QObject::connect(&AFrame, &TFrameOptionText::TextApplied, &Loop, &QEventLoop::quit);
    Loop.exec();
}

TEST(FrameOptionText, BindingRegionsWithOtherSpacingChangesNothing)
{
    TChangeCount Changes;
    auto First = MakeText(Changes);
    First->SetRtfLinespacing(3);
    First->SetVerticalDraw(2);
    auto Second = MakeText(Changes);
    Second->SetHorizontalDraw(-4);
    Changes.Count = 0;

    TFrameOptionText Frame;
    Frame.SetRegionInfo(First.get());
    Frame.SetRegionInfo(Second.get());
    Frame.SetRegionInfo(First.get());
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(First->RtfLinespacing(), 3);
    EXPECT_EQ(Second->HorizontalDraw(), -4);
    EXPECT_EQ(Frame.edtLineSpace->Value(), 3);
    EXPECT_EQ(Frame.edtVer->Value(), 2);
    EXPECT_TRUE(Frame.AppliedRtf().isEmpty());
}

TEST(FrameOptionText, TypingAppliesChangedTextAndSpacingAlwaysApplies)
{
    TChangeCount Changes;
    auto Region = MakeText(Changes);
    TFrameOptionText Frame;
    ShowBound(Frame, Region.get());
    Type(Frame, QStringLiteral("AB"));
    WaitForApply(Frame);
    EXPECT_EQ(Region->PlainText(), QStringLiteral("AB"));
    const QString Applied = Frame.AppliedRtf();
    EXPECT_FALSE(Applied.isEmpty());
    Changes.Count = 0;
    Frame.ApplyToRegion(false); // same text: nothing
    EXPECT_EQ(Changes.Count, 0);
    Frame.edtLineSpace->SetValue(2); // same text, new spacing: applied
    EXPECT_EQ(Region->RtfLinespacing(), 2);
    EXPECT_GT(Changes.Count, 0);
    Changes.Count = 0;
    Frame.edtVer->SetValue(5);
    EXPECT_EQ(Region->VerticalDraw(), 5);
    EXPECT_GT(Changes.Count, 0);
}

// Keystrokes do not lay the region out one by one: the region takes the
// text once, when the typing pauses.
TEST(FrameOptionText, TypingReachesTheRegionOnceItPauses)
{
    TChangeCount Changes;
    auto Region = MakeText(Changes);
    TFrameOptionText Frame;
    ShowBound(Frame, Region.get());
    int Applied = 0;
    QObject::connect(&Frame, &TFrameOptionText::TextApplied, &Frame, [&Applied] { ++Applied; });
    Type(Frame, QStringLiteral("ABCD"));
    EXPECT_EQ(Applied, 0);
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_TRUE(Region->PlainText().isEmpty());
    WaitForApply(Frame);
    EXPECT_EQ(Applied, 1);
    EXPECT_EQ(Region->PlainText(), QStringLiteral("ABCD"));
}

// A paste that would make the text longer than its limit is refused whole
// with a message that names the limit; one that fills it reaches the region.
TEST(FrameOptionText, APasteOverTheLimitIsRefusedAndOneToItIsTaken)
{
    constexpr int Max = TRegionTextEdit::MaxTextLength;
    TRecordedBoxes Boxes;
    TChangeCount Changes;
    auto Region = MakeText(Changes);
    TFrameOptionText Frame;
    ShowBound(Frame, Region.get());
    Type(Frame, QStringLiteral("A"));
    WaitForApply(Frame);

    QApplication::clipboard()->setText(QString(Max, QLatin1Char('b')));
    Frame.edtRegionText->mnuEditorPaste->trigger();
    EXPECT_EQ(Frame.edtRegionText->toPlainText(), QStringLiteral("A"));
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_TRUE(Boxes.LastText().contains(QString::number(Max))) << Boxes.LastText().toStdString();
    EXPECT_EQ(Region->PlainText(), QStringLiteral("A"));

    // Words, as a real text has them.
    QApplication::clipboard()->setText(QStringLiteral("LED ").repeated(Max / 4).left(Max - 1));
    Frame.edtRegionText->mnuEditorPaste->trigger();
    EXPECT_EQ(Boxes.Count(), 1);
    WaitForApply(Frame);
    EXPECT_EQ(Region->PlainText().size(), Max);
    QApplication::clipboard()->clear();
}

TEST(FrameOptionText, PaletteAndAlignmentFollowTheScreenAndTheRegion)
{
    TChangeCount Changes;
    auto Region = MakeText(Changes);
    Region->DisplayInfo()->SetModeIndex(3);
    Region->SetContinuousLeft(true);
    TFrameOptionText Frame;
    // A full-colour screen: colour mode 2 with 256 grey levels.
    Frame.SetColorMode(2);
    Frame.SetColorGrayed(2);
    for (TLedColorPickerButton* Picker : {Frame.cmbFontColor, Frame.cmbRegionBkColor}) {
        EXPECT_EQ(Picker->ColorMode(), 2);
        EXPECT_FALSE(Picker->FullColor());
    }
    Frame.SetRegionInfo(Region.get());
    EXPECT_FALSE(Frame.ToolButtonLeft->isEnabled());
    EXPECT_FALSE(Frame.ToolButtonRight->isEnabled());
    auto Plain = MakeText(Changes);
    Frame.SetRegionInfo(Plain.get());
    EXPECT_TRUE(Frame.ToolButtonCenter->isEnabled());
    Frame.ToolButtonCenter->click();
    EXPECT_EQ(Plain->RtfInfo()->HorzAlignment(), 2);
}

} // namespace

namespace {

TEST(FrameOptionText, ARandomColourMarksTheSelectionAndReachesTheRegion)
{
    TChangeCount Changes;
    auto Region = MakeText(Changes);
    TFrameOptionText Frame;
    Frame.show();
    QApplication::setActiveWindow(&Frame);
    Frame.SetColorMode(2);
    Frame.SetRegionInfo(Region.get());
    Type(Frame, QStringLiteral("ABC"));
    Frame.edtRegionText->Rich().Select(1, 1);
    Frame.cmbFontColor->SetPatternIndex(0); // the random colour
    ASSERT_TRUE(Frame.cmbFontColor->Color().IsRandom);
    Q_EMIT Frame.cmbFontColor->Changed();

    TSignOleRichEdit& Rich = Frame.edtRegionText->Rich();
    Rich.Select(1, 1);
    EXPECT_TRUE(Rich.SelAttributes().fontStrikeOut());
    EXPECT_EQ(Rich.GetSelLedColorIndex(), 0);
    Rich.Select(0, 1);
    EXPECT_FALSE(Rich.SelAttributes().fontStrikeOut());
    // The region took one coloured run for "B".
    ASSERT_EQ(Region->Colors().Count(), 1);
    EXPECT_TRUE(Region->Colors()[0]->LedColor.IsRandom);
    EXPECT_EQ(Region->Colors()[0]->Info.StartIndex, 1);
    EXPECT_EQ(Region->Colors()[0]->Info.EndIndex, 2);
}

} // namespace

namespace {

using FrameOptionTextInWindow = MainWindowFixture;

// What was typed moments ago is in the region before the user switches to
// another region, saves or closes the window.
TEST_F(FrameOptionTextInWindow, TypedTextIsTakenBeforeASwitchASaveAndAClose)
{
    OpenWindow({TCardModelSetup::Model("M4S")});
    TMainForm& Form = *FForm;
    TLedFactory* Screen = Form.CurrentScreen();
    Form.Insert().ActionAddProgramExecute();
    const int ProgramIndex = Screen->Programs()->Count() - 1;
    TProgramInfo* Program = Screen->Programs()->GetItem(ProgramIndex);
    QTreeWidgetItem* ProgramNode = Form.ProjectTree()->topLevelItem(0)->child(ProgramIndex);
    ASSERT_NE(ProgramNode, nullptr);
    for (int Index = 0; Index < 2; ++Index) {
        Form.ProjectTree()->SelectNode(ProgramNode);
        Form.Insert().ActionAddRegionExecute(int(TRegionType::Text));
    }
    ASSERT_EQ(Program->Regions()->Count(), 2);
    auto* First = static_cast<TTextRegionInfo*>(Program->Regions()->GetItem(0));
    const auto Select = [&](int AIndex) { Form.ProjectTree()->SelectNode(ProgramNode->child(AIndex)); };
    QApplication::setActiveWindow(&Form);
    TFrameOptionText& Frame = *Form.RegionOptions()->TextFrame();
    Select(0);
    ASSERT_EQ(Frame.RegionInfo(), First);

    Type(Frame, QStringLiteral("AB"));
    Select(1);
    EXPECT_EQ(First->PlainText(), QStringLiteral("AB"));

    Select(0);
    Type(Frame, QStringLiteral("CD"));
    Action("ActionSaveProject")->trigger();
    EXPECT_EQ(First->PlainText(), QStringLiteral("ABCD"));
    EXPECT_FALSE(Form.Document().Modified());

    Type(Frame, QStringLiteral("EF"));
    FBoxes->ClearRequests();
    FBoxes->SetAnswer(idCancel);
    EXPECT_FALSE(Form.close());
    EXPECT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(First->PlainText(), QStringLiteral("ABCDEF"));
}

} // namespace
