// "ALL.SCF": a screen's hardware settings for the card: size, the scan
// setting of its LED modules, colour and grey mode, dot frequency, line
// blanking and the card's network address. Also read back: the card answers
// with its current settings in the same form, which updates the screen.
#pragma once

#include "card/files/binaryfilebase.h"

#include <array>

class TMonitorInfo;

class SCFBinaryFile : public BinaryFileBase
{
public:
    static constexpr qint32 Length = 68;
    // The file a scan setting from a scan-file pair gives its bytes 30 to 77 from.
    static constexpr qint64 ScanFileLength = Length + HeaderLength;

    // AMonitor is not owned; AFlag is set for the cards of a GPRS group.
    explicit SCFBinaryFile(TMonitorInfo* AMonitor, quint8 AFlag = 0);

    TMonitorInfo* Monitor() const { return FMonitor; }
    quint8 Flag() const { return FFlag; }

    // One byte per dot-separated number (at most six taken), the rest 0.
    // Raises ELedException for a part that is no number 0..255.
    static std::array<quint8, 6> IpToBytes(const QString& AText);
    // "%d.%d.%d.%d" of the first four bytes.
    static QString BytesToIp(const std::array<quint8, 6>& ABytes);
    // The whole of a scan setting's ".SCF" file; raises ELedException when no
    // regular file has the name (nothing else is opened), or it cannot be
    // read or is not exactly 78 bytes long.
    static QByteArray ReadScanFile(const QString& AFileName);
    // The grey and colour byte of a screen: grey code x 8 + colour code.
    static quint8 GreyColorByte(const TMonitorInfo& AMonitor);

protected:
    // Raises ELedException when the scan file is missing, not 78 bytes long
    // or an address is malformed; the build then hands nothing out.
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    void WriteScanFileBody(IBuffer& ABuffer);

    TMonitorInfo* FMonitor;
    quint8 FFlag;
};
