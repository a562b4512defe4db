#include "model/regions/regionflashborder.h"
#include "model/storage/projectdatabase.h"

#include "model/storage/columnvalues.h"
#include "model/storage/dm.h"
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

void TRegionFlashBorder::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    ADb.Execute(QStringLiteral("insert into FlashBorderInfo (ID,Enabled,Style,StyleIndex,Speed,Direction)"
                                " values(?,?,?,?,?,?)"),
                 {AId, FEnabled ? 1 : 0, int(FStyle), int(FStyleIndex), int(FSpeed), int(FDirection)});
}

void TRegionFlashBorder::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    bool Enabled = false;
    int Style = 0;
    int StyleIndex = 0;
    int Speed = 0;
    int Direction = 0;
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from FlashBorderInfo where ID=?"), {AId});
        if (!Query.Step())
            return;
        Enabled = ColumnIntOr(Query, QStringLiteral("Enabled"), 0) > 0;
        Style = ColumnIntOr(Query, QStringLiteral("Style"), FamilySingleColor);
        StyleIndex = ColumnIntOr(Query, QStringLiteral("StyleIndex"), 0);
        Speed = ColumnIntOr(Query, QStringLiteral("Speed"), 5);
        Direction = ColumnIntOr(Query, QStringLiteral("Direction"), DirectionClockwise);
    } catch (const ESqlError&) {
        return;
    }
    // A family outside 1..4 has no patterns; keep the byte the column would
    // give rather than wrapping an arbitrary number into one.
    if (Style < 0 || Style > 255)
        Style = FamilySingleColor;
    SetEnabled(Enabled);
    SetStyle(quint8(Style));
    SetStyleIndex(StyleIndex);
    SetSpeed(Speed);
    SetDirection(Direction);
}
