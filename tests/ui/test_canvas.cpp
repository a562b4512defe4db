// The editing canvas in the main window: the shown screen's size times the
// zoom, program and region controls made on the canvas panel and kept in step
// with the zoom, dragging a region with the mouse, switching screens (hidden
// programs, colour filter), the running border re-laying the canvas out, and
// closing the window with regions on the canvas.
#include "ui/cardmodelsetup.h"
#include "ui/canvas/framemonitor.h"

#include "common/colour/colorfilter.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/project/projectdocument.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionviewfactory.h"
#include "model/regionkinds/textregioninfo.h"
#include "support/tempappfolder.h"
#include "ui/mainwindow/mainform.h"
#include "ui/canvas/regionimage.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace
{

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
        TCardModelSetup::Write({TCardModelSetup::Model("M4S")});
        FForm = std::make_unique<TMainForm>();
        ASSERT_TRUE(FForm->FormCreate());
        FForm->show();
        ASSERT_EQ(FForm->Document().Screens().Count(), 1);
        Canvas = FForm->FrameMonitor();
        Panel = Canvas->PanelProgramMonitor();
        Screen = FForm->CurrentScreen();
    }

    void TearDown() override
    {
        FForm.reset();
        SetBorderPatternLoader({});
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    // Appends a program of AScreen's size made on the canvas, as the insert
    // action does.
    static TProgramInfo* AddProgram(TLedFactory* AScreen, QWidget* APanel)
    {
        TMonitorInfo* Info = AScreen->MonitorInfo();
        auto* Program = new TProgramInfo(APanel, Info->Width(), Info->Height());
        Program->SetScreen(Info);
        AScreen->Programs()->Add(Program);
        return Program;
    }

    // A text region at ABounds (dots) added to AProgram.
    TTextRegionInfo* AddRegion(TProgramInfo* AProgram, QRect ABounds)
    {
        TRegionBaseInfo Base;
        Base.SetName(QStringLiteral("text"));
        Base.SetX(ABounds.x());
        Base.SetY(ABounds.y());
        Base.SetWidth(ABounds.width());
        Base.SetHeight(ABounds.height());
        const TMonitorInfo* Info = Screen->MonitorInfo();
        auto* Region = new TTextRegionInfo(Panel, &Base, Info->Width(), Info->Height());
        AProgram->Regions()->Add(Region);
        return Region;
    }

    // One mouse event at APoint (panel pixels), delivered to AControl.
    static void Mouse(QWidget* AControl, QEvent::Type AType, QPoint APoint, Qt::MouseButton AButton,
                      Qt::MouseButtons AButtons)
    {
        const QPointF Local = APoint - AControl->pos();
        QMouseEvent Event(AType, Local, AControl->mapToGlobal(Local), AButton, AButtons, Qt::NoModifier);
        QApplication::sendEvent(AControl, &Event);
    }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TMainForm> FForm;
    TFrameMonitor* Canvas = nullptr;
    QWidget* Panel = nullptr;
    TLedFactory* Screen = nullptr;
};

QSize Size(const IRegionView* AView)
{
    return QSize(AView->Width(), AView->Height());
}

TEST_F(CanvasTest, TheDefaultScreenIsShownAtItsSizeTimesTheZoom)
{
    EXPECT_EQ(Canvas->LedFactory(), Screen);
    EXPECT_EQ(FForm->ScrollBoxMonitor()->widget(), Canvas);
    // The default screen has no program yet.
    EXPECT_EQ(Canvas->ShownProgram(), -1);
    EXPECT_EQ(Panel->size(), QSize(512, 64));
    EXPECT_EQ(Canvas->size(), QSize(528, 80));
    EXPECT_EQ(Panel->pos(), QPoint(8, 8));

    TProgramInfo* Program = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    EXPECT_EQ(Canvas->ShownProgram(), 0);
    EXPECT_EQ(Screen->CurrentProgramIndex(), 0);
    EXPECT_TRUE(Program->IsVisible());

    const struct
    {
        int Zoom;
        QSize Panel; // the zoom asked for outside 1..4 changes nothing
    } Cases[] = {{3, {1536, 192}}, {5, {1536, 192}}, {0, {1536, 192}}, {2, {1024, 128}},
                 {4, {2048, 256}}, {1, {512, 64}},   {1, {512, 64}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Zoom);
        Canvas->SetZoom(Case.Zoom);
        EXPECT_EQ(Panel->size(), Case.Panel);
        EXPECT_EQ(Canvas->size(), Case.Panel + QSize(16, 16));
        EXPECT_EQ(Panel->pos(), QPoint(8, 8));
        EXPECT_EQ(Program->Zoom(), Canvas->Zoom());
        EXPECT_EQ(Size(Program->BackgroundView()), Case.Panel);
    }

    // The canvas is black and drawn on the panel.
    QApplication::processEvents();
    const QImage Shot = Panel->grab().toImage();
    ASSERT_EQ(Shot.size(), QSize(512, 64));
    EXPECT_EQ(Shot.pixel(100, 30) & 0xFFFFFF, 0u);
    EXPECT_TRUE(Panel->font().styleStrategy() & QFont::NoAntialias);
}

