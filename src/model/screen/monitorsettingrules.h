// The rules of the screen-parameter dialog without its widgets: which card
// models are offered, what choosing a card model, a board type (scan set), a
// board preset or a colour does to the other choices, how the size is rounded
// to whole unit boards and checked against the card model's limits, how the
// automatic dot frequency and line blanking follow the width, and what the
// first show and the OK validation do. The dialog (TdlgMonitorSetting) is a
// view over one object of this class; the send and USB-export workers use
// DeriveHidden to re-derive a screen's parameters the same way without any
// window.
//
// The state is kept as plain values: item texts and selected indexes (-1 for
// no selection) of the lists, values of the number boxes, visibility flags,
// increments, the warning text and the help file names to show. Each rule is
// named after the dialog event it answers; a rule runs others by calling them
// directly, and assigning a value never runs a rule by itself.
//
// Texts come from GLanguageHandler() (section "TdlgMonitorSetting"), the card
// models from GCardModelInfoHandler() and the scan sets from
// GSystemConfigHandler(). Runs on the user-interface thread.
#pragma once

#include "common/config/scansetinfo.h"
#include "model/screen/cardmodelinfo.h"

#include <QList>

#include <QString>
#include <QStringList>

class TMonitorInfo;

// What the openers of the dialog read after OK (or after the hidden show).
struct TMonitorSettingValues
{
    qint32 Width = 0;  // dots
    qint32 Height = 0; // dots
    quint8 ColorMode = 0;    // 0 single, 1 dual, 2 three primaries (TMonitorSettingRules::GetColorMode)
    qint32 ColorGrayed = 0;  // grey item: 0 none, 1 32 levels, 2 256 levels (-1 none selected)
    QString CardModel;       // the chosen card model's name (empty when none)
    qint32 ColorCount = 0;   // colour item + 1 (4 for full colour; 0 when none selected)
    qint32 ScanSetIndex = -1; // board type item (-1 when none selected)
    // The chosen board type's entry as the dialog listed it (empty when
    // none is selected), so that it is taken by its name even when the list
    // was read again meanwhile.
    TScanSetInfo ScanSet;
    qint32 Threshold = 32;
    qint32 DotFrequency = 1;
    bool DotFrequencyAuto = false;
    qint32 LineBlanking = 20;
    bool LineBlankingAuto = false;
    qint32 InterlaceControl = 0;
    float GammaReviseValue = 3.0f;
    bool UseAdvancedConfig = false;

    // Writes these values into Screen as a new screen is set up after the
    // dialog: width, height, colour mode and grey through their setters;
    // the card model record for (CardModel, ColorMode + 1, ColorGrayed)
    // gives a copy of Screen's card information its model name, colour
    // count, grey code and capacity (KB x 1024, kept within 32 bits), set
    // with SetControlCardInfo (when the table lacks the model the card
    // information is left as it is); the board type ScanSet, listed at
    // ScanSetIndex, is taken where the list holds it now
    // (TMonitorInfo::TakeBoardType; its entry copied again), and without a
    // board type chosen (ScanSetIndex -1) the screen keeps its own; then threshold, dot
    // frequency and line blanking with their automatic flags, interlace,
    // gamma (an invalid value keeps the screen's) and the advanced flag.
    // The screen's name is not touched.
    void ApplyTo(TMonitorInfo& Screen) const;
    // The card model record ApplyTo gives the screen's card information.
    TCardModelInfo CardModelRecord() const;
};

class TMonitorSettingRules
{
public:
    // Board presets (the items of the preset choice).
    static constexpr int PresetP10 = 0;
    static constexpr int PresetF375 = 1;
    static constexpr int PresetOther = 2;
    // Size ranges in force once the dialog has been shown (dots).
    static constexpr qint32 MaxWidthValue = 9999;
    static constexpr qint32 MaxHeightValue = 1024;
    // Ranges of the advanced number boxes.
    static constexpr qint32 MaxDotFrequencyValue = 23;
    static constexpr qint32 MaxLineBlankingValue = 255;
    static constexpr qint32 MaxThresholdValue = 999;
    static constexpr qint32 MinInterlaceValue = -3;
    static constexpr qint32 MaxInterlaceValue = 3;
    static constexpr double MinGammaValue = 1.0;
    static constexpr double MaxGammaValue = 4.0;
    static constexpr const char* FormClass = "TdlgMonitorSetting";

