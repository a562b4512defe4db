// The login to a colony server: the user enters the server's address, port
// and password; the dialog asks the server on a worker and closes with OK
// only after the server has accepted the password and the login was stored.
// Warnings tell an empty field, a server that cannot be reached, a wrong
// password, a server failure or a login that could not be stored; the dialog
// then stays open and usable. It cannot be closed while
// the server is being asked. The password is never logged.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "ui/card/carddialog.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QSpinBox;

class TDlgColonyVerify : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgColonyVerify(QWidget* AOwner = nullptr);
    ~TDlgColonyVerify() override;

    // Shows the stored login in the fields.
    void SetClient(const ColonyClientInfo& AClient);
    // The login as last sent to the server (the accepted one after OK).
    const ColonyClientInfo& Client() const { return FClient; }

    // Stores the login the server accepted; false, with the reason in
    // AError, when it could not be stored. The dialog then tells the user and
    // stays open. Without a saver an accepted login closes the dialog.
    using TLoginSaver = std::function<bool(const ColonyClientInfo& AClient, QString* AError)>;
    void SetLoginSaver(TLoginSaver ASaver) { FSaver = std::move(ASaver); }

    // OK or Enter: checks the fields and asks the server.
    void Login();

    QLineEdit* edtPassword() const { return FPassword; }
    QLineEdit* edtServerIp() const { return FServerIp; }
    QSpinBox* edtPort() const { return FPort; }
    QPushButton* btnOK() const { return FOk; }

protected:
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;
    bool CanClose() const override { return FClosable; }

private:
    void LoginResult(const TProtocolResult& Result);
    void SetControlsEnabled(bool AEnabled);
    void Warn(const QString& AKey, const QString& ADefault);

    ColonyClientInfo FClient;
    TLoginSaver FSaver;
    bool FClosable = true;
    QLineEdit* FPassword = nullptr;
    QLineEdit* FServerIp = nullptr;
    QSpinBox* FPort = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
};
