// Messages about a screen's display state (codes 50 to 52): power, timed
// on/off, date and time, brightness, the status query and saving.
#pragma once

#include "card/protocol/protocolbase.h"

#include <QDateTime>
#include <QString>

class TDisplayInfo;

class DisplayProtocol : public ProtocolBase
{
public:
    // DisplayInfo is the screen's, not owned; it is read by the Set*Body
    // operations only.
    DisplayProtocol(quint16 Code, const TDisplayInfo* DisplayInfo);

    // The body in the body code page.
    QByteArray Body;
    const TDisplayInfo* DisplayInfo;

    // "S1" or "S0" after the display info's OpenScreen.
    void SetPowerBody();
    // The display info's timed on/off text.
    void SetDisplayInfoBody();
    // "D" yyyy-M-d-w ",T" H:m:s "," of the display info's Timing, w the
    // weekday from 0 (Sunday) to 6.
    void SetDateTimeBody();
    static QByteArray DateTimeBody(const QDateTime& Timing);
    // "l<AutoBright>,L<BrightValue>,".
    void SetBrightnessBody();
    void SetQueryBody();
    void SetSaveBody();

protected:
    void PrepareBody() override;
    void WriteBody(QByteArray& Frame) const override;
};
