// The items of a picture region in showing order. The list owns its items
// and frees one that leaves it by delete, clear or overwrite (and all of them
// when it is destroyed, first to last); an item that owns its files
// (TRtfRegion::OwnsFile) has them deleted first: its file, that name followed
// by ".rvf" and, for a table item, by ".bmp"; but not while another item
// names that file too. Files of other items stay.
//
// Runs on the user-interface thread.
#pragma once

#include "common/buffers/autofreelist.h"
#include "model/regionkinds/rtfregion.h"

class TRtfRegionList : public TAutoFreeList<TRtfRegion>
{
public:
    TRtfRegionList() = default;
    // Frees the items through Notify, so that owned files go with them.
    ~TRtfRegionList() override;

    // The item at AIndex; EArgumentOutOfRange outside 0 .. Count - 1.
    TRtfRegion* GetItem(int AIndex) const { return Items(AIndex); }

    // The files an item owns, whether they exist or not.
    static QStringList OwnedFiles(const TRtfRegion& AItem);

protected:
    void Notify(TRtfRegion* AItem, TListNotification AAction) override;
};
