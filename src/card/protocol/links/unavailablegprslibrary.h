// The GPRS library when none is configured: every operation returns 0, so a
// connection is never made and a GPRS request reports SocketError.
#pragma once

#include "card/protocol/links/igprslibrary.h"

class UnavailableGprsLibrary : public IGprsLibrary
{
public:
    bool IsAvailable() const override { return false; }
    int Init(const QByteArray&, quint16) override { return 0; }
    void Close(int) override {}
    int SendMessage(int, const TDtuMessage&) override { return 0; }
    int ReceiveMessage(int, TDtuMessage&) override { return 0; }
    int SendAuth(int, const QByteArray&, const QByteArray&) override { return 0; }
};
