// The cards a colony server knows: shown after a successful login, it asks
// the server for its card list on a worker and lists every card once (read
// by TColonyCardListParser). Checking a row marks its card selected.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "ui/card/carddialog.h"

#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QTableView;
class TColonyCardInfo;
class TColonyCardListModel;
class TGprsColonyCardGroupsInfo;

class TDlgColonySend : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgColonySend(const ColonyClientInfo& AClient, QWidget* AOwner = nullptr);
    ~TDlgColonySend() override;

    // Asks the server for its cards (also done when the dialog is shown).
    void LoadCards();

    // The server's cards, in reply order.
    const TGprsColonyCardGroupsInfo& Cards() const { return *FCards; }
    TColonyCardInfo* FindCard(const QString& AId) const;
    TColonyCardListModel& Rows() const { return *FRows; }
    QComboBox* cmbCloneScreens() const { return FCloneScreens; }

protected:
    void showEvent(QShowEvent* Event) override;
    void WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result) override;
    bool CanClose() const override { return FClosable; }

private:
    void SetControlsEnabled(bool AEnabled);

    ColonyClientInfo FClient;
    bool FClosable = true;
    bool FLoaded = false;
    std::unique_ptr<TGprsColonyCardGroupsInfo> FCards;
    TColonyCardListModel* FRows = nullptr;
    QCheckBox* FSelectAll = nullptr;
    QTableView* FList = nullptr;
    QComboBox* FCloneScreens = nullptr;
};