    // The create handler: texts, the card model and board type lists, the
    // advanced values folded once, board preset by the first board type.
    // AllowCancel false lets the dialog close only through OK.
    explicit TMonitorSettingRules(bool AllowCancel = true);

    // Re-derives the parameters of Screen exactly as the hidden opener of the
    // dialog does: a new object, LoadMonitorInfo(&Screen), FormShow, OK (which
    // does nothing), and the values read.
    static TMonitorSettingValues DeriveHidden(const TMonitorInfo& Screen);
    // The same for a screen whose card model must not change behind the
    // user's back (a send, an export): false, with AValues left alone, when
    // the screen's card model (letter case aside) is none the rules offer,
    // where the dialog would select the first model of the list instead.
    // The board types are listed again either way; a screen whose board type
    // the list no longer holds gets no board type in AValues (ScanSetIndex
    // -1: it keeps its own), which its callers refuse
    // (TMonitorInfo::ScanSetRefusal).
    static bool RederiveHidden(const TMonitorInfo& Screen, TMonitorSettingValues& AValues);

    // Rules -------------------------------------------------------------------
    // Refills the card model list (configuration "CardListDef": 0 the fixed
    // list of names the table knows, else every listed model), folds or
    // unfolds the advanced values once, rereads the scan sets and refills
    // the board types. Throws ELedException when "CardListDef" is no integer.
    void FillCardModels();
    // Board types from the scan-set list (the entries are kept as listed
    // now, and the rules and Values take them from there); Name selects the
    // item of exactly that text (none when absent), an empty Name item 0.
    // Runs the board-type rule.
    void FillBoardTypes(const QString& Name = QString());
    void CardModelChange();
    // The colour rule; also the grey list's change rule.
    void ColorModeChange();
    void BoardTypeChange();
    // Step 1 selects the preset of the board type, 2 also sets the
    // increments, 3 also rounds the size down to whole boards.
    void ApplyBoardPreset(int Step);
    void PresetChange();
    // The user chose "other boards": the board-type panel shows and the
    // user's board type, colour and grey choice stay.
    void SelectOtherBoards();
    void WidthChange();
    void HeightChange();
    void DotFrequencyAutoClick();
    void LineBlankingAutoClick();
    void ApplyModelDotFrequency();
    void EnsureSizeDefaults();
    // Shows the size warning against the model record; true when one is shown.
    // A size beyond the largest screen of the record OK would give the
    // screen (TMonitorInfo::SizeBeyondCardText) is told before the
    // suggested largest area. Does nothing (false) before the first show.
    bool CheckSizeLimits(qint32 AWidth, qint32 AHeight);
    // Fills CardParamsFile() with the model's description file when it exists.
    void LoadCardParamsText();
    // Folds or unfolds the advanced values.
    void AdvancedClick();
    // Fills the state from Screen (not owned, kept until the next call; null
    // for none). May be called again. A screen whose board type the list no
    // longer holds gets no board type item, and BoardTypeGoneText says so:
    // the colours stay the screen's (as a board type's colour count sets
    // them for a listed one) and OK without a new choice keeps its board type.
    void LoadMonitorInfo(const TMonitorInfo* Screen);
    void FormShow();
    // The OK button's handler: does nothing (OK closes through the close check).
    void OkClick() {}
    // The close check. Ok: the dialog closes with OK. False keeps it open;
    // *Warning then holds the text of a warning box to show (empty for none).
    // On OK the size is first rounded to whole boards (ApplyBoardPreset(3));
    // a size beyond the card model's largest screen (what an open would cut
    // it to) keeps the dialog open with that reason as the warning.
    bool CanClose(bool Ok, QString* Warning = nullptr);

    // The ModelRecord for the chosen model, colour and grey; true when the
    // table has the model.
    bool CheckCardModelRecord();
    void SelectColorModeOfRecord(const TCardModelInfo& Record);
    // 0 without colour item, 2 for item 3 (full colour), else the item.
    quint8 GetColorMode() const;
    // The values the openers read.
    TMonitorSettingValues Values() const;

