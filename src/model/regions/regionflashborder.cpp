#include "model/regions/regionflashborder.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "model/storage/columnvalues.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/regions/regionborderview.h"
#include "common/core/clampednarrow.h"

TRegionFlashBorder::TRegionFlashBorder(IRegionBorderView* ARegionImage)
    : FRegionImage(ARegionImage)
{
}

QImage TRegionFlashBorder::GetBorderBitmap()
{
    FAppliedPattern.reset();
    return LoadBorderBitmap(FStyle, FStyleIndex);
}

QImage TRegionFlashBorder::PatternBitmap() const
{
    if (FAppliedPattern)
        return *FAppliedPattern;
    // The store hands out its shared picture: no pixels are copied. Asking
    // the store every time keeps one answer whether or not the pattern was
    // ever loaded, so the face and the border strips always agree.
    return LoadBorderBitmap(FStyle, FStyleIndex);
}

int TRegionFlashBorder::GetBorderWidth() const
{
    const QImage Pattern = PatternBitmap();
    return Pattern.isNull() ? 0 : Pattern.height();
}

void TRegionFlashBorder::ApplyBorderBitmap(const QImage& ABitmap)
{
    // A real copy: the caller may change its picture afterwards.
    FAppliedPattern = std::make_unique<const QImage>(ABitmap.copy());
    ShowPattern(*FAppliedPattern);
}

void TRegionFlashBorder::ShowPattern(const QImage& APattern)
{
    if (FRegionImage) {
        FRegionImage->SetBorderBitmap(APattern);
        FChangeTarget.Announce(TChangedProperty::Border);
    }
}

void TRegionFlashBorder::SetEnabled(bool AValue)
{
    if (AValue == FEnabled)
        return;
    FEnabled = AValue;
    if (FRegionImage) {
        FRegionImage->SetBorderVisible(AValue);
        FChangeTarget.Announce(TChangedProperty::Border);
    }
    FChangeTarget.Announce(TChangedProperty::Settings);
}

void TRegionFlashBorder::ReloadPattern()
{
    // The loaded pattern is the store's shared picture (never changed
    // there): every region with the same border shows the same pixels
    // instead of a copy of its own.
    const QImage Pattern = GetBorderBitmap();
    if (!Pattern.isNull())
        ShowPattern(Pattern);
    FChangeTarget.Announce(TChangedProperty::Settings);
}

void TRegionFlashBorder::SetStyle(quint8 AValue)
{
    FStyle = AValue;
    ReloadPattern();
}

void TRegionFlashBorder::SetStyleIndex(qint32 AValue)
{
    if (AValue < 0)
        return;
    FStyleIndex = ClampedNarrow<qint16>(AValue);
    ReloadPattern();
}

void TRegionFlashBorder::SetSpeed(qint32 AValue)
{
    const qint16 Value = ClampedNarrow<qint16>(AValue);
    if (Value == FSpeed)
        return;
    FSpeed = Value;
    FChangeTarget.Announce(TChangedProperty::Settings);
    if (FRegionImage)
        FRegionImage->SetBorderSpeed(Value);
}

void TRegionFlashBorder::SetDirection(qint32 AValue)
{
    const qint16 Value = ClampedNarrow<qint16>(AValue);
    if (Value == FDirection)
        return;
    FDirection = Value;
    FChangeTarget.Announce(TChangedProperty::Settings);
    if (FRegionImage)
        FRegionImage->SetBorderMode(Value);
}

const TTableRows<TRegionFlashBorder>& TRegionFlashBorder::Rows()
{
    using R = TTableRows<TRegionFlashBorder>;
    using T = TRegionFlashBorder;
    // Read through the setters, which keep the border on the canvas in step.
    static const R Map(
        QStringLiteral("FlashBorderInfo"),
        {R::Given(QStringLiteral("ID")),
         R::Setter(QStringLiteral("Enabled"), &T::FEnabled, &T::SetEnabled, ColumnRead::IntFlagOr(false)),
         // A family outside 1..4 has no patterns; keep the byte the column
         // would give rather than wrapping an arbitrary number into one.
         R::Setter(QStringLiteral("Style"), &T::FStyle, &T::SetStyle,
                   [](const TSqlStatement& AQuery, const QString& AName, quint8) {
                       const int Style = ColumnIntOr(AQuery, AName, FamilySingleColor);
                       return Style < 0 || Style > 255 ? FamilySingleColor : quint8(Style);
                   }),
         R::Setter(QStringLiteral("StyleIndex"), &T::FStyleIndex, &T::SetStyleIndex, ColumnRead::IntOr(0)),
         R::Setter(QStringLiteral("Speed"), &T::FSpeed, &T::SetSpeed, ColumnRead::IntOr(5)),
         R::Setter(QStringLiteral("Direction"), &T::FDirection, &T::SetDirection,
                   ColumnRead::IntOr(DirectionClockwise))});
    return Map;
}

void TRegionFlashBorder::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    Rows().Insert(ADb, *this, {AId});
}

void TRegionFlashBorder::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from FlashBorderInfo where ID=?"), {AId});
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the border as it was.
    }
}
