/*
 * Puts the screen's programs and regions on screen and keeps the canvas sized to the attached
 * screen: the frame holds a panel of the screen's size in dots times the zoom, centred in it.
 * SetLedFactory attaches a screen and SelectProgram chooses its one visible program.
 * SetCanvasSize, SetZoom and FitFrameToPanel keep three things in step: panel size, program sizes
 * and frame size. A subscription to the project notifier re-lays the canvas out when the shown
 * program's border changes, and detaches the screen when it is removed. FLedFactory and
 * FShownProgram are shared by every method; Detach resets both.
 */
#include "ui/canvas/framemonitor.h"

#include "common/colour/colorfilter.h"
#include "common/colour/ledcolor.h"
#include "common/colour/signcolorconstants.h"
#include "model/project/projectdocument.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"

#include <QFont>
#include <QPalette>

namespace
{

// The frame's starting size in pixels; the panel starts FrameMargin smaller both ways, 512 × 271.
constexpr int DesignWidth = 528;
constexpr int DesignHeight = 287;

} // namespace

TFrameMonitor::TFrameMonitor(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrameMonitor"));
    QPalette FramePalette = palette();
    FramePalette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(FramePalette);
    setAutoFillBackground(true);

    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("PanelProgramMonitor"));
    QPalette PanelPalette = FPanel->palette();
    // The panel's background comes from the screen background colour, converted through
    // TLedColor's ARGB value.
    PanelPalette.setColor(QPalette::Window, QColor::fromRgba(TLedColor::Create(GetScreenBackColor()).GetArgb()));
    FPanel->setPalette(PanelPalette);
    FPanel->setAutoFillBackground(true);
    // The dots must stay sharp: text drawn on the canvas and its controls
    // (which inherit the font) is never smoothed, whatever the system does.
    QFont PanelFont = FPanel->font();
    PanelFont.setStyleStrategy(QFont::NoAntialias);
    FPanel->setFont(PanelFont);
    FPanel->resize(DesignWidth - FrameMargin, DesignHeight - FrameMargin);

    resize(DesignWidth, DesignHeight);
}

TFrameMonitor::~TFrameMonitor()
{
    // Leaving the subscription here would let the notifier call ProjectChanged on a destroyed
    // frame.
    SetDocument(nullptr);
}

void TFrameMonitor::SetDocument(TProjectDocument* ADocument)
{
    // The old subscription goes first, so at most one notifier calls ProjectChanged at a time.
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    FNotifier = ADocument ? &ADocument->Notifier() : nullptr;
    FSubscription = 0;
    if (FNotifier)
        FSubscription = FNotifier->Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
}

bool TFrameMonitor::IsValidProgram(qint32 AIndex) const
{
    // With no screen attached, every index is invalid.
    return FLedFactory && AIndex >= 0 && AIndex < FLedFactory->Programs()->Count();
}

void TFrameMonitor::FitFrameToPanel()
{
    resize(FPanel->width() + FrameMargin, FPanel->height() + FrameMargin);
}

void TFrameMonitor::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FrameResize();
}

void TFrameMonitor::FrameResize()
{
    if (FOnResize)
        FOnResize(this);
    // Integer division rounds toward zero, also for a frame smaller than the panel.
    FPanel->move((width() - FPanel->width()) / 2, (height() - FPanel->height()) / 2);
}

void TFrameMonitor::SetCanvasSize(qint32 AWidth, qint32 AHeight)
{
    // For a 64 × 32 dot screen at zoom 3, the panel becomes 192 × 96 pixels and FitFrameToPanel
    // makes the frame 208 × 112.
    FPanel->resize(AWidth * FZoom, AHeight * FZoom);
    if (IsValidProgram(FShownProgram))
        FLedFactory->Programs()->GetItem(FShownProgram)->SetSize(AWidth, AHeight);
    FitFrameToPanel();
}

