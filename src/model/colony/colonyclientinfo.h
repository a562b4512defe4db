// Where the GPRS group server is and how to sign in to it.
#pragma once

#include <QString>

struct ColonyClientInfo
{
    QString Ip;
    qint32 Port = 0;
    QString Password;
    // The wait for the server's reply, in seconds.
    qint32 TimeoutSeconds = 6;
};
