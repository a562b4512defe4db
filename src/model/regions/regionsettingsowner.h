// What a region's settings objects (base info and display info) need of the
// region that owns them. The region implements this interface; the settings
// never see the region class itself, nor its control on the canvas.
//
// Everything runs on the user-interface thread.
#pragma once

#include "model/database.h"

#include <QRect>
#include <QtGlobal>

// The display settings of the item a picture region is editing. A picture
// region keeps its display mode, speed, stay time and jump dots per item;
// while an item is current the region's display info reads and writes these.
class IRegionDisplayItem
{
public:
    virtual ~IRegionDisplayItem() = default;

    virtual int DisplayModeIndex() const = 0;
    virtual void SetDisplayModeIndex(int AValue) = 0;
    virtual int DisplaySpeed() const = 0;
    virtual void SetDisplaySpeed(int AValue) = 0;
    // The stay time in seconds; 0 while the item scrolls up continuously.
    virtual int GetDisplayDelay() const = 0;
    virtual void SetDisplayDelay(int AValue) = 0;
    virtual int TiaoDian() const = 0;
    virtual void SetTiaoDian(int AValue) = 0;
    // The stored continuous-upward-scroll flag.
    virtual bool ContinuousTop() const = 0;
    virtual void SetContinuousTop(bool AValue) = 0;
    // True when the item really scrolls up continuously (its mode and flag).
    virtual bool IsContinuousTop() const = 0;
};

// A model object (DataBase): the region derives from DataBase through this
// interface, so that one table pointer serves both.
class IRegionSettingsOwner : public DataBase
{
public:
    ~IRegionSettingsOwner() override = default;

    // Geometry -------------------------------------------------------------
    // The limit rectangle in dots: left() = RectLeft, top() = RectTop,
    // right() = RectRight, bottom() = RectBottom, all inclusive.
    virtual QRect GetLimitRect() const = 0;
    // Pixels per dot on the editing canvas.
    virtual int GetZoom() const = 0;
    // Announces Geometry of the region (a value was corrected on the way).
    virtual void FireBaseInfoChange() = 0;
    // Place the region's control on the canvas, in pixels (already zoomed).
    // A region without a control ignores them.
    virtual void SetControlLeft(int APixels) = 0;
    virtual void SetControlTop(int APixels) = 0;
    virtual void SetControlWidth(int APixels) = 0;
    virtual void SetControlHeight(int APixels) = 0;
    // Lays the content out again from the model and repaints
    // (UpdateFromEditor with no editor control).
    virtual void UpdateFromEditor() = 0;
    // The colour mode (0..2) and grey code (0..2) of the region's screen;
    // false, outputs unchanged, when the region has no screen.
    virtual bool GetScreenColors(quint8& AColorMode, quint8& AColorGrayed) const = 0;

    // Kind-specific values the display info passes on ----------------------
    // The defaults suit every kind but text and picture regions.

    // Text region: its continuous-scroll-to-the-left flag; false otherwise.
    virtual bool GetContinuousLeft() const { return false; }
    // Text region: sets that flag; other kinds ignore it.
    virtual void SetContinuousLeft(bool AValue) { Q_UNUSED(AValue); }
    // Text region: true when it scrolls continuously; false otherwise.
    virtual bool IsContinuous() const { return false; }
    // Picture region: the item being edited; null for other kinds and for a
    // picture region without a current item. The region keeps ownership.
    virtual IRegionDisplayItem* GetCurrentDisplayItem() const { return nullptr; }
};
