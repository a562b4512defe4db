// The LED dot-matrix font dialog of a screen: the user picks a font and a
// size, then makes the font file ("ALL.tcf" in the project folder) or makes
// it and sends it to the screen's card on a worker thread, which works on a
// copy of the screen. A log shows each step with its time; it opens with what
// the font holds. The style buttons change nothing: glyphs are drawn in the
// font's regular style.
//
// Runs on the user-interface thread; the worker's reports arrive queued.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;
class QTextEdit;
class TLedFactory;
class TLedSendDataThread;

class TLEDDotMatrixFont : public QDialog
{
    Q_OBJECT

public:
    explicit TLEDDotMatrixFont(QWidget* AParent = nullptr);
    // Cancels a send still running and waits for its worker.
    ~TLEDDotMatrixFont() override;

    // The screen the font is made for and sent to (not owned).
    void SetLedFactory(TLedFactory* AScreen) { FScreen = AScreen; }

    // The chosen font and size in points.
    QString FontName() const;
    int FontSize() const;

    // Makes the font file at ATarget and logs the steps; false (logged) when
    // it could not be made, also when its folder does not exist.
    bool MakeFontFile(const QString& ATarget);
    // The make button: the font file in the project folder, after asking
    // whether to replace a file of its name there.
    void btnMakeDotMatrixFontFileClick();
    // The send button: starts the worker unless one runs or no screen is bound.
    void btnSendClick();
    bool IsSending() const { return !FWorker.isNull(); }

    // Appends the current time ("yyyy-mm-dd hh:mm:ss") and then AText.
    void AddLog(const QString& AText);
    QString LogText() const;

    QTextEdit* LEDDotMatrixFontRichEdit = nullptr;
    QPushButton* btnMakeDotMatrixFontFile = nullptr;
    QPushButton* btnSend = nullptr;
    QComboBox* cbbFontName = nullptr;
    QComboBox* cbbFontSize = nullptr;

Q_SIGNALS:
    // The worker has ended (after its last report).
    void SendFinished(bool ASuccess);

private:
    QString Text(const QString& AKey, const QString& ADefault) const;
    void SetBusy(bool ABusy);

    TLedFactory* FScreen = nullptr;
    QPointer<TLedSendDataThread> FWorker;
};