    // User changes (what the widgets forward; each runs its rule) ----------
    void UserSelectCardModel(int Index);
    void UserSelectGrey(int Index);
    void UserSelectBoardType(int Index);
    // The colour item chosen elsewhere (the scan-set dialog), then the colour rule.
    void UserSelectColorItem(int Index);
    void UserSelectPreset(int Index);
    // Sizes are kept in their range once the dialog has been shown.
    void UserSetWidth(qint32 AValue);
    void UserSetHeight(qint32 AValue);
    void UserSetDotFrequencyAuto(bool AValue);
    void UserSetLineBlankingAuto(bool AValue);
    void SetDotFrequency(qint32 AValue) { FDotFrequency = AValue; }
    void SetLineBlanking(qint32 AValue) { FLineBlanking = AValue; }
    void SetThreshold(qint32 AValue) { FThreshold = AValue; }
    void SetInterlaceControl(qint32 AValue) { FInterlaceControl = AValue; }
    void SetGammaReviseValue(double AValue) { FGammaReviseValue = AValue; }
    // Plain assignments without rules (as the dialog's own code sets them).
    void SetWidth(qint32 AValue) { FWidth = AValue; }
    void SetHeight(qint32 AValue) { FHeight = AValue; }

    // State --------------------------------------------------------------------
    bool AllowCancel() const { return FAllowCancel; }
    bool CloseAllowed() const { return FCloseAllowed; }
    bool Loaded() const { return FLoaded; }
    bool LimitChecksActive() const { return FLimitChecksActive; }
    bool FirstShowing() const { return FFirstShowing; }
    const TMonitorInfo* Monitor() const { return FMonitor; }
    const TCardModelInfo& ModelRecord() const { return FModelRecord; }

    const QStringList& CardModelItems() const { return FCardModelItems; }
    int CardModelIndex() const { return FCardModelIndex; }
    QString CardModelText() const;
    const QStringList& ColorModeItems() const { return FColorModeItems; }
    int ColorModeIndex() const { return FColorModeIndex; }
    const QStringList& GreyItems() const { return FGreyItems; }
    int GreyIndex() const { return FGreyIndex; }
    bool GreyVisible() const { return FGreyVisible; }
    const QStringList& BoardTypeItems() const { return FBoardTypeItems; }
    // The scan-file pairs the board types lack, with their reasons; empty
    // when the scan-set list left none out.
    const QString& ScanFilesLeftOutText() const { return FScanFilesLeftOutText; }
    int BoardTypeIndex() const { return FBoardTypeIndex; }
    // The board type of item Index as the list was read; an empty record
    // outside the items.
    TScanSetInfo BoardType(int Index) const;
    // Why the loaded screen's board type is not among the items, naming it
    // and its file (TMonitorInfo::ScanSetRefusal), with what OK does then;
    // empty when it is there.
    const QString& BoardTypeGoneText() const { return FBoardTypeGoneText; }
    // The scan-set buttons beside the board types (edit and delete are off
    // for the two preset scan sets).
    bool AddScanSetEnabled() const { return FAddScanSetEnabled; }
    bool EditScanSetEnabled() const { return FEditScanSetEnabled; }
    bool DeleteScanSetEnabled() const { return FDeleteScanSetEnabled; }
    // Polarity items (0 positive, 1 negative) from the board type's bits.
    int DataPolarity() const { return FDataPolarity; }
    int StrPolarity() const { return FStrPolarity; }
    const QStringList& PresetItems() const { return FPresetItems; }
    int PresetIndex() const { return FPresetIndex; }
    // The panels follow the selected preset however it was selected (by the
    // user or by a rule): the boards' numbers for the two presets, the board
    // types for other boards.
    bool PanelSpecialVisible() const { return FPresetIndex != PresetOther; }
    bool PanelOtherVisible() const { return FPresetIndex == PresetOther; }
    // Whole boards across and down in the size, dots per board (the preset
    // panel's numbers; empty without one of the two presets).
    QString RowText() const;
    QString ColumnText() const;
    QString RowDotText() const;
    QString ColumnDotText() const;

    qint32 Width() const { return FWidth; }
    qint32 Height() const { return FHeight; }
    qint32 WidthIncrement() const { return FWidthIncrement; }
    qint32 HeightIncrement() const { return FHeightIncrement; }
    // Size ranges: 0..max before the first show (0 then means "not set"), 1..max after.
    qint32 MinSize() const { return FLimitChecksActive ? 1 : 0; }

