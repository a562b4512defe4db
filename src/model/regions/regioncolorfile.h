// The colour file of a text region or of a picture region's item: loading it
// into the item's colour runs and saving the runs under the project folder.
#pragma once

#include "common/colour/listricheditledcolor.h"

#include <QString>

class TRegionColorFile
{
public:
    // Clears Colors and loads them from ColorFile (relative to the project
    // folder or absolute). A missing or damaged file is logged with Owner
    // ("Text region", ...) and leaves no runs; nothing is raised.
    static void Load(const QString& ColorFile, TListRichEditLedColor& Colors, const QString& Owner);
    // Saves Colors and returns the file's full path; an empty ColorFile gets a
    // new name in the project folder that no file has yet. Without runs and
    // without a name nothing is written and the name stays empty; runs
    // without any left remove the file. A failed write is logged with Owner
    // and throws EColorFileError; the old file then stays as it was.
    static QString Save(const QString& ColorFile, const TListRichEditLedColor& Colors, const QString& Owner);
    // A new file name from the system tick count (milliseconds since start,
    // 32 bits, as the names older projects hold) followed by Suffix.
    static QString TickFileName(const QString& Suffix);
};