// A region of the shown program is a control on the panel at its position
// times the zoom; it follows the zoom, is selected by a click and moved by a drag.
TEST_F(CanvasTest, ARegionIsAControlOnTheCanvasThatTheMouseMoves)
{
    TProgramInfo* Program = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    TTextRegionInfo* Region = AddRegion(Program, QRect(10, 5, 32, 16));
    auto* Control = dynamic_cast<TRegionImage*>(Region->RegionImage());
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Control->parentWidget(), Panel);
    EXPECT_TRUE(Control->isVisible());

    for (int Zoom : {1, 3, 2}) {
        SCOPED_TRACE(Zoom);
        Canvas->SetZoom(Zoom);
        EXPECT_EQ(Control->geometry(), QRect(10 * Zoom, 5 * Zoom, 32 * Zoom, 16 * Zoom));
    }

    // At zoom 2: a drag of 8 × 6 pixels from the middle moves the region by 4 × 3 dots.
    const QPoint Start = Control->geometry().center();
    Mouse(Control, QEvent::MouseMove, Start, Qt::NoButton, Qt::NoButton);
    Mouse(Control, QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Region->IsSelected());
    Mouse(Control, QEvent::MouseMove, Start + QPoint(8, 6), Qt::NoButton, Qt::LeftButton);
    Mouse(Control, QEvent::MouseButtonRelease, Start + QPoint(8, 6), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Region->GetX(), 14);
    EXPECT_EQ(Region->GetY(), 8);
    EXPECT_EQ(Control->pos(), QPoint(28, 16));
    EXPECT_TRUE(FForm->Document().Modified());
}

