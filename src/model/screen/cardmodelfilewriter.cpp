/*
 * Builds the scrambled card model table file from entries and parses the comma-separated source
 * table into entries. Build puts a little-endian record count before the encoded records and
 * passes that body to Scramble, which XORs each byte with the key and puts the key and a check
 * byte in front; Save writes the result with TSafeFileWriter. Parsing sends each value through a
 * column table. The order of that table fixes both the required column line and the order of
 * values on every entry line.
 */
#include "model/screen/cardmodelfilewriter.h"

#include "common/core/ledexception.h"
#include "common/files/safefilewriter.h"

#include <QFile>
#include <QtEndian>
#include <functional>
#include <limits>
#include <vector>

namespace {

// How a source value is checked and stored.
struct TSourceColumn
{
    const char* Name;
    std::function<QString(TCardModelInfo&, const QString&)> Store; // returns an error text, empty when stored
};

// Leaves Field untouched on any error. For example, "7" checked against 1..3 returns "7 is outside
// 1..3", and "x" returns the not-an-integer text.
QString StoreInt(qint32& Field, const QString& Value, qint32 Low, qint32 High)
{
    bool Ok = false;
    const int Number = Value.toInt(&Ok);
    if (!Ok)
        return QStringLiteral("\"%1\" is not an integer").arg(Value);
    if (Number < Low || Number > High)
        return QStringLiteral("%1 is outside %2..%3").arg(Number).arg(Low).arg(High);
    Field = Number;
    return QString();
}

// Makes a Store function bound to one qint32 member through a member pointer. The default range
// 0..INT32_MAX rejects negative limits.
auto Int(qint32 TCardModelInfo::*Field, qint32 Low = 0, qint32 High = std::numeric_limits<qint32>::max())
{
    return [=](TCardModelInfo& Info, const QString& Value) { return StoreInt(Info.*Field, Value, Low, High); };
}

// Writes the field even on error: Number stays 0, so the switch becomes false. The error text is
// still returned and stops the parse.
auto Flag(bool TCardModelInfo::*Field)
{
    return [=](TCardModelInfo& Info, const QString& Value) {
        qint32 Number = 0;
        const QString Error = StoreInt(Number, Value, 0, 1);
        Info.*Field = Number != 0;
        return Error;
    };
}

// Value arrives already trimmed by SplitValues. The length is counted in UTF-16 code units, the
// same unit as MaxNameLength.
QString StoreName(TCardModelInfo& Info, const QString& Value)
{
    if (Value.isEmpty())
        return QStringLiteral("the name is empty");
    if (Value.size() > TCardModelInfo::MaxNameLength)
        return QStringLiteral("the name is longer than %1 characters").arg(TCardModelInfo::MaxNameLength);
    Info.Name = Value;
    return QString();
}

// Takes the level count, not the code. "32" becomes GreyCode 1 through GreyLevelsToCode, while
// "16" passes the 0..256 range check but fails the set test.
QString StoreGrey(TCardModelInfo& Info, const QString& Value)
{
    qint32 Levels = 0;
    const QString Error = StoreInt(Levels, Value, 0, 256);
    if (!Error.isEmpty())
        return Error;
    if (Levels != 0 && Levels != 32 && Levels != 256)
        return QStringLiteral("grey %1 is not 0, 32 or 256").arg(Levels);
    Info.GreyCode = TCardModelInfo::GreyLevelsToCode(Levels);
    return QString();
}

// Order stays 0 when StoreInt fails, so 0 is stored. The returned error then aborts the line
// anyway.
QString StoreWordOrder(TCardModelInfo& Info, const QString& Value)
{
    qint32 Order = 0;
    const QString Error = StoreInt(Order, Value, 0, 255);
    Info.WordOrder = static_cast<quint8>(Order);
    return Error;
}

// Built once on the first call. The order here does not follow the record layout, because Encode
// places fields by offset. A new column needs a matching member in TCardModelInfo.
const std::vector<TSourceColumn>& Columns()
{
    using I = TCardModelInfo;
    static const std::vector<TSourceColumn> Table{
        {"Name", StoreName},
        {"ColorCount", Int(&I::ColorCount, 1, 3)},
        {"Grey", StoreGrey},
        {"MaxWidth", Int(&I::MaxWidth)},
        {"MaxHeight", Int(&I::MaxHeight)},
        {"MaxArea", Int(&I::MaxArea)},
        {"CapacityKB", Int(&I::CapacityKB)},
        {"MaxProgramCount", Int(&I::MaxProgramCount)},
        {"MaxRegionCount", Int(&I::MaxRegionCount)},
        {"CanAddDynamicBackground", Flag(&I::CanAddDynamicBackground)},
        {"CanAddFlashText", Flag(&I::CanAddFlashText)},
        {"MaxFlashTextRegionCount", Int(&I::MaxFlashTextRegionCount)},
        {"CanAddPicture", Flag(&I::CanAddPicture)},
        {"MaxPictureRegionCount", Int(&I::MaxPictureRegionCount)},
        {"CanAddText", Flag(&I::CanAddText)},
        {"MaxTextRegionCount", Int(&I::MaxTextRegionCount)},
        {"CanAddWatch", Flag(&I::CanAddWatch)},
        {"MaxWatchRegionCount", Int(&I::MaxWatchRegionCount)},
        {"CanAddClock", Flag(&I::CanAddClock)},
        {"MaxClockRegionCount", Int(&I::MaxClockRegionCount)},
        {"MaxTimingRegionCount", Int(&I::MaxTimingRegionCount)},
        {"MaxTemperatureRegionCount", Int(&I::MaxTemperatureRegionCount)},
        {"OverlapAllowed", Flag(&I::OverlapAllowed)},
        {"WordOrder", StoreWordOrder},
    };
    return Table;
}

// No quoting is supported, so a comma always splits and a name cannot contain one. For example, "
// A , 1" gives ["A", "1"].
QStringList SplitValues(const QString& Line)
{
    QStringList Values = Line.split(QLatin1Char(','));
    for (QString& Value : Values)
        Value = Value.trimmed();
    return Values;
}

} // namespace

