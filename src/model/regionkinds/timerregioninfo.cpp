/*
 * Implements the shared part of the clock, dial and timing regions: default font and display
 * settings, setters that store a value and then fire a change event and repaint, the clock and
 * offset used to compute "now", and loading and deleting the kind's database row. Repaint draws
 * into the view's content bitmap on the user-interface thread. While a preview plays, each repaint
 * also builds a new immutable preview snapshot and swaps it into an atomic slot. The frame thread
 * reads only that slot, so it never touches the region's fields. A region does nothing visible
 * until FinishConstruction sets FConstructed.
 */
#include "model/regionkinds/timerregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/colour/colorfilter.h"
#include "common/text/languagehandler.h"
#include "common/text/ledfontinfo.h"
#include "model/storage/columnvalues.h"
#include "model/regions/iregionview.h"
#include "model/regions/regiondisplayinfo.h"
#include "common/core/clampednarrow.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor DefaultTimerColor = 255; // pure red
constexpr qint32 SecondsPerHour = 3600;
constexpr qint32 SecondsPerMinute = 60;
// The largest offset a row may hold (either way); a larger stored value is
// damaged and loads as no offset.
constexpr qint64 LargestTimeDelt = 0x7FFFFFFF;

// Only the three kinds' tables are ever named in a statement.
bool IsTimerTable(const QString& ATableName)
{
    // The table name is pasted into the statement text with arg rather than bound as a parameter,
    // so any other name is refused before a statement is built.
    return ATableName == QLatin1String("ClockRegionParams") || ATableName == QLatin1String("WatchRegionParams")
           || ATableName == QLatin1String("TimingRegionParams");
}

} // namespace

// The atomic shared pointer lets the user-interface thread exchange the snapshot while the frame
// thread loads it, without a lock; a frame already drawing keeps its copy alive.
struct TTimerRegionInfo::TPreviewSlot
{
    // Replaced whole, never changed: the frame thread loads it.
    std::atomic<std::shared_ptr<const TTimerPreviewSnapshot>> Snapshot;
};

TTimerRegionInfo::TTimerRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(AType, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // Runs before the kind's own constructor body, while FConstructed is false, so Repaint returns
    // early until FinishConstruction.
    InitTimerDefaults();
}

TTimerRegionInfo::TTimerRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   TMonitorInfo* AScreen)
    : TRegionInfo(AType, AOwner, ABaseInfo, AScreen)
{
    InitTimerDefaults();
}

TTimerRegionInfo::~TTimerRegionInfo()
{
    // The frame thread must stop before the slot is deleted, or it could load a pointer to freed
    // memory.
    EndPreviewThread();
    delete FPreviewSlot.load();
}

void TTimerRegionInfo::InitTimerDefaults()
{
    FFont.Name = GLanguageHandler()->GetDefaultFontName();
    FFont.Size = GLanguageHandler()->GetDefaultFontSize();
    FFont.Color = DefaultTimerColor;
    DisplayInfo()->SetModeIndex(1);
    DisplayInfo()->SetDelay(1000);
}

void TTimerRegionInfo::FinishConstruction()
{
    // Must come before Repaint, which returns early while FConstructed is false.
    FConstructed = true;
    Repaint();
}

void TTimerRegionInfo::Changed()
{
    DoChange();
    Repaint();
}

// Fields ------------------------------------------------------------------------

qint32 TTimerRegionInfo::TimeDelt() const
{
    // Example: sign true, 1 h 2 min 3 s gives 3600 + 120 + 3 = 3723; sign false gives -3723. The
    // sum is computed in 32 bits.
    const qint32 Value = FTimeDeltHours * SecondsPerHour + FTimeDeltMinutes * SecondsPerMinute + FTimeDeltSeconds;
    return FTimeDeltSign ? Value : -Value;
}

void TTimerRegionInfo::SetText(const QString& AValue)
{
    // Set returns false when the text is unchanged, and then nothing fires.
    if (!FText.Set(AValue))
        return;
    Changed();
}

