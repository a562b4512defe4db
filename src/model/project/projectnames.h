// The names the project gives new and copied screens, programs and regions:
// a format with a number, the first number no sibling's name has, and the
// copy prefix. The texts come from the language handler.
#pragma once

#include <QString>
#include <QStringList>

class TProjectNames
{
public:
    // AFormat formatted with ANumber; a format that takes no number (or does
    // not format) gets the number appended.
    static QString NumberedName(const QString& AFormat, int ANumber);
    // AFormat with AFirstNumber; while ATaken holds exactly that name, the
    // numbers 1, 2, 3 ... are tried in turn. The search always ends.
    static QString UniqueName(const QString& AFormat, int AFirstNumber, const QStringList& ATaken);
    // "复件 " + AName, then "复件 (2) " + AName, "复件 (3) " ... until ATaken
    // does not hold it.
    static QString CopyName(const QString& AName, const QStringList& ATaken);
    // The name format of a new region of ARegionType ("字幕%d" for text, ...);
    // "区域%d" for an unknown type.
    static QString RegionNameFormat(int ARegionType);
};
