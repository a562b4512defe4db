// How one build of card files is made. A value handed down the build (never
// a process-wide switch), so two builds never disturb each other.
#pragma once

#include "common/colour/colorfilter.h"

#include <optional>

struct TBinaryFileBuildOptions
{
    // The files go to a USB disk: the content container builds each of its
    // files in both word orders.
    bool ForUsbDisk = false;
    // Dot words are written most significant byte first (the card model
    // decides); records, counts and offsets stay little-endian.
    bool BigEndianWords = false;
    // The colour filter the content is rendered with; none: the shared
    // filter as it stands when the content container starts its build (taken
    // once, then handed down as this value).
    std::optional<TColorFilterSettings> ColorFilter;
};
