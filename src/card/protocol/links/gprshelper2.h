// The GPRS library in use, and the message records exchanged with it. The
// library is the shared library named by the configuration value
// "ParametersMode" / "GprsLibrary" (a full path) when one is set, otherwise
// none (UnavailableGprsLibrary).
#pragma once

#include "card/protocol/links/igprslibrary.h"

#include <QByteArray>
#include <QString>
#include <memory>

class GprsHelper2
{
public:
    GprsHelper2() = delete;

    // The library in use; chosen from the configuration on first use.
    static std::shared_ptr<IGprsLibrary> Library();
    // Puts Library in place of the one in use (null: the configured one is
    // chosen again on next use). Requests already running keep theirs.
    static void SetLibrary(std::shared_ptr<IGprsLibrary> Library);

    // The data bytes of Message; empty when its length field is beyond the
    // record's capacity (such a message is refused).
    static QByteArray GetRecordData(const TDtuMessage& Message, bool* Ok = nullptr);
    // A data message for terminal ModemId (its characters' low bytes, at most
    // 16) carrying Frame. Raises EProtocolError when Frame is longer than the
    // record's 1492 data bytes.
    static TDtuMessage MakeDataMessage(const QString& ModemId, const QByteArray& Frame);
    // The terminal id of Message: its id bytes up to the first NUL.
    static QByteArray MessageId(const TDtuMessage& Message);
};
