#include "model/regions/regioninfo.h"
#include "model/storage/projectdatabase.h"

#include "common/core/classregistry.h"
#include "common/colour/colorfilter.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "effects/transitions/animators/animatorimage.h"
#include "model/storage/columnvalues.h"
#include "model/storage/dm.h"
#include "model/regions/iregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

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

// Runs AAction when the scope ends, whatever happens.
template <typename TAction>
class TScopeExit
{
public:
    explicit TScopeExit(TAction AAction) : FAction(std::move(AAction)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    TAction FAction;
};

} // namespace

struct TRegionInfo::TRuntime
{
    explicit TRuntime(QSize AContentSize) { StoreContentSize(AContentSize); }
    void StoreContentSize(QSize ASize)
    {
        ContentSize.store((quint64(quint32(ASize.width())) << 32) | quint32(ASize.height()));
    }

    std::mutex PagesLock;
    TPageList Pages;
    std::mutex SnapshotLock;
    std::unique_ptr<TLedBitmap> SnapshotBitmap;
    std::atomic<qint32> CurrentPage{1};
    // The content size for the frame thread: width in the high, height in
    // the low 32 bits.
    std::atomic<quint64> ContentSize;
    std::unique_ptr<AnimatorImage> Animator;
    TEventHandlers EventHandlers;
    qint32 PageCount = 1;
    AnimateType LastPreviewTransition = AnimateType::Auto;
    bool Playing = false;
};

namespace {

// Guards the making of every region's runtime block.
std::mutex GRuntimeMaking;

// What a region without a runtime block reads as its pages.
const TRegionInfo::TPageList& NoPages()
{
    static const TRegionInfo::TPageList Empty;
    return Empty;
}

// The view's content size as the frame thread sees it: at least 1 × 1.
QSize AtLeastOneDot(QSize ASize)
{
    return QSize(std::max(ASize.width(), 1), std::max(ASize.height(), 1));
}

} // namespace

TRegionInfo::TRuntime& TRegionInfo::Runtime() const
{
    if (TRuntime* Existing = ExistingRuntime())
        return *Existing;
    std::lock_guard Lock(GRuntimeMaking);
    TRuntime* Made = FRuntime.load(std::memory_order_acquire);
    if (!Made) {
        // Until now the content size was read from the view itself.
        Made = new TRuntime(AtLeastOneDot(FRegionImage.ContentSize()));
        FRuntime.store(Made, std::memory_order_release);
    }
    return *Made;
}

// Construction ---------------------------------------------------------------

TRegionInfo::TRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                         qint32 AMaxWidth, qint32 AMaxHeight)
    : FBaseInfo(this), FDisplayInfo(this), FFlashBorder(&FRegionImage), FParent(AOwner), FTypeCode(quint8(AType))
{
    const qint32 MaxWidth = std::max(AMaxWidth, 1);
    const qint32 MaxHeight = std::max(AMaxHeight, 1);

    // The view's state with its constraints; the limit is the screen's area.
    FRegionImage.SetMinSize(IRegionView::DefaultMinSize, IRegionView::DefaultMinSize);
    FRegionImage.SetMaxSize(MaxWidth, MaxHeight);
    StoreLimitRect(0, 0, MaxWidth - 1, MaxHeight - 1);
    FRegionImage.SetLimitRect(FRectLeft, FRectTop, FRectRight, FRectBottom);
    FRegionImage.SetBorderSpeed(IRegionView::DefaultBorderSpeed);
    FRegionImage.SetBorderMode(IRegionView::DefaultBorderMode);

    // The view's events come to the region from now on.
    FRegionImage.SetEvents(this);
    AttachResizeHandler();

    // The settings announce through the region's target.
    FBaseInfo.ShareChangeTarget(&FChangeTarget);
    FDisplayInfo.ShareChangeTarget(&FChangeTarget);
    FFlashBorder.ShareChangeTarget(&FChangeTarget);

    // The base info, from the template when there is one.
    if (ABaseInfo) {
        FBaseInfo.SetName(ABaseInfo->Name());
        FBaseInfo.SetX(ABaseInfo->X());
        FBaseInfo.SetY(ABaseInfo->Y());
        FBaseInfo.SetWidth(ABaseInfo->Width());
        FBaseInfo.SetHeight(ABaseInfo->Height());
    }

    // The view at the region's place (zoom 1), visible.
    FRegionImage.SetBounds(FBaseInfo.X(), FBaseInfo.Y(), FBaseInfo.Width(), FBaseInfo.Height());
    FRegionImage.SetVisible(true);


    FBoundsSync = true;
    FReady = true;
    FZoom = 1;
}

