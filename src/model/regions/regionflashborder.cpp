#include "model/regions/regionflashborder.h"
#include "model/storage/projectdatabase.h"

#include "model/storage/columnvalues.h"
#include "model/storage/dm.h"
#include "common/flashborderpatterns.h"
#include "model/regions/regionborderview.h"

TRegionFlashBorder::TRegionFlashBorder(IRegionBorderView* ARegionImage)
    : FRegionImage(ARegionImage)
{
}

const QImage& TRegionFlashBorder::GetBorderBitmap()
{
    FPatternBitmap = LoadBorderBitmap(FStyle, FStyleIndex);
    return FPatternBitmap;
}

void TRegionFlashBorder::ApplyBorderBitmap(const QImage& ABitmap)
{
    // A real copy: the caller may change its picture afterwards.
    FPatternBitmap = ABitmap.copy();
    ShowPattern();
}

void TRegionFlashBorder::ShowPattern()
{
    if (FRegionImage) {
        FRegionImage->SetBorderBitmap(FPatternBitmap);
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
    // The loaded pattern is kept as it is, shared with the pattern store
    // (never changed there): every region with the same border holds the
    // same pixels instead of a copy of its own.
    if (!GetBorderBitmap().isNull())
        ShowPattern();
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
    FStyleIndex = AValue;
    ReloadPattern();
}

void TRegionFlashBorder::SetSpeed(qint32 AValue)
{
    if (AValue == FSpeed)
        return;
    FSpeed = AValue;
    FChangeTarget.Announce(TChangedProperty::Settings);
    if (FRegionImage)
        FRegionImage->SetBorderSpeed(AValue);
}

void TRegionFlashBorder::SetDirection(qint32 AValue)
{
    if (AValue == FDirection)
        return;
    FDirection = AValue;
    FChangeTarget.Announce(TChangedProperty::Settings);
    if (FRegionImage)
        FRegionImage->SetBorderMode(AValue);
}

void TRegionFlashBorder::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    ADb.Execute(QStringLiteral("insert into FlashBorderInfo (ID,Enabled,Style,StyleIndex,Speed,Direction)"
                                " values(?,?,?,?,?,?)"),
                 {AId, FEnabled ? 1 : 0, int(FStyle), FStyleIndex, FSpeed, FDirection});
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

// On the open project ------------------------------------------------------------

void TRegionFlashBorder::SaveToDatabase(int AId) const
{
    SaveToDatabase(dm().Database(), AId);
}

void TRegionFlashBorder::LoadFromDatabase(int AId)
{
    if (!dm().IsConnected())
        return;
    LoadFromDatabase(dm().Database(), AId);
}
