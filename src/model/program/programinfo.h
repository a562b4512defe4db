// One program of a screen: a full-screen page of content made of regions,
// with its play schedule, its own running border and a dynamic background
// (a moving pattern behind the regions, drawn by the effects). On the
// editing canvas a program is a background view the size of the screen with
// the regions' views on top of it; the program gives each region its limit
// rectangle (the area inside the program's border), its zoom and the project's
// notifier. It stores itself and its regions in the project database
// (ProgramInfo, ProgramParams, DynamicBackgroundImages and RegionInfo rows,
// and the rows of its border and regions).
//
// Ownership: the program owns its regions (TRegionList), its background view,
// its flash border, the dynamic-background element list, picture list and
// element colour. It never owns its screen.
//
// Runs on the user-interface thread.
#pragma once

#include "common/colour/signledcolor.h"
#include "effects/backgrounds/backgroundsnapshot.h"
#include "model/database.h"
#include "model/project/projectnotifier.h"
#include "model/regions/regionlist.h"
#include "model/regions/regionviewevents.h"
#include "model/regions/regiontype.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class TDynamicBackgroundPreview;
class TProjectDatabase;
template <class T>
class TTableRows;

class IRegionView;
class TDeferredRegionView;
class QObject;
class TMonitorInfo;
class TRegionBaseInfo;
class TRegionFlashBorder;
class TRegionInfo;

class TProgramInfo : public DataBase
{
public:
    // PlayMode values.
    static constexpr quint8 PlayInOrder = 0;
    static constexpr quint8 PlayFixedLength = 1;     // HeartInterval seconds
    static constexpr quint8 PlayTimed = 2;           // date window and week days
    static constexpr quint8 PlayExternalControl = 3; // ExtrocontrolInterval seconds

    // PlayWeekDays bits: bit 0 Sunday, bit 1 Monday, ... bit 6 Saturday.
    static constexpr quint8 WeekDaySunday = 0x01;
    static constexpr quint8 AllWeekDays = 0x7F;

    // DynamicBackgroundMode values.
    static constexpr quint8 DynamicBackgroundModeClassic = 0;   // pattern 0..11
    static constexpr quint8 DynamicBackgroundModeElements = 1;  // custom elements with an action
    static constexpr quint8 DynamicBackgroundModeSlideshow = 2; // pictures
    // Values of the dynamic-background effect type (the effects' enumeration):
    // the classic patterns are 0..11, the slideshow 42, the element actions
    // 43..54.
    static constexpr qint32 EffectTypeActionImage = 42;
    static constexpr qint32 EffectTypeFirstAction = 43;

    static constexpr quint32 DefaultInterval = 600; // seconds
    static constexpr qint32 DefaultDynamicBackgroundSpeed = 5;

    // A program for a screen of AWidth × AHeight dots whose background view is
    // made on the canvas AOwner (may be null; passed to the view factory and
    // to the regions it loads). The view is AWidth × AHeight (at least 8 × 8),
    // visible unless AVisible is false (then nothing is drawn until it is
    // shown), with no selection frame; the flash border draws on it. Play
    // mode 0, intervals 600 s, StartDateTime now, EndDateTime now + 24 hours,
    // UseDate true, every week day, dynamic background off (style 0, speed 5,
    // mode 0, action 0, element colour plain red), zoom 1; the background is
    // cleared.
    TProgramInfo(QObject* AOwner, qint32 AWidth, qint32 AHeight, bool AVisible = true);
    // Frees the regions (with their views), the flash border and the view.
    ~TProgramInfo() override;
    TProgramInfo(const TProgramInfo&) = delete;
    TProgramInfo& operator=(const TProgramInfo&) = delete;

    // Fields --------------------------------------------------------------------
    // ID of the ProgramInfo row the program was last loaded from; 0.
    qint32 ID() const { return FID; }
    QString Name() const { return FName; }
    // The parameters of the screen the program belongs to (colour mode and
    // grey code); not owned, may be null. Loaded regions get it too.
    TMonitorInfo* Screen() const { return FScreen; }
    void SetScreen(TMonitorInfo* AValue) { FScreen = AValue; }
    // The canvas the view and the regions are made on.
    QObject* Parent() const { return FParent; }
    // Owned, never null; made now when the program was never shown.
    IRegionView* BackgroundView() const;
    TRegionFlashBorder* FlashBorder() const { return FFlashBorder.get(); }
    TRegionList* Regions() const { return FRegions.get(); }

