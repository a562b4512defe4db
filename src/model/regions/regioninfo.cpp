#include "model/regions/regioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "effects/transitions/animators/animatorimage.h"
#include "model/storage/columnvalues.h"
#include "model/regions/iregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regioninforuntime.h"

#include <algorithm>

namespace {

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

// Guards the making of every region's runtime block.
std::mutex GRuntimeMaking;

} // namespace

TRegionInfo::TRuntime& TRegionInfo::Runtime() const
{
    if (TRuntime* Existing = ExistingRuntime())
        return *Existing;
    std::lock_guard Lock(GRuntimeMaking);
    TRuntime* Made = FRuntime.load(std::memory_order_acquire);
    if (!Made) {
        // Until now the content size was read from the view itself.
        Made = new TRuntime(TRuntime::AtLeastOneDot(FRegionImage.ContentSize()));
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
    ParamsRows().Insert(ADb, *this, {AId, ARegionParamId, BaseInfoId, DisplayInfoId, FlashBorderId});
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
        // The rows are only the way to the copy: once it has read them they
        // are rolled back, so that the file stays as it was last saved.
        ADb.RollBackAfter([&](TProjectDatabase& ARows) {
            const int NewId = ARows.GetNextId(QStringLiteral("RegionParams"));
            SaveToDatabase(ARows, NewId);
            ACopy.LoadFromDatabase(ARows, NewId);
        });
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
