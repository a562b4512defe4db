// Keeps the program's secrets (server passwords) out of its configuration
// files: in the user's keyring where one runs (when the program is built
// with QtKeychain), otherwise in a file in the user's own configuration
// folder that only the user may read. Secrets are never logged.
#pragma once

#include <QRecursiveMutex>
#include <QString>

class TSecretStore
{
public:
    // Folder holds the fallback file; UseKeyring tries the user's keyring first.
    TSecretStore(const QString& Folder, bool UseKeyring);

    // The secret under Key; empty when there is none or it cannot be read.
    // The first read that finds the fallback file damaged (it does not parse)
    // moves it aside to a free name "secrets.json.bad" (then ".bad2", ...),
    // so that the next write starts a new file, and tells the user once that
    // the stored passwords must be entered again: a warning box shown from
    // the event loop, not in the middle of the read (a project being opened).
    // The same for a name that cannot be read at all (a folder, a device, a
    // named pipe, a file over 1 MB or one the user may not read, a link to
    // nothing): the box names the reason, or says that the name could not
    // be moved aside. Only a regular file is ever opened, without waiting,
    // and never read beyond the limit. The user is told once a store.
    QString Read(const QString& Key) const;
    // Stores Secret under Key; an empty Secret removes the key (nothing to
    // do when no readable file holds it). False when it could be kept
    // neither in the keyring nor in the file; Reason (when given) then says
    // why, in the user's words. A file that does not parse is kept aside,
    // and the user told (a warning box), before the first write that needs
    // to replace it; a name that cannot be read is moved aside and told of
    // as by Read. False when either cannot be (a name that stays is then
    // told of only through Reason, and counts as told).
    bool Write(const QString& Key, const QString& Secret, QString* Reason = nullptr);

    // The fallback file: Folder + "secrets.json", mode 0600.
    QString FileName() const;

private:
    // The secret under Key in the fallback file; a damaged file is moved
    // aside and Notice set to what the user is to be told (empty: nothing).
    QString ReadFromFile(const QString& Key, QString& Notice) const;
    // Moves the damaged fallback file, whose content was Content, to a free
    // kept name; returns the text for the user, empty when the user was
    // told of a damaged file before.
    QString MoveDamagedFileAside(const QByteArray& Content) const;
    // Moves what has the fallback file's name, which cannot be read for
    // Reason, to a free kept name (Moved, when given, says whether it went);
    // returns the text for the user, empty when a notice was told before.
    QString SetUnreadableFileAside(const QString& Reason, bool* Moved) const;
    // Whether the user was told of a damaged or unreadable file already.
    bool Told() const;
    bool WriteToFile(const QString& Key, const QString& Secret, QString& Reason);
    // "The fallback file cannot be written" with the system's Detail.
    QString NotWrittenMessage(const QString& Detail) const;
    // Copies the fallback file, which does not parse (its content Content),
    // to a free name "secrets.json.bad" (then ".bad2", ...) and tells the
    // user where it is, unless a read told of this content already. False,
    // with nothing shown and Reason set, when no copy could be written.
    bool KeepDamagedFile(const QByteArray& Content, QString& Reason);
    bool KeyringAvailable() const;

    QString FFolder;
    bool FUseKeyring;
    // Recursive: the warning about a damaged file waits for the user, and
    // the events served meanwhile may read a secret.
    mutable QRecursiveMutex FLock;
    // The hash of the damaged content a read told of, empty while none was:
    // later reads only log, and a write that finds it still there (it could
    // not be moved) keeps it aside without a second box.
    mutable QByteArray FDamageToldHash;
    // Whether the user was told of a name that cannot be read.
    mutable bool FUnreadableTold = false;
};

// The program's store: the user's configuration folder + "ledsign/", with the
// keyring. Never null.
TSecretStore* GSecretStore();
// Replaces the program's store (tests point it at a folder of their own).
void SetGlobalSecretStore(TSecretStore* Store);
