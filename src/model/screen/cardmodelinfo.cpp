/*
 * Converts one card model entry to and from its fixed 309-byte little-endian record, and maps grey
 * codes to the level counts the file stores. Each field sits at a fixed offset. Decode reads plain
 * bytes that the caller has already unscrambled, and Encode writes into a zero-filled buffer.
 * GetCardModelName cuts a name at its first NUL.
 */
#include "model/screen/cardmodelinfo.h"

#include "common/core/ledexception.h"

#include <QtEndian>

namespace {

// Where each field lives in a record. The bytes between them are not used.
constexpr int OffName = 0;
// The name occupies bytes 0..199, 100 UTF-16 units of two bytes each, which the second
// static_assert checks.
constexpr int OffMaxWidth = 200;
constexpr int OffMaxHeight = 204;
constexpr int OffMaxArea = 208;
constexpr int OffColorCount = 212;
constexpr int OffGreyCode = 220;
constexpr int OffCapacityKB = 228;
constexpr int OffMaxProgramCount = 236;
constexpr int OffMaxRegionCount = 240;
constexpr int OffCanAddDynamicBackground = 252;
// From here on, a one-byte flag is followed directly by its four-byte count.
// MaxFlashTextRegionCount occupies 256..259 and CanAddPicture sits at 260, so these counts start
// at unaligned offsets.
constexpr int OffCanAddFlashText = 255;
constexpr int OffMaxFlashTextRegionCount = 256;
constexpr int OffCanAddPicture = 260;
constexpr int OffMaxPictureRegionCount = 261;
constexpr int OffCanAddText = 265;
constexpr int OffMaxTextRegionCount = 266;
constexpr int OffCanAddWatch = 270;
constexpr int OffMaxWatchRegionCount = 271;
constexpr int OffCanAddClock = 275;
constexpr int OffMaxClockRegionCount = 276;
constexpr int OffMaxTimingRegionCount = 281;
constexpr int OffMaxTemperatureRegionCount = 287;
constexpr int OffOverlapAllowed = 296;
constexpr int OffWordOrder = 301;

// WordOrder is the highest offset used and is a single byte.
static_assert(OffWordOrder < TCardModelInfo::RecordSize);
static_assert(OffName + 2 * TCardModelInfo::MaxNameLength == OffMaxWidth);

// Several integers are unaligned: read and write them bytewise.
qint32 ReadInt(const char* Record, int Offset)
{
    return qFromLittleEndian<qint32>(Record + Offset);
}

void WriteInt(QByteArray& Record, int Offset, qint32 Value)
{
    qToLittleEndian<qint32>(Value, Record.data() + Offset);
}

bool ReadFlag(const char* Record, int Offset)
{
    // Any non-zero byte reads as true, while WriteFlag writes exactly 1.
    return Record[Offset] != 0;
}

void WriteFlag(QByteArray& Record, int Offset, bool Value)
{
    Record[Offset] = Value ? 1 : 0;
}

} // namespace

TCardModelInfo TCardModelInfo::Decode(const char* Record)
{
    TCardModelInfo Info;
    // Reads at most 100 units and stops at the first zero unit. A 100-unit name with no terminator
    // is read whole, so the loop never runs past the name bytes.
    char16_t Name[MaxNameLength];
    int Length = 0;
    for (; Length < MaxNameLength; ++Length) {
        Name[Length] = qFromLittleEndian<quint16>(Record + OffName + 2 * Length);
        if (Name[Length] == 0)
            break;
    }
    Info.Name = QString::fromUtf16(Name, Length);
    Info.MaxWidth = ReadInt(Record, OffMaxWidth);
    Info.MaxHeight = ReadInt(Record, OffMaxHeight);
    Info.MaxArea = ReadInt(Record, OffMaxArea);
    Info.ColorCount = ReadInt(Record, OffColorCount);
    // The file holds level counts, so an unknown count such as 16 decodes as code 0. No GreyCode
    // produced here lies outside 0..2.
    Info.GreyCode = GreyLevelsToCode(ReadInt(Record, OffGreyCode));
    Info.CapacityKB = ReadInt(Record, OffCapacityKB);
    Info.MaxProgramCount = ReadInt(Record, OffMaxProgramCount);
    Info.MaxRegionCount = ReadInt(Record, OffMaxRegionCount);
    Info.CanAddDynamicBackground = ReadFlag(Record, OffCanAddDynamicBackground);
    Info.CanAddFlashText = ReadFlag(Record, OffCanAddFlashText);
    Info.MaxFlashTextRegionCount = ReadInt(Record, OffMaxFlashTextRegionCount);
    Info.CanAddPicture = ReadFlag(Record, OffCanAddPicture);
    Info.MaxPictureRegionCount = ReadInt(Record, OffMaxPictureRegionCount);
    Info.CanAddText = ReadFlag(Record, OffCanAddText);
    Info.MaxTextRegionCount = ReadInt(Record, OffMaxTextRegionCount);
    Info.CanAddWatch = ReadFlag(Record, OffCanAddWatch);
    Info.MaxWatchRegionCount = ReadInt(Record, OffMaxWatchRegionCount);
    Info.CanAddClock = ReadFlag(Record, OffCanAddClock);
    Info.MaxClockRegionCount = ReadInt(Record, OffMaxClockRegionCount);
    Info.MaxTimingRegionCount = ReadInt(Record, OffMaxTimingRegionCount);
    Info.MaxTemperatureRegionCount = ReadInt(Record, OffMaxTemperatureRegionCount);
    Info.OverlapAllowed = ReadFlag(Record, OffOverlapAllowed);
    // The word order is one raw byte, not a four-byte integer.
    Info.WordOrder = static_cast<quint8>(Record[OffWordOrder]);
    return Info;
}

