#include "ui/app/bannerarchive.h"

#include "common/files/regularfilereader.h"
#include "common/files/ziparchive.h"

#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace
{

// The zip format's traditional encryption (the archive's "password"
// protection): three keys stepped by each plain byte.
class TZipDecrypter
{
public:
    explicit TZipDecrypter(const QByteArray& APassword)
    {
        for (const char C : APassword)
            Update(quint8(C));
    }
    quint8 Decrypt(quint8 AByte)
    {
        const quint32 Temp = (FKeys[2] & 0xFFFFu) | 2u;
        const quint8 Plain = AByte ^ quint8((Temp * (Temp ^ 1u)) >> 8);
        Update(Plain);
        return Plain;
    }

private:
    static quint32 Crc(quint32 ACrc, quint8 AByte)
    {
        const Bytef Byte = AByte;
        // crc32 of one byte continuing from ACrc, as the format's key update uses it.
        return quint32(crc32(ACrc ^ 0xFFFFFFFFu, &Byte, 1) ^ 0xFFFFFFFFu);
    }
    void Update(quint8 AByte)
    {
        FKeys[0] = Crc(FKeys[0], AByte);
        FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
        FKeys[2] = Crc(FKeys[2], quint8(FKeys[1] >> 24));
    }
    quint32 FKeys[3] = {305419896u, 591751049u, 878082192u};
};

// The entry's bytes from its raw (still encrypted, compressed) data; empty
// when the password does not fit or the data is damaged.
QByteArray DecryptEntry(const QByteArray& ARaw, const TZipArchive::TEntry& AEntry, const QByteArray& APassword)
{
    constexpr int HeaderSize = 12;
    if (ARaw.size() < HeaderSize)
        return {};
    TZipDecrypter Keys(APassword);
    QByteArray Plain(ARaw.size(), '\0');
    for (qsizetype I = 0; I < ARaw.size(); ++I)
        Plain[I] = char(Keys.Decrypt(quint8(ARaw[I])));
    // The header's last byte repeats the high byte of the CRC (or of the
    // time when the sizes follow the data): a quick password check.
    const quint8 Check = quint8(Plain[HeaderSize - 1]);
    const quint8 Expected = AEntry.SizesAfterData ? quint8(AEntry.DosDateTime >> 8) : quint8(AEntry.Crc >> 24);
    if (Check != Expected)
        return {};
    Plain.remove(0, HeaderSize);
    QByteArray Data;
    if (AEntry.Method == 0) {
        Data = Plain;
    } else if (AEntry.Method == Z_DEFLATED) {
        Data.resize(qsizetype(AEntry.Size));
        z_stream Stream{};
        if (inflateInit2(&Stream, -MAX_WBITS) != Z_OK)
            return {};
        Stream.next_in = reinterpret_cast<Bytef*>(Plain.data());
        Stream.avail_in = uInt(Plain.size());
        Stream.next_out = reinterpret_cast<Bytef*>(Data.data());
        Stream.avail_out = uInt(Data.size());
        const int Result = inflate(&Stream, Z_FINISH);
        inflateEnd(&Stream);
        if (Result != Z_STREAM_END || Stream.total_out != AEntry.Size)
            return {};
    } else {
        return {};
    }
    const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Data.constData()), uInt(Data.size()));
    return Crc == AEntry.Crc ? Data : QByteArray();
}

} // namespace

QMap<QString, QByteArray> TBannerArchive::ReadEntries(const QString& AZipFile, const QString& APassword,
                                                      const QStringList& ANames)
{
    QMap<QString, QByteArray> Entries;
    // The archive is read through a file opened only when its name holds a
    // regular file: a named pipe put there would hold the window, a device
    // would be read without end.
    QFile File;
    if (!TRegularFileReader::Open(AZipFile, TRegularFileReader::KNoLimit, File).IsRead())
        return Entries;
    // The directory is read within the limit, and what it takes counts.
    TZipArchive Zip(File, MaxTotalSize);
    qint64 Total = Zip.DirectorySize();
    const QByteArray Password = APassword.toUtf8();
    Zip.VisitEntries([&](const TZipArchive::TEntry& Entry) {
        const QString FileName = QFileInfo(Entry.Name).fileName().toLower();
        if (!ANames.contains(FileName) || Entries.contains(FileName))
            return true;
        // Both sizes count: an encrypted entry is read compressed, then inflated.
        const quint64 Left = quint64(MaxTotalSize - Total);
        if (Entry.Size > Left || Entry.StoredSize > Left)
            return true;
        if (Entry.Encrypted && Password.isEmpty())
            return true;
        QByteArray Data;
        // Encrypted entries are read as stored and decrypted here; the others
        // are inflated and their checksum checked.
        const TZipArchive::TStatus Read =
            Entry.Encrypted ? Zip.ReadStored(Entry, qint64(Left), Data) : Zip.Read(Entry, qint64(Left), Data);
        if (Read != TZipArchive::TStatus::Read)
            return true;
        if (Entry.Encrypted)
            Data = DecryptEntry(Data, Entry, Password);
        if (!Data.isEmpty() || Entry.Size == 0) {
            Total += Data.size();
            Entries.insert(FileName, Data);
        }
        return Entries.size() < ANames.size();
    });
    return Entries;
}
