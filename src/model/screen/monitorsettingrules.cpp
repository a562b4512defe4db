/*
 * Keeps the rules of the screen-parameter dialog apart from its widgets: the lists of card models,
 * colour items, grey items, board types and presets, the index chosen in each, and the size and
 * timing values. Each rule method brings these back into agreement after one choice changes, and
 * the rule methods call one another. LoadMonitorInfo fills the state from a screen, FormShow
 * settles it as an opening dialog does, and CanClose checks it. Values gathers it into a
 * TMonitorSettingValues, whose ApplyTo writes it to a screen through the screen's setters.
 * DeriveHidden and RederiveHidden run the same sequence with no window.
 */
#include "model/screen/monitorsettingrules.h"

#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/monitorinfo.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Board sizes of the two presets in dots: across, down.
constexpr qint32 KP10BoardWidth = 32;
constexpr qint32 KP10BoardHeight = 16;
constexpr qint32 KF375BoardWidth = 64;
constexpr qint32 KF375BoardHeight = 32;

// Put in by EnsureSizeDefaults for a width or height of exactly 0.
constexpr qint32 KDefaultWidth = 256;
constexpr qint32 KDefaultHeight = 32;

// The colour item of full colour.
constexpr int KFullColorItem = TMonitorInfo::FullColorListIndex;

// Models whose automatic dot frequency the dialog leaves at the width default.
const QStringList& WidthDefaultDotFrequencyModels()
{
    // Compared case-sensitively with the chosen model's text; for a model not named here,
    // ApplyModelDotFrequency sets an automatic dot frequency from the width.
    static const QStringList Names = {
        QStringLiteral("M4"),  QStringLiteral("M8"),   QStringLiteral("M16"),  QStringLiteral("M6"),
        QStringLiteral("M8E"), QStringLiteral("M32"),  QStringLiteral("M64E"), QStringLiteral("M16E"),
        QStringLiteral("M32E"), QStringLiteral("M6E"),
    };
    return Names;
}

// A help file in the program's configuration folder, or empty when it is not there.
// Names that would leave the folder are refused.
QString ExistingConfigFile(const QString& Name)
{
    // A separator or ".." anywhere gives an empty result before the disk is looked at, so only a
    // file directly in the folder can be named; "../x.rtf" is refused.
    if (Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) || Name.contains(QLatin1String("..")))
        return QString();
    const QString Path = GSystemConfigHandler()->GetProgramConfigFolder() + Name;
    // isFile is false both for a missing path and for a folder, so either gives an empty result.
    return QFileInfo(Path).isFile() ? Path : QString();
}