void TFrameMonitor::SetLedFactory(TLedFactory* AScreen, qint32 AProgramIndex, qint32 ARegionIndex, bool AResizeOnly)
{
    // Checked before the same-screen test, so a resize works while the attached screen stays
    // attached.
    if (AResizeOnly) {
        if (!FLedFactory)
            return;
        const TMonitorInfo* Info = FLedFactory->MonitorInfo();
        SetCanvasSize(Info->Width(), Info->Height());
        FrameResize();
        for (TProgramInfo* Program : *FLedFactory->Programs())
            Program->SetSize(Info->Width(), Info->Height());
        return;
    }
    if (AScreen == FLedFactory)
        return;

    Detach();
    if (!AScreen)
        return;
    FLedFactory = AScreen;
    const TMonitorInfo* Info = AScreen->MonitorInfo();
    // The filter receives the screen's colour mode plus one, together with its grayed flag.
    GetColorFilter().SetColorMode(Info->ColorMode() + 1, Info->ColorGrayed());
    // Programs loaded or made while another screen was shown may still have
    // another zoom than the canvas.
    for (TProgramInfo* Program : *AScreen->Programs())
        Program->SetZoom(FZoom);
    // The program is selected before the canvas is sized, because SetCanvasSize resizes only the
    // program at FShownProgram; in the other order the new program would keep its old size.
    SelectProgram(AProgramIndex < 0 ? 0 : AProgramIndex, ARegionIndex);
    SetCanvasSize(Info->Width(), Info->Height());
}

void TFrameMonitor::SelectProgram(qint32 AIndex, qint32 ARegionIndex)
{
    if (!FLedFactory)
        return;
    TProgramList* Programs = FLedFactory->Programs();
    // For the same index nothing is hidden or shown. For an invalid AIndex the old program is
    // hidden, but FShownProgram changes only when AIndex is valid.
    if (AIndex != FShownProgram) {
        if (IsValidProgram(FShownProgram))
            Programs->GetItem(FShownProgram)->SetVisible(false);
        if (IsValidProgram(AIndex)) {
            TProgramInfo* Program = Programs->GetItem(AIndex);
            // A program added since the zoom was set must not show at another scale.
            Program->SetZoom(FZoom);
            Program->SetVisible(true);
            FShownProgram = AIndex;
            const qint32 Region = ARegionIndex < 0 ? 0 : ARegionIndex;
            if (Region < Program->Regions()->Count())
                Program->Regions()->SelectRegion(Region);
        }
    }
    // This runs in every case, so the screen's current program index follows FShownProgram even
    // when nothing changed.
    FLedFactory->SetCurrentProgramIndex(FShownProgram);
}

void TFrameMonitor::ProjectChanged(const TChangeEvent& AEvent)
{
    // The attached screen leaves the project, however it goes.
    if (AEvent.Has(TChangedProperty::Removed)) {
        // Compared by pointer; another screen's removal leaves the attachment as it is.
        if (FLedFactory && AEvent.As<TLedFactory>() == FLedFactory)
            Detach();
        return;
    }
    if (!AEvent.Has(TChangedProperty::Border) || !IsValidProgram(FShownProgram))
        return;
    // A border change of any program other than the shown one does not touch the canvas.
    if (AEvent.As<TProgramInfo>() != FLedFactory->Programs()->GetItem(FShownProgram))
        return;
    const TMonitorInfo* Info = FLedFactory->MonitorInfo();
    SetCanvasSize(Info->Width(), Info->Height());
    FrameResize();
}

void TFrameMonitor::SetZoom(qint32 AZoom)
{
    if (AZoom == FZoom || AZoom < MinZoom || AZoom > MaxZoom)
        return;
    // Division comes first so the panel stays a whole number of dots: 192 pixels at zoom 3 is 64
    // dots, which becomes 128 pixels at zoom 2.
    FPanel->resize(FPanel->width() / FZoom * AZoom, FPanel->height() / FZoom * AZoom);
    FZoom = AZoom;
    // Every program, not only while one is shown: a program shown later
    // must already have the canvas zoom.
    if (FLedFactory) {
        for (TProgramInfo* Program : *FLedFactory->Programs())
            Program->SetZoom(AZoom);
    }
    FitFrameToPanel();
}

void TFrameMonitor::Detach()
{
    if (FLedFactory) {
        // Hides every program of the screen, not only the shown one.
        FLedFactory->Programs()->SetVisible(false);
    }
    FLedFactory = nullptr;
    // -1 makes IsValidProgram false until a program is selected again.
    FShownProgram = -1;
}
