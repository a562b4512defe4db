// The colony-wide settings: where the colony's GPRS server is, the account
// it asks for, two switches and the font sizes the colony offers. The
// password lives here only in memory; the files keep it in the secret store.
#pragma once

#include "model/colony/gprscolonyfontinfo.h"

#include <QList>
#include <QString>

class GprsColonySettingsInfo
{
public:
    QString Ip;
    qint32 Port = 0;
    QString Account;
    QString Password;
    bool EnableAuthen = false;
    bool EnableAutoFillScreen = false;
    QList<GprsColonyFontInfo> GprsColonyFontInfos;
};

// The program's one instance, created on first use; never null. Used on the
// user-interface thread.
GprsColonySettingsInfo* GetGprsColonySettings();
