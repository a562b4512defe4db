// The timing, temperature and variable-text frames through their real
// widgets: font edits reach the bound region (the clock frame's too), the
// two-line box follows the region bound, switching the fixed text off also
// switches the new line off, humidity disables the unit, the variable
// text's start point stays inside the region, and its test send goes out
// from a copy of the screen on a worker that the frame stops when it goes.
#include "ui/options/frameoptionchar.h"
#include "ui/options/frameoptionclock.h"
#include "ui/options/frameoptiontemperature.h"
#include "ui/options/frameoptiontiming.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"

#include "card/cardpeer.h"
#include "card/protocol/sendprotocolhelper.h"
#include "framefixture.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

template <typename TKind>
std::unique_ptr<TKind> MakeRegion(TChangeCount& AChanges, int AWidth = 64, int AHeight = 32)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    auto Region = std::make_unique<TKind>(nullptr, &Base, 128, 64);
    Region->SetNotifier(&AChanges.Notifier);
    return Region;
}

// The font controls and the font colour box write the bound region's font,
// and only when it changes; a frame without a region writes nothing.
template <typename TFrame, typename TKind>
void ExpectFontEditsReachTheRegion()
{
    TChangeCount Changes;
    auto Region = MakeRegion<TKind>(Changes);
    TFrame Frame;
    Frame.FontControls->ToolButtonBold->click(); // no region bound
    Frame.SetRegionInfo(Region.get());
    ASSERT_FALSE(Region->Font().Bold);
    Changes.Count = 0;

    Frame.FontControls->ToolButtonBold->click();
    EXPECT_TRUE(Region->Font().Bold);
    const int AfterBold = Changes.Count;
    EXPECT_GT(AfterBold, 0);
    Frame.cmbFontColor->SetSelectedColor(Region->Font().Color);
    Q_EMIT Frame.cmbFontColor->Changed(); // the same colour: nothing to write
    EXPECT_EQ(Changes.Count, AfterBold);
    const TColor Other = Region->Font().Color == 255 ? 65280 : 255;
    Frame.cmbFontColor->SetSelectedColor(Other);
    Q_EMIT Frame.cmbFontColor->Changed();
    EXPECT_EQ(Region->Font().Color, Frame.cmbFontColor->SelectedColor());
    EXPECT_TRUE(Region->Font().Bold);
}

TEST(FrameOptionFonts, FontEditsReachTheBoundRegionOnlyWhenTheyChangeIt)
{
    ExpectFontEditsReachTheRegion<TFrameOptionClock, TClockRegionInfo>();
    ExpectFontEditsReachTheRegion<TFrameOptionTiming, TTimingRegionInfo>();
    ExpectFontEditsReachTheRegion<TFrameOptionTemperature, TTemperatureRegionInfo>();
}

TEST(FrameOptionTiming, TwoLineFollowsTheBoundRegionAndTheFixedText)
{
    TChangeCount Changes;
    auto Split = MakeRegion<TTimingRegionInfo>(Changes);
    Split->SetEnabledText(true);
    Split->SetTwoLine(true);
    auto Plain = MakeRegion<TTimingRegionInfo>(Changes);
    Plain->SetEnabledText(true);
    Changes.Count = 0;

    TFrameOptionTiming Frame;
    Frame.SetRegionInfo(Split.get());
    EXPECT_TRUE(Frame.chkTwoLine->isChecked());
    Frame.SetRegionInfo(Plain.get());
    EXPECT_FALSE(Frame.chkTwoLine->isChecked());
    EXPECT_EQ(Changes.Count, 0);

    Frame.SetRegionInfo(Split.get());
    Frame.chkEnabledText->click();
    EXPECT_FALSE(Split->EnabledText());
    EXPECT_FALSE(Split->TwoLine());
    EXPECT_FALSE(Frame.chkTwoLine->isChecked());
    EXPECT_FALSE(Frame.chkTwoLine->isEnabled());
    EXPECT_FALSE(Frame.edtText->isEnabled());

    Frame.optCountUp->click();
    EXPECT_EQ(Split->Mode(), 1);
    Frame.chkShowDay->click();
    EXPECT_EQ(Split->ShowDay(), Frame.chkShowDay->isChecked());
}

