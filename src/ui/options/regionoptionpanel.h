// The option panel under the canvas for the selected program or region: left
// to right the base group (name, position, size, background colour), the
// option frame of the region's kind (or the program's frame), the display
// group (display mode, style, speed, stay time, jump dots, continuous
// scrolling), the flash-border group and the program's dynamic background.
//
// One dispatcher (OnRegionOptionChangeExecute) writes every base and display
// control into the model, told apart by the control's "Tag" property (a
// TTag); the flash-border group (TFlashBorderGroup) writes its own. While
// the panel fills its controls from the model the dispatcher writes nothing
// (OptionEventsLive off), so binding never changes a region;
// an edit writes only a value that differs from the model's. Edits show back
// the value the model kept (a position clamped into the screen, say).
//
// The option frames are built on first use (the first time their region
// kind or a program is shown, or one is asked for below), each once; a frame
// built takes the screen's colours, the notifier and, through FrameBuilt,
// the window's language.
#pragma once

#include "model/project/projectnotifier.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class TFlashBorderComboBox;
class TFlashBorderGroup;
class TFrameOptionChar;
class TFrameOptionClock;
class TFrameOptionDynamicBackground;
class TFrameOptionFlashText;
class TFrameOptionPicture;
class TFrameOptionProgram;
class TFrameOptionTemperature;
class TFrameOptionText;
class TFrameOptionTiming;
class TFrameOptionWatch;
class TLedColorPickerButton;
class TLedFactory;
class TProjectDocument;
class TOptionFrame;
class TProgramInfo;
class TRegionFlashBorder;
class TRegionInfo;
class TSignSpinEdit;

class TRegionOptionPanel : public QWidget
{
    Q_OBJECT

public:
    // The base and display controls as the dispatcher tells them apart.
    // X, Y, Width and Height follow each other.
    enum class TTag
    {
        None,
        Name,
        X,
        Y,
        Width,
        Height,
        DisplayMode,
        DisplayModeSmall,
        DisplayStyle,
        ClearMode,
        Speed,
        Delay,
        TiaoDian,
        ContinuousLeft,
        ContinuousRight,
        ContinuousTop,
        Background,
    };
    // Display-mode list items the dispatcher looks at.
    static constexpr int ModeImmediate = 1;     // "立即显示"
    static constexpr int ModeLeftToRight = 2;   // "从左到右移入"
    static constexpr int ModeRightToLeft = 3;   // "从右到左移入"
    static constexpr int ModeTopToBottom = 5;   // "从上到下移入"
    // The largest stay time of a flash-text region, seconds.
    static constexpr int MaxFlashTextDelay = 50;

    explicit TRegionOptionPanel(QWidget* AParent = nullptr);
    ~TRegionOptionPanel() override;

    // Listens to the notifier of ADocument (not owned; null: to none): the
    // bound region's position and size follow the model, the frames follow
    // their region, and whatever the project lets go (Removed) the panel
    // and its frames let go too (LetGo). The document must outlive the
    // subscription.
    void SetDocument(TProjectDocument* ADocument);
    // The widget shown instead of this panel while a screen node is selected.
    void SetMonitorParamsPanel(QWidget* APanel) { FMonitorParams = APanel; }

    // The screen whose programs and regions are edited: its colour mode and
    // grey level go into every frame and the background picker, and its card
    // model chooses the display-mode list.
    void ApplyScreen(TLedFactory* AScreen);
    // Shows the panel for the selected node: a region (AProgram its program),
    // a program (ARegion null), or the screen (both null: the screen's
    // information instead of this panel).
    void ShowParamsPanel(TProgramInfo* AProgram, TRegionInfo* ARegion);
    void ShowRegionOptions(bool AShow, TRegionInfo* ARegion);
    // Offers the border families of the colour mode and grey level and shows
    // ABorder's values.
    void ShowFlashBorder(TRegionFlashBorder* ABorder, quint8 AColorMode, quint8 AColorGrayed);
    // Keeps the groups in their left-to-right order.
    void LayoutOptionGroups();
    // The full mode list for the card models that have it, else the small
    // one; then ReapplyDisplayMode.
    void SelectDisplayModeList(const QString& ACardModel);
    // Runs the visible mode list's change once for the selected region.
    void ReapplyDisplayMode();
    // A picture region's current item changed (the picture frame calls it):
    // the display controls show the values in force for the item.
    void PictureItemChanged(TRegionInfo* ARegion);
    // Shows the region's name, position, size and background colour.
    void RegionBoundsChanged(TRegionInfo* ARegion);
    // Fills the speed lists with the language's notes on the first and last
    // speed, keeping their selections (done again when the window is
    // translated).
    void FillSpeedLists();
    // Set while the picture command adds a region: showing a picture region
    // then clears it and opens the rich-text editor for a new item.
    void SetAddingPicture(bool AValue) { FAddingPicture = AValue; }
    bool AddingPicture() const { return FAddingPicture; }
    // Shows the dynamic-background frame's highlight (the user asked for
    // the dynamic background of the program shown); selecting a screen or a
    // region hides it again.
    void ShowDynamicBackgroundHighlight();
    // Forgets the bound program or region (it is being deleted or the
    // project closes).
    void Unbind();