int ItemOrNone(int Index, int Count)
{
    // Turns any index outside the list into -1, the no-selection value: (3, 3) and (0, 0) give -1,
    // and (2, 3) gives 2.
    return Index >= 0 && Index < Count ? Index : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// TMonitorSettingValues

void TMonitorSettingValues::ApplyTo(TMonitorInfo& Screen) const
{
    // Size goes first and colour mode before grey, all through setters that announce the change
    // and may set the shared colour filter.
    Screen.SetWidth(Width);
    Screen.SetHeight(Height);
    Screen.SetColorMode(ColorMode);
    // A grey index of -1 (no grey item selected) is written as 0, the same value CardModelRecord
    // reads.
    Screen.SetColorGrayed(std::max(ColorGrayed, 0));

    // Uses the colours just set; a record without a name, for a model the table lacks, leaves the
    // card information unchanged.
    Screen.ApplyCardModelRecord(CardModelRecord());

    // An index of -1 means no board type is selected, as for a screen whose board type the list no
    // longer holds; the screen then keeps its own board type.
    if (ScanSetIndex >= 0)
        Screen.TakeBoardType(ScanSet, ScanSetIndex);

    // Only the threshold announces a change here; the timing, gamma and advanced values below are
    // stored without events.
    Screen.SetThreshold(Threshold);
    Screen.SetDotFrequency(DotFrequency);
    Screen.SetDotFrequencyAuto(DotFrequencyAuto);
    Screen.SetLineBlanking(LineBlanking);
    Screen.SetLineBlankingAuto(LineBlankingAuto);
    Screen.SetInterlaceControl(InterlaceControl);
    // CanClose checks gamma only while the advanced part is shown; a value refused here leaves the
    // screen's old gamma in place.
    Screen.SetGammaReviseValue(GammaReviseValue);
    Screen.SetUseAdvancedConfig(UseAdvancedConfig);
}

TCardModelInfo TMonitorSettingValues::CardModelRecord() const
{
    // The colour kind is ColorMode + 1: three primaries with 256 grey levels asks the table for
    // (model, 3, 2).
    return GCardModelInfoHandler()->GetCardModelInfo(CardModel, ColorMode + 1, std::max(ColorGrayed, 0));
}

// ---------------------------------------------------------------------------
// Creation

TMonitorSettingRules::TMonitorSettingRules(bool AllowCancel)
{
    FFirstShowing = true;
    FLimitChecksActive = false;

    FPresetItems = {Text(QStringLiteral("Messages.CardMode_P10"), QStringLiteral("P10单色12接口单元板")),
                    Text(QStringLiteral("Messages.CardMode_F375"), QStringLiteral("F3.75双色08接口单元板")),
                    Text(QStringLiteral("Messages.CardMode_Other"), QStringLiteral("其他单元板"))};
    const QString GreyDefault = QStringLiteral("{'无灰度','32级','256级'}");
    GLanguageHandler()->GetStrings(QString::fromLatin1(FormClass), QStringLiteral("cmbMonitorColorGrayed.Items"),
                                   GreyDefault, FGreyItems);
    // If the language file gives fewer than three grey texts, the built-in three replace them, so
    // grey codes 0, 1 and 2 each have an item.
    if (FGreyItems.size() < 3) {
        FGreyItems.clear();
        ParseStringList(GreyDefault, FGreyItems);
    }
    FGreyIndex = 0;

    FillCardModels();
    ApplyBoardPreset(2);
    FAllowCancel = AllowCancel;
}

TMonitorSettingValues TMonitorSettingRules::DeriveHidden(const TMonitorInfo& Screen)
{
    // Runs the open-and-OK sequence with cancel allowed and no window, so the result holds what
    // LoadMonitorInfo and FormShow derive from the screen.
    TMonitorSettingRules Rules(true);
    Rules.LoadMonitorInfo(&Screen);
    Rules.FormShow();
    Rules.OkClick();
    return Rules.Values();
}

bool TMonitorSettingRules::RederiveHidden(const TMonitorInfo& Screen, TMonitorSettingValues& AValues)
{
    TMonitorSettingRules Rules(true);
    Rules.LoadMonitorInfo(&Screen);
    // Returns false and leaves AValues untouched when the screen's card model is not listed;
    // DeriveHidden would fall back to the first model instead.
    if (Rules.CardModelIndex() < 0)
        return false;
    Rules.FormShow();
    Rules.OkClick();
    AValues = Rules.Values();
    return true;
}

QStringList TMonitorSettingRules::FixedCardModelNames()
{
    // These are the models offered when CardListDef is 0, in this order, each only when the card
    // model table also has it.
    return {QStringLiteral("MC2"), QStringLiteral("MU2"), QStringLiteral("M2S"), QStringLiteral("M2"),
            QStringLiteral("MC3"), QStringLiteral("MU3"), QStringLiteral("M3S"), QStringLiteral("MC4"),
            QStringLiteral("MU4"), QStringLiteral("M4S"), QStringLiteral("M4E"), QStringLiteral("MU8"),
            QStringLiteral("M0S"), QStringLiteral("MQ2"), QStringLiteral("M4"),  QStringLiteral("M6"),
            QStringLiteral("M8"),  QStringLiteral("M8E"), QStringLiteral("M16"), QStringLiteral("M16E"),
            QStringLiteral("M32"), QStringLiteral("M32E"), QStringLiteral("M64E")};
}

QString TMonitorSettingRules::Text(const QString& Key, const QString& Default)
{
    return GLanguageHandler()->GetText(QString::fromLatin1(FormClass), Key, Default);
}

// ---------------------------------------------------------------------------
// Lists

void TMonitorSettingRules::FillCardModels()
{
    // With FLoaded false, CardModelChange and ColorModeChange do nothing while the lists are
    // rebuilt.
    FLoaded = false;
    FCardModelItems.clear();
    FCardModelIndex = -1;

    const QString Setting =
        GSystemConfigHandler()->GetParametersModeValue(QStringLiteral("CardListDef"), QStringLiteral("0"));
    bool IsNumber = false;
    // Converts the trimmed text, so " 1 " gives 1; "x" is not a number and leads to the fixed
    // list.
    int ListKind = Setting.trimmed().toInt(&IsNumber);
    if (!IsNumber) {
        // A damaged setting must not keep the dialog from opening: use the fixed list.
        TLogHandler::Log(QStringLiteral("The setting CardListDef \"%1\" is no integer; the fixed card model list is used.")
                             .arg(Setting));
        ListKind = 0;
    }
    const QStringList& Listed = GCardModelInfoHandler()->ModelNames();
    // Any non-zero kind offers every model in the table. Kind 0 offers only the fixed names that
    // the table also has, matched regardless of letter case, in fixed order and spelling.
    if (ListKind != 0) {
        FCardModelItems = Listed;
    } else {
        for (const QString& Name : FixedCardModelNames())
            if (Listed.contains(Name, Qt::CaseInsensitive))
                FCardModelItems.append(Name);
    }

    CardModelChange();
    // Flips the advanced part and its texts on each call; LoadMonitorInfo flips it again when it
    // differs from the screen's flag.
    AdvancedClick();
    // The scan sets are read again before the board types are listed, so scan files added or
    // removed since the last read appear.
    GSystemConfigHandler()->ScanSets().ReloadScanSetInfos();
    FillBoardTypes();
    // Set only once both lists exist; from here on the rules run.
    FLoaded = true;
}

void TMonitorSettingRules::FillBoardTypes(const QString& Name)
{
    const TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    // One copy of the list: the items, their entries and what OK takes agree
    // even when the list is read again meanwhile.
    FBoardTypes = ScanSets.GetScanSetList();
    FBoardTypeItems.clear();
    for (const TScanSetInfo& Entry : std::as_const(FBoardTypes))
        FBoardTypeItems.append(ScanSets.GetScanSetDisplayName(Entry));
    FScanFilesLeftOutText = ScanSets.LeftOutScanFilesText();
    // With no board types nothing is selected and the board-type rule does not run.
    if (FBoardTypeItems.isEmpty()) {
        FBoardTypeIndex = -1;
        return;
    }
    // An empty Name selects the first entry; a name not among the display names gives -1.
    FBoardTypeIndex = Name.isEmpty() ? 0 : FBoardTypeItems.indexOf(Name);
    BoardTypeChange();
}

QString TMonitorSettingRules::CardModelText() const
{
    // An empty text for no selection, and that empty text is what the card model lookups then get.
    return FCardModelIndex >= 0 && FCardModelIndex < FCardModelItems.size() ? FCardModelItems.at(FCardModelIndex)
                                                                             : QString();
}

void TMonitorSettingRules::SelectColorItem(int Index)
{
    FColorModeIndex = ItemOrNone(Index, FColorModeItems.size());
}

// ---------------------------------------------------------------------------
// Rules

void TMonitorSettingRules::CardModelChange()
{
    if (!FLoaded)
        return;
    const QString Model = CardModelText();
    TCardModelInfoHandler* Models = GCardModelInfoHandler();

    QStringList Colors;
    Models->GetColorModeList(Model, Colors);
    FColorModeItems = Colors;
    // The colour list is the model's own, and its first item is taken; a model listing no colours
    // leaves none selected.
    FColorModeIndex = FColorModeItems.isEmpty() ? -1 : 0;
    // While the dialog first opens, the loaded screen's grey stays; after that, a model change
    // resets grey to the first item.
    if (!FFirstShowing && !FGreyItems.isEmpty())
        FGreyIndex = 0;
    FGreyVisible = Models->GetGreyList(Model, nullptr) >= 2;
    LoadCardParamsText();
    // When no record matches model, colour and grey, the colour and grey are taken from the
    // model's own record.
    if (!CheckCardModelRecord())
        TakeFirstRecordOfModel();

    // The order matters. Sizes get defaults first; the board type may then pick the colour by its
    // count; the colour rule checks the record again; the width rule sets timing and limits last.
    EnsureSizeDefaults();
    BoardTypeChange();
    ColorModeChange();
    WidthChange();
    ApplyModelDotFrequency();
}

bool TMonitorSettingRules::CheckCardModelRecord()
{
    // FModelRecord takes the lookup's result even when nothing is found; a record counts as found
    // when it carries a model name.
    FModelRecord = GCardModelInfoHandler()->GetCardModelInfo(CardModelText(), FColorModeIndex + 1, FGreyIndex);
    return !GetCardModelName(FModelRecord).isEmpty();
}

void TMonitorSettingRules::TakeFirstRecordOfModel()
{
    TCardModelInfo Record;
    // Looks up the model alone; the record's colour count and grey code then select the items, and
    // a grey code past the grey items gives -1.
    GCardModelInfoHandler()->FindCardModelInfo(CardModelText(), Record);
    SelectColorModeOfRecord(Record);
    FGreyIndex = ItemOrNone(Record.GreyCode, FGreyItems.size());
    FModelRecord = Record;
}

void TMonitorSettingRules::SelectColorModeOfRecord(const TCardModelInfo& Record)
{
    // Three colours with grey selects the full-colour item 3, and three without grey selects item
    // 2; other counts select count - 1, so 1 gives single colour, 2 dual colour, and 0 gives -1.
    if (Record.ColorCount == 3)
        SelectColorItem(Record.GreyCode != 0 ? KFullColorItem : 2);
    else
        SelectColorItem(Record.ColorCount - 1);
}

void TMonitorSettingRules::ColorModeChange()
{
    if (!FLoaded)
        return;
    if (!CheckCardModelRecord())
        TakeFirstRecordOfModel();
    // Step 2 derives the preset and size steps again from the board type; the size itself is not
    // rounded here.
    ApplyBoardPreset(2);
    EnsureSizeDefaults();
}

TScanSetInfo TMonitorSettingRules::BoardType(int Index) const
{
    // Gives an empty TScanSetInfo for -1 or any index past the list.
    return Index >= 0 && Index < FBoardTypes.size() ? FBoardTypes.at(Index) : TScanSetInfo();
}

void TMonitorSettingRules::BoardTypeChange()
{
    const int K = FBoardTypeIndex;
    // Covers no selection (-1) and an index past a list that was read again since.
    if (K < 0 || K >= FBoardTypes.size()) {
        // The screen's own board type that the list no longer holds: its
        // colours stay the screen's, as a listed board type's colour count
        // sets them.
        if (K < 0 && FMonitor && !FBoardTypeGoneText.isEmpty()) {
            const int Item = ScreenColorItem(*FMonitor);
            if (Item < FColorModeItems.size())
                SelectColorItem(Item);
        }
        return;
    }
    const TScanSetInfo& Entry = FBoardTypes.at(K);

    if (FBoardTypeEnabled) {
        // Entries 0 and 1, which ApplyBoardPreset treats as the P10 and F375 board types, cannot
        // be edited or deleted.
        FEditScanSetEnabled = K >= 2;
        FDeleteScanSetEnabled = K >= 2;
    } else {
        FAddScanSetEnabled = false;
        FEditScanSetEnabled = false;
        FDeleteScanSetEnabled = false;
    }
    // A scan set without a colour count leaves the colour choice alone.
    if (Entry.ColorCount >= 1 && FColorModeItems.size() >= Entry.ColorCount)
        FColorModeIndex = Entry.ColorCount - 1;
    // Data and strobe polarity are 1 when the entry's matching control bit is set.
    FDataPolarity = (Entry.BitControl & TScanSetInfo::KBit1000) != 0 ? 1 : 0;
    FStrPolarity = (Entry.BitControl & TScanSetInfo::KBit800) != 0 ? 1 : 0;
    ApplyBoardPreset(2);
}

qint32 TMonitorSettingRules::BoardWidth() const
{
    // The board width in dots for the preset; 0 for other boards, which turns off rounding and the
    // board counts.
    return FPresetIndex == PresetP10 ? KP10BoardWidth : FPresetIndex == PresetF375 ? KF375BoardWidth : 0;
}

qint32 TMonitorSettingRules::BoardHeight() const
{
    return FPresetIndex == PresetP10 ? KP10BoardHeight : FPresetIndex == PresetF375 ? KF375BoardHeight : 0;
}

QString TMonitorSettingRules::RowText() const
{
    // The number of boards, rounded down: width 512 with P10 boards gives 16; empty for other
    // boards.
    return BoardWidth() > 0 ? QString::number(FWidth / BoardWidth()) : QString();
}

QString TMonitorSettingRules::ColumnText() const
{
    return BoardHeight() > 0 ? QString::number(FHeight / BoardHeight()) : QString();
}

QString TMonitorSettingRules::RowDotText() const
{
    return BoardWidth() > 0 ? QString::number(BoardWidth()) : QString();
}

QString TMonitorSettingRules::ColumnDotText() const
{
    return BoardHeight() > 0 ? QString::number(BoardHeight()) : QString();
}

qint32 TMonitorSettingRules::RoundToBoards(qint32 Value, qint32 Module)
{
    // Rounds down to whole boards, and anything below one board up to one board: with 32, 100
    // gives 96 and 20 or 0 gives 32. Module must not be 0, and the callers check this.
    const qint32 Rounded = Value - Value % Module;
    return Rounded <= 0 ? Module : Rounded;
}

void TMonitorSettingRules::ApplyBoardPreset(int Step)
{
    const int K = FBoardTypeIndex;
    // Board type 0 gives P10, 1 gives F375, and any other index or -1 gives other boards.
    FPresetIndex = K == 0 ? PresetP10 : K == 1 ? PresetF375 : PresetOther;
    if (Step < 2)
        return;
    // The size steps are the board size, or 1 for other boards.
    FWidthIncrement = std::max(BoardWidth(), 1);
    FHeightIncrement = std::max(BoardHeight(), 1);
    if (Step < 3 || FPresetIndex == PresetOther)
        return;
    // A size below one board becomes one board, never 0.
    FWidth = RoundToBoards(FWidth, FWidthIncrement);
    FHeight = RoundToBoards(FHeight, FHeightIncrement);
}

void TMonitorSettingRules::SelectOtherBoards()
{
    // The board type, colour and grey the user chose stay (the screen's
    // stored values are not taken again); only the size becomes free.
    ColorModeChange();
    // Set after ColorModeChange, whose step-2 rule would restore the board type's preset; with
    // steps of 1, the size rules below round nothing.
    FPresetIndex = PresetOther;
    FWidthIncrement = 1;
    FHeightIncrement = 1;
    WidthChange();
    HeightChange();
}

void TMonitorSettingRules::PresetChange()
{
    // The card-model rule selects the preset of the current board type again,
    // so the chosen preset is taken before it runs.
    const int Preset = FPresetIndex;
    CardModelChange();

    if (Preset == PresetP10 || Preset == PresetF375) {
        const bool P10 = Preset == PresetP10;
        FPresetIndex = Preset;
        FHeightIncrement = BoardHeight();
        FWidthIncrement = BoardWidth();
        WidthChange();
        HeightChange();
        // P10 brings single colour and board type 0; F375 brings dual colour and board type 1, or
        // none when the list is shorter.
        SelectColorItem(P10 ? 0 : 1);
        FBoardTypeIndex = ItemOrNone(P10 ? 0 : 1, FBoardTypeItems.size());
        BoardTypeChange();
        return;
    }

    // For other boards, the screen's colour, grey and board type come back; without a screen the
    // current choices stay.
    if (FMonitor) {
        SelectColorItem(ScreenColorItem(*FMonitor));
        FGreyIndex = ItemOrNone(FMonitor->ColorGrayed(), FGreyItems.size());
        FBoardTypeIndex = ScreenBoardType(*FMonitor);
        BoardTypeChange();
    }
    // Board type 0 or 1 has just made the preset P10 or F375 again through BoardTypeChange.
    if (FBoardTypeIndex == 0 || FBoardTypeIndex == 1)
        return;
    ColorModeChange();
    WidthChange();
    HeightChange();
}

void TMonitorSettingRules::WidthChange()
{
    // Rounds for P10 and F375 only; the model rule runs after the width defaults so its dot
    // frequency takes precedence.
    if (const qint32 Module = BoardWidth())
        FWidth = RoundToBoards(FWidth, Module);
    DotFrequencyAutoClick();
    LineBlankingAutoClick();
    CheckSizeLimits(FWidth, FHeight);
    ApplyModelDotFrequency();
}

void TMonitorSettingRules::HeightChange()
{
    if (const qint32 Module = BoardHeight())
        FHeight = RoundToBoards(FHeight, Module);
    CheckSizeLimits(FWidth, FHeight);
}

void TMonitorSettingRules::DotFrequencyAutoClick()
{
    if (FDotFrequencyAuto)
        FDotFrequency = TMonitorInfo::GetDefaultDotFrequency(FWidth);
}

void TMonitorSettingRules::LineBlankingAutoClick()
{
    if (FLineBlankingAuto)
        FLineBlanking = TMonitorInfo::GetDefaultLineBlanking(FWidth);
}

void TMonitorSettingRules::ApplyModelDotFrequency()
{
    if (!FDotFrequencyAuto || WidthDefaultDotFrequencyModels().contains(CardModelText(), Qt::CaseSensitive))
        return;
    // For model MU8 set to automatic, width 2048 turns the width default 2 into 3, width 600 gives
    // 2 and width 300 gives 1.
    FDotFrequency = FWidth < 512 ? 1 : FWidth < 1024 ? 2 : 3;
}

void TMonitorSettingRules::EnsureSizeDefaults()
{
    if (FWidth == 0)
        FWidth = KDefaultWidth;
    if (FHeight == 0)
        FHeight = KDefaultHeight;
}

bool TMonitorSettingRules::CheckSizeLimits(qint32 AWidth, qint32 AHeight)
{
    // Returns false and leaves the status unchanged until FormShow turns the checks on.
    if (!FLimitChecksActive)
        return false;
    FStatusVisible = true;
    // The hard limit comes first, using the record for the chosen colour mode and grey.
    FStatusText = TMonitorInfo::SizeBeyondCardText(AWidth, AHeight, Values().CardModelRecord());
    if (!FStatusText.isEmpty())
        return true;
    QString Key;
    QString Default;
    // The advisory limits come next, in the order area, width, height, and only the first one
    // exceeded is reported; the area product is computed in 64 bits.
    if (qint64(FModelRecord.MaxArea) < qint64(AWidth) * qint64(AHeight)) {
        Key = QStringLiteral("Messages.MoreThanMaxArea");
        Default = QStringLiteral("您当前设置的面积超过了 %s 的建议带载面积！");
    } else if (FModelRecord.MaxWidth < AWidth) {
        Key = QStringLiteral("Messages.MoreThanMaxWidth");
        Default = QStringLiteral("您当前设置的宽度超过了 %s 的建议最大宽度！");
    } else if (FModelRecord.MaxHeight < AHeight) {
        Key = QStringLiteral("Messages.MoreThanMaxHeight");
        Default = QStringLiteral("您当前设置的高度超过了 %s 的建议最大高度！");
    } else {
        FStatusVisible = false;
        return false;
    }
    // The model's name fills the %s in the text.
    FStatusText = GLanguageHandler()->GetTextFmt(QString::fromLatin1(FormClass), Key, Default,
                                                 {GetCardModelName(FModelRecord)});
    return true;
}

void TMonitorSettingRules::LoadCardParamsText()
{
    FCardParamsFile.clear();
    const QString Model = CardModelText();
    if (Model.isEmpty())
        return;
    // The help file named model + "_" + language code + ".rtf", used only when it exists.
    FCardParamsFile =
        ExistingConfigFile(Model + QLatin1Char('_') + GLanguageHandler()->GetLanguageCode() + QStringLiteral(".rtf"));
}

void TMonitorSettingRules::AdvancedClick()
{
    // A toggle, not a set, so callers compare the current state before calling it.
    FAdvancedVisible = !FAdvancedVisible;
    TLanguageHandler* Texts = GLanguageHandler();
    const QString Section = QString::fromLatin1(FormClass);
    if (FAdvancedVisible) {
        FAdvancedButtonText = QStringLiteral("︽");
        FAdvancedLabelText =
            Texts->GetSectionText(Section, QStringLiteral("LabelAdvanced.Caption"), QStringLiteral("收起高级参数"));
    } else {
        FAdvancedButtonText = QStringLiteral("︾");
        FAdvancedLabelText =
            Texts->GetSectionText(Section, QStringLiteral("LabelAdvanced.Caption1"), QStringLiteral("展开高级参数"));
    }
}

int TMonitorSettingRules::ScreenBoardType(const TMonitorInfo& Screen) const
{
    // Where the list, read again with the board types, holds the screen's
    // own board type now: not the entry that took its place.
    return ItemOrNone(Screen.ListedScanSetIndex(), FBoardTypeItems.size());
}

int TMonitorSettingRules::ScreenColorItem(const TMonitorInfo& Screen)
{
    // Three primaries with grey code 2 gives the full-colour item 3; otherwise the colour mode
    // itself is the item.
    return Screen.ColorMode() == TMonitorInfo::ThreePrimaries && Screen.ColorGrayed() == 2 ? KFullColorItem
                                                                                           : Screen.ColorMode();
}

void TMonitorSettingRules::LoadMonitorInfo(const TMonitorInfo* Screen)
{
    // The lists are rebuilt from the current configuration on every load.
    FillCardModels();
    FMonitor = Screen;
    FBoardTypeGoneText.clear();
    // The gone text is made only when a non-empty list lacks the screen's board type and
    // ScanSetRefusal names it; the text then keeps the board type unselected.
    if (Screen && !FBoardTypeItems.isEmpty() && ScreenBoardType(*Screen) < 0) {
        const QString Refusal = Screen->ScanSetRefusal();
        if (!Refusal.isEmpty())
            FBoardTypeGoneText = Refusal + QLatin1Char('\n') +
                                 Text(QStringLiteral("Messages.BoardTypeGoneKept"),
                                      QStringLiteral("不选择其他单元板类型时，确定将保留屏幕原来的单元板类型和颜色。"));
    }

    if (Screen) {
        // Found as the card-model table finds a model: letter case aside.
        const QString Model = Screen->ControlCardInfo()->Model();
        const auto Found = std::find_if(FCardModelItems.cbegin(), FCardModelItems.cend(), [&Model](const QString& Item) {
            return Item.compare(Model, Qt::CaseInsensitive) == 0;
        });
        FCardModelIndex = Found == FCardModelItems.cend() ? -1 : int(Found - FCardModelItems.cbegin());
        // The model rule's defaults are then overwritten by the screen's values. A listed board
        // type with a colour count may still reset the colour item to that count.
        CardModelChange();
        SelectColorItem(ScreenColorItem(*Screen));
        FGreyIndex = ItemOrNone(Screen->ColorGrayed(), FGreyItems.size());
        FWidth = Screen->Width();
        FHeight = Screen->Height();
        FBoardTypeIndex = ScreenBoardType(*Screen);
        BoardTypeChange();
        FThreshold = Screen->Threshold();

        // Takes the value in force; the width default is recomputed only when the automatic flag
        // changes, using the width set above.
        FDotFrequency = Screen->GetDotFrequency();
        const bool DotFrequencyAutoChanged = FDotFrequencyAuto != Screen->DotFrequencyAuto();
        FDotFrequencyAuto = Screen->DotFrequencyAuto();
        if (DotFrequencyAutoChanged)
            DotFrequencyAutoClick();
        FLineBlanking = Screen->GetLineBlanking();
        const bool LineBlankingAutoChanged = FLineBlankingAuto != Screen->LineBlankingAuto();
        FLineBlankingAuto = Screen->LineBlankingAuto();
        if (LineBlankingAutoChanged)
            LineBlankingAutoClick();
        FInterlaceControl = Screen->InterlaceControl();
        // As the gamma box keeps it: one decimal, within its range.
        FGammaReviseValue =
            std::clamp(std::round(double(Screen->GammaReviseValue()) * 10.0) / 10.0, MinGammaValue, MaxGammaValue);
        if (FAdvancedVisible != Screen->UseAdvancedConfig())
            AdvancedClick();
    } else {
        // Without a screen, M8 is chosen when listed; otherwise none, and FormShow then takes the
        // first model.
        FCardModelIndex = FCardModelItems.indexOf(QStringLiteral("M8"));
    }

    // Without a board type of its own the first is offered; a screen whose
    // board type is gone keeps none selected rather than taking another.
    if (FBoardTypeIndex < 0 && FBoardTypeGoneText.isEmpty())
        FBoardTypeIndex = ItemOrNone(0, FBoardTypeItems.size());
    // Runs again so that the final board type sets the colour, polarity, buttons and preset steps.
    BoardTypeChange();
    ApplyBoardPreset(2);
}

qint32 TMonitorSettingRules::ClampWidth(qint32 AValue) const
{
    return std::clamp<qint32>(AValue, MinSize(), MaxWidthValue);
}

qint32 TMonitorSettingRules::ClampHeight(qint32 AValue) const
{
    return std::clamp<qint32>(AValue, MinSize(), MaxHeightValue);
}

void TMonitorSettingRules::FormShow()
{
    EnsureSizeDefaults();
    // If no model is selected, the first listed model is taken and its rule runs.
    if (FCardModelIndex < 0) {
        FCardModelIndex = ItemOrNone(0, FCardModelItems.size());
        CardModelChange();
    }
    LoadCardParamsText();
    // Until this is set, CanClose refuses everything.
    FCloseAllowed = true;
    FAdvancedParamsFile =
        ExistingConfigFile(QStringLiteral("parms_") + GLanguageHandler()->GetLanguageCode() + QStringLiteral(".rtf"));

    // The checks are turned on before clamping, so the rules below fill the status text.
    FLimitChecksActive = true;
    FWidth = ClampWidth(FWidth);
    FHeight = ClampHeight(FHeight);

    // Step 1 sets the preset from the board type alone, and PresetChange then applies it.
    ApplyBoardPreset(1);
    PresetChange();
    CardModelChange();
    BoardTypeChange();
    FFirstShowing = false;
}

bool TMonitorSettingRules::CanClose(bool Ok, QString* Warning)
{
    if (Warning)
        Warning->clear();
    if (!FAllowCancel && !Ok)
        return false;
    if (!FCloseAllowed)
        return false;
    if (!Ok)
        return true;
    ApplyBoardPreset(3);
    // Refuses without a warning text when no record exists for this model, colour and grey.
    if (!CheckCardModelRecord())
        return false;
    // What an open would cut to the model's largest screen is not kept.
    const TMonitorSettingValues Chosen = Values();
    const QString Beyond = TMonitorInfo::SizeBeyondCardText(Chosen.Width, Chosen.Height, Chosen.CardModelRecord());
    if (!Beyond.isEmpty()) {
        if (Warning)
            *Warning = Beyond;
        // Also shows the refusal in the status line.
        CheckSizeLimits(FWidth, FHeight);
        return false;
    }
    if (FAdvancedVisible && !IsValidGammaReviseValue(float(FGammaReviseValue))) {
        if (Warning)
            *Warning = Text(QStringLiteral("Messages.InvalidGammaReviseValue"), QStringLiteral("无效伽马校正值！"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Results and user changes

quint8 TMonitorSettingRules::GetColorMode() const
{
    if (FColorModeIndex < 0)
        return 0;
    // No colour selected gives single colour; the full-colour item gives three primaries, with
    // grey carried on its own.
    return FColorModeIndex == KFullColorItem ? TMonitorInfo::ThreePrimaries : quint8(FColorModeIndex);
}

TMonitorSettingValues TMonitorSettingRules::Values() const
{
    TMonitorSettingValues V;
    V.Width = FWidth;
    V.Height = FHeight;
    V.ColorMode = GetColorMode();
    V.ColorGrayed = FGreyIndex;
    V.CardModel = CardModelText();
    // The colour item index + 1, so the full-colour item gives 4.
    V.ColorCount = FColorModeIndex + 1;
    // Is -1 when no board type is selected, and ApplyTo then leaves the board type alone.
    V.ScanSetIndex = FBoardTypeIndex;
    V.ScanSet = BoardType(FBoardTypeIndex);
    V.Threshold = FThreshold;
    V.DotFrequency = FDotFrequency;
    V.DotFrequencyAuto = FDotFrequencyAuto;
    V.LineBlanking = FLineBlanking;
    V.LineBlankingAuto = FLineBlankingAuto;
    V.InterlaceControl = FInterlaceControl;
    V.GammaReviseValue = float(FGammaReviseValue);
    V.UseAdvancedConfig = FAdvancedVisible;
    return V;
}

void TMonitorSettingRules::UserSelectCardModel(int Index)
{
    FCardModelIndex = ItemOrNone(Index, FCardModelItems.size());
    CardModelChange();
}

void TMonitorSettingRules::UserSelectGrey(int Index)
{
    FGreyIndex = ItemOrNone(Index, FGreyItems.size());
    ColorModeChange();
}

void TMonitorSettingRules::UserSelectBoardType(int Index)
{
    FBoardTypeIndex = ItemOrNone(Index, FBoardTypeItems.size());
    BoardTypeChange();
}

void TMonitorSettingRules::UserSelectColorItem(int Index)
{
    SelectColorItem(Index);
    ColorModeChange();
}

void TMonitorSettingRules::UserSelectPreset(int Index)
{
    // Out-of-range indices are clamped; other boards frees the size, while P10 and F375 run the
    // preset rule.
    FPresetIndex = std::clamp(Index, int(PresetP10), int(PresetOther));
    if (FPresetIndex == PresetOther)
        SelectOtherBoards();
    else
        PresetChange();
}

void TMonitorSettingRules::UserSetWidth(qint32 AValue)
{
    // Clamped to the allowed range; the width rule may then round it down to whole boards.
    FWidth = ClampWidth(AValue);
    WidthChange();
}

void TMonitorSettingRules::UserSetHeight(qint32 AValue)
{
    FHeight = ClampHeight(AValue);
    HeightChange();
}

void TMonitorSettingRules::UserSetDotFrequencyAuto(bool AValue)
{
    // Turning automatic on recomputes the width default; turning it off keeps the value shown.
    FDotFrequencyAuto = AValue;
    DotFrequencyAutoClick();
}

void TMonitorSettingRules::UserSetLineBlankingAuto(bool AValue)
{
    FLineBlankingAuto = AValue;
    LineBlankingAutoClick();
}
