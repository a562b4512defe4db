// The main window's preview, device and canvas commands: the preview switch
// with the busy rule, the screen-parameter dialog behind the access code,
// the link settings, the card search and the four direct card commands, the
// external tools, the about box, the canvas tool bar (zoom, alignment of the
// selected region, its pages and their information), the language and help
// menus, and the switch of text smoothing (the system's font smoothing is not
// the program's to change: the switch smooths the text the program draws).
//
// It also keeps the screens' scan-setting indexes in step with the
// configuration's list: a deleted entry, an added one and rescanned scan
// files.
//
// While the current screen previews, only the preview switch works (the
// busy rule): the handlers test it and the main window disables the rest.
// Runs on the user-interface thread; owned by the main window.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QUrl;
struct TChangeEvent;
struct TScanSetInfo;
class TMainForm;
class TProjectDocument;
class TRegionInfo;

class TDeviceController : public QObject
{
    Q_OBJECT

public:
    // Runs a modal dialog and returns its result (tests replace it).
    using TDialogRunner = std::function<int(QDialog& ADialog)>;
    // Hands a document to the system's viewer; false when none could take it.
    using TUrlOpener = std::function<bool(const QUrl& AUrl)>;

    // Works on AForm's canvas and tree and on ADocument (both must outlive
    // the controller).
    TDeviceController(TMainForm& AForm, TProjectDocument& ADocument);
    ~TDeviceController() override;

    // The device menu (null marks a separator), the main tool bar's part,
    // and the canvas tool bar (with the page information label).
    QList<QAction*> MenuActions() const { return FMenuActions; }
    QList<QAction*> ToolBarActions() const { return FToolBarActions; }
    QList<QAction*> CanvasActions() const { return FCanvasActions; }
    QLabel* LabelRegionPageInfos() const { return FPageInfo; }

    // Fills AMenu (again) with one checkable entry per language of the
    // language handler (from entry 1), the current one checked. A menu
    // without entries cannot be opened (its menu action is disabled).
    void BuildLanguageMenu(QMenu* AMenu);
    // Builds the language and help menus again from the language handler
    // now in force (after it was created at start-up).
    void RebuildMenus();
    // Fills AMenu with one entry per help entry of the selected language, in
    // place of those it had. An entry opens its document in the system's
    // viewer; when no viewer takes it a warning names the document. Without
    // entries (the automatic language) the menu cannot be opened.
    void BuildHelpMenu(QMenu* AMenu);
    // Applies the rules of this controller's commands again, after the
    // window enabled every command (TMainForm::SetEditEnabled): a tool that
    // is not installed leaves its command disabled with its tip, and a
    // language or help menu without entries cannot be opened.
    void ApplyCommandRules();

    void ActionPreviewExecute();
    // Ends a running preview of the current screen as the preview switch
    // does: the window takes input again, the switch offers to start the
    // preview and the current program is laid out again. Nothing without one.
    void StopPreview();
    void ActionModifyMonitorParamsExecute();
    void ActionNetworkSettingExecute();
    void ToolButtonSearchCardClick();
    void ActionProtocolSetDateTimeExecute();
    void ActionProtocolSetLightExecute();
    void ActionProtocolQueryModelExecute();
    void ActionProtocolOnOffExecute();
    void ActionShowDialogAboutExecute();
    // Ctrl+F7, checked at start: checked, the text the program draws into
    // regions, previews and card content is not smoothed (every dot text or
    // background); unchecked, it is. Every region lays its text out again.
    void ActionClearTypeExecute();
    void ActionCardAddressExecute();
    void ActionConfigScanSetsSetExecute();
    void ToolButtonZoomInClick();
    void ToolButtonZoomOutClick();
    void ToolButtonZoomInitClick();
    void ToolButtonRegionLeftClick();
    void ToolButtonRegionRightClick();
    void ToolButtonRegionTopClick();
    void ToolButtonRegionBottomClick();
    void ToolButtonLastRegionPageClick();
    void ToolButtonNextRegionPageClick();
    // Selects language AIndex; when that loaded another file every text of
    // the window follows. The help menu takes the new entry's help list
    // either way, and a choice that cannot be kept for the next start is
    // told in a warning.
    void SelectLanguage(int AIndex);

    // The selected region's page as "page n / count"; empty without one.
    void ShowPageInfo();

    // Screens whose board type is ADeleted (once entry AIndex; a screen that
    // knows only its place: the one at AIndex) take entry 0; every other
    // one takes its board type's entry again where the list holds it now,
    // and one the list no longer holds keeps it (run after the entry has
    // left the list).
    void ScanSetDeleted(int AIndex, const TScanSetInfo& ADeleted);
    // Screens whose board type is AOld take ANew, entry AIndex; a new name
    // of an entry of "configs.xml" is also given to the terminals of the
    // GPRS group file that name AOld (the user is told when the file cannot
    // take it).
    void ScanSetChanged(int AIndex, const TScanSetInfo& AOld, const TScanSetInfo& ANew);
    // After an entry was added (the list read again): each screen takes its
    // board type's entry again where the list holds it now; a screen whose
    // board type the list no longer holds keeps it.
    void ScanSetAdded();

    // The access code of the screen-parameter dialog (a configuration value).
    static QString AccessCode();

    void SetDialogRunner(TDialogRunner ARunner) { FRunDialog = std::move(ARunner); }
    void SetUrlOpener(TUrlOpener AOpener) { FOpenUrl = std::move(AOpener); }

private:
    QAction* Add(const QString& AName, const QString& ADefault, const QString& AShortcut,
                 void (TDeviceController::*AHandler)());
    int Run(QDialog& ADialog);
    // The selected region of the tree, or null.
    TRegionInfo* SelectedRegion() const;
    // Clears the tree selection and sets it back (the panels are rebuilt).
    void Reselect();
    void UpdatePreviewCaption();
    void UpdateToolActions();
    void SetZoom(int AZoom);
    void ProjectChanged(const TChangeEvent& AEvent);

    TMainForm& FForm;
    TProjectDocument& FDocument;
    QList<QAction*> FMenuActions;
    QList<QAction*> FToolBarActions;
    QList<QAction*> FCanvasActions;
    QLabel* FPageInfo = nullptr;
    QMenu* FHelpMenu = nullptr;
    QMenu* FLanguageMenu = nullptr;
    QList<QAction*> FHelpActions;
    QList<QAction*> FLanguageActions;
    TDialogRunner FRunDialog;
    TUrlOpener FOpenUrl;
    int FSubscription = 0;
};