namespace {

qint32 ScreenWidth(const TMonitorInfo* AScreen)
{
    return AScreen ? AScreen->Width() : IRegionView::DefaultMinSize;
}

qint32 ScreenHeight(const TMonitorInfo* AScreen)
{
    return AScreen ? AScreen->Height() : IRegionView::DefaultMinSize;
}

} // namespace

TRegionInfo::TRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                         TMonitorInfo* AScreen)
    : TRegionInfo(AType, AOwner, ABaseInfo, ScreenWidth(AScreen), ScreenHeight(AScreen))
{
    FScreen = AScreen;
}

TRegionInfo::~TRegionInfo()
{
    EndPreviewThread();
    // Nothing calls back into the region while it goes away.
    FRegionImage.SetEvents(nullptr);
    FFlashBorder.SetRegionImage(nullptr);
    // No frame thread runs any more.
    delete FRuntime.exchange(nullptr);
}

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

// Events ---------------------------------------------------------------------

void TRegionInfo::SetNotifier(TProjectNotifier* ANotifier)
{
    FChangeTarget = TChangeTarget(ANotifier, static_cast<const TRegionInfo*>(this));
    // The settings share the target; a background already made holds a copy.
    FBaseInfo.ShareChangeTarget(&FChangeTarget);
}

TRegionInfo::TEventHandlers& TRegionInfo::EventHandlers()
{
    return Runtime().EventHandlers;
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

void TRegionInfo::SetOnSelect(const TSelectEvent& AHandler)
{
    if (AHandler || ExistingRuntime())
        EventHandlers().OnSelect = AHandler;
}

void TRegionInfo::SetOnDblClick(const TDblClickEvent& AHandler)
{
    if (AHandler || ExistingRuntime())
        EventHandlers().OnDblClick = AHandler;
}

const TRegionInfo::TDblClickEvent& TRegionInfo::OnDblClick() const
{
    static const TDblClickEvent None;
    const TRuntime* State = ExistingRuntime();
    return State ? State->EventHandlers.OnDblClick : None;
}

const TRegionInfo::TUpdateEvent& TRegionInfo::OnBeginUpdate() const
{
    static const TUpdateEvent None;
    const TRuntime* State = ExistingRuntime();
    return State ? State->EventHandlers.OnBeginUpdate : None;
}

const TRegionInfo::TUpdateEvent& TRegionInfo::OnEndUpdate() const
{
    static const TUpdateEvent None;
    const TRuntime* State = ExistingRuntime();
    return State ? State->EventHandlers.OnEndUpdate : None;
}

void TRegionInfo::SetOnBeginUpdate(const TUpdateEvent& AHandler)
{
    if (AHandler || ExistingRuntime())
        EventHandlers().OnBeginUpdate = AHandler;
}

void TRegionInfo::SetOnEndUpdate(const TUpdateEvent& AHandler)
{
    if (AHandler || ExistingRuntime())
        EventHandlers().OnEndUpdate = AHandler;
}

void TRegionInfo::DoChange(TChangedProperties AProperties)
{
    FChangeTarget.Announce(AProperties);
}

void TRegionInfo::DoPagesChange()
{
    DoChange(TChangedProperty::Content);
}

void TRegionInfo::FireBaseInfoChange()
{
    if (FStoringBounds)
        return;
    DoChange(TChangedProperty::Geometry);
}

// Geometry -------------------------------------------------------------------

qint32 TRegionInfo::GetX() const
{
    return FBaseInfo.X();
}

qint32 TRegionInfo::GetY() const
{
    return FBaseInfo.Y();
}

qint32 TRegionInfo::GetWidth() const
{
    return FBaseInfo.Width();
}

qint32 TRegionInfo::GetHeight() const
{
    return FBaseInfo.Height();
}

TLedRect TRegionInfo::GetRect() const
{
    return TLedRect::Create(GetX(), GetY(), GetWidth(), GetHeight());
}

TLedRect TRegionInfo::GetInnerRect() const
{
    TLedRect Rect = GetRect();
    if (FFlashBorder.Enabled()) {
        const qint32 B = FFlashBorder.GetBorderWidth();
        Rect = TLedRect::Create(Rect.X + B, Rect.Y + B, Rect.Width - 2 * B, Rect.Height - 2 * B);
    }
    return Rect;
}

QRect TRegionInfo::GetLimitRect() const
{
    if (FStoringBounds) {
        // While the view's bounds are copied in, nothing is clamped.
        constexpr int Far = std::numeric_limits<int>::max() / 4;
        return QRect(QPoint(-Far, -Far), QPoint(Far, Far));
    }
    return QRect(QPoint(FRectLeft, FRectTop), QPoint(FRectRight, FRectBottom));
}

void TRegionInfo::SetLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom)
{
    StoreLimitRect(ALeft, ATop, ARight, ABottom);
    FRegionImage.SetLimitRect(FRectLeft, FRectTop, FRectRight, FRectBottom);
}

