// The main window's output commands: send the current screen to its card
// (F10), send every screen in turn (Ctrl+F3) and export the current screen's
// files for a USB disk (F11). Each checks the screen's regions first (marks
// the empty ones to be left out, refuses overlapping regions), fills the
// screen's variable-text settings (MarkForSend, which the group send of the
// colony window takes too), saves the project and opens its dialog.
// While the current screen previews, or the project is being saved or
// opened, the commands do nothing.
//
// Runs on the user-interface thread; owned by the main window.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>

class QAction;
class QDialog;
class TLedFactory;
class TMainForm;
class TProjectDocument;

class TOutputController : public QObject
{
    Q_OBJECT

public:
    // Shows a dialog modally and returns its result (tests run it their way).
    using TDialogRunner = std::function<int(QDialog& ADialog)>;
    // The font name, font size and text of the variable-text regions.
    using TVariableTextSource = std::function<QVariantList()>;

    // Sends the screens of ADocument (AForm and ADocument must outlive the
    // controller).
    TOutputController(TMainForm& AForm, TProjectDocument& ADocument);
    ~TOutputController() override;

    QList<QAction*> MenuActions() const { return FMenuActions; }
    QList<QAction*> ToolBarActions() const { return FMenuActions; }

    void ActionSendExecute();
    void ActionBatchSendExecute();
    void ActionExportToUsbExecute();

    void SetDialogRunner(TDialogRunner ARunner) { FDialogRunner = std::move(ARunner); }
    void SetVariableTextSource(TVariableTextSource ASource) { FVariableText = std::move(ASource); }
    // The length of one second of the card's reply waits in the send dialogs
    // (tests shorten it).
    void SetMillisecondsPerSecond(int AValue) { FMillisecondsPerSecond = AValue; }
    // The screens whose batch send failed, from the last batch send: one
    // line each, the screen's name and why it failed.
    const QStringList& BatchFailures() const { return FBatchFailures; }

    // Sets each region's skip flag: a text or flash-text region without
    // text, background colour or picture, and a picture region with nothing
    // to show, are left out of the card files. Returns the count of regions
    // left out; ASent gets the count of regions to send.
    static int MarkEmptyRegions(TLedFactory& AScreen, int* ASent = nullptr);
    // What every send of a screen takes from the editor before its files
    // are made (a send, a batch send, the USB export, and the copies a group
    // send makes of it): its empty regions marked to be left out
    // (MarkEmptyRegions), and the variable-text frame's font name, font size
    // and text as its send-text settings.
    void MarkForSend(TLedFactory& AScreen) const;

private:
    // The checks before a send or an export: empty regions, overlaps (a
    // warning names the program; false), the scan set taken again and the
    // variable-text settings. AQuiet: no box (batch send lists the screen).
    bool PrepareScreen(TLedFactory& AScreen, bool AQuiet, QString* AFailure = nullptr);
    // Runs a send dialog for AScreen; true when the send failed, with the
    // reason in AFailure, the content it went without in ALeftOut and what
    // else it told in ANotices (when given).
    bool RunSendDialog(TLedFactory& AScreen, bool ABatch, QString* AFailure = nullptr,
                       QStringList* ALeftOut = nullptr, QStringList* ANotices = nullptr);
    // A line of the batch send's failure list.
    QString BatchFailureLine(const TLedFactory& AScreen, const QString& AReason) const;
    bool Locked() const;

    TMainForm& FForm;
    TProjectDocument& FDocument;
    QList<QAction*> FMenuActions;
    TDialogRunner FDialogRunner;
    TVariableTextSource FVariableText;
    int FMillisecondsPerSecond = 1000;
    QStringList FBatchFailures;
};
