// A fresh program folder for one test: AppPaths points at a temporary folder
// for the lifetime of the object, optionally seeded with the shipped data.
#pragma once

#include "common/apppaths.h"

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
    }
    // The folder, ending in "/".
    QString Path() const { return AppPaths::WithSlash(FDir.path()); }
    QString File(const QString& Relative) const { return Path() + Relative; }

private:
    QTemporaryDir FDir;
};
