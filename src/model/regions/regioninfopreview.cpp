#include "model/regions/regioninfo.h"

#include "common/colour/colorfilter.h"
#include "common/core/classregistry.h"
#include "common/log/loghandler.h"
#include "model/regions/iregionview.h"
#include "model/regions/regioninforuntime.h"

#include <QRandomGenerator>

namespace {

// The transitions that play a continuous scroll in the preview: the scroll is
// shown as an ordinary move over the long strip of pages.
int PreviewTransition(int AType)
{
    switch (AType) {
    case int(AnimateType::Animator890): // continuous scroll to the left
        return int(AnimateType::Animator50);
    case int(AnimateType::Animator892): // continuous scroll to the right
        return int(AnimateType::Animator49);
    case int(AnimateType::Animator891): // continuous scroll upwards
        return int(AnimateType::Animator52);
    default:
        return AType;
    }
}

// The kinds whose content is a live picture (clock, dial, timing) or not
// animated at all (temperature): they hold each frame one second and always
// show it at once.
bool IsLiveRegionType(TRegionType AType)
{
    return IsTimerRegionType(AType) || AType == TRegionType::Temperature;
}

// What a region without a runtime block reads as its pages.
const TRegionInfo::TPageList& NoPages()
{
    static const TRegionInfo::TPageList Empty;
    return Empty;
}

} // namespace

// The player and its state -----------------------------------------------------

AnimatorImage* TRegionInfo::Animator() const
{
    EnsureAnimator();
    return Runtime().Animator.get();
}

void TRegionInfo::EnsureAnimator() const
{
    TRuntime& State = Runtime();
    if (!State.Animator)
        State.Animator = AnimatorImage::Create(FDisplayInfo.GetSpeed(), FDisplayInfo.GetDelay());
}

void TRegionInfo::EndPreviewThread()
{
    SetPlaying(false);
    // The player's destructor waits for a frame thread that is still inside
    // the page callback.
    if (TRuntime* State = ExistingRuntime())
        State->Animator.reset();
}

bool TRegionInfo::Playing() const
{
    const TRuntime* State = ExistingRuntime();
    return State && State->Playing;
}

qint32 TRegionInfo::CurrentPage() const
{
    const TRuntime* State = ExistingRuntime();
    return State ? State->CurrentPage.load() : 1;
}

void TRegionInfo::StoreCurrentPage(qint32 APage)
{
    // Page 1 is what a region without a runtime block reads.
    if (APage == 1 && !ExistingRuntime())
        return;
    Runtime().CurrentPage.store(APage);
}

qint32 TRegionInfo::PageCount() const
{
    const TRuntime* State = ExistingRuntime();
    return State ? State->PageCount : 1;
}

void TRegionInfo::SetPageCount(qint32 AValue)
{
    // One page is what a region without a runtime block reads.
    if (AValue == 1 && !ExistingRuntime())
        return;
    Runtime().PageCount = AValue;
}

AnimateType TRegionInfo::LastPreviewTransition() const
{
    const TRuntime* State = ExistingRuntime();
    return State ? State->LastPreviewTransition : AnimateType::Auto;
}

// Preview ----------------------------------------------------------------------

void TRegionInfo::SetPlaying(bool AValue)
{
    if (AValue == Playing())
        return;
    FRegionImage.SetPlaying(AValue);
    if (!AValue) {
        TRuntime& State = Runtime();
        State.Playing = false;
        if (State.Animator)
            State.Animator->Stop();
        return;
    }
    if (Type() == TRegionType::Temperature) {
        // Its content is not animated; only the border runs.
        Runtime().Playing = true;
        return;
    }
    if (Type() == TRegionType::Picture && GetItemCount() == 0) {
        FRegionImage.SetPlaying(false);
        return;
    }
    // The block the frame thread reads is made before the player exists.
    TRuntime& State = Runtime();
    RefreshContentSize();
    BuildFrames();
    State.Playing = true;
    if (Type() == TRegionType::Picture)
        State.CurrentPage.store(0);
    else if (Type() != TRegionType::FlashText)
        State.CurrentPage.store(1);
    EnsureAnimator();
    State.Animator->OnFrame = [this](int, const TLedBitmap& AFrame, int APartIndex) { PreviewFrame(AFrame, APartIndex); };
    State.Animator->OnFinished = [this](AnimatorImage*) { PreviewFinished(); };
    if (IsTimerRegionType(Type()))
        FDisplayInfo.SetModeIndex(1); // the immediate display; the change stays
    PlayPreview();
}

AnimateType TRegionInfo::GetPreviewAnimateType() const
{
    return FDisplayInfo.GetAnimateType();
}

bool TRegionInfo::IsFrameSequencePreview() const
{
    return Type() == TRegionType::FlashText;
}

