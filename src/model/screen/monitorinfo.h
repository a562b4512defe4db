// The parameters of one screen: its name, size in LED dots, colour mode and
// grey depth, the scan timing values of the card's scan configuration, the
// chosen scan setting, and three owned objects: the display settings, the
// link parameters and the controller card information. Each screen owns one;
// the dialogs set it, the region model reads its colour mode and size, and
// the card-file writers read nearly every field. Stored as one ScreenInfo row
// and one ScreenParams row (with the rows of the owned objects).
//
// Colour modes: ColorMode is 0 single colour, 1 dual colour, 2 three
// primaries; full colour is ColorMode 2 with a grey code (ColorGrayed) above
// 0. An old stored 3 (full colour) is read as 2. The colour kind handed to
// the colour filter, the card and the card model table is ColorMode + 1.
//
// A screen's colour settings also set the program's shared colour filter
// (the one the window shows with), unless the screen is a copy made for a
// send, an export or a check (DrivesColorFilter). What the screen's own
// pictures are filtered with for its card files is ColorFilterSettings,
// whatever the shared filter is set to.
//
// Runs on the user-interface thread; the send worker reads the fields while
// the editor leaves the screen alone.
#pragma once

#include "common/graphics/ledrect.h"
#include "common/config/scansetinfo.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/database.h"
#include "model/screen/displayinfo.h"
#include "model/project/projectnotifier.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TProjectDatabase;
struct TColorFilterSettings;
struct TStoredBoardType;
template <class T>
class TTableRows;

// Called with the screen's new colour mode (0, 1 or 2) after it changed.
using TColorModeChangeEvent = std::function<void(quint8 AColorMode)>;

// True when AValue is a usable gamma correction value: 1.0 to 4.0, both ends
// included (NaN is not).
bool IsValidGammaReviseValue(float AValue);

class TMonitorInfo : public DataBase
{
public:
    static constexpr quint8 SingleColor = 0;
    static constexpr quint8 DualColor = 1;
    static constexpr quint8 ThreePrimaries = 2;
    // The position of full colour in the colour-mode names.
    static constexpr int FullColorListIndex = 3;
    static constexpr quint8 MaxColorGrayed = 2;

    static constexpr qint32 DefaultThreshold = 32;
    static constexpr float DefaultGammaReviseValue = 3.0f;

    // Size and scan setting index from the configuration ("ParametersMode":
    // "Width" default 512, "Height" default 64, "ModuleIndex" default 0; a
    // text that is no integer gives the default, a size below 1 is 1). The
    // index is taken as it is and ScanSet stays empty until SetScanSetIndex
    // changes the index. Threshold 32, automatic dot frequency and line
    // blanking (their stored values the defaults for the width), gamma 3.0,
    // single colour without grey, no callbacks.
    TMonitorInfo();
    ~TMonitorInfo() override;
    TMonitorInfo(const TMonitorInfo&) = delete;
    TMonitorInfo& operator=(const TMonitorInfo&) = delete;

    // Fields ------------------------------------------------------------------
    // Rows saved with IsClone set are dropped when a project is opened.
    bool IsClone() const { return FIsClone; }
    const QString& Name() const { return FName; }
    // An extra text kept with the name (a card's ID or a terminal ID).
    const QString& NameSuffix() const { return FNameSuffix; }
    // Screen size in dots, at least 1.
    qint32 Width() const { return FWidth; }
    qint32 Height() const { return FHeight; }
    // 0 single colour, 1 dual colour, 2 three primaries (full colour with grey).
    quint8 ColorMode() const { return FColorMode; }
    // 0 no grey, 1 32 grey levels, 2 256 grey levels.
    quint8 ColorGrayed() const { return FColorGrayed; }
    qint32 Threshold() const { return FThreshold; }
    // The stored values; GetDotFrequency and GetLineBlanking give the ones in force.
    qint32 DotFrequency() const { return FDotFrequency; }
    bool DotFrequencyAuto() const { return FDotFrequencyAuto; }
    qint32 LineBlanking() const { return FLineBlanking; }
    bool LineBlankingAuto() const { return FLineBlankingAuto; }
    qint32 InterlaceControl() const { return FInterlaceControl; }
    float GammaReviseValue() const { return FGammaReviseValue; }
    bool UseAdvancedConfig() const { return FUseAdvancedConfig; }
    // 0 keep the card's setting, 2 apply ours (the display-control file).
    quint8 TimingStatus() const { return FTimingStatus; }
    quint8 BrightnessStatus() const { return FBrightnessStatus; }
    quint8 OcStatus() const { return FOcStatus; }
    // Index into the configuration's scan-setting list, and a copy of that
    // entry as it was when the index was last changed: the screen's board
    // type. Listing the board types again may move the entry, or drop it
    // when its files went away; the copy still says which one it is
    // (ScanSetIndexIn).
    qint32 ScanSetIndex() const { return FScanSetIndex; }
    const TScanSetInfo& ScanSet() const { return FScanSet; }
    bool UseDefaultParams() const { return FUseDefaultParams; }
    // The owned objects (never null).
    TDisplayInfo* DisplayInfo() const { return FDisplayInfo.get(); }
    TCommunicationParameter* CommunicationParameter() const { return FCommunicationParameter.get(); }
    TControlCardInfo* ControlCardInfo() const { return FControlCardInfo.get(); }

    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    const TColorModeChangeEvent& OnColorModeChange() const { return FOnColorModeChange; }

