/*
 * Implements the program model. Construction wires the region list's added hook and builds the
 * background view, the flash border and the default schedule. Setters go through Assign, which
 * stores and announces only real changes; the background setters also restart a running background
 * preview from a fresh snapshot. Persistence is table-driven: static TTableRows maps describe the
 * ProgramInfo, ProgramParams, DynamicBackgroundImages and RegionInfo columns. SaveToDatabase,
 * LoadFromDatabase and DeleteFromDatabase walk the program, its border, its pictures and its
 * regions in a fixed order. Clone saves and reloads inside a rolled-back transaction, then
 * separates the copy's files.
 */
#include "model/program/programinfo.h"

#include "model/program/dynamicbackgroundpreview.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/core/common.h"
#include "common/log/loghandler.h"
#include "common/graphics/imagesizelimit.h"
#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"
#include "model/storage/columnvalues.h"
#include "model/project/projectfiles.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/regions/iregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/deferredregionview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <vector>

namespace {

// The element colour a new program starts with, wrapped by TSignLedColor::Plain in the
// constructor.
constexpr TColor DefaultElementColor = 255; // red
// Style 7 with mode 1 is stored as 65543; reading splits it back with & 0xFF and / 65536.
constexpr quint32 StyleModeFactor = 65536;  // DynamicBackgroundStyle column: style + 65536 × mode

// The moment to the whole second, as the row keeps it.
QDateTime WholeSeconds(const QDateTime& AValue)
{
    // Drops the milliseconds so that a value compares equal to what is read back from the row;
    // 12:00:05.430 becomes 12:00:05. An invalid moment passes through unchanged.
    return AValue.isValid() ? AValue.addMSecs(-AValue.time().msec()) : AValue;
}

// The fill bitmap in BMP file form; empty for none.
QByteArray BitmapToBmp(const QImage& AImage)
{
    // A null image gives no bytes, which the bitmap column writes as NULL.
    if (AImage.isNull())
        return {};
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // Encodes into the in-memory buffer; a failure throws instead of storing a partial blob.
    if (!AImage.save(&Buffer, "BMP"))
        throw ELedException(QStringLiteral("The dynamic background's element colour bitmap cannot be written"));
    return Bytes;
}

// The column's value as an unsigned 32-bit number; ADefault when it is
// missing, NULL, unreadable or out of range.
quint32 ColumnUInt32Or(const TSqlStatement& AQuery, const QString& AColumn, quint32 ADefault)
{
    // Read as 64 bits first so that negative values and values wider than 32 bits can be caught;
    // -1 or 4294967296 both give ADefault.
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, ADefault);
    return Value < 0 || Value > qint64(0xFFFFFFFFu) ? ADefault : quint32(Value);
}

// The column's value as a byte; ADefault as above.
quint8 ColumnByteOr(const TSqlStatement& AQuery, const QString& AColumn, quint8 ADefault)
{
    const qint64 Value = ColumnInt64Or(AQuery, AColumn, ADefault);
    // Values outside 0..255 fall back; 300 gives ADefault.
    return Value < 0 || Value > 255 ? ADefault : quint8(Value);
}

// The column as a date-time; ADefault when missing, NULL or unreadable.
QDateTime ColumnDateTimeOr(const TSqlStatement& AQuery, const QString& AColumn, const QDateTime& ADefault)
{
    if (!AQuery.HasColumn(AColumn) || AQuery.IsNull(AColumn))
        return ADefault;
    const QDateTime Value = AQuery.DateTime(AColumn);
    // The zero date-time counts as unset, the same as an invalid value.
    return Value.isValid() && Value != ZeroDateTime() ? Value : ADefault;
}

QString ColumnTextOr(const TSqlStatement& AQuery, const QString& AColumn, const QString& ADefault)
{
    if (!AQuery.HasColumn(AColumn) || AQuery.IsNull(AColumn))
        return ADefault;
    // Present, non-NULL text is returned as it is, even when empty.
    return AQuery.Text(AColumn);
}

} // namespace

// Construction ---------------------------------------------------------------