    // Copies an edit that a frame keeps until the typing pauses into its
    // region now (before a command reads, saves or replaces the project).
    void ApplyPendingEdits();

    // The one change handler of the base and display controls.
    void OnRegionOptionChangeExecute(QObject* ASender);

    TRegionInfo* Region() const { return FRegion; }
    TProgramInfo* Program() const { return FProgram; }
    // The screen applied last (ApplyScreen); null for none.
    TLedFactory* Screen() const { return FScreen; }
    bool OptionEventsLive() const { return FOptionEventsLive; }
    // The option frames built so far, in the order they were built.
    const std::vector<TOptionFrame*>& OptionFrames() const { return FFrames; }
    // The frames, built when asked for the first time.
    TFrameOptionFlashText* FlashTextFrame();
    TFrameOptionProgram* ProgramFrame();
    TFrameOptionText* TextFrame();
    TFrameOptionPicture* PictureFrame();
    TFrameOptionDynamicBackground* DynamicBackgroundFrame();
    TFrameOptionChar* CharFrame();
    // The frame shown and bound for a region kind (built when asked for the
    // first time); null for none.
    TOptionFrame* FrameOf(int ARegionType);
    // The picture frame when it was built already, else null (builds nothing).
    TFrameOptionPicture* BuiltPictureFrame() const { return FPictureFrame; }

    // Controls, for the owner's wiring and tests.
    QGroupBox* GroupBoxBaseInfo() const { return FGroupBase; }
    QGroupBox* GroupBoxDisplayInfo() const { return FGroupDisplay; }
    QGroupBox* GroupBoxFlashBorder() const { return FGroupBorder; }
    QWidget* PanelRegionInfo() const { return FPanelRegionInfo; }
    QLineEdit* RegionNameEdit() const { return FName; }
    TSignSpinEdit* RegionXEdit() const { return FX; }
    TSignSpinEdit* RegionYEdit() const { return FY; }
    TSignSpinEdit* RegionWidthEdit() const { return FWidth; }
    TSignSpinEdit* RegionHeightEdit() const { return FHeight; }
    QComboBox* DisplayModeList() const { return FMode; }
    QComboBox* DisplayModeSmallList() const { return FModeSmall; }
    QComboBox* DisplayStyleList() const { return FStyle; }
    QComboBox* SpeedList() const { return FSpeed; }
    TSignSpinEdit* DisplayDelayEdit() const { return FDelay; }
    QComboBox* TiaoDianList() const { return FTiaoDian; }
    QCheckBox* ContinuousLeftBox() const { return FContinuousLeft; }
    QCheckBox* ContinuousRightBox() const { return FContinuousRight; }
    QCheckBox* ContinuousTopBox() const { return FContinuousTop; }
    TLedColorPickerButton* BackgroundColorPicker() const { return FBkColor; }
    QCheckBox* FlashBorderEnabledBox() const;
    // Family 1..4: its radio button and pattern list.
    QRadioButton* FamilyButton(int AFamily) const;
    TFlashBorderComboBox* FamilyList(int AFamily) const;
    QComboBox* FlashBorderSpeedList() const;
    QComboBox* FlashBorderDirectionList() const;

Q_SIGNALS:
    // An edit reached the model.
    void Changed();
    // A frame lays out content that takes a while (on), or is done (off).
    void LoadingChanged(bool AOn);
    // AFrame was just built (its texts are the designed ones).
    void FrameBuilt(TOptionFrame* AFrame);

private:
    // Whether AEdit is the box being typed into and the model raised its
    // number to AKept (shown only when the box is left).
    bool IsBeingTyped(const TSignSpinEdit* AEdit, int AKept) const;

