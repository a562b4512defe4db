// The text frame through its real widgets: binding never changes a region
// (whatever the previous one's spacing), typing applies only a changed text,
// spacing re-applies, the palette stops at seven colours, and continuous
// scrolling disables the alignment.
#include "ui/options/frameoptiontext.h"

#include "framefixture.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "render/richtext/signolerichedit.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/options/regiontextedit.h"
#include "ui/controls/signspinedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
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

void Type(TFrameOptionText& AFrame, const QString& AText)
{
    AFrame.edtRegionText->setFocus();
    for (QChar Char : AText) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Char));
        QApplication::sendEvent(AFrame.edtRegionText, &Press);
    }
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
    // The editor applies typing only while it has the focus.
    Frame.show();
    QApplication::setActiveWindow(&Frame);
    Frame.SetRegionInfo(Region.get());
    Type(Frame, QStringLiteral("AB"));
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