    // Setters that announce a change of the screen ---------------------------
    // Stores the name and announces Name, also when it is unchanged.
    void SetName(const QString& AValue);
    // A value below 1 is taken as 1. Nothing happens when the size does not
    // change; else stores it and announces ScreenSize.
    void SetWidth(qint32 AValue);
    void SetHeight(qint32 AValue);
    // The value is normalised first (NormalizeColorMode: 3, the old full
    // colour, and anything above become 2). When it differs: stores it, sets
    // the shared colour filter to (ColorMode + 1, ColorGrayed) while the
    // screen drives it (DrivesColorFilter) and calls OnColorModeChange. a
    // change event fires in every case.
    void SetColorMode(int AValue);
    // The value is kept in 0..2. When it differs: stores it and sets the
    // shared colour filter to (ColorMode + 1, ColorGrayed) while the screen
    // drives it. The change is announced in every case.
    void SetColorGrayed(int AValue);
    // Nothing when unchanged; else stores it and announces the change.
    void SetThreshold(qint32 AValue);
    // Nothing at all when AIndex is the current index. Otherwise, with a
    // non-empty scan-setting list: an index inside it is stored with a copy
    // of its entry, one outside it stores index 0 and entry 0; an empty list
    // stores nothing. Then the change is announced. To copy the entry of the current
    // index again, set -1 first.
    void SetScanSetIndex(qint32 AIndex);
    // Takes the entry of its board type again from the configuration's
    // list, where the list holds it now (ScanSetIndexIn): index and copy,
    // the change announced when the index moves. False, changing nothing,
    // when the list holds it nowhere: the screen keeps the board type it
    // names rather than taking another.
    bool RetakeScanSet();
    // Takes the board type ABoardType, last seen at AIndex, where the list
    // holds it now (TScanSetInfo::IndexIn): index and the list's entry. One
    // the list holds nowhere stays the screen's as it is named, at AIndex,
    // for a send or an export to refuse by name; so does a place beyond a
    // non-empty list for a board type known by its place alone. Any other
    // place is taken as SetScanSetIndex takes it, its entry copied even
    // when the index is the current one. The change is announced when the
    // board type or its index changes.
    void TakeBoardType(const TScanSetInfo& ABoardType, qint32 AIndex);
    // Copies ACardInfo into the owned card information (its Assign), then announces the change.
    void SetControlCardInfo(const TControlCardInfo& ACardInfo);
    // The card information takes the model name, colour count, grey code and
    // capacity (KB x 1024, kept within 32 bits) of ARecord, then announces the change.
    // A record without a name (a model the table lacks) changes nothing.
    void ApplyCardModelRecord(const TCardModelInfo& ARecord);
    // Stores the flag; true also runs ResetDefaultParams.
    void SetUseDefaultParams(bool AValue);
    // Dot frequency and line blanking back to the defaults for the width,
    // threshold 32, interlace 0 (no events of this object), link delay 6 s
    // and frame length 512 bytes (the link parameters' events).
    void ResetDefaultParams();

    // Stored without events (the dialogs write these directly) -------------
    void SetIsClone(bool AValue) { FIsClone = AValue; }
    // Whether the screen's colour settings set the shared colour filter when
    // they change or are loaded: true (the default) for a screen of the
    // project. A copy made for a send, an export or a check is made with it
    // off, so that neither making nor changing the copy switches the filter
    // the window shows with; its files take its own colours all the same
    // (ColorFilterSettings).
    bool DrivesColorFilter() const { return FDrivesColorFilter; }
    void SetDrivesColorFilter(bool AValue) { FDrivesColorFilter = AValue; }
    void SetNameSuffix(const QString& AValue) { FNameSuffix = AValue; }
    void SetDotFrequency(qint32 AValue) { FDotFrequency = AValue; }
    void SetDotFrequencyAuto(bool AValue) { FDotFrequencyAuto = AValue; }
    void SetLineBlanking(qint32 AValue) { FLineBlanking = AValue; }
    void SetLineBlankingAuto(bool AValue) { FLineBlankingAuto = AValue; }
    void SetInterlaceControl(qint32 AValue) { FInterlaceControl = AValue; }
    // Stores a valid value (IsValidGammaReviseValue) and returns true; an
    // invalid one is refused (false) and the old value kept.
    bool SetGammaReviseValue(float AValue);
    void SetUseAdvancedConfig(bool AValue) { FUseAdvancedConfig = AValue; }
    void SetTimingStatus(quint8 AValue) { FTimingStatus = AValue; }
    void SetBrightnessStatus(quint8 AValue) { FBrightnessStatus = AValue; }
    void SetOcStatus(quint8 AValue) { FOcStatus = AValue; }

