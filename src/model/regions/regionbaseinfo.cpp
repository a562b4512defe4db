/*
 * Holds a region's base record: its name, position and size in dots, and its background. Position
 * and size are kept inside the owner's limit rectangle and mirrored to the owner's control in
 * pixels (dots × zoom). The background is made on first use and held through an atomic pointer;
 * until then, reads use one shared default. Changes are announced through FChangeTarget, whose
 * target the background also receives once it exists. Rows maps the fields to the RegionBaseInfo
 * table for saving. LoadFromDatabase reads the whole row first and then applies it through the
 * setters, so loading clamps exactly as editing does.
 */
#include "model/regions/regionbaseinfo.h"
#include "common/config/systemconfighandler.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "model/storage/columnvalues.h"
#include "model/regions/regionsettingsowner.h"
#include "common/core/clampednarrow.h"

#include <QPainter>
#include <algorithm>

namespace {

// A region is at least one dot wide and high once it has been clamped.
constexpr qint32 MinRegionSize = 1;

// A region's background before anything is set: an LED colour, not random.
void SetRegionDefaults(TBackgroundData& ABackground)
{
    ABackground.SetBackgroundMode(TBackgroundData::ModeLedColor);
    // In LED-colour mode the file-name field holds a flag rather than a path. LoadFromDatabase
    // puts back the same value when a row has it empty.
    ABackground.SetBackgroundImageFileName(QStringLiteral("0"));
}

const TBackgroundData& DefaultRegionBackground()
{
    // Allocated once and never deleted, so the returned reference stays valid for as long as the
    // program runs.
    static const TBackgroundData* const Default = [] {
        auto* Background = new TBackgroundData;
        SetRegionDefaults(*Background);
        return Background;
    }();
    return *Default;
}

} // namespace

TRegionBaseInfo::TRegionBaseInfo(IRegionSettingsOwner* AOwner) : FOwner(AOwner)
{
}

TRegionBaseInfo::~TRegionBaseInfo()
{
    // A background made by Background() is owned here and freed with the info.
    delete FBackground.load();
}

TBackgroundData* TRegionBaseInfo::Background() const
{
    TBackgroundData* Background = FBackground.load();
    // Made on the first call with the defaults and linked to the current change target, so its
    // changes are announced like the info's own. Later calls return the same object.
    if (!Background) {
        Background = new TBackgroundData;
        SetRegionDefaults(*Background);
        Background->SetChangeTarget(FChangeTarget.Target());
        FBackground.store(Background);
    }
    return Background;
}

const TBackgroundData& TRegionBaseInfo::BackgroundOrDefault() const
{
    const TBackgroundData* Background = FBackground.load();
    // Reads without making the background, so saving or drawing a region that never had one
    // allocates nothing.
    return Background ? *Background : DefaultRegionBackground();
}

void TRegionBaseInfo::FireChange()
{
    // Every change of position or size that stays inside the limit is announced as a geometry
    // change.
    FChangeTarget.Announce(TChangedProperty::Geometry);
}

void TRegionBaseInfo::SetChangeTarget(const TChangeTarget& ATarget)
{
    FChangeTarget.Set(ATarget);
    // A background already made follows the new target; one made later picks it up in
    // Background().
    if (TBackgroundData* Background = FBackground.load())
        Background->SetChangeTarget(ATarget);
}

void TRegionBaseInfo::ShareChangeTarget(const TChangeTarget* ATarget)
{
    FChangeTarget.Share(ATarget);
    // The background takes the target FChangeTarget resolves to after sharing, not ATarget
    // directly.
    if (TBackgroundData* Background = FBackground.load())
        Background->SetChangeTarget(FChangeTarget.Target());
}

void TRegionBaseInfo::SetX(qint32 AValue)
{
    // Without an owner there is no limit and no control: the value is only narrowed into qint16,
    // and nothing is announced.
    if (!FOwner) {
        FX = ClampedNarrow<qint16>(AValue);
        return;
    }
    // An unchanged value does nothing, not even repositioning the control.
    if (AValue == FX)
        return;
    const QRect Limit = FOwner->GetLimitRect();
    // A value pulled back to the limit is reported through the owner's FireBaseInfoChange instead
    // of FireChange. Example: with limit 0..99 and width 20, AValue 90 gives 90+20-1=109 > 99, so
    // X becomes 80.
    if (AValue < Limit.left()) {
        FX = ClampedNarrow<qint16>(Limit.left());
        FOwner->FireBaseInfoChange();
    } else if (qint64(AValue) + FWidth - 1 > Limit.right()) {
        // A region wider than the limit stays at its left edge.
        FX = ClampedNarrow<qint16>(std::max(Limit.left(), Limit.right() - FWidth + 1));
        FOwner->FireBaseInfoChange();
    } else {
        FX = ClampedNarrow<qint16>(AValue);
        FireChange();
    }
    // Runs in every case that stores a value. Example: X 80 at zoom 3 puts the control's left edge
    // at 240 pixels.
    FOwner->SetControlLeft(FOwner->GetZoom() * FX);
}