    // Switches OptionEventsLive off for its lifetime, restoring it after.
    class TQuiet
    {
    public:
        explicit TQuiet(TRegionOptionPanel& APanel) : FPanel(APanel), FWas(APanel.FOptionEventsLive) { APanel.FOptionEventsLive = false; }
        ~TQuiet() { FPanel.FOptionEventsLive = FWas; }
        TQuiet(const TQuiet&) = delete;
        TQuiet& operator=(const TQuiet&) = delete;

    private:
        TRegionOptionPanel& FPanel;
        bool FWas;
    };

    void CreateBaseGroup();
    void CreateDisplayGroup();
    // Builds AFrame's place among the frames: named, hidden, in the region
    // frame panel, with the screen's colours, the notifier and its signals.
    template <typename TFrame>
    TFrame* Built(TFrame*& ASlot, const char* AName);
    void Adopt(TOptionFrame* AFrame);
    TFrameOptionClock* ClockFrame();
    TFrameOptionWatch* WatchFrame();
    TFrameOptionTiming* TimingFrame();
    TFrameOptionTemperature* TemperatureFrame();
    // Gives AControl its tag and routes its change signal to the dispatcher.
    void Tagged(QObject* AControl, TTag ATag);
    QComboBox* VisibleModeList() const;
    void ShowContinuousBoxes(int AModeItem);
    void ShowPictureContinuousTop(int AModeItem);
    void BindFrameOf(TRegionInfo* ARegion);
    // The project announced AEvent's object Removed: the screen applied is
    // forgotten; the region or program shown is let go of as
    // ShowParamsPanel(null, null) does, its frame dropping first what it
    // kept to write into it.
    void LetGo(const TChangeEvent& AEvent);
    TRegionFlashBorder* SelectedBorder() const;
    void Modified();

    TProjectNotifier* FNotifier = nullptr;
    TProjectNotifier::TSubscription FSubscription = 0;
    QWidget* FMonitorParams = nullptr;
    TLedFactory* FScreen = nullptr;
    TProgramInfo* FProgram = nullptr;
    TRegionInfo* FRegion = nullptr;
    bool FOptionEventsLive = true;
    // The position or size box whose number is being applied to the model.
    TSignSpinEdit* FTypedEdit = nullptr;
    bool FFullModeList = true;
    bool FAddingPicture = false;

    QHBoxLayout* FGroupsLayout = nullptr;
    QGroupBox* FGroupBase = nullptr;
    QLineEdit* FName = nullptr;
    TSignSpinEdit* FX = nullptr;
    TSignSpinEdit* FY = nullptr;
    TSignSpinEdit* FWidth = nullptr;
    TSignSpinEdit* FHeight = nullptr;
    TLedColorPickerButton* FBkColor = nullptr;
    QWidget* FPanelRegionInfo = nullptr;
    QHBoxLayout* FRegionInfoLayout = nullptr;
    QGroupBox* FGroupDisplay = nullptr;
    QLabel* FModeLabel = nullptr;
    QComboBox* FMode = nullptr;
    QComboBox* FModeSmall = nullptr;
    QLabel* FStyleLabel = nullptr;
    QComboBox* FStyle = nullptr;
    QComboBox* FClearMode = nullptr;
    QComboBox* FSpeed = nullptr;
    TSignSpinEdit* FDelay = nullptr;
    QLabel* FTiaoDianLabel = nullptr;
    QComboBox* FTiaoDian = nullptr;
    QCheckBox* FContinuousLeft = nullptr;
    QCheckBox* FContinuousRight = nullptr;
    QCheckBox* FContinuousTop = nullptr;
    TFlashBorderGroup* FBorder = nullptr;
    QGroupBox* FGroupBorder = nullptr;
    QWidget* FPanelDynamicBackground = nullptr;
    std::vector<TOptionFrame*> FFrames;
    TFrameOptionText* FTextFrame = nullptr;
    TFrameOptionFlashText* FFlashText = nullptr;
    TFrameOptionClock* FClockFrame = nullptr;
    TFrameOptionWatch* FWatchFrame = nullptr;
    TFrameOptionTiming* FTimingFrame = nullptr;
    TFrameOptionPicture* FPictureFrame = nullptr;
    TFrameOptionProgram* FProgramFrame = nullptr;
    TFrameOptionDynamicBackground* FDynamicBackground = nullptr;
    TFrameOptionTemperature* FTemperatureFrame = nullptr;
    TFrameOptionChar* FCharFrame = nullptr;
    // The colours of the screen applied last, for frames built later.
    bool FHasScreenColors = false;
    quint8 FColorMode = 0;
    quint8 FColorGrayed = 0;
};
