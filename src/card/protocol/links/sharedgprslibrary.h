// The GPRS library as a shared library of the system, loaded from a path the
// user configured. It must export these C functions:
//   int dcc_init(int mode, unsigned short reserved, const char* server_ip,
//                unsigned short server_port, int flags);  // called as (1, 0, ip, port, 0)
//   int dcc_close(int handle);
//   int dcc_msg_send(int handle, const void* message);    // a 1528-byte TDtuMessage
//   int dcc_msg_receive(int handle, void* message);
//   int dcc_msg_send_auth(int handle, const char* account, const char* password);
// A missing export leaves its operation returning 0, as when no library is there.
#pragma once

#include "card/protocol/links/igprslibrary.h"

#include <QLibrary>
#include <QString>

class SharedGprsLibrary : public IGprsLibrary
{
public:
    // Loads the library at Path; IsAvailable tells whether it and all five
    // exports were found, LoadError why not.
    explicit SharedGprsLibrary(const QString& Path);
    ~SharedGprsLibrary() override;

    bool IsAvailable() const override;
    const QString& LoadError() const { return FLoadError; }

    int Init(const QByteArray& ServerIp, quint16 ServerPort) override;
    void Close(int Handle) override;
    int SendMessage(int Handle, const TDtuMessage& Message) override;
    int ReceiveMessage(int Handle, TDtuMessage& Message) override;
    int SendAuth(int Handle, const QByteArray& Account, const QByteArray& Password) override;

private:
    using TInit = int (*)(int, unsigned short, const char*, unsigned short, int);
    using TClose = int (*)(int);
    using TSend = int (*)(int, const void*);
    using TReceive = int (*)(int, void*);
    using TAuth = int (*)(int, const char*, const char*);

    QLibrary FLibrary;
    QString FLoadError;
    TInit FInit = nullptr;
    TClose FClose = nullptr;
    TSend FSend = nullptr;
    TReceive FReceive = nullptr;
    TAuth FAuth = nullptr;
};
