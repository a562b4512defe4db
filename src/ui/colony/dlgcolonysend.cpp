/*
 * Shows the card list that a colony server holds for the given login. The first show calls
 * LoadCards, which disables the controls and starts a ColonyCardList request as a worker.
 * WorkerDone re-enables them, warns on a failed or empty reply, and parses a card-list reply into
 * FCards. It then rebuilds the table rows and the main-screen choices from it. The rows find their
 * cards by id. The model's CheckChanged keeps each card's Selected flag equal to its row's check
 * box.
 */
#include "ui/colony/dlgcolonysend.h"

#include "card/protocol/protocolhelper.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonycardlistparser.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "ui/colony/colonycardlistmodel.h"
#include "ui/colony/dlggprscolony.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/listviewhelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {


} // namespace

TDlgColonySend::TDlgColonySend(const ColonyClientInfo& AClient, QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgColonySend"), AOwner), FClient(AClient),
      FCards(std::make_unique<TGprsColonyCardGroupsInfo>())
{
    setWindowTitle(QStringLiteral("集群发送管理"));
    FSelectAll = Named(new QCheckBox, QStringLiteral("chkSelectAll"), QStringLiteral("全选"));
    // Same columns and headings as the colony window's list.
    FRows = new TColonyCardListModel(TDlgGprsColony::ColumnHeadings(), this);
    FList = new QTableView;
    FList->setObjectName(QStringLiteral("ListViewCards"));
    FList->setModel(FRows);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->verticalHeader()->hide();
    auto* Note = new QPlainTextEdit;
    Note->setObjectName(QStringLiteral("MemoNote"));
    Note->setReadOnly(true);
    Note->setMaximumWidth(200);
    Note->setPlainText(QStringLiteral("说明：\n1、只有通讯模式为网口或GPRS时，才可以加入群组。\n"
                                      "2、克隆组发送：发送时，将主屏幕的数据发送到组内所有屏幕上，使用克隆发送时，"
                                      "要求组内所有屏幕尺寸、参数均一致。发送前需指定主屏幕。\n"
                                      "3、常规组发送：将各个屏幕的数据发送到对应的屏幕上。"));
    FCloneScreens = new QComboBox;
    FCloneScreens->setObjectName(QStringLiteral("cmbCloneScreens"));

    auto* Client = new QHBoxLayout;
    Client->addWidget(FList, 1);
    Client->addWidget(Note);
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(Named(new QLabel, QStringLiteral("LabelCloneScreens"), QStringLiteral("指定主屏幕：")));
    Bottom->addWidget(FCloneScreens);
    Bottom->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FSelectAll);
    Layout->addLayout(Client, 1);
    Layout->addLayout(Bottom);
    resize(800, 400);

    // clicked fires only for the user's clicks. SetAllChecked then reports each row through
    // CheckChanged, which updates the cards.
    connect(FSelectAll, &QCheckBox::clicked, this, [this](bool AChecked) { FRows->SetAllChecked(AChecked); });
    connect(FRows, &TColonyCardListModel::CheckChanged, this, [this](int ARow, bool AChecked) {
        // A row whose id matches no card is skipped.
        if (TColonyCardInfo* Card = FindCard(FRows->RowId(ARow)))
            Card->Selected = AChecked;
    });
    TFormTranslator().TranslateForm(this);
}

TDlgColonySend::~TDlgColonySend()
{
    FClosable = true;
    CancelWorker();
}

TColonyCardInfo* TDlgColonySend::FindCard(const QString& AId) const
{
    return FCards->FindCard(AId);
}

void TDlgColonySend::showEvent(QShowEvent* Event)
{
    TCardDialog::showEvent(Event);
    // Loads only on the first show; a later show does not ask the server again.
    if (!FLoaded) {
        FLoaded = true;
        LoadCards();
    }
}

void TDlgColonySend::SetControlsEnabled(bool AEnabled)
{
    for (QWidget* Control : std::initializer_list<QWidget*>{FSelectAll, FList, FCloneScreens})
        Control->setEnabled(AEnabled);
    FClosable = AEnabled;
}

void TDlgColonySend::LoadCards()
{
    // A reload while a request is running is ignored.
    if (WorkerRunning())
        return;
    SetControlsEnabled(false);
    StartWorker(CardRequest::ColonyCardList{FClient});
}

void TDlgColonySend::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    // Re-enabled on every outcome, failure included.
    SetControlsEnabled(true);
    const QString Caption = windowTitle();
    if (!Result.Succeeded()) {
        ShowWarningBox(this, GLanguageHandler()->GetMessage(QStringLiteral("Comm.ConnectColonyServerFail"),
                                                            QStringLiteral("连接集群服务器失败。")),
                       Caption);
        return;
    }
    PostStatus(17);
    // Only a card-list reply is parsed; any other command ends here.
    if (Command != TCardCommand::ColonyCardList)
        return;
    // Trimmed, so a reply of only whitespace counts as no cards.
    const QString Reply = ProtocolHelper::BytesToString(Result.ReplyData).trimmed();
    if (Reply.isEmpty()) {
        ShowWarningBox(this, GLanguageHandler()->GetMessage(QStringLiteral("Comm.ColonyServerNoCards"),
                                                            QStringLiteral("集群服务器上还没有记录控制卡列表。")),
                       Caption);
        return;
    }
    // Rows and main-screen choices are cleared only after a non-empty reply, so a failed or empty
    // reply keeps the previous list.
    FRows->Clear();
    FCloneScreens->clear();
    TColonyCardListParser::Fill(Reply, *FCards);
    for (TColonyCardInfo* Card : FCards->CardList()) {
        // Each card's flag and its row's check box follow the select-all box at load time.
        Card->Selected = FSelectAll->isChecked();
        FRows->AppendRow(Card->Id, TDlgGprsColony::RowTexts(*Card), FSelectAll->isChecked());
        // The main-screen choices are the card ids, in list order.
        FCloneScreens->addItem(Card->Id);
    }
    ListViewHelper::AutoSizeListViewColumn(FList);
}
