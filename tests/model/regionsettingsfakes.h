// Stand-ins for what the region settings need of their region, its picture
// item and its control on the canvas; each records what was asked of it.
#pragma once

#include "model/regions/regionborderview.h"
#include "model/regions/regionsettingsowner.h"

#include <QStringList>

// A region with a limit rectangle, a zoom, a control that remembers its
// pixels, and (when set) a screen, a text region's continuous flags or a
// picture region's current item. Log records the region's events in order.
class TFakeRegionOwner : public IRegionSettingsOwner
{
public:
    QRect Limit = QRect(QPoint(0, 0), QPoint(127, 31));
    int Zoom = 1;
    int ControlLeft = -1, ControlTop = -1, ControlWidth = -1, ControlHeight = -1;
    int Updates = 0;
    bool HasScreen = true;
    quint8 ColorMode = 2, ColorGrayed = 0;
    bool IsText = false;
    bool ContinuousLeft = false;
    IRegionDisplayItem* Item = nullptr;
    QStringList* Log = nullptr;

    QRect GetLimitRect() const override { return Limit; }
    int GetZoom() const override { return Zoom; }
    void FireBaseInfoChange() override
    {
        if (Log)
            Log->append(QStringLiteral("region"));
    }
    void SetControlLeft(int APixels) override { ControlLeft = APixels; }
    void SetControlTop(int APixels) override { ControlTop = APixels; }
    void SetControlWidth(int APixels) override { ControlWidth = APixels; }
    void SetControlHeight(int APixels) override { ControlHeight = APixels; }
    void UpdateFromEditor() override { ++Updates; }
    bool GetScreenColors(quint8& AColorMode, quint8& AColorGrayed) const override
    {
        if (!HasScreen)
            return false;
        AColorMode = ColorMode;
        AColorGrayed = ColorGrayed;
        return true;
    }
    bool GetContinuousLeft() const override { return IsText && ContinuousLeft; }
    void SetContinuousLeft(bool AValue) override
    {
        if (IsText)
            ContinuousLeft = AValue;
    }
    bool IsContinuous() const override { return IsText && ContinuousLeft; }
    IRegionDisplayItem* GetCurrentDisplayItem() const override { return Item; }
};

// The display values of a picture item; it scrolls up continuously in mode 5
// with its flag set.
class TFakeDisplayItem : public IRegionDisplayItem
{
public:
    int Mode = 3, Speed = 1, Delay = 0, Tiao = 0;
    bool Top = false;

    int DisplayModeIndex() const override { return Mode; }
    void SetDisplayModeIndex(int AValue) override { Mode = AValue; }
    int DisplaySpeed() const override { return Speed; }
    void SetDisplaySpeed(int AValue) override { Speed = AValue; }
    int GetDisplayDelay() const override { return IsContinuousTop() ? 0 : Delay; }
    void SetDisplayDelay(int AValue) override { Delay = AValue; }
    int TiaoDian() const override { return Tiao; }
    void SetTiaoDian(int AValue) override { Tiao = AValue; }
    bool ContinuousTop() const override { return Top; }
    void SetContinuousTop(bool AValue) override { Top = AValue; }
    bool IsContinuousTop() const override { return Mode == 5 && Top; }
};

// A control that records what the running border told it.
class TFakeBorderView : public IRegionBorderView
{
public:
    bool Visible = false;
    QImage Pattern;
    int PatternCalls = 0;
    int Speed = 5, Mode = 1;

    void SetBorderVisible(bool AVisible) override { Visible = AVisible; }
    void SetBorderBitmap(const QImage& APattern) override
    {
        Pattern = APattern;
        ++PatternCalls;
    }
    void SetBorderSpeed(int AValue) override { Speed = AValue; }
    void SetBorderMode(int AValue) override { Mode = AValue; }
};
