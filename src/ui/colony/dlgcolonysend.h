// The cards a colony server knows: shown after a successful login, it asks
// the server for its card list on a worker and lists every card once (a
// repeated id is dropped, a record with a value that is not a number is
// left out whole). Checking a row marks its card selected.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "ui/card/carddialog.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableView;
class TColonyCardInfo;
class TColonyCardListModel;

class TDlgColonySend : public TCardDialog
{
    Q_OBJECT

public:
    explicit TDlgColonySend(const ColonyClientInfo& AClient, QWidget* AOwner = nullptr);
    ~TDlgColonySend() override;

    // Asks the server for its cards (also done when the dialog is shown).
    void LoadCards();

    // The cards of a card-list reply: records split at ";", items at ",",
    // each item a letter and a value. A record without items is skipped, a
    // record with a bad number is left out whole, a record whose id came
    // before is dropped. Returns the cards in reply order.
    static std::vector<std::unique_ptr<TColonyCardInfo>> ParseCardList(const QString& AText);

    const std::vector<std::unique_ptr<TColonyCardInfo>>& Cards() const { return FCards; }
    TColonyCardInfo* FindCard(const QString& AId) const;
    TColonyCardListModel& Rows() const { return *FRows; }
    QComboBox* cmbCloneScreens() const { return FCloneScreens; }

protected:
    void showEvent(QShowEvent* Event) override;
    void WorkerDone(quint8 Command, const TProtocolResult& Result) override;
    bool CanClose() const override { return FClosable; }

private:
    void SetControlsEnabled(bool AEnabled);

    ColonyClientInfo FClient;
    bool FClosable = true;
    bool FLoaded = false;
    std::vector<std::unique_ptr<TColonyCardInfo>> FCards;
    QHash<QString, TColonyCardInfo*> FCardsById;
    TColonyCardListModel* FRows = nullptr;
    QCheckBox* FSelectAll = nullptr;
    QTableView* FList = nullptr;
    QComboBox* FCloneScreens = nullptr;
};