void TTimerRegionInfo::SetEnabledText(bool AValue)
{
    if (FEnabledText == AValue)
        return;
    FEnabledText = AValue;
    Changed();
}

void TTimerRegionInfo::SetFont(const TFont& AValue)
{
    FFont = AValue;
    Changed();
}

void TTimerRegionInfo::SetTextRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom)
{
    // Values are narrowed before comparing, so 40000 and 50000 both become 32767 and the second
    // call counts as unchanged.
    const qint16 Left = ClampedNarrow<qint16>(ALeft);
    const qint16 Top = ClampedNarrow<qint16>(ATop);
    const qint16 Right = ClampedNarrow<qint16>(ARight);
    const qint16 Bottom = ClampedNarrow<qint16>(ABottom);
    if (FTextLeft == Left && FTextTop == Top && FTextRight == Right && FTextBottom == Bottom)
        return;
    FTextLeft = Left;
    FTextTop = Top;
    FTextRight = Right;
    FTextBottom = Bottom;
    Changed();
}

void TTimerRegionInfo::SetTimeDeltSign(bool AValue)
{
    if (FTimeDeltSign == AValue)
        return;
    FTimeDeltSign = AValue;
    Changed();
}

void TTimerRegionInfo::SetTimeDeltHours(qint32 AValue)
{
    if (FTimeDeltHours == AValue)
        return;
    FTimeDeltHours = AValue;
    Changed();
}

void TTimerRegionInfo::SetTimeDeltMinutes(qint32 AValue)
{
    // Narrowed first, so 70000 is stored as 32767.
    const qint16 Value = ClampedNarrow<qint16>(AValue);
    if (FTimeDeltMinutes == Value)
        return;
    FTimeDeltMinutes = Value;
    Changed();
}

// Time ----------------------------------------------------------------------------

void TTimerRegionInfo::SetClock(TClockFunction AClock)
{
    // An empty function resets the pointer, so Now falls back to the system clock.
    if (AClock)
        FClock = std::make_unique<TClockFunction>(std::move(AClock));
    else
        FClock.reset();
}

QDateTime TTimerRegionInfo::Now() const
{
    return FClock ? (*FClock)() : QDateTime::currentDateTime();
}

qint64 TTimerRegionInfo::OffsetSeconds() const
{
    const qint64 Sign = FTimeDeltSign ? 1 : -1;
    // Computed in 64 bits, so large hours do not overflow. Example: sign false, 2 h 30 min gives
    // -(7200 + 1800) = -9000. FTimeDeltSeconds is not included.
    return Sign * (qint64(FTimeDeltHours) * SecondsPerHour + qint64(FTimeDeltMinutes) * SecondsPerMinute);
}

QDateTime TTimerRegionInfo::GetAdjustedNow() const
{
    return Now().addSecs(OffsetSeconds());
}

// Virtual operations ----------------------------------------------------------------

void TTimerRegionInfo::Repaint()
{
    // While drawing is deferred nothing is drawn, and the preview snapshot is not renewed either.
    if (DrawingDeferred())
        return;
    if (!FConstructed)
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    // Cleared first: without a screen the background draws nothing, and the
    // last repaint's text must not stay behind.
    Content.Clear(GetColorFilter().DefaultColor().GetArgb());
    // The background first, then the kind's content over it, then the view is told the bitmap
    // changed.
    DrawBackground(Content);
    DrawContent(Content);
    RegionImage()->ContentChanged();
    // A running preview goes on with the new values.
    if (Playing())
        RenewPreviewSnapshot();
}

void TTimerRegionInfo::BuildFrames()
{
    // A fresh snapshot when the preview starts, so it reflects the current values even if no
    // repaint happened while stopped.
    RenewPreviewSnapshot();
}

TTimerPreviewSnapshot::TDrawContent TTimerRegionInfo::MakePreviewDrawer() const
{
    // The empty function makes RenewPreviewSnapshot store no snapshot, so NextPreviewFrame draws
    // from the fields through MakeSnapshot.
    return {};
}