    quint8 PlayMode() const { return FPlayMode; }
    quint32 HeartInterval() const { return FHeartInterval; }
    // Not stored: 600 after every load.
    quint32 ExtrocontrolInterval() const { return FExtrocontrolInterval; }
    QDateTime StartDateTime() const { return FStartDateTime; }
    QDateTime EndDateTime() const { return FEndDateTime; }
    bool UseDate() const { return FUseDate; }
    // The play days as the 7-bit mask (WeekDay* bits).
    quint8 PlayWeekDays() const { return FPlayWeekDays; }
    bool EnabledDynamicBackground() const { return FEnabledDynamicBackground; }
    quint32 DynamicBackgroundStyle() const { return FDynamicBackgroundStyle; }
    // 1 (fastest) .. 20 (slowest).
    qint32 DynamicBackgroundSpeed() const { return FDynamicBackgroundSpeed; }
    quint8 DynamicBackgroundMode() const { return FDynamicBackgroundMode; }
    qint32 DynamicBackgroundAction() const { return FDynamicBackgroundAction; }
    const TSignLedColor& DynamicBackgroundElementColor() const { return FDynamicBackgroundElementColor; }
    const QList<qint32>& DynamicBackgroundElements() const { return FDynamicBackgroundElements; }
    const QStringList& DynamicBackgroundImages() const { return FDynamicBackgroundImages; }
    // Pixels per dot on the canvas; 1.
    qint32 Zoom() const { return FZoom; }
    // The program preview runs.
    bool Preview() const { return FPreview; }

    // Setters: nothing when the value is unchanged; otherwise store it and
    // announce it (Name for the name, else Settings, naming the program).
    // A dynamic-background setting changed during a preview restarts the
    // background's preview.
    void SetName(const QString& AValue);
    void SetUseDate(bool AValue);
    void SetPlayMode(quint8 AValue);
    void SetHeartInterval(quint32 AValue);
    void SetExtrocontrolInterval(quint32 AValue);
    void SetStartDateTime(const QDateTime& AValue);
    void SetEndDateTime(const QDateTime& AValue);
    // Bits above bit 6 are dropped.
    void SetPlayWeekDays(quint8 AValue);
    void SetEnabledDynamicBackground(bool AValue);
    void SetDynamicBackgroundStyle(quint32 AValue);
    void SetDynamicBackgroundSpeed(qint32 AValue);
    void SetDynamicBackgroundMode(quint8 AValue);
    void SetDynamicBackgroundAction(qint32 AValue);
    // Nothing when TSignLedColor::Equals says the colours are equal; else the
    // random flag, Color and the fill bitmap (a copy) are taken.
    void SetDynamicBackgroundElementColor(const TSignLedColor& AValue);
    // Replaced when the counts differ or an element of AValue is missing from
    // the current list (order does not count).
    void SetDynamicBackgroundElements(const QList<qint32>& AValue);
    // Replaced when the counts differ or a name differs at the same position.
    void SetDynamicBackgroundImages(const QStringList& AValue);

    // PlayWeekDays as a 7-bit integer.
    int GetPlayWeekDaysMask() const { return FPlayWeekDays & AllWeekDays; }
    // Takes bits 0..6 of AMask, without an event (used by loading).
    void SetPlayWeekDaysMask(int AMask);

    // ColorMode / ColorGrayed of the screen; 0 without a screen.
    quint8 GetColorMode() const;
    quint8 GetColorGrayed() const;
    // The dynamic-background effect type: mode 0 the style (0..11), mode 1
    // the action + 43, any other mode 42 (the slideshow).
    qint32 GetDynamicBackgroundEffectType() const;
    // What the background effects read of the program: effect type, speed,
    // elements, element colour, pictures and the screen's colours.
    TBackgroundSnapshot MakeBackgroundSnapshot() const;