TEST(FrameOptionTemperature, HumidityDisablesTheUnitAndKeepsIt)
{
    TChangeCount Changes;
    auto Sensor = MakeRegion<TTemperatureRegionInfo>(Changes);
    Sensor->SetMode(1);
    Sensor->SetEnabledText(true);
    Sensor->SetTwoLine(true);
    Changes.Count = 0;
    TFrameOptionTemperature Frame;
    Frame.SetRegionInfo(Sensor.get());
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_TRUE(Frame.optFahrenheit->isChecked());
    EXPECT_TRUE(Frame.chkTwoLine->isChecked());

    Frame.chkUseRH->click();
    EXPECT_TRUE(Sensor->IsUseRH());
    EXPECT_FALSE(Frame.LabelMode->isEnabled());
    EXPECT_FALSE(Frame.optCelsius->isEnabled());
    EXPECT_FALSE(Frame.optFahrenheit->isEnabled());
    EXPECT_EQ(Sensor->Mode(), 1);

    Frame.edtDelt->SetValue(-2.5);
    EXPECT_DOUBLE_EQ(Sensor->Delt(), -2.5);
    Frame.chkEnabledText->click();
    EXPECT_FALSE(Sensor->TwoLine());
}

TEST(FrameOptionChar, StartPointStaysInsideTheRegion)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TFrameOptionChar&)> Act;
        int X, Y;
    };
    const TCase Cases[] = {
        {"typed beyond the width", [](TFrameOptionChar& F) { F.edtStartX->SetValue(999); }, 20, 0},
        {"typed beyond the height", [](TFrameOptionChar& F) { F.edtStartY->SetValue(99); }, 0, 7},
        {"left at 0", [](TFrameOptionChar& F) { F.btnLeft->click(); }, 0, 0},
        {"up at 0", [](TFrameOptionChar& F) { F.btnUp->click(); }, 0, 0},
        {"right", [](TFrameOptionChar& F) { F.btnRight->click(); }, 1, 0},
        {"down", [](TFrameOptionChar& F) { F.btnDown->click(); }, 0, 1},
        // 20 / 2 = 10, 7 / 2 = 3.5 rounds to the even 4.
        {"centre", [](TFrameOptionChar& F) { F.btnCenter->click(); }, 10, 4},
    };
    for (const TCase& Case : Cases) {
        TChangeCount Changes;
        auto Area = MakeRegion<TCharRegionInfo>(Changes, 20, 7);
        TFrameOptionChar Frame;
        Frame.SetRegionInfo(Area.get());
        Case.Act(Frame);
        EXPECT_EQ(Area->CharStartX(), Case.X) << Case.Name;
        EXPECT_EQ(Area->CharStartY(), Case.Y) << Case.Name;
        EXPECT_EQ(Frame.edtStartX->Value(), Case.X) << Case.Name;
        EXPECT_EQ(Frame.edtStartY->Value(), Case.Y) << Case.Name;
        // A change marks the project modified; staying put does not.
        EXPECT_EQ(Changes.Count, Case.X + Case.Y > 0 ? 1 : 0) << Case.Name;
    }
}

// Clicks the test button, runs AAfterClick and serves events until the test
// send has told the user how it went, without a bound of its own (a send
// that never ends is stopped by CTest's timeout); the outcomes reported.
QList<bool> RunTestSend(TFrameOptionChar& AFrame, const std::function<void()>& AAfterClick = {})
{
    QEventLoop Loop;
    QList<bool> Finished;
    QObject::connect(&AFrame, &TFrameOptionChar::TestSendFinished, &Loop, [&](bool AOk) {
        Finished << AOk;
        Loop.quit();
    });
    AFrame.btnTest->click();
    if (AAfterClick)
        AAfterClick();
    if (Finished.isEmpty())
        Loop.exec();
    return Finished;
}

TEST(FrameOptionChar, TestSendWithoutAScreenTellsTheUser)
{
    TRecordedBoxes Boxes;
    TChangeCount Changes;
    auto Area = MakeRegion<TCharRegionInfo>(Changes);
    TFrameOptionChar Frame;
    Frame.SetRegionInfo(Area.get());
    Frame.btnTest->click();
    EXPECT_EQ(Boxes.Count(), 1);
}

TEST(FrameOptionChar, TestSendReportsAFailure)
{
    TRecordedBoxes Boxes;
    TChangeCount Changes;
    TMonitorInfo Screen; // its serial port does not exist here
    Screen.CommunicationParameter()->SetProtocolType(TProtocolType::SerialPort);
    auto Area = MakeRegion<TCharRegionInfo>(Changes);
    Area->SetScreen(&Screen);
    TFrameOptionChar Frame;
    Frame.SetRegionInfo(Area.get());
    ASSERT_EQ(RunTestSend(Frame), QList<bool>{false});
    EXPECT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Boxes->Requests().first().Icon, TMessageBoxIcon::Warning);
    EXPECT_TRUE(Frame.btnTest->isEnabled());
}

