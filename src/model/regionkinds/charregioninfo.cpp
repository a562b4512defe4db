/*
 * Implements a region kind that holds only a start point and two colours and draws its background
 * with a small square marker, in the text colour, at that point. Repaint and NextPreviewFrame both
 * draw through DrawMarkedBackground. Repaint draws into the view's content bitmap and then signals
 * the change. NextPreviewFrame draws into a new snapshot and returns it as a preview frame.
 * Storage pairs the common region rows with one CharRegionParams row. The static Rows map
 * describes that row's columns once, and both SaveToDatabase and LoadFromDatabase go through it.
 */
#include "model/regionkinds/charregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/colour/colorfilter.h"
#include "model/storage/columnvalues.h"
#include "model/regions/iregionview.h"
#include "model/regions/regiondisplayinfo.h"

#include <QPainter>
#include <algorithm>

TCharRegionInfo::TCharRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                 qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::Char, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // Set after the base constructor has run, so every new region of this kind starts with display
    // mode index 1 and style 1.
    DisplayInfo()->SetModeIndex(1);
    DisplayInfo()->SetStyle(1);
}

TCharRegionInfo::~TCharRegionInfo()
{
    // The frame thread reads the fields: it ends before they go.
    EndPreviewThread();
}

qint32 TCharRegionInfo::FirstFreeRegionIndex(const QList<qint32>& AIndexesInUse)
{
    // A linear probe from 0. For example, indexes in use {0, 1, 3} give 2. Duplicates and negative
    // entries in the list have no effect on the result.
    qint32 Index = 0;
    while (AIndexesInUse.contains(Index))
        ++Index;
    return Index;
}

void TCharRegionInfo::DrawMarkedBackground(TLedBitmap& ABitmap) const
{
    // Cleared first: without a screen the background draws nothing, and an
    // earlier marker must not stay behind.
    ABitmap.Clear(GetColorFilter().DefaultColor().GetArgb());
    // The background is painted onto the cleared bitmap first, and the marker is painted
    // afterwards so that it lies on top.
    DrawBackground(ABitmap);
    QPainter Painter(&ABitmap.Image());
    // With antialiasing off, the marker is an exact square of whole dots with no blended edge
    // pixels.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // The rectangle has no clipping of its own: QPainter drops whatever falls outside the image. A
    // start of (-2, 0) therefore shows only a 1-dot-wide strip, and a start far outside the bitmap
    // shows nothing.
    Painter.fillRect(CharStartX(), CharStartY(), MarkerSize, MarkerSize,
                     QColor::fromRgba(TLedColor::Create(TextColor()).GetArgb()));
}

// Virtual operations -------------------------------------------------------------

void TCharRegionInfo::SetCurrentPage(qint32 APage)
{
    // The current page and pages outside 1..PageCount are ignored. For example, with PageCount 3,
    // pages 0 and 4 do nothing.
    if (APage == CurrentPage() || APage < 1 || APage > PageCount())
        return;
    StoreCurrentPage(APage);
    // Every page redraws the same marked background, because the content does not depend on the
    // page.
    Repaint();
}

void TCharRegionInfo::BuildFrames()
{
}

void TCharRegionInfo::Repaint()
{
    // While drawing is deferred, nothing is drawn and ContentChanged is not raised, so the content
    // bitmap keeps its last picture until a later Repaint.
    if (DrawingDeferred())
        return;
    DrawMarkedBackground(RegionImage()->ContentBitmap());
    // Raised only after the bitmap has been fully drawn.
    RegionImage()->ContentChanged();
}

std::unique_ptr<TLedBitmap> TCharRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    Q_UNUSED(ASender);
    Q_UNUSED(APartIndex);
    try {
        // DrawSnapshot receives the drawing step as a callback. Only errors derived from
        // std::exception become a null frame; any other exception propagates.
        return DrawSnapshot([this](TLedBitmap& ABitmap) { DrawMarkedBackground(ABitmap); });
    } catch (const std::exception&) {
        // A failing frame ends the transition.
        return nullptr;
    }
}

void TCharRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    // A region with no pages gets one, so the page 1 stored next lies within 1..PageCount.
    if (PageCount() < 1)
        SetPageCount(1);
    StoreCurrentPage(1);
    // The page-change notification runs after StoreCurrentPage, so page 1 is already stored when
    // it fires.
    DoPagesChange();
    ClearPages();
    Repaint();
}

std::unique_ptr<TRegionInfo> TCharRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TCharRegionInfo>(ADb);
}

void TCharRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        // The subquery finds the kind row through RegionParams.RegionParamId. That is why this
        // delete must run before the common rows are removed: if the RegionParams row were gone,
        // the subquery would match no row.
        ADb.Execute(QStringLiteral("delete from CharRegionParams where ID="
                                    "(select RegionParamId from RegionParams where ID=?)"),
                     {AParamsId});
    } catch (const ESqlError&) {
        // A failed delete leaves the row; the common rows go all the same.
    }
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

// Rows ---------------------------------------------------------------------------

const TTableRows<TCharRegionInfo>& TCharRegionInfo::Rows()
{
    using R = TTableRows<TCharRegionInfo>;
    using T = TCharRegionInfo;
    // One bound, MaxOffset, limits both coordinates to -MaxOffset..MaxOffset.
    constexpr int Offset = ProjectLimits::MaxOffset;
    // Built once, on the first call, as a function-local static. ID is marked Given because its
    // value comes from the caller, as the {KindId} passed to Insert shows.
    static const R Map(
        QStringLiteral("CharRegionParams"),
        {R::Given(QStringLiteral("ID")),
         R::Setter(QStringLiteral("CharStartX"), &T::CharStartX, &T::SetCharStartX,
                   ColumnRead::IntInRangeKept(-Offset, Offset)),
         R::Setter(QStringLiteral("CharStartY"), &T::CharStartY, &T::SetCharStartY,
                   ColumnRead::IntInRangeKept(-Offset, Offset)),
         R::Setter(QStringLiteral("TextColor"), &T::TextColor, &T::SetTextColor, ColumnRead::ColorOrKept()),
         R::Setter(QStringLiteral("BackColor"), &T::BackColor, &T::SetBackColor, ColumnRead::ColorOrKept())});
    return Map;
}

void TCharRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The kind ID is taken first because SaveRegionParams records it in the common row. That is
    // the link LoadRegionParams returns and the delete's subquery follows.
    const int KindId = ADb.GetNextId(QStringLiteral("CharRegionParams"));
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    // KindId fills the Given ID column.
    Rows().Insert(ADb, *this, {KindId});
}

void TCharRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    // Reads the common row and returns the ID of this kind's CharRegionParams row.
    const qint32 KindId = LoadRegionParams(ADb, ARegionParamsId);
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from CharRegionParams where ID=?"), {KindId});
        // When no row matches, all four fields keep their values. Only the first matching row is
        // read.
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // An unreadable row keeps the values the region had.
    }
}
