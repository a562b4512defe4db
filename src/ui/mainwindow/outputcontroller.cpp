/*
 * Sends screens to cards and exports one to a USB drive, through three commands it registers with
 * the main window. Before any send, every region of the screen gets its skip-on-send flag from
 * whether it would show anything, and the screen takes the variable-text settings. A single send
 * or a batch send then checks the regions for overlaps, retakes the board's scan set, saves the
 * project and runs the send dialog. The batch send prepares every screen first, then sends the
 * ready ones one by one and gathers every failure and left-out region into one warning box.
 */
#include "ui/mainwindow/outputcontroller.h"

#include "card/files/cardfilemessages.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/colour/signcolorconstants.h"
#include "model/program/backgrounddata.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/listmessage.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/send/dlgsend.h"
#include "ui/send/dlgusbform.h"

#include <QAction>

namespace {

// A region's background is the screen's: its colour and no picture.
bool HasPlainBackground(const TRegionInfo& ARegion)
{
    // A region without base info, or whose base info has no background, counts as plain.
    const TBackgroundData* Background = ARegion.BaseInfo() ? ARegion.BaseInfo()->Background() : nullptr;
    return !Background ||
           (Background->BackgroundColor() == GetScreenBackColor() && Background->BackgroundImage().isEmpty());
}

// A text or flash-text region shows nothing when it has no text and a plain
// background.
bool IsEmptyRegion(const TRegionInfo& ARegion)
{
    // A picture region is judged by its content alone, whatever its background; any other region
    // kind is never skipped.
    switch (ARegion.Type()) {
    case TRegionType::Text:
        return static_cast<const TTextRegionInfo&>(ARegion).IsEmpty() && HasPlainBackground(ARegion);
    case TRegionType::FlashText:
        return static_cast<const TFlashTextRegionInfo&>(ARegion).IsEmpty() && HasPlainBackground(ARegion);
    case TRegionType::Picture:
        return static_cast<const TPictureRegionInfo&>(ARegion).IsEmpty();
    default:
        return false;
    }
}

} // namespace

TOutputController::TOutputController(TMainForm& AForm, TProjectDocument& ADocument)
    : FForm(AForm), FDocument(ADocument)
{
    // Dialogs are run through this callable, not exec() directly, so the way they are run can be
    // replaced; by default it is modal.
    FDialogRunner = [](QDialog& ADialog) { return ADialog.exec(); };
    // The variable-text settings as the variable-text frame starts.
    FVariableText = [] { return QVariantList{QStringLiteral("宋体"), 16, QString()}; };

    // The window owns these actions and registers them under their names, so Action("ActionSend")
    // finds them.
    QAction* Send = AForm.AddAction(QStringLiteral("ActionSend"), QStringLiteral("发送"), QStringLiteral("F10"));
    QAction* Batch =
        AForm.AddAction(QStringLiteral("ActionBatchSend"), QStringLiteral("批量发送"), QStringLiteral("Ctrl+F3"));
    QAction* Export =
        AForm.AddAction(QStringLiteral("ActionExportToUsb"), QStringLiteral("导入U盘"), QStringLiteral("F11"));
    connect(Send, &QAction::triggered, this, &TOutputController::ActionSendExecute);
    connect(Batch, &QAction::triggered, this, &TOutputController::ActionBatchSendExecute);
    connect(Export, &QAction::triggered, this, &TOutputController::ActionExportToUsbExecute);
    FMenuActions = {Send, Batch, Export};
}

TOutputController::~TOutputController() = default;

bool TOutputController::Locked() const
{
    return FForm.CommandsLocked();
}

// Every region's flag is overwritten, so a region that gained content is sent again. Example: two
// programs with three regions each, one of them an empty text region with a plain background,
// returns 1 and sets *ASent to 5.
int TOutputController::MarkEmptyRegions(TLedFactory& AScreen, int* ASent)
{
    int Skipped = 0;
    int Sent = 0;
    const TProgramList& Programs = *AScreen.Programs();
    for (int P = 0; P < Programs.Count(); ++P) {
        const TRegionList& Regions = *Programs.GetItem(P)->Regions();
        for (int R = 0; R < Regions.Count(); ++R) {
            TRegionInfo& Region = *Regions.GetItem(R);
            const bool Skip = IsEmptyRegion(Region);
            Region.SetSkipOnSend(Skip);
            ++(Skip ? Skipped : Sent);
        }
    }
    if (ASent)
        *ASent = Sent;
    return Skipped;
}

void TOutputController::MarkForSend(TLedFactory& AScreen) const
{
    MarkEmptyRegions(AScreen);
    // Without a settings source the screen gets an empty list.
    AScreen.SendTextSettings() = FVariableText ? FVariableText() : QVariantList();
}

bool TOutputController::PrepareScreen(TLedFactory& AScreen, bool AQuiet, QString* AFailure)
{
    // The flags are marked even when the check below fails.
    MarkForSend(AScreen);
    QString Overlap;
    // In quiet mode (the batch send) the overlap text goes back through AFailure only, with no
    // box.
    if (!AScreen.ValidateRegions(Overlap)) {
        if (AFailure)
            *AFailure = Overlap;
        if (!AQuiet)
            ShowWarningBox(&FForm, Overlap, FForm.Title());
        return false;
    }
    // The board type's entry as the list holds it now, where it holds it
    // now; one the list no longer holds stays, and the send names it.
    AScreen.MonitorInfo()->RetakeScanSet();
    return true;
}

