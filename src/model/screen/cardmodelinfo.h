// One entry of the card model table: what a controller card model allows for
// one colour and grey variant (screen size, capacity, program and region
// counts, which region kinds may be added, overlap, word order).
//
// In the table file each entry is a record of RecordSize bytes; Decode and
// Encode convert between that record and these fields. A default-constructed
// entry is the zero record: every limit 0 and every switch off, so any limit
// test against it fails closed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct TCardModelInfo
{
    // Bytes of one record in the table file.
    static constexpr int RecordSize = 309;
    // UTF-16 code units the record has room for in its name.
    static constexpr int MaxNameLength = 100;

    // Model name, at most MaxNameLength UTF-16 code units, no NUL.
    QString Name;
    // Largest screen in dots: width, height and width x height.
    qint32 MaxWidth = 0;
    qint32 MaxHeight = 0;
    qint32 MaxArea = 0;
    // Colour count of this entry: 1 single, 2 dual, 3 three primaries.
    qint32 ColorCount = 0;
    // Grey depth of this entry: 0 none, 1 32 levels, 2 256 levels. The file
    // holds the level count (0, 32, 256).
    qint32 GreyCode = 0;
    // Card storage in KB.
    qint32 CapacityKB = 0;
    // Programs per screen, regions per program.
    qint32 MaxProgramCount = 0;
    qint32 MaxRegionCount = 0;
    // Which region kinds may be added, and how many of each per program.
    bool CanAddDynamicBackground = false;
    bool CanAddFlashText = false;
    qint32 MaxFlashTextRegionCount = 0;
    bool CanAddPicture = false;
    qint32 MaxPictureRegionCount = 0;
    bool CanAddText = false;
    qint32 MaxTextRegionCount = 0;
    bool CanAddWatch = false;
    qint32 MaxWatchRegionCount = 0;
    bool CanAddClock = false;
    qint32 MaxClockRegionCount = 0;
    qint32 MaxTimingRegionCount = 0;
    qint32 MaxTemperatureRegionCount = 0;
    // Regions of a program may overlap.
    bool OverlapAllowed = false;
    // Byte order flag of the card's 16-bit data words (non-zero: big endian).
    quint8 WordOrder = 0;

    // The entry held by Record (RecordSize plain, unscrambled bytes; Data
    // must hold that many). The name ends at its first NUL character; the
    // stored grey level 32 becomes code 1, 256 code 2, anything else 0.
    static TCardModelInfo Decode(const char* Record);
    // The RecordSize bytes of this entry, grey code written as its level
    // count and unused bytes 0. Raises ELedException when the name is too
    // long or holds a NUL character, or the grey code is not 0, 1 or 2.
    QByteArray Encode() const;

    // Grey code 1 -> 32, 2 -> 256, else 0; and back (32 -> 1, 256 -> 2, else 0).
    static qint32 GreyCodeToLevels(qint32 Code);
    static qint32 GreyLevelsToCode(qint32 Levels);

    // Field-by-field comparison.
    friend bool operator==(const TCardModelInfo&, const TCardModelInfo&) = default;
};

// The name of Record: its name text, cut at the first NUL character.
QString GetCardModelName(const TCardModelInfo& Record);