QByteArray TCardModelInfo::Encode() const
{
    // Every check runs before any byte is written. Name.size() counts UTF-16 units, matching the
    // two-byte slots, so 101 units would overrun into MaxWidth.
    if (Name.size() > MaxNameLength)
        throw ELedException(QStringLiteral("Card model name longer than %1 characters: %2").arg(MaxNameLength).arg(Name));
    if (Name.contains(QChar(0)))
        throw ELedException(QStringLiteral("Card model name holds a NUL character"));
    if (GreyCode < 0 || GreyCode > 2)
        throw ELedException(QStringLiteral("Card model %1: grey code %2 is not 0, 1 or 2").arg(Name).arg(GreyCode));

    // The zero fill ends names shorter than 100 units and clears the unused gap bytes. A name of
    // exactly 100 units fills all 200 bytes with no terminator.
    QByteArray Record(RecordSize, '\0');
    for (int i = 0; i < Name.size(); ++i)
        qToLittleEndian<quint16>(Name.at(i).unicode(), Record.data() + OffName + 2 * i);
    WriteInt(Record, OffMaxWidth, MaxWidth);
    WriteInt(Record, OffMaxHeight, MaxHeight);
    WriteInt(Record, OffMaxArea, MaxArea);
    WriteInt(Record, OffColorCount, ColorCount);
    // The code is written as its level count, so code 1 is stored as 32 and code 2 as 256.
    WriteInt(Record, OffGreyCode, GreyCodeToLevels(GreyCode));
    WriteInt(Record, OffCapacityKB, CapacityKB);
    WriteInt(Record, OffMaxProgramCount, MaxProgramCount);
    WriteInt(Record, OffMaxRegionCount, MaxRegionCount);
    WriteFlag(Record, OffCanAddDynamicBackground, CanAddDynamicBackground);
    WriteFlag(Record, OffCanAddFlashText, CanAddFlashText);
    WriteInt(Record, OffMaxFlashTextRegionCount, MaxFlashTextRegionCount);
    WriteFlag(Record, OffCanAddPicture, CanAddPicture);
    WriteInt(Record, OffMaxPictureRegionCount, MaxPictureRegionCount);
    WriteFlag(Record, OffCanAddText, CanAddText);
    WriteInt(Record, OffMaxTextRegionCount, MaxTextRegionCount);
    WriteFlag(Record, OffCanAddWatch, CanAddWatch);
    WriteInt(Record, OffMaxWatchRegionCount, MaxWatchRegionCount);
    WriteFlag(Record, OffCanAddClock, CanAddClock);
    WriteInt(Record, OffMaxClockRegionCount, MaxClockRegionCount);
    WriteInt(Record, OffMaxTimingRegionCount, MaxTimingRegionCount);
    WriteInt(Record, OffMaxTemperatureRegionCount, MaxTemperatureRegionCount);
    WriteFlag(Record, OffOverlapAllowed, OverlapAllowed);
    Record[OffWordOrder] = static_cast<char>(WordOrder);
    return Record;
}

// Negative or unknown codes map to 0 levels.
qint32 TCardModelInfo::GreyCodeToLevels(qint32 Code)
{
    switch (Code) {
    case 1:
        return 32;
    case 2:
        return 256;
    default:
        return 0;
    }
}

// Any count other than 32 or 256, including 16 or a negative value, maps to code 0.
qint32 TCardModelInfo::GreyLevelsToCode(qint32 Levels)
{
    switch (Levels) {
    case 32:
        return 1;
    case 256:
        return 2;
    default:
        return 0;
    }
}

// Names from Decode never contain NUL, but a Name set directly may. For example, "A\0B" gives "A".
QString GetCardModelName(const TCardModelInfo& Record)
{
    const qsizetype End = Record.Name.indexOf(QChar(0));
    return End < 0 ? Record.Name : Record.Name.left(End);
}