TProgramInfo::TProgramInfo(QObject* AOwner, qint32 AWidth, qint32 AHeight, bool AVisible)
    : FParent(AOwner)
{
    // The region list; the program's own hook gives each new region its
    // limit, handler and zoom.
    FRegions = std::make_unique<TRegionList>();
    // The hook runs for every region added to the list, including those LoadFromDatabase adds, so
    // each one gets its limit, notifier and zoom.
    FRegions->SetOnItemAdded([this](TRegionInfo* ARegion) { RegionAdded(ARegion); });

    FUseDate = true;
    FPlayWeekDays = AllWeekDays;

    // The background view: the screen's size, only its bitmaps follow a resize.
    const int Width = std::max(AWidth, IRegionView::DefaultMinSize);
    // Each side is raised to the view minimum, so a 0 × 0 screen still gets a DefaultMinSize
    // square.
    const int Height = std::max(AHeight, IRegionView::DefaultMinSize);
    FBackgroundView = std::make_unique<TDeferredRegionView>();
    // FBackgroundEvents is declared before FBackgroundView, so it already exists when the view
    // receives it.
    FBackgroundView->SetEvents(&FBackgroundEvents);
    FBackgroundView->SetMinSize(IRegionView::DefaultMinSize, IRegionView::DefaultMinSize);
    // The screen size becomes the view's maximum; SetSize changes it later, in pixels.
    FBackgroundView->SetMaxSize(Width, Height);
    // Only shows the background: no frame, not moved or selected by the
    // mouse, behind the regions' controls.
    FBackgroundView->SetShowFrame(false);
    FBackgroundView->SetEditable(false);
    FBackgroundView->SetBounds(0, 0, Width, Height);
    // Sizes the view's bitmaps to the bounds just set, before anything is drawn.
    FBackgroundView->UpdateImageSize();
    // Sent to the back so that the regions' views stay on top of the background.
    FBackgroundView->SendToBack();
    FBackgroundView->SetVisible(AVisible);

    // The border draws on the background view, so the view must be made first.
    FFlashBorder = std::make_unique<TRegionFlashBorder>(FBackgroundView.get());

    FDynamicBackgroundElementColor = TSignLedColor::Plain(DefaultElementColor);
    FPlayMode = PlayInOrder;
    FHeartInterval = DefaultInterval;
    FExtrocontrolInterval = DefaultInterval;
    FStartDateTime = WholeSeconds(QDateTime::currentDateTime());
    // The end is exactly one day after the whole-second start.
    FEndDateTime = FStartDateTime.addSecs(24 * 60 * 60);
    FZoom = 1;

    // Fills the new view with the background colour before it is first shown.
    ClearBackground();
}

TProgramInfo::~TProgramInfo()
{
    // The regions go first (their previews stop), then the border and view.
    FRegions.reset();
    // The flash border draws on the view and the preview sends frames to it, so both go before the
    // view.
    FFlashBorder.reset();
    FBackgroundPreview.reset();
    FBackgroundView.reset();
}

// Setters ----------------------------------------------------------------------

void TProgramInfo::DoChange(TChangedProperties AProperties)
{
    FChangeTarget.Announce(AProperties);
}

template <typename T>
void TProgramInfo::Assign(T& AField, const T& AValue, TChangedProperty AProperty)
{
    // The equality check keeps a repeated set of the same value silent: no announcement and no
    // preview restart.
    if (AField == AValue)
        return;
    AField = AValue;
    DoChange(AProperty);
}

template <typename T>
void TProgramInfo::AssignBackground(T& AField, const T& AValue)
{
    // Checked here as well, so that an unchanged value does not restart the preview.
    if (AField == AValue)
        return;
    Assign(AField, AValue);
    RestartBackgroundPreview();
}

void TProgramInfo::RestartBackgroundPreview()
{
    // Acts only while the program previews and a preview object exists; otherwise nothing plays
    // now.
    if (!FPreview || !FBackgroundPreview)
        return;
    // Start stops the running preview itself, so starting again with a fresh snapshot replaces it.
    // A failed Start only logs.
    if (FEnabledDynamicBackground)
        FBackgroundPreview->Start(MakeBackgroundSnapshot(), FName);
    else
        FBackgroundPreview->Stop();
}