void TRegionInfo::StoreLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom)
{
    // An area is at least one dot wide and high.
    FRectLeft = ClampedNarrow<qint16>(ALeft);
    FRectTop = ClampedNarrow<qint16>(ATop);
    FRectRight = std::max(ClampedNarrow<qint16>(ARight), FRectLeft);
    FRectBottom = std::max(ClampedNarrow<qint16>(ABottom), FRectTop);
}

// The kind is kept in three bits.
static_assert(RegionTypeCount <= 8);

void TRegionInfo::SetZoom(qint32 AValue)
{
    const qint32 Value = std::clamp(AValue, 1, MaxZoom);
    if (Value == FZoom)
        return;
    FZoom = Value;
    FRegionImage.SetZoom(Value);
}

void TRegionInfo::UpdateImageBounds()
{
    DetachResizeHandler();
    const TScopeExit Reattach([this] { AttachResizeHandler(); });
    FRegionImage.SetBounds(FZoom * GetX(), FZoom * GetY(), FZoom * GetWidth(), FZoom * GetHeight());
    FRegionImage.UpdateImageSize();
    RefreshContentSize();
}

void TRegionInfo::MoveToLeft()
{
    FBaseInfo.SetX(0);
}

void TRegionInfo::MoveToTop()
{
    FBaseInfo.SetY(0);
}

void TRegionInfo::MoveToRight()
{
    FBaseInfo.SetX(FRectRight);
}

void TRegionInfo::MoveToBottom()
{
    FBaseInfo.SetY(FRectBottom);
}

void TRegionInfo::SetName(const QString& AName)
{
    if (FBaseInfo.Name() != AName)
        FBaseInfo.SetName(AName);
    DoChange(TChangedProperty::Name);
}

void TRegionInfo::SetControlLeft(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetLeft(APixels);
}

void TRegionInfo::SetControlTop(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetTop(APixels);
}

void TRegionInfo::SetControlWidth(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetWidth(APixels);
}

void TRegionInfo::SetControlHeight(int APixels)
{
    if (!FStoringBounds)
        FRegionImage.SetHeight(APixels);
}

