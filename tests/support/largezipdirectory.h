// Zip archives whose directory is far larger than what they hold, written by
// hand: after the records of the real entries the directory holds filler
// records of an empty file, each with a long name, extra field or comment
// whose bytes are left as a hole of a sparse file (zeros), so that a
// directory of gigabytes takes no room on the disk. The end record may
// instead claim, through the zip64 end records, far more entries than the
// directory holds.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace LargeZipDirectory {

// The field of a filler record that is long.
enum class TLongField { Name, Extra, Comment };

struct TLayout
{
    // Filler records after the real entries' records.
    int Fillers = 0;
    // The long field of each filler and its length (at most 65535), left as
    // a hole.
    TLongField Field = TLongField::Comment;
    int FieldBytes = 0;
    // Above 0: the entry count the zip64 end record claims, in place of the
    // records written.
    quint64 ClaimedEntries = 0;
};

namespace Detail {

inline void Put16(QByteArray& AOut, quint32 AValue)
{
    const quint16 Little = qToLittleEndian(quint16(AValue));
    AOut.append(reinterpret_cast<const char*>(&Little), 2);
}

inline void Put32(QByteArray& AOut, quint32 AValue)
{
    const quint32 Little = qToLittleEndian(AValue);
    AOut.append(reinterpret_cast<const char*>(&Little), 4);
}

inline void Put64(QByteArray& AOut, quint64 AValue)
{
    const quint64 Little = qToLittleEndian(AValue);
    AOut.append(reinterpret_cast<const char*>(&Little), 8);
}

// A directory record of a stored entry named AName, or of ANameBytes zeros
// that are not included (nor its extra field and comment).
inline QByteArray Record(const QByteArray& AName, quint32 ACrc, quint32 ASize, quint32 ALocalOffset,
                         quint32 ANameBytes = 0, quint32 AExtraBytes = 0, quint32 ACommentBytes = 0)
{
    QByteArray R;
    Put32(R, 0x02014b50);
    Put16(R, 20); // made by
    Put16(R, 20); // needed
    Put16(R, 0);  // flags
    Put16(R, 0);  // stored
    Put16(R, 0);  // time
    Put16(R, 0x21); // 1980-01-01
    Put32(R, ACrc);
    Put32(R, ASize);
    Put32(R, ASize);
    Put16(R, AName.isEmpty() ? ANameBytes : quint32(AName.size()));
    Put16(R, AExtraBytes);
    Put16(R, ACommentBytes);
    Put16(R, 0); // disk
    Put16(R, 0); // internal attributes
    Put32(R, 0); // external attributes
    Put32(R, ALocalOffset);
    return R + AName;
}

} // namespace Detail

// Writes AFile: AEntries (name, data) stored as they are, their records, the
// fillers of ALayout and the end records. True on success.
inline bool Write(const QString& AFile, const QList<QPair<QByteArray, QByteArray>>& AEntries, const TLayout& ALayout)
{
    using namespace Detail;
    QFile File(AFile);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray Directory;
    for (const auto& [Name, Data] : AEntries) {
        const quint32 Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Data.constData()), uInt(Data.size())));
        const quint32 Offset = quint32(File.pos());
        QByteArray Local;
        Put32(Local, 0x04034b50);
        Put16(Local, 20);
        Put16(Local, 0);
        Put16(Local, 0);
        Put16(Local, 0);
        Put16(Local, 0x21);
        Put32(Local, Crc);
        Put32(Local, quint32(Data.size()));
        Put32(Local, quint32(Data.size()));
        Put16(Local, quint32(Name.size()));
        Put16(Local, 0);
        if (File.write(Local + Name + Data) < 0)
            return false;
        Directory += Record(Name, Crc, quint32(Data.size()), Offset);
    }
    const qint64 DirectoryStart = File.pos();
    if (File.write(Directory) < 0)
        return false;
    // An empty file needs no local header: the walk over the directory
    // never reads one.
    const quint32 Long = quint32(ALayout.FieldBytes);
    const QByteArray Filler =
        ALayout.Field == TLongField::Name
            ? Record(QByteArray(), 0, 0, 0, Long)
            : Record("f", 0, 0, 0, 0, ALayout.Field == TLongField::Extra ? Long : 0,
                     ALayout.Field == TLongField::Comment ? Long : 0);
    for (int I = 0; I < ALayout.Fillers; ++I) {
        if (File.write(Filler) < 0 || !File.seek(File.pos() + ALayout.FieldBytes))
            return false;
    }
    const qint64 DirectoryEnd = File.pos();
    const quint64 Records = quint64(AEntries.size()) + quint64(ALayout.Fillers);
    QByteArray End;
    if (ALayout.ClaimedEntries > 0) {
        Put32(End, 0x06064b50);
        Put64(End, 44);
        Put16(End, 45);
        Put16(End, 45);
        Put32(End, 0);
        Put32(End, 0);
        Put64(End, ALayout.ClaimedEntries);
        Put64(End, ALayout.ClaimedEntries);
        Put64(End, quint64(DirectoryEnd - DirectoryStart));
        Put64(End, quint64(DirectoryStart));
        Put32(End, 0x07064b50);
        Put32(End, 0);
        Put64(End, quint64(DirectoryEnd));
        Put32(End, 1);
        Put32(End, 0x06054b50);
        Put16(End, 0);
        Put16(End, 0);
        Put16(End, 0xFFFF);
        Put16(End, 0xFFFF);
        Put32(End, 0xFFFFFFFF);
        Put32(End, 0xFFFFFFFF);
        Put16(End, 0);
    } else {
        Put32(End, 0x06054b50);
        Put16(End, 0);
        Put16(End, 0);
        Put16(End, quint32(Records));
        Put16(End, quint32(Records));
        Put32(End, quint32(DirectoryEnd - DirectoryStart));
        Put32(End, quint32(DirectoryStart));
        Put16(End, 0);
    }
    return File.write(End) == End.size() && File.flush();
}

} // namespace LargeZipDirectory
