/*
 * Builds the names of new and copied project members from language-file texts. NumberedName fills
 * a format with a number, or appends the number when the format ignores it. UniqueName and
 * CopyName try numbers in turn until the name is not among the taken names. RegionNameFormat picks
 * a region's format by its type.
 */
#include "model/project/projectnames.h"

#include "common/text/languagehandler.h"
#include "common/text/textformat.h"
#include "model/regions/regiontype.h"

#include <QSet>

namespace
{

// The section of the language file that holds the names.
const QString KFormClass = QStringLiteral("TMainForm");

struct TRegionNameText
{
    const char* Key;
    const char* Default;
};

// Indexed by region type, so the entries must stay in the order of the type values;
// RegionNameFormat reads it only for a type that IsKnownRegionType accepts.
const TRegionNameText KRegionNames[RegionTypeCount] = {
    {"Messages.RegionNameText", "字幕%d"},       {"Messages.RegionNamePicture", "图文%d"},
    {"Messages.RegionNameClock", "时钟%d"},      {"Messages.RegionNameWatch", "表盘%d"},
    {"Messages.RegionNameFlashText", "炫动字%d"}, {"Messages.RegionNameTiming", "计时%d"},
    {"Messages.RegionNameTemperature", "温度%d"}, {"Messages.RegionNameVariant", "变量区域%d"},
};

} // namespace

QString TProjectNames::NumberedName(const QString& AFormat, int ANumber)
{
    QString First;
    QString Second;
    // A format counts as taking a number only when 1 and 2, say, give different texts; a format
    // whose text does not change with the number falls through to the appended form.
    if (TryFormatText(AFormat, {ANumber}, First) && TryFormatText(AFormat, {ANumber + 1}, Second) && First != Second)
        return First;
    return AFormat + QString::number(ANumber);
}

QString TProjectNames::UniqueName(const QString& AFormat, int AFirstNumber, const QStringList& ATaken)
{
    const QSet<QString> Taken(ATaken.begin(), ATaken.end());
    // Worked example: format "P%d", first number 3, taken {P3, P1}. P3 is taken, so the loop tries
    // 1 (P1, taken) and then 2, and returns P2.
    QString Name = NumberedName(AFormat, AFirstNumber);
    // Distinct numbers give distinct names, so one of the first Count + 1
    // numbers is free.
    for (int Number = 1; Taken.contains(Name) && Number <= Taken.size() + 1; ++Number)
        Name = NumberedName(AFormat, Number);
    return Name;
}

QString TProjectNames::CopyName(const QString& AName, const QStringList& ATaken)
{
    const QSet<QString> Taken(ATaken.begin(), ATaken.end());
    const QString Prefix =
        GLanguageHandler()->GetText(KFormClass, QStringLiteral("Messages.CloneAddText"), QStringLiteral("复件"));
    QString Name = Prefix + QLatin1Char(' ') + AName;
    // Numbering starts at 2 because the unnumbered name is the first copy; the taken set is
    // finite, so some number is free.
    for (int Number = 2; Taken.contains(Name); ++Number)
        Name = Prefix + QStringLiteral(" (") + QString::number(Number) + QStringLiteral(") ") + AName;
    return Name;
}

QString TProjectNames::RegionNameFormat(int ARegionType)
{
    // An unknown type must not index KRegionNames, so it gets the generic format.
    if (!IsKnownRegionType(ARegionType))
        return GLanguageHandler()->GetText(KFormClass, QStringLiteral("Messages.RegionNameDefault"),
                                           QStringLiteral("区域%d"));
    return GLanguageHandler()->GetText(KFormClass, QString::fromLatin1(KRegionNames[ARegionType].Key),
                                       QString::fromUtf8(KRegionNames[ARegionType].Default));
}