    // Geometry and view ------------------------------------------------------------
    // The area the regions may use, in dots, inclusive: W and H are the view's
    // size divided by Zoom; with the flash border enabled and h the height of
    // its pattern (h, h, W - h - 1, H - h - 1), else (0, 0, W - 1, H - 1).
    // Returned as QRect(left, top, width, height) whose right()/bottom() are
    // the inclusive edges.
    QRect GetClientRect() const;
    // The smaller of the client rectangle's width and height; the default
    // size of a new region.
    qint32 GetMinClientSide() const;
    // The view's maximum size and size become AWidth × Zoom by AHeight × Zoom
    // (pixels); every region then gets the new client rectangle.
    void SetSize(qint32 AWidth, qint32 AHeight);
    // Nothing when unchanged (values below 1 count as 1); else the view and
    // every region get the new zoom.
    void SetZoom(qint32 AValue);
    // Shows or hides the view (clearing the background when shown), then every
    // region gets the same visibility.
    void SetVisible(bool AValue);
    bool IsVisible() const;
    // Fills the view's content bitmap with the screen background colour
    // (black) and shows it.
    void ClearBackground();
    // ClearBackground, then every region lays its content out again
    // (ForceLayout, UpdateFromEditor(nullptr)).
    void RefreshRegions();
    // Nothing when unchanged. Otherwise the view's border runs or stops, the
    // dynamic background (when on) plays on the view or stops, every
    // region's preview starts or stops in list order, then Preview := AValue.
    void SetPreview(bool AValue);
    // The preview of the dynamic background; owned. Null until the program
    // first previews: it is made when a preview starts.
    TDynamicBackgroundPreview* BackgroundPreview() const { return FBackgroundPreview.get(); }

    // Regions -------------------------------------------------------------------
    // The region list's added hook: gives ARegion the client rectangle as its
    // limit, the project's notifier and the zoom, then announces Children of
    // the program.
    void RegionAdded(TRegionInfo* ARegion);
    // The RegionIndex for a new variable text region: the smallest index from
    // 0 upwards that no variable text region of this program uses.
    qint32 GetFreeCharRegionIndex() const;
    // A new region of kind AType made through its kind's constructor on
    // AOwner with an area of AMaxWidth × AMaxHeight dots, the template
    // ABaseInfo (name, position, size; may be null);
    // null for a type code without a kind. Used to create regions from their
    // stored type code and by the insert commands.
    static std::unique_ptr<TRegionInfo> CreateRegion(TRegionType AType, QObject* AOwner, qint32 AMaxWidth,
                                                     qint32 AMaxHeight, const TRegionBaseInfo* ABaseInfo = nullptr);
    // Whether CreateRegion makes an object for AType.
    static bool CanCreateRegion(TRegionType AType);

    // Events ----------------------------------------------------------------------
    // Where the program announces its changes (naming itself).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    // Announces the program's changes through ANotifier (null: none) and
    // hands it to its flash border, its region list and every region.
    void SetNotifier(TProjectNotifier* ANotifier);

    // Persistence -------------------------------------------------------------------
    // Writes the program under ProgramInfo ID AId of screen AScreenId: its
    // ProgramInfo row, its flash border's FlashBorderInfo row, its
    // ProgramParams row, one DynamicBackgroundImages row per picture (in every
    // mode; older rows of AId are removed first; a picture in the project
    // folder is named relative to it), and per region in list order
    // a RegionInfo row and the region's own rows. Every row takes a new ID
    // (Tdm::GetNextId) just before its insert. Any failing statement throws
    // (ESqlError or ELedException) and the save stops there: run it inside a
    // transaction so that the caller can undo it whole.
    void SaveToDatabase(TProjectDatabase& ADb, qint32 AScreenId, qint32 AId) const;
    // Reads the program of ProgramInfo row AId: the name, the flash border,
    // the parameters (a missing ProgramParams row keeps the defaults; a column
    // that is missing or unreadable keeps its current value, except the action
    // and the random flag, which become 0; element pieces that are no number
    // are left out; a bitmap that is no BMP is dropped and logged), the slideshow
    // pictures (mode 2 only; relative names taken from the project folder
    // become absolute) and the regions in row order, each made by its
    // type code, loaded, updated, hidden and deselected, then appended. The
    // lists of elements and pictures are emptied and ID := AId first. A
    // region row of an unknown type is skipped and logged. Returns false when there is no ProgramInfo row
    // (nothing else is read). Database errors propagate (ESqlError); what was
    // read before stays.
    bool LoadFromDatabase(TProjectDatabase& ADb, qint32 AId);
    // The region rows the last LoadFromDatabase skipped (no class for their
    // type code, or an unknown code).
    int SkippedRegionRows() const { return FSkippedRegionRows; }
    // Deletes every row of ProgramInfo row AId: its regions' kind rows,
    // RegionParams, settings and RegionInfo rows, its ProgramParams row, its
    // DynamicBackgroundImages rows, its flash border row and the ProgramInfo
    // row. Errors of these statements propagate (ESqlError); a kind's delete
    // of its own rows swallows its errors, as every region's does. Run it
    // inside a transaction.
    static void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AId);
    // After the project was saved: AfterSave of every region.
    void AfterSave();
    // A copy through ADb, the database of the project the program belongs
    // to (TProjectDatabase::RollBackAfter): in one transaction the program
    // saves itself under a new ProgramInfo ID (screen AScreenId), a new
    // program of the same size on the same canvas and screen loads itself
    // from it, and the transaction is rolled back: the copy's rows never
    // reach the file, and no colour file or secret is written meanwhile.
    // When the save fails the new program is returned unloaded (ID 0). Each
    // RTF item file of a picture region is copied to a new name in the
    // project folder for the copy (a file that cannot be copied is logged
    // and stays shared); the copy's text regions and picture items take this
    // program's colour runs and write colour files of their own on their
    // next save. Throws (ESqlError) when the rows cannot be read back or
    // rolled back.
    std::unique_ptr<TProgramInfo> Clone(TProjectDatabase& ADb, qint32 AScreenId) const;
    // Gives ACopy, a fresh copy of this program, files and colour runs of its
    // own: each region's as TProjectFiles::SeparateCopiedRegion gives them.
    void SeparateCopiedFiles(TProgramInfo& ACopy) const;