void TTimerRegionInfo::RenewPreviewSnapshot()
{
    std::shared_ptr<const TTimerPreviewSnapshot> Snapshot;
    if (FConstructed) {
        if (TTimerPreviewSnapshot::TDrawContent Draw = MakePreviewDrawer()) {
            const TLedBitmap& Content = RegionImage()->ContentBitmap();
            // Sized like the content bitmap but at least one dot each way. Only the background is
            // drawn here; the drawer adds the content for each frame.
            TLedBitmap Background(std::max(Content.GetWidth(), 1), std::max(Content.GetHeight(), 1));
            Background.Clear(GetColorFilter().DefaultColor().GetArgb());
            DrawBackground(Background);
            // The clock function and offset are copied now, so a later SetClock or offset change
            // reaches the preview only through the next snapshot.
            Snapshot = std::make_shared<const TTimerPreviewSnapshot>(std::move(Background), FClock ? *FClock : TClockFunction(),
                                                                     OffsetSeconds(), std::move(Draw));
        }
    }
    // Replaced, never changed: a frame being drawn keeps the old one, which
    // goes here when it was the last.
    TPreviewSlot* Slot = FPreviewSlot.load();
    // The slot is allocated only when there is a snapshot to hold, so a region that never previews
    // keeps a null pointer.
    if (!Slot) {
        if (!Snapshot)
            return;
        Slot = new TPreviewSlot;
        FPreviewSlot.store(Slot);
    }
    // A null snapshot clears an existing slot, and frames fall back to MakeSnapshot. The old
    // snapshot returned by exchange is released at the end of this function unless a frame still
    // holds it.
    Snapshot = Slot->Snapshot.exchange(std::move(Snapshot));
}

std::shared_ptr<const TTimerPreviewSnapshot> TTimerRegionInfo::PreviewSnapshot() const
{
    const TPreviewSlot* Slot = FPreviewSlot.load();
    // With no slot yet, the result is null.
    return Slot ? Slot->Snapshot.load() : nullptr;
}

std::unique_ptr<TLedBitmap> TTimerRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    Q_UNUSED(ASender);
    Q_UNUSED(APartIndex);
    if (const std::shared_ptr<const TTimerPreviewSnapshot> Snapshot = PreviewSnapshot())
        return Snapshot->DrawFrame();
    // This path reads the region's fields directly.
    return MakeSnapshot();
}

std::unique_ptr<TLedBitmap> TTimerRegionInfo::MakeSnapshot()
{
    return DrawSnapshot([this](TLedBitmap& ABitmap) {
        DrawBackground(ABitmap);
        DrawContent(ABitmap);
    });
}

void TTimerRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    if (FConstructed)
        Repaint();
}

void TTimerRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    const QString Table = KindTableName();
    if (IsTimerTable(Table)) {
        try {
            // The kind row is found through RegionParams.RegionParamId, so it must be deleted
            // before the base call removes the RegionParams row.
            ADb.Execute(QStringLiteral("delete from %1 where ID=(select RegionParamId from RegionParams where ID=?)")
                             .arg(Table),
                         {AParamsId});
        } catch (const ESqlError&) {
            // As every delete of the region's rows: a failed delete leaves the row.
        }
    }
    // Runs even when the kind's delete failed or the table was refused.
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

// Persistence ------------------------------------------------------------------------