void TRegionInfo::PlayPreview()
{
    TRuntime* State = ExistingRuntime();
    if (!State || !State->Playing || !State->Animator)
        return;
    AnimatorImage& Player = *State->Animator;
    // Hands the player the speed, stay and page holding of the content that
    // is current now and gives the transition to play it with.
    const auto TakeCurrentSettings = [this, &Player] {
        int Transition = PreviewTransition(int(GetPreviewAnimateType()));
        if (Transition == int(AnimateType::Auto))
            Transition = QRandomGenerator::global()->bounded(41) + 6; // an effect from 6 to 46

        const qint32 Speed = FDisplayInfo.GetSpeed();
        Player.Delay = Speed;
        Player.StayTime = IsLiveRegionType(Type()) ? 1 : FDisplayInfo.GetDelay();
        Player.HoldPages = true;
        if (IsFrameSequencePreview()) {
            Player.Delay = Speed * 50;
            Player.HoldPages = false;
            Transition = int(AnimateType::Animator01);
        }
        if (FDisplayInfo.GetModeIndex() == 1 && !IsLiveRegionType(Type()))
            Player.Delay = 1;
        return Transition;
    };

    int Transition = TakeCurrentSettings();
    std::unique_ptr<TLedBitmap> First = NextPreviewFrame(nullptr, 0);
    // A null answer may only mark the end of one cycle: a picture region
    // whose last play asked for no further page moves on to its next item
    // here. That item is played with its own settings, read again now. A
    // second null means there is nothing to show, and the preview waits idle
    // instead of restarting at once for ever.
    if (!First) {
        Transition = TakeCurrentSettings();
        First = NextPreviewFrame(nullptr, 0);
    }
    State->LastPreviewTransition = AnimateType(Transition);
    if (!First)
        return;
    try {
        Player.Play(AnimateType(Transition), First.get(),
                        [this](void*, int APartIndex) { return NextPreviewFrame(nullptr, APartIndex); }, false,
                        GetWidth(), GetHeight());
    } catch (const EClassNotFound& Error) {
        // No transition of that name: the preview shows nothing more, and the
        // log says why.
        TLogHandler::Log(QStringLiteral("Region \"%1\": the preview stops, transition %2 is missing: %3")
                             .arg(FBaseInfo.Name())
                             .arg(Transition)
                             .arg(Error.Message()));
    }
}

void TRegionInfo::PreviewFrame(const TLedBitmap& AFrame, int APartIndex)
{
    if (!Playing())
        return;
    FRegionImage.SendContentFrame(AFrame, APartIndex);
}

void TRegionInfo::PreviewFinished()
{
    if (Playing())
        PlayPreview();
}

// Pages --------------------------------------------------------------------------

int TRegionInfo::PagesCount() const
{
    TRuntime* Store = ExistingRuntime();
    if (!Store)
        return 0;
    std::lock_guard Lock(Store->PagesLock);
    return Store->Pages.Count();
}

std::unique_ptr<TLedBitmap> TRegionInfo::CopyOfPage(int AIndex) const
{
    TRuntime* Store = ExistingRuntime();
    if (!Store)
        return nullptr;
    std::lock_guard Lock(Store->PagesLock);
    if (AIndex < 0 || AIndex >= Store->Pages.Count())
        return nullptr;
    return std::make_unique<TLedBitmap>(*Store->Pages.Items(AIndex));
}

void TRegionInfo::SetPages(std::vector<std::unique_ptr<TLedBitmap>> APages)
{
    if (APages.empty() && !ExistingRuntime())
        return;
    TRuntime* Store = &Runtime();
    std::vector<std::unique_ptr<TLedBitmap>> Old;
    {
        std::lock_guard Lock(Store->PagesLock);
        while (!Store->Pages.IsEmpty())
            Old.emplace_back(Store->Pages.ExtractAt(Store->Pages.Count() - 1));
        for (auto& Page : APages)
            Store->Pages.Add(Page.release());
    }
    // Old pages go here, after the lock: a frame thread holding a copy keeps
    // its own (shared) pixels.
}

void TRegionInfo::AddPage(std::unique_ptr<TLedBitmap> APage)
{
    TRuntime* Store = &Runtime();
    std::lock_guard Lock(Store->PagesLock);
    Store->Pages.Add(APage.release());
}

void TRegionInfo::ClearPages()
{
    SetPages({});
}

void TRegionInfo::AccessPages(const std::function<void(TPageList& APages)>& AAction)
{
    TRuntime* Store = &Runtime();
    std::lock_guard Lock(Store->PagesLock);
    AAction(Store->Pages);
}

void TRegionInfo::AccessPages(const std::function<void(const TPageList& APages)>& AAction) const
{
    TRuntime* Store = ExistingRuntime();
    if (!Store) {
        AAction(NoPages());
        return;
    }
    std::lock_guard Lock(Store->PagesLock);
    AAction(Store->Pages);
}

std::unique_ptr<TLedBitmap> TRegionInfo::TakeCyclingPage()
{
    TRuntime* Store = &Runtime();
    std::lock_guard Lock(Store->PagesLock);
    const int Count = Store->Pages.Count();
    qint32 Page = Store->CurrentPage.load();
    if (Page > Count || Page < 1)
        Page = 1;
    if (Count == 0) {
        Store->CurrentPage.store(Page);
        return nullptr;
    }
    auto Copy = std::make_unique<TLedBitmap>(*Store->Pages.Items(Page - 1));
    Store->CurrentPage.store(Page + 1);
    return Copy;
}

std::unique_ptr<TLedBitmap> TRegionInfo::DrawSnapshot(const std::function<void(TLedBitmap& ABitmap)>& ADraw)
{
    const QSize Size = ContentSize();
    TRuntime* Store = &Runtime();
    std::lock_guard Lock(Store->SnapshotLock);
    std::unique_ptr<TLedBitmap>& Bitmap = Store->SnapshotBitmap;
    if (!Bitmap || Bitmap->GetSize() != Size)
        Bitmap = std::make_unique<TLedBitmap>(Size.width(), Size.height());
    Bitmap->Clear(GetColorFilter().DefaultColor().GetArgb());
    if (ADraw)
        ADraw(*Bitmap);
    // A deep copy: the caller's bitmap shares nothing with the scratch bitmap.
    return std::make_unique<TLedBitmap>(Bitmap->Image().copy());
}
