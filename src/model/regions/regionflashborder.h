// The running ("flash") border drawn around a region or a whole program: its
// pattern (family and index), speed and direction. Each region owns one
// (stored as a FlashBorderInfo row); a program owns one for its own border.
// It keeps the border of its control on the canvas in step.
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/changetargetlink.h"

#include <QImage>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

class IRegionBorderView;

class TRegionFlashBorder
{
public:
    // Style (pattern family) values.
    static constexpr quint8 FamilySingleColor = 1;
    static constexpr quint8 FamilyFlashColor = 2;
    static constexpr quint8 FamilySevenColors = 3;
    static constexpr quint8 FamilyFullColor = 4;
    // Direction values.
    static constexpr qint32 DirectionFixed = 0;
    static constexpr qint32 DirectionClockwise = 1;
    static constexpr qint32 DirectionAnticlockwise = 2;
    static constexpr qint32 DirectionFlashing = 3;
    static constexpr qint32 DirectionFlashingClockwise = 4;
    static constexpr qint32 DirectionFlashingAnticlockwise = 5;

    // Disabled, family 1, index 0, no pattern, speed 5, clockwise.
    // ARegionImage (may be null) is the control that draws the border; it
    // must outlive this object or be replaced by SetRegionImage first.
    explicit TRegionFlashBorder(IRegionBorderView* ARegionImage = nullptr);
    TRegionFlashBorder(const TRegionFlashBorder&) = delete;
    TRegionFlashBorder& operator=(const TRegionFlashBorder&) = delete;

    IRegionBorderView* RegionImage() const { return FRegionImage; }
    void SetRegionImage(IRegionBorderView* AValue) { FRegionImage = AValue; }

    bool Enabled() const { return FEnabled; }
    // Pattern family 1..4 (Family* above).
    quint8 Style() const { return FStyle; }
    // Pattern within the family.
    qint32 StyleIndex() const { return FStyleIndex; }
    // The current pattern; null when none. Its height is the border
    // thickness in dots. Unless one was applied, it is the store's pattern of
    // (Style, StyleIndex), fetched (shared, not copied) each time it is
    // asked for, so a border that was switched on without its pattern ever
    // being loaded has the same thickness as after a reload.
    QImage PatternBitmap() const;
    // 1 (fastest) .. 20 (slowest).
    qint32 Speed() const { return FSpeed; }
    // Direction* above.
    qint32 Direction() const { return FDirection; }

    // Where the border announces (its region's or program's target): Border
    // when the visibility or pattern shown by the control changed (a view
    // that must re-lay out listens), Settings for every stored change.
    const TChangeTarget& ChangeTarget() const { return FChangeTarget.Target(); }
    // Announces through a copy of ATarget (a free-standing border).
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget.Set(ATarget); }
    // Announces through ATarget itself (the owner's; null: nowhere); it must
    // outlive this object or be replaced first.
    void ShareChangeTarget(const TChangeTarget* ATarget) { FChangeTarget.Share(ATarget); }

    // Drops the current pattern and loads the one of (Style, StyleIndex)
    // (LoadBorderBitmap); returns it, a null image when there is none.
    QImage GetBorderBitmap();
    // Takes a copy of ABitmap as the pattern; with a control, hands it to the
    // control and announces Border.
    void ApplyBorderBitmap(const QImage& ABitmap);

    // Nothing when unchanged. Otherwise stores it; with a control shows or
    // hides the border and announces Border; then Settings.
    void SetEnabled(bool AValue);
    // Stores the value even when unchanged, reloads the pattern, applies it
    // when one was found, then announces Settings.
    void SetStyle(quint8 AValue);
    // A negative value is ignored; otherwise as SetStyle (one beyond
    // 32767, where no pattern lies, is stored as 32767).
    void SetStyleIndex(qint32 AValue);
    // Nothing when unchanged. Otherwise stores it, announces Settings and copies
    // it into the control's border speed / border mode. The value is kept
    // within -32768..32767.
    void SetSpeed(qint32 AValue);
    void SetDirection(qint32 AValue);

    // The border thickness in dots: the pattern's height, 0 when none. The
    // one source of the thickness: the region's face and the card's border
    // strips both take it from here.
    int GetBorderWidth() const;

    // Writes the row AId of FlashBorderInfo. A failing insert throws
    // ESqlError, so that the caller's transaction can undo the whole save.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads the row AId and applies it through SetEnabled, SetStyle,
    // SetStyleIndex, SetSpeed and SetDirection in that order (so the pattern
    // is loaded and applied and the events fire). No row or a failing read
    // changes nothing.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    void ReloadPattern();
    // Hands APattern (the current one) to the control and announces Border;
    // nothing without a control.
    void ShowPattern(const QImage& APattern);

    IRegionBorderView* FRegionImage;
    TChangeTargetLink FChangeTarget;
    // A pattern handed in by ApplyBorderBitmap; null while the pattern is
    // the store's (or there is none).
    std::unique_ptr<const QImage> FAppliedPattern;
    qint16 FStyleIndex = 0;
    qint16 FSpeed = 5;
    qint16 FDirection = DirectionClockwise;
    quint8 FStyle = FamilySingleColor;
    bool FEnabled = false;

    // The columns of a FlashBorderInfo row.
    static const TTableRows<TRegionFlashBorder>& Rows();
};
