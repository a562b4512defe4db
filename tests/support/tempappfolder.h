// A fresh program folder for one test: AppPaths points at a temporary folder
// for the lifetime of the object, optionally seeded with the shipped data.
// The program's secret store is a file in that folder meanwhile, so that no
// test reads or writes the user's own secrets.
#pragma once

#include "common/config/apppaths.h"
#include "common/config/secretstore.h"

#include <QDir>
#include <QTemporaryDir>

class TTempAppFolder
{
public:
    explicit TTempAppFolder(bool WithShippedData = false)
    {
        if (WithShippedData)
            AppPaths::SeedFolder(QStringLiteral(LEDSIGN_DATA_DIR), FDir.path());
        AppPaths::SetAppFolder(FDir.path());
        SetGlobalSecretStore(&FSecrets);
    }
    ~TTempAppFolder() { SetGlobalSecretStore(FPreviousSecrets); }
    TTempAppFolder(const TTempAppFolder&) = delete;
    TTempAppFolder& operator=(const TTempAppFolder&) = delete;
    // The folder, ending in "/".
    QString Path() const { return AppPaths::WithSlash(FDir.path()); }
    QString File(const QString& Relative) const { return Path() + Relative; }

    // The secret store in use while the folder is.
    TSecretStore& Secrets() { return FSecrets; }

private:
    QTemporaryDir FDir;
    TSecretStore* FPreviousSecrets = GSecretStore();
    TSecretStore FSecrets{FDir.path() + QStringLiteral("/user-secrets"), false};
};