void TRegionBaseInfo::SetY(qint32 AValue)
{
    if (!FOwner) {
        FY = ClampedNarrow<qint16>(AValue);
        return;
    }
    // Follows the same rules as SetX on the vertical axis, using the limit's top and bottom.
    if (AValue == FY)
        return;
    const QRect Limit = FOwner->GetLimitRect();
    if (AValue < Limit.top()) {
        FY = ClampedNarrow<qint16>(Limit.top());
        FOwner->FireBaseInfoChange();
    } else if (qint64(AValue) + FHeight - 1 > Limit.bottom()) {
        FY = ClampedNarrow<qint16>(std::max(Limit.top(), Limit.bottom() - FHeight + 1));
        FOwner->FireBaseInfoChange();
    } else {
        FY = ClampedNarrow<qint16>(AValue);
        FireChange();
    }
    FOwner->SetControlTop(FOwner->GetZoom() * FY);
}

void TRegionBaseInfo::SetWidth(qint32 AValue)
{
    // The value as given (narrowed) is stored and announced before the owner is checked. An
    // ownerless info keeps it; with an owner it is then cut to the limit.
    if (AValue == FWidth)
        return;
    qint32 Size = AValue;
    FWidth = ClampedNarrow<qint16>(Size);
    FireChange();
    if (!FOwner)
        return;
    const QRect Limit = FOwner->GetLimitRect();
    // Example: with limit right 99 and X 80, AValue 40 gives 80+40-1=119 > 99, so the width
    // becomes 20. A width that would end at 0 or below becomes 1.
    if (qint64(FX) + Size - 1 > Limit.right())
        Size = Limit.right() - FX + 1;
    FWidth = ClampedNarrow<qint16>(std::max(Size, MinRegionSize));
    FOwner->SetControlWidth(FOwner->GetZoom() * FWidth);
    // Only a stored width that differs from the one asked for is reported to the owner; the
    // control is resized either way.
    if (FWidth != AValue)
        FOwner->FireBaseInfoChange();
}

void TRegionBaseInfo::SetHeight(qint32 AValue)
{
    // Follows the same steps as SetWidth on the vertical axis, against the limit's bottom.
    if (AValue == FHeight)
        return;
    qint32 Size = AValue;
    FHeight = ClampedNarrow<qint16>(Size);
    FireChange();
    if (!FOwner)
        return;
    const QRect Limit = FOwner->GetLimitRect();
    if (qint64(FY) + Size - 1 > Limit.bottom())
        Size = Limit.bottom() - FY + 1;
    FHeight = ClampedNarrow<qint16>(std::max(Size, MinRegionSize));
    FOwner->SetControlHeight(FOwner->GetZoom() * FHeight);
    if (FHeight != AValue)
        FOwner->FireBaseInfoChange();
}

void TRegionBaseInfo::SetBackground(const TBackgroundData* ASource)
{
    // Copies the source into this info's own background, making it first if needed, then calls the
    // owner's UpdateFromEditor.
    Background()->Assign(ASource);
    if (FOwner)
        FOwner->UpdateFromEditor();
}

void TRegionBaseInfo::DrawBackground(QImage& ABitmap) const
{
    quint8 ColorMode = 0;
    quint8 ColorGrayed = 0;
    // Draws nothing without an owner, when the owner reports no screen colours, or into a null
    // image. Otherwise it paints the whole image with the background, or with the default when
    // none was made.
    if (!FOwner || !FOwner->GetScreenColors(ColorMode, ColorGrayed) || ABitmap.isNull())
        return;
    QPainter Painter(&ABitmap);
    BackgroundOrDefault().Draw(Painter, ABitmap.rect(), ColorMode, ColorGrayed);
}

const TTableRows<TRegionBaseInfo>& TRegionBaseInfo::Rows()
{
    using R = TTableRows<TRegionBaseInfo>;
    using T = TRegionBaseInfo;
    // Built once. ID is filled from the values Insert receives. BorderStyle, BorderColor,
    // RotateMode and LockMove always write 0. The background columns read through
    // BackgroundOrDefault, so saving never makes the background.
    static const R Map(
        QStringLiteral("RegionBaseInfo"),
        {R::Given(QStringLiteral("ID")), R::Written(QStringLiteral("Name"), &T::FName),
         R::Written(QStringLiteral("X"), &T::FX), R::Written(QStringLiteral("Y"), &T::FY),
         R::Written(QStringLiteral("Width"), &T::FWidth), R::Written(QStringLiteral("Height"), &T::FHeight),
         R::Fixed(QStringLiteral("BorderStyle"), 0), R::Fixed(QStringLiteral("BorderColor"), 0),
         R::Fixed(QStringLiteral("RotateMode"), 0),
         R::Written(QStringLiteral("BackgroundMode"),
                    [](const T& AInfo) { return AInfo.BackgroundOrDefault().BackgroundMode(); }),
         // An empty pattern leaves the column NULL.
         R::Written(QStringLiteral("BackgroundImage"),
                    [](const T& AInfo) {
                        const QByteArray Image = AInfo.BackgroundOrDefault().BackgroundImage();
                        return Image.isEmpty() ? QVariant() : QVariant(Image);
                    }),
         // A picture is named relative to the project folder in the row
         // when it lies in it (absolute in the region); the other modes keep
         // a flag there.
         R::Written(QStringLiteral("BackgroundImageFileName"),
                    [](const T& AInfo) {
                        const TBackgroundData& Background = AInfo.BackgroundOrDefault();
                        const QString Name = Background.BackgroundImageFileName();
                        return Background.BackgroundMode() == TBackgroundData::ModePicture
                                   ? GSystemConfigHandler()->MakeRelativePath(Name)
                                   : Name;
                    }),
         R::Written(QStringLiteral("BackgroundImageStyle"),
                    [](const T& AInfo) { return AInfo.BackgroundOrDefault().BackgroundImageStyle(); }),
         R::Written(QStringLiteral("BackgroundColor"),
                    [](const T& AInfo) { return AInfo.BackgroundOrDefault().BackgroundColor(); }),
         R::Fixed(QStringLiteral("LockMove"), 0)});
    return Map;
}

void TRegionBaseInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // The row's ID column takes AId; every other column comes from Rows().
    Rows().Insert(ADb, *this, {AId});
}

void TRegionBaseInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    QString Name;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Mode = TBackgroundData::ModeLedColor;
    QByteArray Image;
    QString FileName;
    int Style = TBackgroundData::StyleTile;
    qint64 Color = 0;
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from RegionBaseInfo where ID=?"), {AId});
        // When no row has this ID, the info is left untouched.
        if (!Query.Step())
            return;
        // The whole row is read before anything changes.
        Name = Query.Text(QStringLiteral("Name"));
        // Geometry goes through ColumnIntInRange, with the range 0..MaxDots for the position,
        // 1..MaxDots for the sizes, and the fallback given last.
        X = ColumnIntInRange(Query, QStringLiteral("X"), 0, ProjectLimits::MaxDots, 0);
        Y = ColumnIntInRange(Query, QStringLiteral("Y"), 0, ProjectLimits::MaxDots, 0);
        Width = ColumnIntInRange(Query, QStringLiteral("Width"), 1, ProjectLimits::MaxDots, 1);
        Height = ColumnIntInRange(Query, QStringLiteral("Height"), 1, ProjectLimits::MaxDots, 1);
        Mode = ColumnIntOr(Query, QStringLiteral("BackgroundMode"), TBackgroundData::ModeLedColor);
        // When the table lacks one of these columns, the image or name stays empty.
        if (Query.HasColumn(QStringLiteral("BackgroundImage")))
            Image = Query.Blob(QStringLiteral("BackgroundImage"));
        if (Query.HasColumn(QStringLiteral("BackgroundImageFileName")))
            FileName = Query.Text(QStringLiteral("BackgroundImageFileName"));
        Style = ColumnIntOr(Query, QStringLiteral("BackgroundImageStyle"), TBackgroundData::StyleTile);
        Color = ColumnInt64Or(Query, QStringLiteral("BackgroundColor"), 0);
    } catch (const ESqlError&) {
        // A failed read changes nothing, since nothing has been assigned yet.
        return;
    }
    // The columns are bytes; a value that does not fit one is unreadable.
    if (Mode < 0 || Mode > 255)
        Mode = TBackgroundData::ModeLedColor;
    if (Style < 0 || Style > 255)
        Style = TBackgroundData::StyleTile;
    // A picture that cannot be read now keeps its name: the default picture
    // stands in while it is away (TBackgroundData::Draw), and a save keeps it.
    // A name relative to the project folder becomes absolute, as the dialogs
    // give it.
    if (Mode == TBackgroundData::ModePicture)
        FileName = GSystemConfigHandler()->MakeAbsolutePath(FileName);
    // An LED-colour row with no name gets the flag SetRegionDefaults uses, so it can match the
    // default below.
    if (Mode == TBackgroundData::ModeLedColor && FileName.isEmpty())
        FileName = QStringLiteral("0");

    FName = Name;
    // Applied through the setters, so the owner's limit and control follow. X and Y go first,
    // since SetWidth and SetHeight clip against the current position.
    SetX(X);
    SetY(Y);
    SetWidth(Width);
    SetHeight(Height);
    // A row with the defaults leaves a background that was never made unmade.
    const TBackgroundData& Default = DefaultRegionBackground();
    // The colour is compared after the same 32-bit conversion that is used when storing it below.
    if (!FBackground.load() && Mode == Default.BackgroundMode() && Image.isEmpty() &&
        FileName == Default.BackgroundImageFileName() && Style == Default.BackgroundImageStyle() &&
        TColor(quint32(Color)) == Default.BackgroundColor())
        return;
    TBackgroundData* Background = this->Background();
    // Mode and style were checked above to fit a byte, so these casts keep their values. The
    // colour keeps only its low 32 bits.
    Background->SetBackgroundMode(quint8(Mode));
    Background->SetBackgroundImage(Image);
    Background->SetBackgroundImageFileName(FileName);
    Background->SetBackgroundImageStyle(quint8(Style));
    Background->SetBackgroundColor(TColor(quint32(Color)));
}
