/*
 * Loads a GPRS shared library from an absolute file path and resolves five exported dcc_ functions
 * into typed pointers. Each operation forwards its arguments to its pointer and returns the
 * library's result, or returns 0 when that export was not found. Any failure is kept as text in
 * FLoadError, and the destructor unloads the library.
 */
#include "card/protocol/links/sharedgprslibrary.h"

#include <QFileInfo>

SharedGprsLibrary::SharedGprsLibrary(const QString& Path)
{
    // Only a file the user named by its full path is loaded, never one
    // looked up along the system's library path.
    const QFileInfo File(Path);
    // A relative path is refused before loading, so QLibrary never searches for it; isFile is
    // false for a missing path and for a directory.
    if (!File.isAbsolute() || !File.isFile()) {
        FLoadError = QStringLiteral("%1 is no library file given by its full path").arg(Path);
        return;
    }
    FLibrary.setFileName(File.absoluteFilePath());
    if (!FLibrary.load()) {
        FLoadError = FLibrary.errorString();
        return;
    }
    // resolve gives null for a missing export, and that pointer keeps the 0-returning fallback
    // while the others still call through.
    FInit = reinterpret_cast<TInit>(FLibrary.resolve("dcc_init"));
    FClose = reinterpret_cast<TClose>(FLibrary.resolve("dcc_close"));
    FSend = reinterpret_cast<TSend>(FLibrary.resolve("dcc_msg_send"));
    FReceive = reinterpret_cast<TReceive>(FLibrary.resolve("dcc_msg_receive"));
    FAuth = reinterpret_cast<TAuth>(FLibrary.resolve("dcc_msg_send_auth"));
    if (!IsAvailable())
        FLoadError = QStringLiteral("%1 lacks one of the five dcc_ functions").arg(Path);
}

SharedGprsLibrary::~SharedGprsLibrary()
{
    if (FLibrary.isLoaded())
        FLibrary.unload();
}

bool SharedGprsLibrary::IsAvailable() const
{
    return FInit && FClose && FSend && FReceive && FAuth;
}

int SharedGprsLibrary::Init(const QByteArray& ServerIp, quint16 ServerPort)
{
    // constData of a QByteArray is NUL-terminated, so the library receives a C string.
    return FInit ? FInit(1, 0, ServerIp.constData(), ServerPort, 0) : 0;
}

void SharedGprsLibrary::Close(int Handle)
{
    if (FClose)
        FClose(Handle);
}

int SharedGprsLibrary::SendMessage(int Handle, const TDtuMessage& Message)
{
    return FSend ? FSend(Handle, &Message) : 0;
}

int SharedGprsLibrary::ReceiveMessage(int Handle, TDtuMessage& Message)
{
    return FReceive ? FReceive(Handle, &Message) : 0;
}

int SharedGprsLibrary::SendAuth(int Handle, const QByteArray& Account, const QByteArray& Password)
{
    // Account and Password reach the library as NUL-terminated C strings.
    return FAuth ? FAuth(Handle, Account.constData(), Password.constData()) : 0;
}