void TRegionInfo::StoreBaseBounds(qint32 AX, qint32 AY, qint32 AWidth, qint32 AHeight)
{
    // The base info has no plain store: its setters are run with clamping,
    // events and the view switched off, which leaves exactly the values.
    FBaseInfo.ShareChangeTarget(nullptr);
    FStoringBounds = true;
    const TScopeExit Restore([&] {
        FStoringBounds = false;
        FBaseInfo.ShareChangeTarget(&FChangeTarget);
    });
    FBaseInfo.SetX(AX);
    FBaseInfo.SetY(AY);
    FBaseInfo.SetWidth(AWidth);
    FBaseInfo.SetHeight(AHeight);
}

// Selection and visibility ---------------------------------------------------

void TRegionInfo::SetSelected(bool AValue)
{
    FRegionImage.SetSelected(AValue);
    if (AValue)
        SetVisible(true);
}

bool TRegionInfo::IsSelected() const
{
    return FRegionImage.IsSelected();
}

void TRegionInfo::SetVisible(bool AValue)
{
    if (FRegionImage.IsVisible() == AValue)
        return;
    FRegionImage.SetVisible(AValue);
    if (AValue)
        UpdateFromEditor(nullptr);
}

bool TRegionInfo::IsVisible() const
{
    return FRegionImage.IsVisible();
}

// Callbacks of the view ------------------------------------------------------

void TRegionInfo::AttachResizeHandler()
{
    FResizeAttached = true;
}

void TRegionInfo::DetachResizeHandler()
{
    FResizeAttached = false;
}

void TRegionInfo::ViewResized()
{
    if (FResizeAttached)
        ImageResized();
}

void TRegionInfo::ViewDblClicked()
{
    if (const auto& Handler = OnDblClick())
        Handler(this);
}

void TRegionInfo::ImageResized()
{
    FResizing = true;
    DetachResizeHandler();
    const TScopeExit Reattach([this] {
        AttachResizeHandler();
        FResizing = false;
    });
    FRegionImage.UpdateImageSize();
    RefreshContentSize();
    if (FBoundsSync) {
        // Stored as they are: no clamping and no base-info event.
        StoreBaseBounds(FRegionImage.Left() / FZoom, FRegionImage.Top() / FZoom, FRegionImage.Width() / FZoom,
                        FRegionImage.Height() / FZoom);
    }
    if (FReady)
        UpdateFromEditor(nullptr);
    else
        Repaint();
    FireBaseInfoChange();
}

void TRegionInfo::ImageMoved()
{
    FBaseInfo.SetX(FRegionImage.Left() / FZoom);
    FBaseInfo.SetY(FRegionImage.Top() / FZoom);
    FireBaseInfoChange();
}

void TRegionInfo::ImageNodeEvent(bool AValue)
{
    // The control asks for its node: the same as selecting the region.
    ImageSelectEvent(AValue);
}

void TRegionInfo::ImageSelectEvent(bool AValue)
{
    const TRuntime* State = ExistingRuntime();
    if (State && State->EventHandlers.OnSelect)
        State->EventHandlers.OnSelect(this, AValue);
}

// Colours of the screen --------------------------------------------------------

quint8 TRegionInfo::GetColorMode() const
{
    return FScreen ? FScreen->ColorMode() : 0;
}

quint8 TRegionInfo::GetColorGrayed() const
{
    return FScreen ? FScreen->ColorGrayed() : 0;
}

bool TRegionInfo::UseTiledColorPatterns() const
{
    return !(GetColorMode() == TMonitorInfo::ThreePrimaries && GetColorGrayed() == 2);
}

bool TRegionInfo::GetScreenColors(quint8& AColorMode, quint8& AColorGrayed) const
{
    if (!FScreen)
        return false;
    AColorMode = FScreen->ColorMode();
    AColorGrayed = FScreen->ColorGrayed();
    return true;
}

