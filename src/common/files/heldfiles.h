// The files this process holds open through a handle whose record locks
// matter: a database connection's file, locked by SQLite through its own
// descriptor. On POSIX systems closing any descriptor of a file drops every
// record lock the process holds on that file, also those taken through
// another descriptor; so a held file is never opened by name here. Its
// first bytes are read through its holder's own handle (Head), and the
// readers of files by name refuse it (TRegularFileReader).
//
// A file is told by its identity (device and inode), so that every name that
// leads to a held file counts: a link, another spelling, the name another
// program has moved it to.
//
// The list is guarded; a holder's reader runs on the thread that calls Head,
// which must be the holder's own (the user-interface thread for the project).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class THeldFiles
{
public:
    THeldFiles() = delete;

    // Reads the first ABytes bytes of the held file through the holder's own
    // handle: fewer where the file is shorter, none when it cannot be read.
    using THeadReader = std::function<QByteArray(qint64 ABytes)>;

    // Registers the file of identity AIdentity (IdentityOf) as held, its
    // first bytes read by AReadHead. Returns the token that Release takes;
    // 0, registering nothing, for an empty identity.
    static quint64 Hold(const QByteArray& AIdentity, THeadReader AReadHead);
    // The holder of AToken lets go of its file; nothing for 0.
    static void Release(quint64 AToken);

    // The identity of what AFileName leads to (links followed): its device
    // and inode, looked at without opening it. Empty when nothing is there,
    // the system refuses to look, or it tells no identities.
    static QByteArray IdentityOf(const QString& AFileName);
    // Whether AFileName leads to a held file.
    static bool IsHeld(const QString& AFileName);
    // The first ABytes bytes of AFileName where it leads to a held file, read
    // through its holder (fewer where the file is shorter, none when the
    // holder cannot read it); nothing where it does not.
    static std::optional<QByteArray> Head(const QString& AFileName, qint64 ABytes);
};
