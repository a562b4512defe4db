/*
 * Adds three actions to the main window, connected in the constructor. Each action's handler
 * builds its dialog on the stack and shows it through Run. The GPRS handlers hand the dialogs
 * callbacks that reach the project tree, the output controller, the project document and the
 * global colony config files. The login handler stores an accepted login before opening the send
 * window with it. FMenuActions lists only the setting and colony-window actions.
 */
#include "ui/colony/colonycontroller.h"

#include "common/core/common.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "model/project/projectdocument.h"
#include "model/screen/ledfactory.h"
#include "ui/colony/dlgcolonysend.h"
#include "ui/colony/dlgcolonyverify.h"
#include "ui/colony/dlggprscolony.h"
#include "ui/colony/dlggprscolonysetting.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/outputcontroller.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>

TColonyController::TColonyController(TMainForm& AForm, TProjectDocument& ADocument)
    : FForm(AForm), FDocument(ADocument)
{
    QAction* Setting = AForm.AddAction(QStringLiteral("ActionGprsColonySetting"), QStringLiteral("GPRS集群配置"),
                                       QStringLiteral("Ctrl+F4"));
    QAction* Send = AForm.AddAction(QStringLiteral("ActionGprsColonySend"), QStringLiteral("GPRS集群发送"),
                                    QStringLiteral("Ctrl+F5"));
    // This action has no shortcut and stays out of FMenuActions.
    QAction* ColonySend = AForm.AddAction(QStringLiteral("ActionColonySend"), QStringLiteral("集群发送"));
    connect(Setting, &QAction::triggered, this, &TColonyController::ActionGprsColonySettingExecute);
    connect(Send, &QAction::triggered, this, &TColonyController::ActionGprsColonySendExecute);
    connect(ColonySend, &QAction::triggered, this, &TColonyController::ActionColonySendExecute);
    FMenuActions = {Setting, Send};
}

TColonyController::~TColonyController() = default;

int TColonyController::Run(QDialog& ADialog)
{
    // An injected runner replaces exec, so a test can answer a dialog without a modal loop.
    return FDialogRunner ? FDialogRunner(ADialog) : ADialog.exec();
}

void TColonyController::ActionGprsColonySettingExecute()
{
    GprsColonySettingsInfo* Settings = GetGprsColonySettings();
    TDlgGprsColonySetting Dialog(*Settings, &FForm);
    // The dialog saves through this callback; what it writes and how it fails come from the colony
    // config files.
    Dialog.SetSaver([](const GprsColonySettingsInfo& AEntered, QString* AError) {
        return GColonyConfigFiles()->SaveGprsColonySettings(AEntered, AError);
    });
    Run(Dialog);
}

void TColonyController::ActionGprsColonySendExecute()
{
    TDlgGprsColony::TScreenAccess Access;
    // The lambdas capture this and are used only while the stack dialog is open, so the controller
    // outlives every call.
    Access.Names = [this] { return FForm.ProjectTree()->GetScreenNames(); };
    Access.Find = [this](const QString& AName) { return FForm.ProjectTree()->FindScreenByName(AName); };
    // A terminal's copy takes what a send of the screen takes from the
    // editor, so that the terminal gets what the screen's own send gives.
    Access.Clone = [this](TLedFactory& AScreen) {
        FForm.Output().MarkForSend(AScreen);
        return AScreen.Clone(FDocument.Database(), true);
    };
    // Saving the project goes through the project controller's own save action.
    Access.SaveProject = [this] { FForm.Project().ActionSaveProjectExecute(); };
    Access.SaveGroups = [](const TGprsColonyCardGroupsInfo& AGroups, QString* AError) {
        return GColonyConfigFiles()->SaveColonyCardGroups(AGroups, AError);
    };
    // The groups are loaded fresh from the config files each time the window opens, and the dialog
    // takes ownership of them.
    auto Cards = std::make_unique<TGprsColonyCardGroupsInfo>();
    Cards->Load(*GColonyConfigFiles());
    // A group file found damaged (and replaced) or unreadable now is told
    // as at start, before the window shows its list.
    for (const QString& Notice : GColonyConfigFiles()->TakeNotices())
        ShowWarningBox(&FForm, Notice, FForm.Title());
    TDlgGprsColony Dialog(std::move(Access), std::move(Cards), &FForm);
    Run(Dialog);
}

void TColonyController::ActionColonySendExecute()
{
    TColonyConfigFiles* Files = GColonyConfigFiles();
    TDlgColonyVerify Login(&FForm);
    Login.SetClient(Files->ColonyClient());
    // The accepted login is stored before the dialog closes; a login that
    // cannot be stored keeps the dialog open.
    Login.SetLoginSaver([Files](const ColonyClientInfo& AClient, QString* AError) {
        // A snapshot of the stored login, so that a failed save restores the in-memory client and
        // memory matches the file.
        const ColonyClientInfo Stored = Files->ColonyClient();
        Files->ColonyClient() = AClient;
        if (Files->SaveColonyClientInfo(AError))
            return true;
        Files->ColonyClient() = Stored;
        return false;
    });
    // A rejected login opens nothing.
    if (Run(Login) != QDialog::Accepted)
        return;
    TDlgColonySend Send(Login.Client(), &FForm);
    Run(Send);
}