void TProgramInfo::SetName(const QString& AValue) { Assign(FName, AValue, TChangedProperty::Name); }
void TProgramInfo::SetUseDate(bool AValue) { Assign(FUseDate, AValue); }
void TProgramInfo::SetPlayMode(quint8 AValue) { Assign(FPlayMode, AValue); }
void TProgramInfo::SetHeartInterval(quint32 AValue) { Assign(FHeartInterval, AValue); }
void TProgramInfo::SetExtrocontrolInterval(quint32 AValue) { Assign(FExtrocontrolInterval, AValue); }
// Milliseconds are dropped before the compare, so a value that differs only in them counts as no
// change.
void TProgramInfo::SetStartDateTime(const QDateTime& AValue) { Assign(FStartDateTime, WholeSeconds(AValue)); }
void TProgramInfo::SetEndDateTime(const QDateTime& AValue) { Assign(FEndDateTime, WholeSeconds(AValue)); }
// Keeps bits 0..6 only; 0xFF becomes 0x7F.
void TProgramInfo::SetPlayWeekDays(quint8 AValue) { Assign(FPlayWeekDays, quint8(AValue & AllWeekDays)); }
void TProgramInfo::SetEnabledDynamicBackground(bool AValue) { AssignBackground(FEnabledDynamicBackground, AValue); }
void TProgramInfo::SetDynamicBackgroundStyle(quint32 AValue) { AssignBackground(FDynamicBackgroundStyle, AValue); }
void TProgramInfo::SetDynamicBackgroundSpeed(qint32 AValue) { AssignBackground(FDynamicBackgroundSpeed, AValue); }
void TProgramInfo::SetDynamicBackgroundMode(quint8 AValue) { AssignBackground(FDynamicBackgroundMode, AValue); }
void TProgramInfo::SetDynamicBackgroundAction(qint32 AValue) { AssignBackground(FDynamicBackgroundAction, AValue); }

void TProgramInfo::SetDynamicBackgroundElementColor(const TSignLedColor& AValue)
{
    // Compared with TSignLedColor::Equals, so only differences it sees lead to the copy and the
    // announcement.
    if (TSignLedColor::Equals(AValue, FDynamicBackgroundElementColor))
        return;
    // The record's random flag, colour and fill bitmap (a copy of its own).
    FDynamicBackgroundElementColor.FreeBitmap();
    FDynamicBackgroundElementColor.IsRandom = AValue.IsRandom;
    FDynamicBackgroundElementColor.Color = AValue.Color;
    if (AValue.HasBitmap())
        FDynamicBackgroundElementColor.Bitmap = AValue.Bitmap.copy();
    DoChange();
    RestartBackgroundPreview();
}

void TProgramInfo::SetDynamicBackgroundElements(const QList<qint32>& AValue)
{
    // Compares by count and membership: same size, and every new element present in the old list.
    // For example, [1,2] against [2,1] counts as no change.
    bool Differs = AValue.size() != FDynamicBackgroundElements.size();
    for (int I = 0; !Differs && I < AValue.size(); ++I)
        Differs = !FDynamicBackgroundElements.contains(AValue[I]);
    if (!Differs)
        return;
    FDynamicBackgroundElements = AValue;
    DoChange();
    RestartBackgroundPreview();
}

void TProgramInfo::SetDynamicBackgroundImages(const QStringList& AValue)
{
    // QStringList equality depends on order, unlike the element list's comparison.
    if (AValue == FDynamicBackgroundImages)
        return;
    FDynamicBackgroundImages = AValue;
    DoChange();
    RestartBackgroundPreview();
}

void TProgramInfo::SetPlayWeekDaysMask(int AMask)
{
    // Copies bits 0..6 one at a time; mask 0x85 gives 0x05, with bit 7 dropped. Stores directly,
    // with no announcement or preview restart.
    quint8 Days = 0;
    for (int Bit = 0; Bit < 7; ++Bit) {
        if (AMask & (1 << Bit))
            Days |= quint8(1 << Bit);
    }
    FPlayWeekDays = Days;
}

quint8 TProgramInfo::GetColorMode() const
{
    // Without a screen, both colour settings read 0.
    return FScreen ? FScreen->ColorMode() : 0;
}

quint8 TProgramInfo::GetColorGrayed() const
{
    return FScreen ? FScreen->ColorGrayed() : 0;
}

qint32 TProgramInfo::GetDynamicBackgroundEffectType() const
{
    // Maps the stored mode to the effects' enumeration. Classic style 3 gives 3, elements action 2
    // gives 45, and the slideshow or any unknown mode gives 42.
    switch (FDynamicBackgroundMode) {
    case DynamicBackgroundModeClassic:
        return qint32(FDynamicBackgroundStyle);
    case DynamicBackgroundModeElements:
        return FDynamicBackgroundAction + EffectTypeFirstAction;
    default:
        return EffectTypeActionImage;
    }
}