    bool StatusVisible() const { return FStatusVisible; }
    const QString& StatusText() const { return FStatusText; }

    // Full paths of the help files to show; empty when there is none.
    const QString& CardParamsFile() const { return FCardParamsFile; }
    const QString& AdvancedParamsFile() const { return FAdvancedParamsFile; }

    qint32 DotFrequency() const { return FDotFrequency; }
    bool DotFrequencyAuto() const { return FDotFrequencyAuto; }
    bool DotFrequencyEnabled() const { return !FDotFrequencyAuto; }
    qint32 LineBlanking() const { return FLineBlanking; }
    bool LineBlankingAuto() const { return FLineBlankingAuto; }
    bool LineBlankingEnabled() const { return !FLineBlankingAuto; }
    qint32 Threshold() const { return FThreshold; }
    qint32 InterlaceControl() const { return FInterlaceControl; }
    double GammaReviseValue() const { return FGammaReviseValue; }

    bool AdvancedVisible() const { return FAdvancedVisible; }
    const QString& AdvancedButtonText() const { return FAdvancedButtonText; }
    const QString& AdvancedLabelText() const { return FAdvancedLabelText; }

    // The card models offered when "CardListDef" is 0, in this order.
    static QStringList FixedCardModelNames();
    // The text of Key in the dialog's section.
    static QString Text(const QString& Key, const QString& Default);

private:
    // The record fallback of the card-model and colour rules.
    void TakeFirstRecordOfModel();
    // The board type item of a screen's board type (TMonitorInfo::
    // ListedScanSetIndex); -1 when the list no longer holds it.
    int ScreenBoardType(const TMonitorInfo& Screen) const;
    // Colour item of a screen: its colour mode, 3 for full colour with 256 levels.
    static int ScreenColorItem(const TMonitorInfo& Screen);
    // The board size of the selected preset in dots; 0 without one of the two presets.
    qint32 BoardWidth() const;
    qint32 BoardHeight() const;
    // Rounds Value down to a multiple of Module; 0 becomes Module.
    static qint32 RoundToBoards(qint32 Value, qint32 Module);
    qint32 ClampWidth(qint32 AValue) const;
    qint32 ClampHeight(qint32 AValue) const;
    void SelectColorItem(int Index);

    bool FAllowCancel = true;
    bool FCloseAllowed = false;
    const TMonitorInfo* FMonitor = nullptr;
    bool FLoaded = false;
    TCardModelInfo FModelRecord;
    bool FLimitChecksActive = false;
    bool FFirstShowing = true;

    QStringList FCardModelItems;
    int FCardModelIndex = -1;
    QStringList FColorModeItems;
    int FColorModeIndex = -1;
    QStringList FGreyItems;
    int FGreyIndex = 0;
    bool FGreyVisible = true;
    QStringList FBoardTypeItems;
    QList<TScanSetInfo> FBoardTypes;
    QString FBoardTypeGoneText;
    QString FScanFilesLeftOutText;
    int FBoardTypeIndex = -1;
    bool FBoardTypeEnabled = true;
    bool FAddScanSetEnabled = true;
    bool FEditScanSetEnabled = false;
    bool FDeleteScanSetEnabled = false;
    int FDataPolarity = 0;
    int FStrPolarity = 0;
    QStringList FPresetItems;
    int FPresetIndex = -1;

    qint32 FWidth = 0;
    qint32 FHeight = 0;
    qint32 FWidthIncrement = 1;
    qint32 FHeightIncrement = 1;
    bool FStatusVisible = false;
    QString FStatusText;
    QString FCardParamsFile;
    QString FAdvancedParamsFile;

    qint32 FDotFrequency = 1;
    bool FDotFrequencyAuto = false;
    qint32 FLineBlanking = 20;
    bool FLineBlankingAuto = false;
    qint32 FThreshold = 32;
    qint32 FInterlaceControl = 0;
    double FGammaReviseValue = 3.0;
    // The panel is unfolded as designed; creation folds it once.
    bool FAdvancedVisible = true;
    QString FAdvancedButtonText;
    QString FAdvancedLabelText;
};
