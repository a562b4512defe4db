// Finds and loads the link module: the shared library, built beside the
// program, that carries the network sockets and serial ports of the links.
// It is loaded the first time a link is made or the computer's ports and
// adapters are asked for, so that a start that contacts no card neither
// loads nor relocates the network and serial-port libraries.
#pragma once

#include "card/protocol/links/ilinkmodule.h"

#include <QString>

class LinkModule
{
public:
    LinkModule() = delete;

    // The module, loaded by the first call of the program (a failure is
    // logged once and stays); null when it cannot be loaded.
    static const ILinkModule* Get();
    // The module; raises EProtocolError naming the module's file and the
    // system's reason when it cannot be loaded.
    static const ILinkModule& Required();

    // The serial ports and the network adapters of this computer; empty
    // without the module.
    static QStringList SerialPortNames();
    static QList<TNetworkAdapter> NetworkAdapters();

    static QString ModuleFileName();
    // Folder the module is loaded from: the executable's folder unless
    // SetModuleFolder chose another. Only the first Get reads it.
    static QString ModuleFolder();
    static void SetModuleFolder(const QString& Folder);
};