TBackgroundSnapshot TProgramInfo::MakeBackgroundSnapshot() const
{
    // Built anew for each preview start, from the current settings and the screen's colour
    // settings.
    TBackgroundSnapshot Snapshot;
    Snapshot.ColorFilter = GetColorFilter().Settings();
    Snapshot.EffectType = quint8(GetDynamicBackgroundEffectType());
    Snapshot.DynamicBackgroundSpeed = FDynamicBackgroundSpeed;
    Snapshot.DynamicBackgroundElements = FDynamicBackgroundElements;
    Snapshot.DynamicBackgroundElementColor = FDynamicBackgroundElementColor;
    Snapshot.DynamicBackgroundImages = FDynamicBackgroundImages;
    Snapshot.ColorMode = GetColorMode();
    Snapshot.ColorGrayed = GetColorGrayed();
    return Snapshot;
}

// Events ---------------------------------------------------------------------------

void TProgramInfo::SetNotifier(TProjectNotifier* ANotifier)
{
    // The target names this program, so announcements from the program, its border and its regions
    // all identify it.
    FChangeTarget = TChangeTarget(ANotifier, static_cast<const TProgramInfo*>(this));
    FFlashBorder->SetChangeTarget(FChangeTarget);
    FRegions->SetChangeTarget(FChangeTarget);
}

// Persistence ------------------------------------------------------------------------

QString TProgramInfo::JoinElements(const QList<qint32>& AElements)
{
    QStringList Parts;
    for (const qint32 Element : AElements)
        Parts.append(QString::number(Element));
    // [3, 7, 12] is written as "3,7,12"; an empty list is written as an empty string.
    return Parts.join(QLatin1Char(','));
}

QList<qint32> TProgramInfo::SplitElements(const QString& AText)
{
    QList<qint32> Elements;
    // Blank or whitespace-only text gives an empty list instead of one failed piece.
    if (AText.trimmed().isEmpty())
        return Elements;
    for (const QString& Piece : AText.split(QLatin1Char(','))) {
        bool Ok = false;
        // Each piece is trimmed before parsing, so " 3, x,12" yields [3, 12].
        const qint32 Value = Piece.trimmed().toInt(&Ok);
        // A piece that is no number is left out rather than ending the load.
        if (Ok)
            Elements.append(Value);
    }
    return Elements;
}

const TTableRows<TProgramInfo>& TProgramInfo::InfoRows()
{
    using R = TTableRows<TProgramInfo>;
    // Built once, on first use, and shared by all programs. The four Given columns match, in
    // order, the four values SaveToDatabase passes to Insert; Mode is always written as 0.
    static const R Map(QStringLiteral("ProgramInfo"),
                       {R::Given(QStringLiteral("ID")), R::Given(QStringLiteral("ScreenId")),
                        R::Field(QStringLiteral("Name"), &TProgramInfo::FName, ColumnRead::TextOrKept()),
                        R::Fixed(QStringLiteral("Mode"), 0), R::Given(QStringLiteral("FlashBorderId")),
                        R::Given(QStringLiteral("ProgramParamId"))});
    return Map;
}

