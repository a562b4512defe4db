// A variable text region (type 7): an area whose text is not part of the
// project. The card receives the text later by a command and writes it from a
// start point in a text colour; the card addresses the region by its
// RegionIndex. The region keeps only the start point and the two colours; on
// the editing canvas and in the preview it shows its background with a small
// marker (a 3 × 3 square in the text colour) at the start point. Stored in the
// table CharRegionParams.
//
// Threads: the editor writes the fields on the user-interface thread while the
// preview's frame thread may read them (NextPreviewFrame), so they are atomic.
#pragma once

#include "common/colour/ledcolor.h"
#include "model/regions/regioninfo.h"

#include <QList>
#include <atomic>

class TProjectDatabase;
template <class T>
class TTableRows;

class TCharRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // The side of the start-point marker in dots.
    static constexpr int MarkerSize = 3;
    static constexpr TColor DefaultTextColor = 0x0000FF; // red
    static constexpr TColor DefaultBackColor = 0x000000; // black

    // The common region construction (see TRegionInfo), then start (0, 0), a
    // red text colour, a black back colour, and the display settings' mode 1
    // (immediate display) and style 1.
    TCharRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                    qint32 AMaxHeight);
    ~TCharRegionInfo() override;

    // The smallest RegionIndex from 0 upwards that is not among AIndexesInUse
    // (the indexes of the program's other variable text regions): the number a
    // new variable text region gets. 0 for an empty list.
    static qint32 FirstFreeRegionIndex(const QList<qint32>& AIndexesInUse);

    // Fields. The editor writes them directly and then calls Repaint: the
    // setters only store (no change event, no repaint).
    // The first character's position inside the region, in dots.
    qint32 CharStartX() const { return FCharStartX.load(); }
    qint32 CharStartY() const { return FCharStartY.load(); }
    void SetCharStartX(qint32 AValue) { FCharStartX.store(AValue); }
    void SetCharStartY(qint32 AValue) { FCharStartY.store(AValue); }
    // The colour of the variable text (also the marker's colour).
    TColor TextColor() const { return FTextColor.load(); }
    void SetTextColor(TColor AValue) { FTextColor.store(AValue); }
    // The back colour of the variable text: stored and shown in the editor only.
    TColor BackColor() const { return FBackColor.load(); }
    void SetBackColor(TColor AValue) { FBackColor.store(AValue); }

    // Draws the region background over ABitmap and the marker at the start
    // point (relative to the bitmap's top-left corner; the parts outside the
    // bitmap are left out). Safe on any thread.
    void DrawMarkedBackground(TLedBitmap& ABitmap) const;

    // Virtual operations ------------------------------------------------------
    // Shows page APage when it differs from CurrentPage and lies in
    // 1..PageCount, with a repaint; otherwise nothing.
    void SetCurrentPage(qint32 APage) override;
    // Nothing: the content is the background with the marker.
    void BuildFrames() override;
    // The background and the marker into the view's content bitmap.
    void Repaint() override;
    // The background with the marker at the content size (the caller owns it).
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override;
    // One page: PageCount at least 1, CurrentPage 1 (OnPagesChange fires), no
    // rendered pages; then Repaint. ASource is not used.
    void UpdateFromEditor(QObject* ASource) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Deletes the CharRegionParams row, then the common rows (errors swallowed).
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;

    // Inserts the common rows and the CharRegionParams row under a new ID;
    // statement errors propagate (ESqlError).
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the common rows and the CharRegionParams row. A missing or
    // unreadable row, or a missing, NULL or out-of-range column, keeps the
    // value the region had; no events fire.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

private:
    std::atomic<qint32> FCharStartX{0};
    std::atomic<qint32> FCharStartY{0};
    std::atomic<TColor> FTextColor{DefaultTextColor};
    std::atomic<TColor> FBackColor{DefaultBackColor};

    // The columns of a CharRegionParams row.
    static const TTableRows<TCharRegionInfo>& Rows();
};
