/*
 * Tracks the open project's file name and modified flag, emitting StateChanged only when either
 * really changes; every change the notifier announces sets the flag.
 */
#include "model/project/projectdocument.h"

#include "common/config/systemconfighandler.h"

#include <QFileInfo>

TProjectDocument::TProjectDocument(QObject* AParent) : QObject(AParent)
{
    FScreens.SetNotifier(&FNotifier);
    // Repeated announcements cause no further signal, because SetModified ignores an unchanged
    // value.
    FNotifier.Subscribe([this](const TChangeEvent&) { SetModified(true); });
}

TProjectDocument::~TProjectDocument() = default;

void TProjectDocument::SetFileName(const QString& AValue)
{
    // This runs before the equality check, so setting the same name again still restores the
    // project-folder override.
    GSystemConfigHandler()->SetProjectFolderOverride(ProjectFolderOf(AValue));
    if (AValue == FFileName)
        return;
    FFileName = AValue;
    Q_EMIT StateChanged();
}

void TProjectDocument::ApplyProjectFolder() const
{
    GSystemConfigHandler()->SetProjectFolderOverride(ProjectFolderOf(FFileName));
}

QString TProjectDocument::ProjectFolderOf(const QString& AFileName)
{
    // For example, "/work/show/p.db" gives "/work/show".
    return AFileName.isEmpty() ? QString() : QFileInfo(AFileName).absolutePath();
}

void TProjectDocument::SetModified(bool AValue)
{
    if (AValue == FModified)
        return;
    FModified = AValue;
    Q_EMIT StateChanged();
}
