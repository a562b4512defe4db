#include "model/project/projectdocument.h"

TProjectDocument::TProjectDocument(QObject* AParent) : QObject(AParent)
{
    FScreens.SetNotifier(&FNotifier);
    FNotifier.Subscribe([this](const TChangeEvent&) { SetModified(true); });
}

TProjectDocument::~TProjectDocument() = default;

void TProjectDocument::SetFileName(const QString& AValue)
{
    if (AValue == FFileName)
        return;
    FFileName = AValue;
    Q_EMIT StateChanged();
}

void TProjectDocument::SetModified(bool AValue)
{
    if (AValue == FModified)
        return;
    FModified = AValue;
    Q_EMIT StateChanged();
}
