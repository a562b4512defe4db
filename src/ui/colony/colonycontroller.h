// The main window's GPRS colony commands: the colony settings (Ctrl+F4), the
// colony window (Ctrl+F5) and the group send through a colony server's
// login (in no menu). Each opens its dialog modally; none is held back by a
// running preview.
//
// Runs on the user-interface thread; owned by the main window.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QDialog;
class TMainForm;
class TProjectDocument;

class TColonyController : public QObject
{
    Q_OBJECT

public:
    // Shows a dialog modally and returns its result (tests run it their way).
    using TDialogRunner = std::function<int(QDialog& ADialog)>;

    // Copies screens through ADocument's database (AForm and ADocument must
    // outlive the controller).
    TColonyController(TMainForm& AForm, TProjectDocument& ADocument);
    ~TColonyController() override;

    // The settings and the colony window, for the output menu.
    QList<QAction*> MenuActions() const { return FMenuActions; }

    void ActionGprsColonySettingExecute();
    void ActionGprsColonySendExecute();
    // The login; after the server accepted it the login is stored and the
    // server's card list shown.
    void ActionColonySendExecute();

    void SetDialogRunner(TDialogRunner ARunner) { FDialogRunner = std::move(ARunner); }

private:
    int Run(QDialog& ADialog);

    TMainForm& FForm;
    TProjectDocument& FDocument;
    QList<QAction*> FMenuActions;
    TDialogRunner FDialogRunner;
};
