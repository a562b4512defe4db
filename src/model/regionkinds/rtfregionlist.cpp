#include "model/regionkinds/rtfregionlist.h"

#include <QFile>
#include <QStringList>

TRtfRegionList::~TRtfRegionList()
{
    // The base destructor would free the items without this class's Notify.
    Clear();
}

QStringList TRtfRegionList::OwnedFiles(const TRtfRegion& AItem)
{
    const QString FileName = AItem.GetFullFileName();
    if (AItem.FileName().isEmpty())
        return {};
    QStringList Files{FileName, FileName + QStringLiteral(".rvf")};
    if (AItem.RtfType() == TRtfRegion::TypeGrid)
        Files << AItem.GetGridBitmapFileName();
    return Files;
}

void TRtfRegionList::Notify(TRtfRegion* AItem, TListNotification AAction)
{
    if (AAction == TListNotification::Removed && AItem && AItem->OwnsFile() &&
        !TRtfRegion::FileNamedByOthers(*AItem, AItem->GetFullFileName())) {
        // A file that is missing is simply not deleted; one that another
        // item shows too (a copy that could not get a file of its own) stays.
        for (const QString& File : OwnedFiles(*AItem)) {
            if (QFile::exists(File))
                QFile::remove(File);
        }
    }
    TAutoFreeList<TRtfRegion>::Notify(AItem, AAction);
}
