// Keeps the program's secrets (server passwords) out of its configuration
// files: in the user's keyring where one runs (when the program is built
// with QtKeychain), otherwise in a file in the user's own configuration
// folder that only the user may read. Secrets are never logged.
#pragma once

#include <QMutex>
#include <QString>

class TSecretStore
{
public:
    // Folder holds the fallback file; UseKeyring tries the user's keyring first.
    TSecretStore(const QString& Folder, bool UseKeyring);

    // The secret under Key; empty when there is none or it cannot be read.
    QString Read(const QString& Key) const;
    // Stores Secret under Key; an empty Secret removes the key. False when
    // it could be kept neither in the keyring nor in the file.
    bool Write(const QString& Key, const QString& Secret);

    // The fallback file: Folder + "secrets.json", mode 0600.
    QString FileName() const;

private:
    QString ReadFromFile(const QString& Key) const;
    bool WriteToFile(const QString& Key, const QString& Secret);
    bool KeyringAvailable() const;

    QString FFolder;
    bool FUseKeyring;
    mutable QMutex FLock;
};

// The program's store: the user's configuration folder + "ledsign/", with the
// keyring. Never null.
TSecretStore* GSecretStore();
// Replaces the program's store (tests point it at a folder of their own).
void SetGlobalSecretStore(TSecretStore* Store);