const TTableRows<TProgramInfo>& TProgramInfo::ParamsRows()
{
    using R = TTableRows<TProgramInfo>;
    using T = TProgramInfo;
    // A column that is missing or unreadable keeps the current value.
    static const R Map(
        QStringLiteral("ProgramParams"),
        {R::Given(QStringLiteral("ID")),
         R::Field(QStringLiteral("PlayMode"), &T::FPlayMode,
                  [](const TSqlStatement& AQuery, const QString& AName, quint8 ACurrent) {
                      // Read as a byte, so a stored value outside 0..255 keeps the current play
                      // mode.
                      return ColumnByteOr(AQuery, AName, ACurrent);
                  }),
         R::Field(QStringLiteral("HeartInterval"), &T::FHeartInterval,
                  [](const TSqlStatement& AQuery, const QString& AName, quint32 ACurrent) {
                      return ColumnUInt32Or(AQuery, AName, ACurrent);
                  }),
         R::Field(QStringLiteral("StartDateTime"), &T::FStartDateTime, ColumnDateTimeOr),
         R::Field(QStringLiteral("EndDateTime"), &T::FEndDateTime, ColumnDateTimeOr),
         R::Column(QStringLiteral("PlayWeekDays"), &T::GetPlayWeekDaysMask,
                   [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                       // Goes through SetPlayWeekDaysMask, so bits above 6 are dropped and the
                       // load announces no change.
                       AProgram.SetPlayWeekDaysMask(int(ColumnInt64Or(AQuery, AName, AProgram.FPlayWeekDays)));
                   }),
         R::Field(QStringLiteral("EnabledDynamicBackground"), &T::FEnabledDynamicBackground, ColumnRead::FlagOrKept()),
         // Style and mode in one number.
         R::Column(
             QStringLiteral("DynamicBackgroundStyle"),
             [](const T& AProgram) {
                 // Written as style + 65536 × mode in 64 bits, so the product cannot overflow.
                 return qint64(AProgram.FDynamicBackgroundStyle) +
                        qint64(StyleModeFactor) * AProgram.FDynamicBackgroundMode;
             },
             [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                 // The fallback is the current pair encoded the same way, so a missing or
                 // unreadable column decodes back to the current style and mode.
                 const quint32 StyleAndMode = ColumnUInt32Or(AQuery, AName,
                                                             AProgram.FDynamicBackgroundStyle +
                                                                 StyleModeFactor * AProgram.FDynamicBackgroundMode);
                 // Only the low byte is kept as the style: 65543 gives style 7 and, divided by
                 // 65536, mode 1.
                 AProgram.FDynamicBackgroundStyle = StyleAndMode & 0xFF;
                 AProgram.FDynamicBackgroundMode = quint8(StyleAndMode / StyleModeFactor);
             }),
         R::Field(QStringLiteral("DynamicBackgroundSpeed"), &T::FDynamicBackgroundSpeed, ColumnRead::IntOrKept()),
         // The program's own picture background is always written empty.
         R::Fixed(QStringLiteral("BackgroundMode"), 0), R::Fixed(QStringLiteral("BackgroundImageFileName"), QString()),
         R::Fixed(QStringLiteral("BackgroundImageStyle"), 0), R::Fixed(QStringLiteral("BackgroundColor"), 0),
         R::Column(
             QStringLiteral("DynamicBackgroundElements"),
             [](const T& AProgram) { return JoinElements(AProgram.FDynamicBackgroundElements); },
             [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                 // Replaces the list outright; a missing or NULL column gives an empty list rather
                 // than keeping the current one.
                 AProgram.FDynamicBackgroundElements = SplitElements(ColumnTextOr(AQuery, AName, QString()));
             }),
         R::Field(QStringLiteral("DynamicBackgroundAction"), &T::FDynamicBackgroundAction, ColumnRead::IntOr(0)),
         R::Column(
             QStringLiteral("DynamicBackgroundElementColorRandom"),
             [](const T& AProgram) { return AProgram.FDynamicBackgroundElementColor.IsRandom != 0; },
             [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                 // Any positive value counts as random; 0, a negative value, NULL or a missing
                 // column clear the flag.
                 AProgram.FDynamicBackgroundElementColor.IsRandom = ColumnInt64Or(AQuery, AName, 0) > 0 ? 1 : 0;
             }),
         R::Column(
             QStringLiteral("DynamicBackgroundElementColorColor"),
             [](const T& AProgram) { return AProgram.FDynamicBackgroundElementColor.Color; },
             [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                 TColor& Color = AProgram.FDynamicBackgroundElementColor.Color;
                 // The current colour is passed in as the fallback.
                 Color = ColumnColorOr(AQuery, AName, Color);
             }),
         // No fill bitmap leaves the column NULL; one that is no picture is
         // not used.
         R::Column(
             QStringLiteral("DynamicBackgroundElementColorBitmap"),
             [](const T& AProgram) {
                 const QByteArray Bitmap = BitmapToBmp(AProgram.FDynamicBackgroundElementColor.Bitmap);
                 // An empty result is written as a NULL QVariant, not as an empty blob.
                 return Bitmap.isEmpty() ? QVariant() : QVariant(Bitmap);
             },
             [](T& AProgram, const TSqlStatement& AQuery, const QString& AName) {
                 TSignLedColor& Color = AProgram.FDynamicBackgroundElementColor;
                 // The old bitmap is dropped before reading, so a NULL, empty or missing column
                 // leaves the program without one.
                 Color.FreeBitmap();
                 const QByteArray Bitmap = AQuery.HasColumn(AName) ? AQuery.Blob(AName) : QByteArray();
                 if (Bitmap.isEmpty())
                     return;
                 // Decodes the bytes as BMP through TImageSizeLimit::FromData. A null result is
                 // not stored and is logged with the program ID.
                 const QImage Image = TImageSizeLimit::FromData(Bitmap, "BMP");
                 if (!Image.isNull())
                     Color.Bitmap = Image;
                 else
                     TLogHandler::Log(
                         QStringLiteral("Program %1: the element colour bitmap is no picture; none is used")
                             .arg(AProgram.FID));
             }),
         R::Field(QStringLiteral("UseDate"), &T::FUseDate, ColumnRead::FlagOrKept())});
    return Map;
}