const TTableRows<TTimerRegionInfo>& TTimerRegionInfo::TimerRows()
{
    using R = TTableRows<TTimerRegionInfo>;
    using T = TTimerRegionInfo;
    // Built once on first use and shared by all regions; each kind's map includes it.
    static const R Map(
        QString(),
        R::Concat({// The font as its card record holds it; LoadTimerParams reads it.
                   LedFontColumns<T>([](const T& ARegion) { return TLedFontInfo::Create(ARegion.FFont); }),
                   {R::Column(
                        QStringLiteral("Text"), [](const T& ARegion) { return ARegion.FText.Get(); },
                        [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                            ARegion.FText.Set(AQuery.Text(AName));
                        },
                        true),
                    R::Field(QStringLiteral("EnabledText"), &T::FEnabledText, ColumnRead::IntFlagOr(false)),
                    R::Field(QStringLiteral("TextLeft"), &T::FTextLeft, ColumnRead::NarrowIntOr<qint16>(0)),
                    R::Field(QStringLiteral("TextTop"), &T::FTextTop, ColumnRead::NarrowIntOr<qint16>(0)),
                    R::Field(QStringLiteral("TextRight"), &T::FTextRight, ColumnRead::NarrowIntOr<qint16>(0)),
                    R::Field(QStringLiteral("TextBottom"), &T::FTextBottom, ColumnRead::NarrowIntOr<qint16>(0)),
                    // Seconds, negative when behind; one beyond 32 bits is no offset.
                    R::Column(QStringLiteral("TimeDelt"), &T::TimeDelt,
                              [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                                  // Example: -3723 gives sign false, 1 h, 2 min, 3 s. 0x80000000
                                  // exceeds the limit and loads as 0, sign true. After the check
                                  // the size fits in qint32.
                                  qint64 Delt = ColumnInt64Or(AQuery, AName, 0);
                                  if (std::llabs(Delt) > LargestTimeDelt)
                                      Delt = 0;
                                  ARegion.FTimeDeltSign = Delt >= 0;
                                  const qint32 Size = qint32(std::llabs(Delt));
                                  ARegion.FTimeDeltHours = Size / SecondsPerHour;
                                  ARegion.FTimeDeltMinutes = qint16((Size % SecondsPerHour) / SecondsPerMinute);
                                  ARegion.FTimeDeltSeconds = quint8(Size % SecondsPerMinute);
                              })}}));
    return Map;
}

std::optional<TSqlStatement> TTimerRegionInfo::LoadTimerParams(TProjectDatabase& ADb, qint32 AId, const QString& ATableName)
{
    // A result of 0 means no RegionParams row or no kind id in it.
    const qint32 KindId = LoadRegionParams(ADb, AId);
    if (KindId == 0 || !IsTimerTable(ATableName))
        return std::nullopt;
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from %1 where ID=?").arg(ATableName), {KindId});
        if (!Query.Step())
            return std::nullopt;

        TLedFontInfo FontInfo = TLedFontInfo::Create(FFont);
        FontInfo.Name = Query.Text(QStringLiteral("FontName"));
        // Out-of-range sizes give the current size; a stored 0 is replaced below.
        FontInfo.Size = ColumnIntInRange(Query, QStringLiteral("FontSize"), 0, ProjectLimits::MaxFontSize, FFont.Size);
        const qint64 Color = ColumnInt64Or(Query, QStringLiteral("FontColor"), FFont.Color);
        // A colour outside the unsigned 32-bit range keeps the current colour.
        FontInfo.Color = TSignLedColor::Plain(Color >= 0 && Color <= qint64(0xFFFFFFFFu) ? TColor(Color) : FFont.Color);
        // Only positive values turn a style on; null or negative turn it off.
        FontInfo.Bold = ColumnIntOr(Query, QStringLiteral("FontBold"), 0) > 0;
        FontInfo.Italic = ColumnIntOr(Query, QStringLiteral("FontItalic"), 0) > 0;
        FontInfo.Underline = ColumnIntOr(Query, QStringLiteral("FontUnderline"), 0) > 0;
        if (FontInfo.Size <= 0)
            FontInfo.Size = FFont.Size;
        if (FontInfo.Name.isEmpty())
            FontInfo.Name = FFont.Name;

        // The font is set directly without a change event. LoadInOrder then fills the other common
        // columns from the same row.
        FontInfo.AssignTo(FFont);
        TimerRows().LoadInOrder(Query, *this);
        // The statement stays on the row, so the kind can read its own columns without a second
        // query.
        return Query;
    } catch (const ESqlError&) {
        // A failed load leaves the fields as they were.
        return std::nullopt;
    }
}
