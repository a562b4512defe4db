#include "ui/app/bannerarchive.h"

#include <QFile>
#include <QFileInfo>
#include <minizip/unzip.h>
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
QByteArray DecryptEntry(const QByteArray& ARaw, const unz_file_info64& AInfo, int AMethod, const QByteArray& APassword)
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
    const quint8 Expected = (AInfo.flag & 8) ? quint8(AInfo.dosDate >> 8) : quint8(AInfo.crc >> 24);
    if (Check != Expected)
        return {};
    Plain.remove(0, HeaderSize);
    QByteArray Data;
    if (AMethod == 0) {
        Data = Plain;
    } else if (AMethod == Z_DEFLATED) {
        Data.resize(qsizetype(AInfo.uncompressed_size));
        z_stream Stream{};
        if (inflateInit2(&Stream, -MAX_WBITS) != Z_OK)
            return {};
        Stream.next_in = reinterpret_cast<Bytef*>(Plain.data());
        Stream.avail_in = uInt(Plain.size());
        Stream.next_out = reinterpret_cast<Bytef*>(Data.data());
        Stream.avail_out = uInt(Data.size());
        const int Result = inflate(&Stream, Z_FINISH);
        inflateEnd(&Stream);
        if (Result != Z_STREAM_END || Stream.total_out != AInfo.uncompressed_size)
            return {};
    } else {
        return {};
    }
    const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Data.constData()), uInt(Data.size()));
    return Crc == AInfo.crc ? Data : QByteArray();
}

} // namespace

QMap<QString, QByteArray> TBannerArchive::ReadEntries(const QString& AZipFile, const QString& APassword,
                                                      const QStringList& ANames)
{
    QMap<QString, QByteArray> Entries;
    qint64 Total = 0;
    unzFile Zip = unzOpen64(QFile::encodeName(AZipFile).constData());
    if (!Zip)
        return Entries;
    const QByteArray Password = APassword.toUtf8();
    for (int Status = unzGoToFirstFile(Zip); Status == UNZ_OK; Status = unzGoToNextFile(Zip)) {
        unz_file_info64 Info{};
        char Name[512] = {};
        if (unzGetCurrentFileInfo64(Zip, &Info, Name, sizeof(Name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        const QString FileName = QFileInfo(QString::fromUtf8(Name)).fileName().toLower();
        if (!ANames.contains(FileName) || Entries.contains(FileName))
            continue;
        // Both sizes count: an encrypted entry is read compressed, then inflated.
        const quint64 Left = quint64(MaxTotalSize - Total);
        if (Info.uncompressed_size > Left || Info.compressed_size > Left)
            continue;
        const bool Encrypted = Info.flag & 1;
        if (Encrypted && Password.isEmpty())
            continue;
        int Method = 0;
        int Level = 0;
        // Encrypted entries are read raw and decrypted here.
        if (unzOpenCurrentFile2(Zip, &Method, &Level, Encrypted ? 1 : 0) != UNZ_OK)
            continue;
        const qint64 Size = qint64(Encrypted ? Info.compressed_size : Info.uncompressed_size);
        QByteArray Data(qsizetype(Size), '\0');
        const int Read = Data.isEmpty() ? 0 : unzReadCurrentFile(Zip, Data.data(), unsigned(Data.size()));
        const int Closed = unzCloseCurrentFile(Zip);
        if (Read != Data.size())
            continue;
        if (Encrypted)
            Data = DecryptEntry(Data, Info, Method, Password);
        else if (Closed != UNZ_OK) // the close checks the CRC
            continue;
        if (!Data.isEmpty() || Info.uncompressed_size == 0) {
            Total += Data.size();
            Entries.insert(FileName, Data);
        }
    }
    unzClose(Zip);
    return Entries;
}