const TTableRows<TProgramInfo>& TProgramInfo::ImageRows()
{
    using R = TTableRows<TProgramInfo>;
    static const R Map(QStringLiteral("DynamicBackgroundImages"),
                       {R::Given(QStringLiteral("ProgramParamsId")), R::Given(QStringLiteral("ImageFileName"))});
    return Map;
}

const TTableRows<TRegionInfo>& TProgramInfo::RegionRows()
{
    using R = TTableRows<TRegionInfo>;
    // Only Type comes from the region; the three IDs are passed to Insert in this order.
    static const R Map(QStringLiteral("RegionInfo"),
                       {R::Given(QStringLiteral("ID")), R::Given(QStringLiteral("ProgramId")),
                        R::Written(QStringLiteral("Type"), &TRegionInfo::Type),
                        R::Given(QStringLiteral("RegionParamId"))});
    return Map;
}

void TProgramInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 AScreenId, qint32 AId) const
{
    // Both IDs are taken before the ProgramInfo insert because that row refers to them.
    const int FlashBorderId = ADb.GetNextId(QStringLiteral("FlashBorderInfo"));
    const int ProgramParamId = ADb.GetNextId(QStringLiteral("ProgramParams"));
    InfoRows().Insert(ADb, *this, {AId, AScreenId, FlashBorderId, ProgramParamId});
    // The border and parameter rows are written under the IDs the ProgramInfo row already holds.
    FFlashBorder->SaveToDatabase(ADb, FlashBorderId);
    ParamsRows().Insert(ADb, *this, {ProgramParamId});

    // The slideshow pictures, whatever the mode; each relative to the
    // project folder in the row when it lies in it (absolute in memory).
    ADb.Execute(QStringLiteral("delete from DynamicBackgroundImages where ProgramParamsId=?"), {AId});
    for (const QString& FileName : FDynamicBackgroundImages)
        ImageRows().Insert(ADb, *this, {AId, GSystemConfigHandler()->MakeRelativePath(FileName)});

    for (const TRegionInfo* Region : *FRegions) {
        // One progress step per region, matching the step LoadFromDatabase takes per region row.
        ADb.Progress().Step();
        const int RegionInfoId = ADb.GetNextId(QStringLiteral("RegionInfo"));
        const int RegionParamsId = ADb.GetNextId(QStringLiteral("RegionParams"));
        RegionRows().Insert(ADb, *Region, {RegionInfoId, AId, RegionParamsId});
        // Each region writes its own rows under the RegionParams ID its RegionInfo row refers to.
        Region->SaveToDatabase(ADb, RegionParamsId);
    }
}