// Returns true when the send failed, not when it succeeded; each output is filled only when its
// pointer is given.
bool TOutputController::RunSendDialog(TLedFactory& AScreen, bool ABatch, QString* AFailure, QStringList* ALeftOut,
                                      QStringList* ANotices)
{
    TDlgSend Dialog(&FForm);
    Dialog.SetLedFactory(&AScreen);
    Dialog.SetBatchMode(ABatch);
    Dialog.SetMillisecondsPerSecond(FMillisecondsPerSecond);
    // The dialog's own result is ignored; the outcome is read from the dialog after it closes.
    FDialogRunner(Dialog);
    if (AFailure)
        *AFailure = Dialog.FailureText();
    if (ALeftOut)
        *ALeftOut = Dialog.LeftOut();
    if (ANotices)
        *ANotices = Dialog.Notices();
    return Dialog.Failed();
}

QString TOutputController::BatchFailureLine(const TLedFactory& AScreen, const QString& AReason) const
{
    const QString Name = AScreen.MonitorInfo()->Name();
    // Without a reason the line is just the screen's name, otherwise "name: reason" from the
    // language handler.
    if (AReason.isEmpty())
        return Name;
    return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.BatchSendFailedScreen"),
                                          QStringLiteral("%s：%s"), {Name, AReason});
}

void TOutputController::ActionSendExecute()
{
    if (Locked())
        return;
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen) {
        ShowInfoBox(&FForm, FForm.WindowText(QStringLiteral("Messages.AskToSelectMonitor"), QStringLiteral("请选择一个屏幕！")),
                    FForm.Title());
        return;
    }
    // A screen that fails the check is neither saved nor sent.
    if (!PrepareScreen(*Screen, false))
        return;
    FForm.Project().ActionSaveProjectExecute();
    RunSendDialog(*Screen, false);
}

void TOutputController::ActionBatchSendExecute()
{
    if (Locked())
        return;
    // The list is a member, so the failures of the last batch stay after it ends.
    FBatchFailures.clear();
    QList<TLedFactory*> Ready;
    const TLedFactoryList& Screens = FDocument.Screens();
    for (int I = 0; I < Screens.Count(); ++I) {
        TLedFactory* Screen = Screens.GetItem(I);
        QString Failure;
        // Every screen is prepared before any is sent, so one bad screen does not stop the others.
        if (PrepareScreen(*Screen, true, &Failure))
            Ready << Screen;
        else
            FBatchFailures << BatchFailureLine(*Screen, Failure);
    }
    // The project is saved even when no screen passed the check; only a project without screens
    // skips the save and shows the note instead.
    if (Screens.Count() > 0)
        FForm.Project().ActionSaveProjectExecute();
    if (Screens.Count() == 0) {
        ShowInfoBox(&FForm, FForm.WindowText(QStringLiteral("Messages.AskToSelectMonitor"), QStringLiteral("请选择一个屏幕！")),
                    FForm.Title());
        return;
    }
    QStringList LeftOut;
    for (TLedFactory* Screen : Ready) {
        QString Failure;
        QStringList Regions;
        QStringList Notices;
        // A failed screen goes to the failures; a sent one with left-out regions goes to the
        // second list. The notices are added either way.
        if (RunSendDialog(*Screen, true, &Failure, &Regions, &Notices))
            FBatchFailures << BatchFailureLine(*Screen, Failure);
        else if (!Regions.isEmpty())
            LeftOut << BatchFailureLine(*Screen, CardFileMessages::RegionsLeftOut(Regions));
        for (const QString& Notice : Notices)
            LeftOut << BatchFailureLine(*Screen, Notice);
    }
    // The screens sent without some of their regions, or with something
    // else to tell, are told as well.
    QStringList Report;
    // The failures and the left-out lines show together in one box, separated by a blank line;
    // when both lists are empty nothing is shown.
    if (!FBatchFailures.isEmpty())
        Report << TListMessage::Text(
            FForm.WindowText(QStringLiteral("Messages.BatchSendErrorMessage"), QStringLiteral("以下屏幕发送失败：")),
            FBatchFailures, TListMessage::TOf::Items);
    if (!LeftOut.isEmpty())
        Report << TListMessage::Text(QString(), LeftOut, TListMessage::TOf::Items);
    if (!Report.isEmpty())
        ShowWarningBox(&FForm, Report.join(QStringLiteral("\n\n")), FForm.Title());
}

void TOutputController::ActionExportToUsbExecute()
{
    if (Locked())
        return;
    TLedFactory* Screen = FForm.CurrentScreen();
    if (!Screen) {
        ShowInfoBox(&FForm, FForm.WindowText(QStringLiteral("Messages.AskToSelectMonitor"), QStringLiteral("请选择一个屏幕！")),
                    FForm.Title());
        return;
    }
    // The dialog checks the overlaps and what the card cannot hold itself and
    // shows the failure in place.
    MarkForSend(*Screen);
    FForm.Project().ActionSaveProjectExecute();
    TDlgUsbForm Dialog(&FForm);
    Dialog.SetLedFactory(Screen);
    // The result is not read; the dialog reports for itself.
    FDialogRunner(Dialog);
}
