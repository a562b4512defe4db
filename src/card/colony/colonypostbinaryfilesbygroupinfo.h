// The prepared files of every terminal of one group send; owns its records.
#pragma once

#include "card/colony/colonypostbinaryfilesinfo.h"
#include "common/buffers/autofreelist.h"

class TColonyPostBinaryFilesByGroupInfo
{
public:
    TAutoFreeList<TColonyPostBinaryFilesInfo> Items;
};
