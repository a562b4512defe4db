/*
 * Loads the link module once, through a function-local static that resolves the module's entry
 * symbol from a shared library in ModuleFolder, and keeps the module pointer, the file's path and
 * the load error for the rest of the program. Get hands back the pointer or null, Required turns a
 * null into an EProtocolError, and the port and adapter lists fall back to empty ones.
 * SetModuleFolder matters only before that first load, since the static is built once.
 */
#include "card/protocol/links/linkmodule.h"

#include "card/protocol/protocolhelper.h"
#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace {

QMutex GModuleFolderMutex;
QString GModuleFolder;

struct TLoadedModule
{
    const ILinkModule* Module = nullptr;
    QString Path;   // the module's file
    QString Reason; // why it did not load
};

// Loaded on the first call; the module stays loaded, since the sockets and
// ports it made may live until the program ends.
const TLoadedModule& Loaded()
{
    // A function-local static is initialised once even when threads race for it, so the library is
    // loaded at most once and a failed load is never retried.
    static const TLoadedModule Result = [] {
        TLoadedModule Loading;
        Loading.Path = QDir(LinkModule::ModuleFolder()).filePath(LinkModule::ModuleFileName());
        // The QLibrary going out of scope at the end of the lambda does not unload the library, so
        // Module stays valid afterwards.
        QLibrary Library(Loading.Path);
        const auto Entry = reinterpret_cast<TLinkModuleEntry>(Library.resolve(LinkModuleSymbol));
        // resolve loads the library itself; a missing file or a missing symbol both give null, and
        // errorString then holds the reason.
        Loading.Module = Entry ? Entry() : nullptr;
        if (!Loading.Module) {
            Loading.Reason = Library.errorString();
            TLogHandler::Log(QStringLiteral("Network and serial links cannot be used: %1").arg(Loading.Reason));
        }
        return Loading;
    }();
    return Result;
}

} // namespace

const ILinkModule* LinkModule::Get()
{
    return Loaded().Module;
}

const ILinkModule& LinkModule::Required()
{
    const TLoadedModule& Module = Loaded();
    if (!Module.Module)
        throw EProtocolError(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.LinkModuleMissing"),
                                                               QStringLiteral("无法加载通讯模块 %s：%s"),
                                                               {Module.Path, Module.Reason}));
    return *Module.Module;
}

QStringList LinkModule::SerialPortNames()
{
    const ILinkModule* Module = Get();
    return Module ? Module->SerialPortNames() : QStringList();
}

QList<TNetworkAdapter> LinkModule::NetworkAdapters()
{
    const ILinkModule* Module = Get();
    return Module ? Module->NetworkAdapters() : QList<TNetworkAdapter>();
}

QString LinkModule::ModuleFileName()
{
    return QStringLiteral(LEDSIGN_LINK_MODULE);
}

QString LinkModule::ModuleFolder()
{
    const QMutexLocker Lock(&GModuleFolderMutex);
    // An empty folder means SetModuleFolder was never called (or was given an empty text), so the
    // executable's folder is used.
    return GModuleFolder.isEmpty() ? AppPaths::ExecutableFolder() : GModuleFolder;
}

void LinkModule::SetModuleFolder(const QString& Folder)
{
    const QMutexLocker Lock(&GModuleFolderMutex);
    GModuleFolder = Folder;
}