private:
    void DoChange(TChangedProperties AProperties = TChangedProperty::Settings);
    // Stores AValue in AField and announces AProperty when it differs.
    template <typename T>
    void Assign(T& AField, const T& AValue, TChangedProperty AProperty = TChangedProperty::Settings);
    // Assign for a dynamic-background setting; a running preview then plays
    // the background anew (or stops it when it was switched off).
    template <typename T>
    void AssignBackground(T& AField, const T& AValue);
    void RestartBackgroundPreview();
    static QString JoinElements(const QList<qint32>& AElements);
    static QList<qint32> SplitElements(const QString& AText);

    // What the background view announces: only a resize matters (its
    // bitmaps follow); it is never moved, selected or drawn by the region
    // machinery. One object per program instead of a block of handlers.
    class TBackgroundViewEvents : public IRegionViewEvents
    {
    public:
        explicit TBackgroundViewEvents(TProgramInfo& AProgram) : FProgram(AProgram) {}
        QObject* ViewParent() const override { return FProgram.FParent; }
        void ViewResized() override;
        void ViewMoved() override {}
        void ViewSelected(bool) override {}
        void ViewNodeAsked(bool) override {}
        void ViewDblClicked() override {}
        std::unique_ptr<TLedBitmap> ViewSnapshot() override { return nullptr; }
        // The program's flash border shows the pattern it holds.
        QImage ViewBorderPattern() const override;

    private:
        TProgramInfo& FProgram;
    };

    QObject* FParent = nullptr;
    qint32 FID = 0;
    QString FName;
    TMonitorInfo* FScreen = nullptr;
    // Declared before the view, which calls it until the view goes.
    TBackgroundViewEvents FBackgroundEvents{*this};
    // Made when the program is first shown or its view is asked for.
    std::unique_ptr<TDeferredRegionView> FBackgroundView;
    std::unique_ptr<TDynamicBackgroundPreview> FBackgroundPreview;
    std::unique_ptr<TRegionFlashBorder> FFlashBorder;
    quint8 FPlayMode = PlayInOrder;
    quint32 FHeartInterval = DefaultInterval;
    quint32 FExtrocontrolInterval = DefaultInterval;
    QDateTime FStartDateTime;
    QDateTime FEndDateTime;
    bool FUseDate = true;
    quint8 FPlayWeekDays = AllWeekDays;
    bool FEnabledDynamicBackground = false;
    quint32 FDynamicBackgroundStyle = 0;
    qint32 FDynamicBackgroundSpeed = DefaultDynamicBackgroundSpeed;
    quint8 FDynamicBackgroundMode = DynamicBackgroundModeClassic;
    qint32 FDynamicBackgroundAction = 0;
    TSignLedColor FDynamicBackgroundElementColor;
    QList<qint32> FDynamicBackgroundElements;
    QStringList FDynamicBackgroundImages;
    std::unique_ptr<TRegionList> FRegions;
    qint32 FZoom = 1;
    bool FPreview = false;
    int FSkippedRegionRows = 0;
    TChangeTarget FChangeTarget;

    // The columns of a ProgramInfo row; the screen's, the border's and the parameters' IDs are given.
    static const TTableRows<TProgramInfo>& InfoRows();

    // The columns of a ProgramParams row.
    static const TTableRows<TProgramInfo>& ParamsRows();

    // The columns of a DynamicBackgroundImages row (both given).
    static const TTableRows<TProgramInfo>& ImageRows();

    // The columns of a region's RegionInfo row; its ID, the program's and the
    // RegionParams row's are given.
    static const TTableRows<TRegionInfo>& RegionRows();
};