void UseUdp(TMonitorInfo& AScreen, quint16 APort, int ADelaySeconds)
{
    TCommunicationParameter* Link = AScreen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(APort);
    Link->SetDelay(ADelaySeconds);
}

// The test send goes out from a copy of the screen taken at the click: a
// link changed while it runs does not redirect it.
TEST(FrameOptionChar, TestSendGoesOutFromACopyOfTheScreen)
{
    TRecordedBoxes Boxes;
    TChangeCount Changes;
    UdpCardPeer Card;
    UdpCardPeer Other;
    TMonitorInfo Screen;
    // Waited for longer than CTest's timeout per try: only the card's answer
    // ends the request.
    UseUdp(Screen, Card.Port(), 600);
    auto Area = MakeRegion<TCharRegionInfo>(Changes);
    Area->SetScreen(&Screen);
    TFrameOptionChar Frame;
    Frame.SetRegionInfo(Area.get());
    Frame.edText->setPlainText(QStringLiteral("Gate 4"));
    const QList<bool> Finished = RunTestSend(
        Frame, [&] { Screen.CommunicationParameter()->NetWorkParameterInfo()->SetPort(Other.Port()); });
    EXPECT_EQ(Finished, QList<bool>{true});
    ASSERT_EQ(Card.Count(), 1);
    EXPECT_TRUE(Card.Requests().front().Body.contains("Gate 4"));
    EXPECT_EQ(Other.Count(), 0);
}

// A frame that goes while its test send waits for a silent card stops the
// worker and waits for it: nothing runs on after the frame.
TEST(FrameOptionChar, ClosingTheFrameCancelsTheTestSendAndWaitsForIt)
{
    TRecordedBoxes Boxes;
    TChangeCount Changes;
    UdpCardPeer Mute([](const CardFrames::TRequest&) { return std::vector<TPeerAnswer>{}; });
    TMonitorInfo Screen;
    // Each try waits longer than CTest's timeout: a close that waited it out
    // instead of cancelling is stopped by CTest.
    UseUdp(Screen, Mute.Port(), 600);
    auto Area = MakeRegion<TCharRegionInfo>(Changes);
    Area->SetScreen(&Screen);
    auto Frame = std::make_unique<TFrameOptionChar>();
    Frame->SetRegionInfo(Area.get());
    Frame->btnTest->click();
    while (Mute.Count() == 0)
        QThread::msleep(5);
    ASSERT_EQ(Mute.Count(), 1);
    auto* Worker = Frame->findChild<SendProtocolHelper*>();
    ASSERT_TRUE(Worker);
    std::atomic<bool> Ended{false};
    std::atomic<int> Status{-1};
    QObject::connect(Worker, &SendProtocolHelper::Completed, Worker,
                     [&](SendProtocolHelper*, TCardCommand, TProtocolResultPtr AResult) {
                         Status = AResult ? int(AResult->Status) : -2;
                     },
                     Qt::DirectConnection);
    QObject::connect(Worker, &QThread::finished, Worker, [&] { Ended = true; }, Qt::DirectConnection);
    Frame.reset();
    EXPECT_TRUE(Ended);
    EXPECT_NE(Status, int(ResultCodeType::Success));
    // Cancelled, not waited out: the request was never sent again.
    EXPECT_EQ(Mute.Count(), 1);
    EXPECT_EQ(Boxes.Count(), 0);
}

} // namespace

namespace {

TEST(FrameOptionChar, TheFontSizeChoiceFollowsTheWidthOfAnEightUpTo64Dots)
{
    TFrameOptionChar Frame;
    Frame.cmbFontSize->setCurrentText(QStringLiteral("12"));
    ASSERT_GT(Frame.MeasuredWidth(), 0);
    ASSERT_LE(Frame.MeasuredWidth(), 16);
    EXPECT_EQ(Frame.cmbSelect->currentIndex(), 0);
    Frame.cmbFontSize->setCurrentText(QStringLiteral("40"));
    const int Width = Frame.MeasuredWidth();
    EXPECT_EQ(Frame.cmbSelect->currentIndex(), (Width - 1) / 16) << Width;
    // Wider than 64 dots: the choice stays.
    Frame.cmbFontSize->setCurrentText(QStringLiteral("300"));
    ASSERT_GT(Frame.MeasuredWidth(), 64);
    EXPECT_EQ(Frame.cmbSelect->currentIndex(), (Width - 1) / 16);
    EXPECT_EQ(Frame.edtWidth->text(), QString::number(Frame.MeasuredWidth()));
}

} // namespace