// Four bytes are reserved and then overwritten with the count. Two records give a body of 4 + 2 ×
// 309 = 622 bytes and a file of 624 bytes. Encode may throw before any bytes are returned.
QByteArray TCardModelFileWriter::Build(const TCardModelInfoDynArray& Records, quint8 Key)
{
    QByteArray Body(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(Records.size()), Body.data());
    for (const TCardModelInfo& Record : Records)
        Body.append(Record.Encode());
    return Scramble(Body, Key);
}

// The check byte is the XOR of the scrambled bytes, which is what LoadFromBytes recomputes over
// bytes 2 to the end. For example, body 0x01 0x02 with key 0x10 scrambles to 0x11 0x12 with check
// 0x03. The first two bytes are filled only after the loop, once the check is known.
QByteArray TCardModelFileWriter::Scramble(const QByteArray& Body, quint8 Key)
{
    QByteArray File(2, '\0');
    File.reserve(2 + Body.size());
    quint8 Check = 0;
    for (const char Byte : Body) {
        const quint8 Scrambled = static_cast<quint8>(Byte) ^ Key;
        Check ^= Scrambled;
        File.append(static_cast<char>(Scrambled));
    }
    File[0] = static_cast<char>(Key);
    File[1] = static_cast<char>(Check);
    return File;
}

// Build completes before anything is written, so an encoding error leaves the existing file as it
// was.
void TCardModelFileWriter::Save(const QString& FileName, const TCardModelInfoDynArray& Records, quint8 Key)
{
    const QByteArray Bytes = Build(Records, Key);
    TSafeFileWriter::WriteFile(FileName, Bytes);
}

QStringList TCardModelFileWriter::SourceColumns()
{
    QStringList Names;
    for (const TSourceColumn& Column : Columns())
        Names.append(QString::fromLatin1(Column.Name));
    return Names;
}

// The whole file is read at once. QString::fromUtf8 replaces invalid UTF-8 sequences instead of
// failing.
TCardModelInfoDynArray TCardModelFileWriter::ReadSourceTable(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw ELedException(QStringLiteral("Cannot read %1: %2").arg(FileName, File.errorString()));
    return ParseSourceTable(QString::fromUtf8(File.readAll()), FileName);
}

// Splits on '\n' only; trimming removes a trailing '\r', so CRLF text also parses. Line numbers in
// messages are 1-based and count skipped lines too.
TCardModelInfoDynArray TCardModelFileWriter::ParseSourceTable(const QString& Text, const QString& Origin)
{
    const std::vector<TSourceColumn>& Table = Columns();
    TCardModelInfoDynArray Records;
    bool HaveColumns = false;
    const QStringList Lines = Text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString Line = Lines.at(i).trimmed();
        if (Line.isEmpty() || Line.startsWith(QLatin1Char('#')))
            continue;
        // Returns the exception rather than throwing it, so each call site throws and the file
        // name and line are built in one place.
        const auto Fail = [&](const QString& Reason) {
            return ELedException(QStringLiteral("%1:%2: %3").arg(Origin).arg(i + 1).arg(Reason));
        };
        const QStringList Values = SplitValues(Line);
        if (!HaveColumns) {
            // An exact, case-sensitive comparison of the trimmed names. A missing, extra or
            // reordered column fails here.
            if (Values != SourceColumns())
                throw Fail(QStringLiteral("the column line must be: %1").arg(SourceColumns().join(QStringLiteral(", "))));
            HaveColumns = true;
            continue;
        }
        if (Values.size() != qsizetype(Table.size()))
            throw Fail(QStringLiteral("%1 values where %2 are expected").arg(Values.size()).arg(Table.size()));
        // Each line starts from a fresh zero entry. Columns are stored in table order, and the
        // first failing column aborts the whole parse, so no partial table is ever returned.
        TCardModelInfo Info;
        for (size_t c = 0; c < Table.size(); ++c) {
            const QString Error = Table[c].Store(Info, Values.at(qsizetype(c)));
            if (!Error.isEmpty())
                throw Fail(QStringLiteral("%1: %2").arg(QString::fromLatin1(Table[c].Name), Error));
        }
        Records.append(Info);
    }
    // Text made only of blank and comment lines is rejected, while a column line with no entries
    // yields an empty array.
    if (!HaveColumns)
        throw ELedException(QStringLiteral("%1: no column line").arg(Origin));
    return Records;
}
