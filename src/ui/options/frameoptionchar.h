// The option frame of a variable-text region: where in the region the sent
// characters start, their colours, the region number, and the font and text
// of the screen's variable-text font file, with a button that sends the text
// to the card at once (from a copy of the screen, on a worker that the frame
// stops when it goes) and tells the user how that went.
#pragma once

#include "card/protocol/cardcommand.h"
#include "card/protocol/protocolresult.h"
#include "ui/options/optionframe.h"

#include <QList>
#include <QVariantList>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SendProtocolHelper;
class TCharRegionInfo;
class TMonitorInfo;
class TSignColorComboBox;
class TSignSpinEdit;

class TFrameOptionChar : public TOptionFrame
{
    Q_OBJECT

public:
    explicit TFrameOptionChar(QWidget* AParent = nullptr);
    // Cancels a test send still running and waits for its worker.
    ~TFrameOptionChar() override;

    // Binds ARegion (not owned; null unbinds) and shows it without writing
    // anything back.
    void SetRegionInfo(TCharRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TCharRegionInfo* RegionInfo() const { return FRegion; }

    // The width in dots of "8" in the chosen font, as last measured.
    int MeasuredWidth() const { return FMeasuredWidth; }
    // The screen's variable-text settings as chosen here: the font name, the
    // font size as its text and the text, for the screen's font file.
    QVariantList SendTextSettings() const;

    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    TSignSpinEdit* edtStartX = nullptr;
    TSignSpinEdit* edtStartY = nullptr;
    QPushButton* btnLeft = nullptr;
    QPushButton* btnRight = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnCenter = nullptr;
    TSignColorComboBox* cbbTextColor = nullptr;
    TSignColorComboBox* cbbBackColor = nullptr;
    QLineEdit* edtregionIndex = nullptr;
    QPlainTextEdit* edText = nullptr;
    QPushButton* btnTest = nullptr;
    QComboBox* cmbSelect = nullptr;
    QLineEdit* edtWidth = nullptr;

Q_SIGNALS:
    // A test send ended (after the user was told).
    void TestSendFinished(bool ASucceeded);

protected:
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    bool CanWrite() const { return Active() && FRegion; }
    void MeasureCharWidth();
    // Stores the start point (clamped to 0..width, 0..height), shows it and repaints.
    void StoreStart(int AX, int AY);
    void TestClick();
    void TestCompleted(SendProtocolHelper* ASender, TCardCommand ACommand, TProtocolResultPtr AResult);
    // Cancels the running test send, waits for it and frees it and its screen.
    void StopTestSend();

    TCharRegionInfo* FRegion = nullptr;
    int FMeasuredWidth = 0;
    // The running test send (a child of the frame); it sends from a copy
    // of the screen taken at the click.
    SendProtocolHelper* FTestWorker = nullptr;
};