// Drawing ----------------------------------------------------------------------

void TRegionInfo::DrawBackground(TLedBitmap& ABitmap) const
{
    FBaseInfo.DrawBackground(ABitmap.Image());
}

namespace {
// Open TDeferDrawing scopes.
int GDeferredDrawing = 0;
} // namespace

TRegionInfo::TDeferDrawing::TDeferDrawing()
{
    ++GDeferredDrawing;
}

TRegionInfo::TDeferDrawing::~TDeferDrawing()
{
    --GDeferredDrawing;
}

bool TRegionInfo::DrawingDeferred()
{
    return GDeferredDrawing > 0;
}

void TRegionInfo::Repaint()
{
    if (DrawingDeferred())
        return;
    DrawBackground(FRegionImage.ContentBitmap());
    FRegionImage.ContentChanged();
}

void TRegionInfo::RefreshContentSize()
{
    // Without a runtime block no frame thread runs, and ContentSize reads
    // the view itself.
    if (TRuntime* State = ExistingRuntime())
        State->StoreContentSize(AtLeastOneDot(FRegionImage.ContentSize()));
}

QSize TRegionInfo::ContentSize() const
{
    const TRuntime* State = ExistingRuntime();
    if (!State)
        return AtLeastOneDot(FRegionImage.ContentSize());
    const quint64 Size = State->ContentSize.load();
    return QSize(int(quint32(Size >> 32)), int(quint32(Size)));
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

    State->LastPreviewTransition = AnimateType(Transition);

    std::unique_ptr<TLedBitmap> First = NextPreviewFrame(nullptr, 0);
    // A null answer may only mark the end of one cycle (the next call starts
    // the next); a second null means there is nothing to show, and the
    // preview waits idle instead of restarting at once for ever.
    if (!First)
        First = NextPreviewFrame(nullptr, 0);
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

// Virtual operations -------------------------------------------------------------

void TRegionInfo::SetCurrentPage(qint32 APage)
{
    Q_UNUSED(APage);
}

void TRegionInfo::BuildFrames()
{
}

std::unique_ptr<TLedBitmap> TRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    Q_UNUSED(ASender);
    Q_UNUSED(APartIndex);
    return nullptr;
}

std::unique_ptr<TLedBitmap> TRegionInfo::MakeSnapshot()
{
    return nullptr;
}

void TRegionInfo::DrawContent(TLedBitmap& ABitmap)
{
    Q_UNUSED(ABitmap);
}

int TRegionInfo::GetItemCount() const
{
    return 1;
}

void TRegionInfo::UpdateFromEditor()
{
    UpdateFromEditor(nullptr);
}

void TRegionInfo::AfterSave()
{
}

void TRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        ADb.Execute(QStringLiteral("delete from RegionParams where ID=?"), {AParamsId});
    } catch (const ESqlError&) {
        // As every statement of the region's rows: a failed delete leaves the row.
    }
}

// Persistence ----------------------------------------------------------------------

void TRegionInfo::SaveRegionParams(TProjectDatabase& ADb, qint32 AId, qint32 ARegionParamId) const
{
    const int BaseInfoId = ADb.GetNextId(QStringLiteral("RegionBaseInfo"));
    const int DisplayInfoId = ADb.GetNextId(QStringLiteral("RegionDisplayInfo"));
    const int FlashBorderId = ADb.GetNextId(QStringLiteral("FlashBorderInfo"));
    ADb.Execute(QStringLiteral("insert into RegionParams (ID,Type,RegionParamId"
                                ",RectLeft,RectTop,RectRight,RectBottom"
                                ",BaseInfoId,DisplayInfoId,FlashBorderId,RegionIndex)"
                                " values(?,?,?,?,?,?,?,?,?,?,?)"),
                 {AId, int(Type()), ARegionParamId, FRectLeft, FRectTop, FRectRight, FRectBottom, BaseInfoId,
                  DisplayInfoId, FlashBorderId, FRegionIndex});
    FBaseInfo.SaveToDatabase(ADb, BaseInfoId);
    FDisplayInfo.SaveToDatabase(ADb, DisplayInfoId);
    FFlashBorder.SaveToDatabase(ADb, FlashBorderId);
}