    // Callbacks -------------------------------------------------------------
    // Where the screen's changes are announced (its owner's target, naming
    // the screen); handed to the display settings, the link parameters (and
    // their four parameter objects) and the card information.
    void SetChangeTarget(const TChangeTarget& ATarget);
    void SetOnColorModeChange(const TColorModeChangeEvent& AHandler) { FOnColorModeChange = AHandler; }

    // Queries ---------------------------------------------------------------
    // (0, 0, Width, Height).
    TLedRect GetBounds() const;
    // Full colour: three primaries with grey.
    bool IsFullColor() const { return FColorMode == ThreePrimaries && FColorGrayed > 0; }
    // The position in the colour-mode names: 0 single, 1 dual, 2 three
    // primaries, 3 full colour.
    int GetColorModeListIndex() const { return IsFullColor() ? FullColorListIndex : FColorMode; }
    // The dot frequency in force: DotFrequency when not automatic; else
    // GetDefaultDotFrequency(Width) for the card models M4, M8, M16, M32, M6,
    // M8E and M64E (exact names), and for every other model 1 below width
    // 512, 2 below 1024, else 3.
    qint32 GetDotFrequency() const;
    // GetDefaultLineBlanking(Width) when automatic, else LineBlanking.
    qint32 GetLineBlanking() const;
    // Width in dots up to 1024 -> 1, 2048 -> 2, 3072 -> 4, 4096 -> 6, wider 7.
    static qint32 GetDefaultDotFrequency(qint32 AWidth);
    // Width in dots up to 1024 -> 20, 3072 -> 80, wider 100.
    static qint32 GetDefaultLineBlanking(qint32 AWidth);
    // The card model record of the card's model for this screen's colour kind
    // (ColorMode + 1) and grey code: that entry, else the model's first
    // entry, else the zero record.
    TCardModelInfo GetCardModelInfo() const;
    // The record of the card information's model, colour count and grey
    // scale (as a grey code): the one an open takes the capacity and the
    // largest screen from.
    TCardModelInfo GetCardInfoModelRecord() const;
    // The largest screen (width, height in dots) the card model of ARecord
    // takes: its MaxWidth and MaxHeight, ProjectLimits::MaxDots for a side it
    // gives none (a model the table lacks). An open cuts a stored size to it;
    // the screen-parameter dialog, the send and the export refuse a size
    // beyond it.
    static QSize LargestSize(const TCardModelInfo& ARecord);
    // Empty when AWidth x AHeight is within LargestSize(ARecord); else the
    // refusal naming the size, the model and its largest screen.
    static QString SizeBeyondCardText(qint32 AWidth, qint32 AHeight, const TCardModelInfo& ARecord);
    // The same for this screen's size and GetCardInfoModelRecord.
    QString SizeBeyondCardText() const;
    // Where AList holds this screen's board type (TScanSetInfo::IndexIn
    // with ScanSet and ScanSetIndex); -1 when AList holds it nowhere.
    qint32 ScanSetIndexIn(const QList<TScanSetInfo>& AList) const;
    // The same in the configuration's scan-setting list as it is now.
    qint32 ListedScanSetIndex() const;
    // Why the screen's board type cannot go out, against the list of board
    // types as it is: one the list no longer holds, named with its file
    // (a scan-file pair's .SEF with, where one of its files cannot be read,
    // that file and why; "configs.xml" for an entry of it), or a place
    // beyond the list for a board type known by its place alone. Empty
    // when the list holds it (or is empty and the screen names no pair).
    QString ScanSetRefusal() const;
    // The display name of the colour mode (full colour for three primaries
    // with grey).
    QString GetColorModeName() const;
    // What this screen's pictures are filtered with for its card files: the
    // shared filter's setting for (ColorMode + 1, ColorGrayed)
    // (TColorFilter::SettingsFor), whichever screen the shared filter is set
    // to now. Switches nothing.
    TColorFilterSettings ColorFilterSettings() const;
    // The parameter object of the current link; null for an unknown link.
    ProtocolParameterInfo* GetProtocolParameterInfo() const;

