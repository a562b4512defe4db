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
    QString Read(const QString& Key) const;
    // Stores Secret under Key; an empty Secret removes the key. False when
    // it could be kept neither in the keyring nor in the file. A file that
    // does not parse is kept aside, and the user told (a warning box), before
    // the first write that needs to replace it; false when it cannot be.
    bool Write(const QString& Key, const QString& Secret);

    // The fallback file: Folder + "secrets.json", mode 0600.
    QString FileName() const;

private:
    QString ReadFromFile(const QString& Key) const;
    bool WriteToFile(const QString& Key, const QString& Secret);
    // Copies the fallback file, which does not parse, to a free name
    // "secrets.json.bad" (then ".bad2", ...) and tells the user where it is.
    // False, with nothing shown, when no copy could be written.
    bool KeepDamagedFile();
    bool KeyringAvailable() const;

    QString FFolder;
    bool FUseKeyring;
    // Recursive: the warning about a damaged file waits for the user, and
    // the events served meanwhile may read a secret.
    mutable QRecursiveMutex FLock;
};

// The program's store: the user's configuration folder + "ledsign/", with the
// keyring. Never null.
TSecretStore* GSecretStore();
// Replaces the program's store (tests point it at a folder of their own).
void SetGlobalSecretStore(TSecretStore* Store);
