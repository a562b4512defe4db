// Asks the card of a screen for its model, hardware version and unique ID as
// soon as it shows, and shows them. The ID is kept with the screen's name
// (not for GPRS links, whose name suffix is the terminal ID) and can be
// copied to the clipboard.
#pragma once

#include "model/screen/monitorinfo.h"
#include "ui/card/carddialog.h"

#include <memory>

class QLabel;
class QPushButton;

class TDlgProtocolQueryModel : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgProtocolQueryModel(QWidget* AOwner = nullptr);

    // Binds the screen itself (not owned; it must outlive the dialog).
    void SetMonitorInfo(TMonitorInfo* AScreen);
    void btnCopyIDClick();
    // Closing clears the main window's status.
    void done(int Result) override;

    QLabel* LabelCardModelNote() const { return FModel; }
    QLabel* LabelCardVersionNote() const { return FVersion; }
    QLabel* LabelCardGuidNote() const { return FGuid; }
    QPushButton* btnOK() const { return FOk; }
    QPushButton* btnCopyID() const { return FCopyId; }

protected:
    void showEvent(QShowEvent* Event) override;
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;

private:
    TMonitorInfo* FScreen = nullptr;
    QLabel* FModel = nullptr;
    QLabel* FVersion = nullptr;
    QLabel* FGuid = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCopyId = nullptr;
};
