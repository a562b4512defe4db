// A region's name, position and size in dots within the program area, and
// its background. Each region owns one (stored as a RegionBaseInfo row); a
// base info without an owner is a free-standing template whose name and
// geometry a new region copies.
//
// Runs on the user-interface thread (the background alone may also be drawn
// from a preview thread, see TBackgroundData).
#pragma once

#include "model/program/backgrounddata.h"
#include "model/project/changetargetlink.h"

#include <QImage>
#include <QString>
#include <atomic>

class TProjectDatabase;
template <class T>
class TTableRows;

class IRegionSettingsOwner;

class TRegionBaseInfo
{
public:
    // Empty name, X, Y, Width and Height -1, a background in mode 2 (LED
    // colour) with file name "0" (not random). AOwner may be null (template);
    // it must outlive this object.
    explicit TRegionBaseInfo(IRegionSettingsOwner* AOwner = nullptr);
    ~TRegionBaseInfo();
    TRegionBaseInfo(const TRegionBaseInfo&) = delete;
    TRegionBaseInfo& operator=(const TRegionBaseInfo&) = delete;

    IRegionSettingsOwner* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    // Top-left corner and size in dots.
    qint32 X() const { return FX; }
    qint32 Y() const { return FY; }
    qint32 Width() const { return FWidth; }
    qint32 Height() const { return FHeight; }
    // Owned; never null. Made on first use: a region whose background is
    // never read nor changed holds only the defaults above. Make it on the
    // user-interface thread.
    TBackgroundData* Background() const;

    // Where the base info and its background announce (the region's target).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget.Target(); }
    // Announces through a copy of ATarget (a free-standing base info).
    void SetChangeTarget(const TChangeTarget& ATarget);
    // Announces through ATarget itself (the owner's; null: nowhere); it must
    // outlive this object or be replaced first. A background already made
    // takes a copy of it.
    void ShareChangeTarget(const TChangeTarget* ATarget);

    // Stores the name; no event (the region's SetName reports it).
    void SetName(const QString& AValue) { FName = AValue; }

    // Position, kept inside the owner's limit rectangle. Without an owner X
    // simply takes the value (kept within -32768..32767, as are all four). With one: nothing when unchanged; a value left
    // of RectLeft gives RectLeft, one whose right edge (X + Width - 1) lies
    // beyond RectRight gives RectRight - Width + 1 (but never left of
    // RectLeft); after such a correction the owner announces it (FireBaseInfoChange).
    // Otherwise X takes the value and Geometry is announced.
    // Then the control's Left becomes Zoom x X. SetY likewise vertically.
    void SetX(qint32 AValue);
    void SetY(qint32 AValue);
    // Size: nothing when unchanged. Otherwise the value is stored and
    // Geometry is announced; without an owner that is all. With one, a right edge
    // beyond RectRight is cut back to it and the size is at least 1 dot; the
    // control's Width becomes Zoom x Width, and when the size differs from
    // the requested value the owner announces it (FireBaseInfoChange). SetHeight
    // likewise vertically.
    void SetWidth(qint32 AValue);
    void SetHeight(qint32 AValue);

    // Copies ASource into the background (TBackgroundData::Assign, which
    // announces Background), then has the owner lay its content out again.
    void SetBackground(const TBackgroundData* ASource);
    // Draws the background over the whole of ABitmap with the colours of the
    // owner's screen; nothing when there is no owner or it has no screen.
    void DrawBackground(QImage& ABitmap) const;

    // Writes the row AId of RegionBaseInfo (the pattern bytes as a BLOB, NULL
    // when there are none; a mode-1 picture in the project folder named
    // relative to it). A failing insert throws ESqlError (the caller's
    // transaction undoes the save).
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads the row AId. No row, or a failing read, changes nothing.
    // Otherwise the name is stored, X, Y, Width and Height go through the
    // setters (clamped, with their events), and the background fields are
    // set without events: a NULL or unreadable mode gives 2, style 3, colour
    // 0; a mode-1 file name is kept also when its picture is gone (the
    // default picture stands in meanwhile), a relative one made absolute in
    // the project folder; an empty mode-2 file name becomes "0".
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    void FireChange();
    // The background, or a shared one with the defaults when none is made.
    const TBackgroundData& BackgroundOrDefault() const;

    IRegionSettingsOwner* const FOwner;
    QString FName;
    // Dots: a region lies within a screen of at most 9999 dots.
    qint16 FX = -1;
    qint16 FY = -1;
    qint16 FWidth = -1;
    qint16 FHeight = -1;
    // Owned; null until first used. Atomic: a preview thread may draw while
    // the user-interface thread makes it.
    mutable std::atomic<TBackgroundData*> FBackground{nullptr};
    TChangeTargetLink FChangeTarget;

    // The columns of a RegionBaseInfo row (written here; LoadFromDatabase reads them).
    static const TTableRows<TRegionBaseInfo>& Rows();
};