    // A colour mode as this class keeps it: 0 and 1 as they are, 2 and above
    // (3 being the old full colour) 2, below 0 0.
    static quint8 NormalizeColorMode(int AValue);
    // The card information's grey scale as a grey code for the card model
    // table: a code (0, 1, 2) as it is, grey levels from a card reply
    // (32, 256) as their code, anything else 0.
    static qint32 CardGreyScaleToCode(qint32 AGreyScale);

    // Copies from ASource: name, size, colour mode, grey and threshold
    // through their setters (with their events); dot frequency, line
    // blanking, interlace, gamma, advanced flag and the three status bytes
    // directly; the display settings; the board type as the source has it
    // (its scan setting index and its copy of the entry, whatever the list
    // holds at that index now; the change announced when the index moves); the link
    // parameters and the card information. Not copied: IsClone,
    // NameSuffix, the two automatic flags, UseDefaultParams,
    // DrivesColorFilter and the callbacks.
    void Assign(const TMonitorInfo& ASource);

    // Writes ScreenInfo row AId and a ScreenParams row under a new ID, with
    // the rows of the display settings, link parameters and card information
    // (each under a new ID). The board type goes in as the index the list
    // holds it at now (ListedScanSetIndex; ScanSetIndex when the list holds
    // it nowhere) with its name beside it (TStoredBoardType): a scan-file
    // pair's name relative to the scan-setting folder in the column CfgFile,
    // the name of an entry of "configs.xml" past the built-in ones in the
    // column BoardType, so that a load finds it again when the list has
    // changed. Run it inside the caller's transaction: any failing insert
    // throws ESqlError, and the caller rolls back.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads ScreenInfo row AId and its ScreenParams row, then the owned
    // objects' rows, and sets the card's capacity from the card model table.
    // Both rows are read whole before anything changes: a failing read
    // changes nothing; a missing ScreenInfo row changes nothing; a missing
    // ScreenParams row changes only the name, suffix and clone flag. A stored
    // width or height below 1 is read as 1, a colour mode of 3 or above as 2,
    // a grey code outside 0..2 clamped into it, a status byte into 0..255, a
    // gamma value outside 1.0..4.0 (or no number) as 3.0. The board type is
    // taken as TakeBoardType takes the one its stored name names at its
    // stored index: where the list holds it now; one the list no longer
    // holds is kept, named, at the stored index (a send or an export then
    // refuses it, naming it), as is an index beyond a non-empty list saved
    // without a name (an older file: by its place). Colour mode and grey go through their
    // setters (with their events), and the shared colour filter is set to
    // this screen's colours in every case while the screen drives it.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    // The name as stored: Name, or Name + tab + NameSuffix when there is a suffix.
    QString StoredName() const;
    // The board type as a save stores it (see SaveToDatabase).
    TStoredBoardType StoredBoardType() const;
    void Changed(TChangedProperties AProperties = TChangedProperty::ScreenSettings);
    // Sets the shared colour filter to this screen's colours while the
    // screen drives it.
    void UpdateColorFilter() const;
    // The scan-setting rule of SetScanSetIndex without the shortcut for an
    // unchanged index and without an event.
    void ApplyScanSetIndex(qint32 AIndex);

    bool FIsClone = false;
    QString FName;
    QString FNameSuffix;
    qint32 FWidth = 512;
    qint32 FHeight = 64;
    quint8 FColorMode = SingleColor;
    quint8 FColorGrayed = 0;
    qint32 FThreshold = DefaultThreshold;
    qint32 FDotFrequency = 1;
    bool FDotFrequencyAuto = true;
    qint32 FLineBlanking = 20;
    bool FLineBlankingAuto = true;
    qint32 FInterlaceControl = 0;
    float FGammaReviseValue = DefaultGammaReviseValue;
    bool FUseAdvancedConfig = false;
    quint8 FTimingStatus = 0;
    quint8 FBrightnessStatus = 0;
    quint8 FOcStatus = 0;
    std::unique_ptr<TDisplayInfo> FDisplayInfo;
    qint32 FScanSetIndex = 0;
    TScanSetInfo FScanSet;
    std::unique_ptr<TCommunicationParameter> FCommunicationParameter;
    std::unique_ptr<TControlCardInfo> FControlCardInfo;
    bool FUseDefaultParams = false;
    bool FDrivesColorFilter = true;
    TChangeTarget FChangeTarget;
    TColorModeChangeEvent FOnColorModeChange;

    // The columns of a ScreenInfo row.
    static const TTableRows<TMonitorInfo>& InfoRows();

    // The columns of a ScreenParams row (written here; read by ReadScreenRows).
    static const TTableRows<TMonitorInfo>& ParamsRows();
};