qint32 TRegionInfo::LoadRegionParams(TProjectDatabase& ADb, qint32 AId)
{
    FParamsId = AId;
    qint32 RegionParamId = 0;
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    qint32 RegionIndex = -1;
    qint32 BaseInfoId = 0, DisplayInfoId = 0, FlashBorderId = 0;
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from RegionParams where ID=?"), {AId});
        if (!Query.Step())
            return 0;
        // The whole row is read before anything changes.
        RegionParamId = Query.Int(QStringLiteral("RegionParamId"));
        // Kept within the largest screen, so no sum or product of them overflows.
        Left = ColumnIntInRange(Query, QStringLiteral("RectLeft"), 0, ProjectLimits::MaxDots, 0);
        Top = ColumnIntInRange(Query, QStringLiteral("RectTop"), 0, ProjectLimits::MaxDots, 0);
        Right = ColumnIntInRange(Query, QStringLiteral("RectRight"), 0, ProjectLimits::MaxDots, 0);
        Bottom = ColumnIntInRange(Query, QStringLiteral("RectBottom"), 0, ProjectLimits::MaxDots, 0);
        RegionIndex = ColumnIntOr(Query, QStringLiteral("RegionIndex"), -1);
        BaseInfoId = Query.Int(QStringLiteral("BaseInfoId"));
        DisplayInfoId = Query.Int(QStringLiteral("DisplayInfoId"));
        FlashBorderId = Query.Int(QStringLiteral("FlashBorderId"));
    } catch (const ESqlError&) {
        return 0;
    }
    // The stored Type is not read into the region: the kind that loads the
    // row was chosen by it, and a region never changes its kind.
    // While the settings rows load, the view's size follows each setter
    // without laying the content out: the kind's own row is not read yet,
    // and a region read from a project lays its content out when it is
    // shown. The view's size is brought up to date once at the end.
    FBoundsSync = false;
    DetachResizeHandler();
    const TScopeExit Sync([this] {
        FRegionImage.UpdateImageSize();
        RefreshContentSize();
        AttachResizeHandler();
        FBoundsSync = true;
    });
    // The limit rectangle is stored as it is (the view keeps its own until the
    // program hands it the area); an inverted one is one dot wide or high.
    StoreLimitRect(Left, Top, Right, Bottom);
    SetRegionIndex(RegionIndex);
    FBaseInfo.LoadFromDatabase(ADb, BaseInfoId);
    FDisplayInfo.LoadFromDatabase(ADb, DisplayInfoId);
    FFlashBorder.LoadFromDatabase(ADb, FlashBorderId);
    return RegionParamId;
}

void TRegionInfo::CloneThroughDatabase(TProjectDatabase& ADb, TRegionInfo& ACopy) const
{
    try {
        const int NewId = ADb.GetNextId(QStringLiteral("RegionParams"));
        TSqlTransaction Transaction = ADb.Transaction();
        SaveToDatabase(ADb, NewId);
        Transaction.Commit();
        ACopy.LoadFromDatabase(ADb, NewId);
    } catch (const std::exception& Error) {
        // The transaction has rolled back.
        const QString Reason = dynamic_cast<const ELedException*>(&Error)
                                   ? static_cast<const ELedException&>(Error).Message()
                                   : QString::fromUtf8(Error.what());
        TLogHandler::Log(QStringLiteral("Region \"%1\" not copied: %2").arg(FBaseInfo.Name(), Reason));
        throw ELedException(
            GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")) +
            QStringLiteral("\r\n") + Reason);
    }
}