bool TProgramInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 AId)
{
    FDynamicBackgroundElements.clear();
    // Cleared first because pictures are only appended below, so a reload would otherwise add to
    // the old list.
    FDynamicBackgroundImages.clear();
    FID = AId;
    // Counts only the rows skipped by this load.
    FSkippedRegionRows = 0;

    int FlashBorderId = 0;
    int ProgramParamId = 0;
    {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from ProgramInfo where ID=?"), {AId});
        // With no row, returns before the border, parameters or regions are touched; the lists are
        // already cleared and FID is already AId.
        if (!Query.Step())
            return false;
        InfoRows().Load(Query, *this);
        // The border and parameter IDs are read while this query is open; the block closes it
        // before the next query runs.
        FlashBorderId = ColumnIntOr(Query, QStringLiteral("FlashBorderId"), 0);
        ProgramParamId = ColumnIntOr(Query, QStringLiteral("ProgramParamId"), 0);
    }
    FFlashBorder->LoadFromDatabase(ADb, FlashBorderId);

    {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from ProgramParams where ID=?"), {ProgramParamId});
        // A missing ProgramParams row leaves every parameter at its current value.
        if (Query.Step())
            ParamsRows().Load(Query, *this);
    }

    // Picture rows are read only in slideshow mode; in the other modes the list stays empty even
    // when rows exist.
    if (FDynamicBackgroundMode == DynamicBackgroundModeSlideshow) {
        TSqlStatement Query = ADb.Query(
            QStringLiteral("select ImageFileName from DynamicBackgroundImages where ProgramParamsId=?"), {AId});
        while (Query.Step())
            FDynamicBackgroundImages.append(
                GSystemConfigHandler()->MakeAbsolutePath(Query.Text(QStringLiteral("ImageFileName"))));
    }

    // The region rows are read first: the regions run queries of their own.
    struct TRegionRow
    {
        int Type;
        int RegionParamId;
    };
    // Collected into memory, and the query closed at the end of the block, before any region runs
    // queries of its own.
    std::vector<TRegionRow> Rows;
    {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from RegionInfo where ProgramId=?"), {AId});
        while (Query.Step())
            Rows.push_back({ColumnIntOr(Query, QStringLiteral("Type"), -1),
                            ColumnIntOr(Query, QStringLiteral("RegionParamId"), 0)});
    }
    // Hidden while loading: a region draws its content when it is first
    // shown, not for every region of every program of the file.
    const TRegionInfo::TDeferDrawing Deferred;
    // Makes room for the existing regions plus every row read.
    FRegions->Reserve(FRegions->Count() + qsizetype(Rows.size()));
    for (const TRegionRow& Row : Rows) {
        ADb.Progress().Step();
        std::unique_ptr<TRegionInfo> Region;
        // An unknown code is never cast to TRegionType. CreateRegion may also return null for a
        // known code, and both cases are counted as skipped.
        if (IsKnownRegionType(Row.Type))
            Region = CreateRegion(TRegionType(Row.Type), FParent, IRegionView::DefaultMinSize,
                                  IRegionView::DefaultMinSize);
        if (!Region) {
            ++FSkippedRegionRows;
            TLogHandler::Log(QStringLiteral("Program %1: region row of type %2 (RegionParams %3) skipped: "
                                            "no region class for this type")
                                 .arg(AId)
                                 .arg(Row.Type)
                                 .arg(Row.RegionParamId));
            continue;
        }
        // Each region is hidden, given the screen, loaded and deselected, then added; Add fires
        // RegionAdded, which sets the limit, notifier and zoom.
        Region->SetVisible(false);
        Region->SetScreen(FScreen);
        Region->LoadFromDatabase(ADb, Row.RegionParamId);
        Region->SetSelected(false);
        // Ownership passes to the list through release.
        FRegions->Add(Region.release());
    }
    return true;
}

void TProgramInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AId)
{
    struct TRegionRow
    {
        int Type;
        int RegionParamId;
    };
    std::vector<TRegionRow> Rows;
    {
        TSqlStatement Query =
            ADb.Query(QStringLiteral("select Type,RegionParamId from RegionInfo where ProgramId=?"), {AId});
        while (Query.Step())
            Rows.push_back({ColumnIntOr(Query, QStringLiteral("Type"), -1),
                            ColumnIntOr(Query, QStringLiteral("RegionParamId"), 0)});
    }
    for (const TRegionRow& Row : Rows) {
        // The settings rows first: their IDs are in the RegionParams row.
        bool HasParams = false;
        int BaseInfoId = 0, DisplayInfoId = 0, FlashBorderId = 0;
        {
            TSqlStatement Query = ADb.Query(
                QStringLiteral("select BaseInfoId,DisplayInfoId,FlashBorderId from RegionParams where ID=?"),
                {Row.RegionParamId});
            // A missing RegionParams row leaves the settings IDs unknown, so no settings rows are
            // deleted for that region.
            if (Query.Step()) {
                HasParams = true;
                BaseInfoId = ColumnIntOr(Query, QStringLiteral("BaseInfoId"), 0);
                DisplayInfoId = ColumnIntOr(Query, QStringLiteral("DisplayInfoId"), 0);
                FlashBorderId = ColumnIntOr(Query, QStringLiteral("FlashBorderId"), 0);
            }
        }
        if (HasParams) {
            ADb.Execute(QStringLiteral("delete from RegionBaseInfo where ID=?"), {BaseInfoId});
            ADb.Execute(QStringLiteral("delete from RegionDisplayInfo where ID=?"), {DisplayInfoId});
            ADb.Execute(QStringLiteral("delete from FlashBorderInfo where ID=?"), {FlashBorderId});
        }
        // The picture kind deletes its items but leaves their list's row.
        if (Row.Type == int(TRegionType::Picture))
            ADb.Execute(QStringLiteral("delete from PictureRegionList where ID="
                                        "(select RegionParamId from RegionParams where ID=?)"),
                         {Row.RegionParamId});
        // The kind's own rows and the RegionParams row, as the kind deletes them.
        std::unique_ptr<TRegionInfo> Kind;
        // A temporary region with no canvas is made only to run its kind's own delete, which
        // removes the kind's rows and the RegionParams row.
        if (IsKnownRegionType(Row.Type))
            Kind = CreateRegion(TRegionType(Row.Type), nullptr, IRegionView::DefaultMinSize,
                                IRegionView::DefaultMinSize);
        if (Kind) {
            Kind->DeleteFromDatabase(ADb, Row.RegionParamId);
        } else {
            // Without a kind, the flash-text parameters and the RegionParams row are deleted here
            // directly.
            if (Row.Type == int(TRegionType::FlashText))
                ADb.Execute(QStringLiteral("delete from FlashTextRegionParams where ID="
                                            "(select RegionParamId from RegionParams where ID=?)"),
                             {Row.RegionParamId});
            ADb.Execute(QStringLiteral("delete from RegionParams where ID=?"), {Row.RegionParamId});
        }
    }
    // The RegionInfo rows go only after every region's RegionParams ID has been used.
    ADb.Execute(QStringLiteral("delete from RegionInfo where ProgramId=?"), {AId});
    // ProgramParams and FlashBorderInfo are found through the ProgramInfo row, so these deletes
    // must run before that row, which is deleted last.
    ADb.Execute(QStringLiteral("delete from ProgramParams where ID in "
                                "(select ProgramParamId from ProgramInfo where ID=?)"),
                 {AId});
    ADb.Execute(QStringLiteral("delete from DynamicBackgroundImages where ProgramParamsId=?"), {AId});
    ADb.Execute(QStringLiteral("delete from FlashBorderInfo where ID in "
                                "(select FlashBorderId from ProgramInfo where ID=?)"),
                 {AId});
    ADb.Execute(QStringLiteral("delete from ProgramInfo where ID=?"), {AId});
}

void TProgramInfo::AfterSave()
{
    // In list order.
    for (TRegionInfo* Region : *FRegions)
        Region->AfterSave();
}

std::unique_ptr<TProgramInfo> TProgramInfo::Clone(TProjectDatabase& ADb, qint32 AScreenId) const
{
    // The copy is sized in dots, the view's pixel size divided by the zoom: a 256 × 64 view at
    // zoom 2 gives 128 × 32.
    auto Copy = std::make_unique<TProgramInfo>(FParent, FBackgroundView->Width() / FZoom,
                                               FBackgroundView->Height() / FZoom);
    Copy->SetScreen(FScreen);
    // The rows are only the way to the copy: once it has read them they are
    // rolled back, so that the file stays as it was last saved.
    bool Saved = false;
    try {
        ADb.RollBackAfter([&](TProjectDatabase& ARows) {
            const int NewId = ARows.GetNextId(QStringLiteral("ProgramInfo"));
            SaveToDatabase(ARows, AScreenId, NewId);
            Saved = true;
            // Loads inside the same transaction, so it sees the rows just written before they are
            // rolled back.
            Copy->LoadFromDatabase(ARows, NewId);
        });
    } catch (const std::exception& E) {
        // Once the save has succeeded, a failure comes from the load or the rollback and
        // propagates to the caller.
        if (Saved)
            throw;
        // The transaction has rolled back; the copy stays as it was made.
        TLogHandler::Log(QStringLiteral("Program \"%1\" not copied: %2").arg(FName, QString::fromUtf8(E.what())));
        return Copy;
    }
    // Only after a full round trip do the copy's regions get files of their own.
    SeparateCopiedFiles(*Copy);
    return Copy;
}

void TProgramInfo::SeparateCopiedFiles(TProgramInfo& ACopy) const
{
    // Pairs regions by index up to the shorter list; the copy holds fewer regions when its load
    // skipped rows.
    const int RegionCount = std::min(FRegions->Count(), ACopy.FRegions->Count());
    for (int RegionIndex = 0; RegionIndex < RegionCount; ++RegionIndex)
        TProjectFiles::SeparateCopiedRegion(*FRegions->GetItem(RegionIndex), *ACopy.FRegions->GetItem(RegionIndex));
}
