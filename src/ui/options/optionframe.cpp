#include "ui/options/optionframe.h"

#include <QTimer>

TOptionFrame::TOptionFrame(QWidget* AParent) : QFrame(AParent) {}

TOptionFrame::~TOptionFrame()
{
    SetNotifier(nullptr);
}

void TOptionFrame::SetNotifier(TProjectNotifier* ANotifier)
{
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    FNotifier = ANotifier;
    FSubscription = 0;
    if (ANotifier)
        FSubscription = ANotifier->Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
}

void TOptionFrame::ProjectChanged(const TChangeEvent& AEvent)
{
    const void* Bound = BoundObject();
    const void* Changed = std::visit([](auto* AObject) -> const void* { return AObject; }, AEvent.Object);
    if (!Bound || Changed != Bound || FRefreshQueued)
        return;
    // Later, so that a change made by one of this frame's own handlers has
    // ended before the controls are filled again.
    FRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        FRefreshQueued = false;
        if (BoundObject())
            Refresh();
    });
}

void TOptionFrame::SetColorMode(quint8 AValue)
{
    if (AValue == FColorMode)
        return;
    FColorMode = AValue;
    ColorModeChanged();
    // New palettes start at their first colour: the bound object's colours
    // are shown again.
    if (BoundObject())
        Refresh();
}

void TOptionFrame::SetColorGrayed(quint8 AValue)
{
    if (AValue == FColorGrayed)
        return;
    FColorGrayed = AValue;
    ColorModeChanged();
    if (BoundObject())
        Refresh();
}