// A click and a drag on the empty canvas hit the program's background: it
// stays where it is, unframed, behind the regions, which stay on top.
TEST_F(CanvasTest, TheEmptyCanvasIsABackgroundTheMouseDoesNotMove)
{
    TProgramInfo* Program = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    TTextRegionInfo* Region = AddRegion(Program, QRect(10, 5, 32, 16));
    auto* Control = dynamic_cast<TRegionImage*>(Region->RegionImage());
    auto* Background = dynamic_cast<TRegionImage*>(Program->BackgroundView());
    ASSERT_NE(Control, nullptr);
    ASSERT_NE(Background, nullptr);
    EXPECT_FALSE(Background->IsShowFrame());
    EXPECT_FALSE(Background->IsEditable());
    const QRect Before = Background->geometry();

    const QPoint Empty(200, 40);
    ASSERT_EQ(Panel->childAt(Empty), Background);
    Mouse(Background, QEvent::MouseButtonPress, Empty, Qt::LeftButton, Qt::LeftButton);
    Mouse(Background, QEvent::MouseMove, Empty + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    Mouse(Background, QEvent::MouseButtonRelease, Empty + QPoint(30, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Background->geometry(), Before);
    EXPECT_EQ(Panel->childAt(Control->geometry().center()), Control);
    EXPECT_TRUE(Control->isVisible());
}

// Another screen hides the programs of the one before and sets the colour
// filter by its colour settings; a screen without programs shows none.
TEST_F(CanvasTest, AttachingAnotherScreen)
{
    TProgramInfo* First = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    Canvas->SetZoom(2);
    ASSERT_TRUE(GetColorFilter().Enabled());

    auto Owned = std::make_unique<TLedFactory>(Panel);
    TLedFactory* Second = Owned.get();
    FForm->Document().Screens().Add(Owned.release());
    Second->MonitorInfo()->SetWidth(128);
    Second->MonitorInfo()->SetHeight(32);
    Second->MonitorInfo()->SetColorMode(2);

    Canvas->SetLedFactory(Second, -1, -1, false);
    EXPECT_EQ(Canvas->LedFactory(), Second);
    EXPECT_EQ(Canvas->ShownProgram(), -1);
    EXPECT_FALSE(First->IsVisible());
    EXPECT_EQ(Panel->size(), QSize(256, 64));
    GetColorFilter().SetColorMode(1, 0);
    // Attaching the same screen again does nothing.
    Canvas->SetLedFactory(Second, 0, 0, false);
    EXPECT_TRUE(GetColorFilter().Enabled());

    // Back to the first screen, whose program takes the canvas zoom.
    Canvas->SetLedFactory(Screen, 0, 0, false);
    EXPECT_EQ(Canvas->ShownProgram(), 0);
    EXPECT_TRUE(First->IsVisible());
    EXPECT_EQ(Panel->size(), QSize(1024, 128));
    EXPECT_EQ(Size(First->BackgroundView()), QSize(1024, 128));
    EXPECT_TRUE(GetColorFilter().Enabled());

    // A program added to the second screen while it was not shown gets the
    // canvas zoom when its screen comes back.
    TProgramInfo* Late = AddProgram(Second, Panel);
    Canvas->SetLedFactory(Second, 0, 0, false);
    EXPECT_FALSE(GetColorFilter().Enabled());
    EXPECT_EQ(Late->Zoom(), 2);
    EXPECT_EQ(Size(Late->BackgroundView()), QSize(256, 64));

    // A size change of the screen is applied by a resize-only call.
    Second->MonitorInfo()->SetWidth(64);
    Canvas->SetLedFactory(nullptr, 0, 0, true);
    EXPECT_EQ(Panel->size(), QSize(128, 64));
    EXPECT_EQ(Size(Late->BackgroundView()), QSize(128, 64));
}

TEST_F(CanvasTest, EnablingTheRunningBorderLaysTheCanvasOutAgain)
{
    SetBorderPatternLoader([](int, int) {
        QImage Pattern(8, 2, QImage::Format_RGB32);
        Pattern.fill(Qt::red);
        return Pattern;
    });
    TProgramInfo* Program = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    Canvas->SetZoom(2);
    TTextRegionInfo* Region = AddRegion(Program, QRect(0, 0, 512, 64));
    Program->FlashBorder()->SetStyle(1);
    Program->FlashBorder()->SetEnabled(true);
    EXPECT_EQ(Panel->size(), QSize(1024, 128));
    EXPECT_EQ(Canvas->size(), QSize(1040, 144));
    EXPECT_EQ(Panel->pos(), QPoint(8, 8));
    EXPECT_EQ(Program->GetClientRect(), QRect(2, 2, 508, 60));
    // The region is pulled inside the border.
    EXPECT_EQ(Region->GetLimitRect(), QRect(2, 2, 508, 60));
    EXPECT_EQ(QRect(Region->GetX(), Region->GetY(), Region->GetWidth(), Region->GetHeight()), QRect(2, 2, 508, 60));
}

// The regions own their controls on the canvas: closing and freeing the window
// frees the screens first, then the widgets.
TEST_F(CanvasTest, ClosingTheWindowFreesRegionsBeforeTheCanvas)
{
    TProgramInfo* Program = AddProgram(Screen, Panel);
    Canvas->SelectProgram(0, 0);
    QPointer<QWidget> Control(dynamic_cast<QWidget*>(AddRegion(Program, QRect(0, 0, 16, 16))->RegionImage()));
    QPointer<QWidget> Background(dynamic_cast<QWidget*>(Program->BackgroundView()));
    QPointer<QWidget> PanelPointer(Panel);
    ASSERT_TRUE(Control);
    ASSERT_TRUE(Background);

    EXPECT_TRUE(FForm->close());
    FForm.reset();
    EXPECT_FALSE(Control);
    EXPECT_FALSE(Background);
    EXPECT_FALSE(PanelPointer);
    EXPECT_FALSE(TRegionViewFactory::IsInstalled());
}

} // namespace
