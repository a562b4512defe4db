#include "ui/app/bannerarchive.h"

#include "common/files/regularfilereader.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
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

// The archive is read through a QFile opened only when its name holds a
// regular file (TRegularFileReader): a named pipe put there would hold the
// window, a device would be read without end.
voidpf ZCALLBACK OpenArchive(voidpf, const void* AFileName, int)
{
    auto File = std::make_unique<QFile>();
    const QString Name = QFile::decodeName(static_cast<const char*>(AFileName));
    if (!TRegularFileReader::Open(Name, TRegularFileReader::KNoLimit, *File).IsRead())
        return nullptr;
    return File.release();
}

uLong ZCALLBACK ReadArchive(voidpf, voidpf AStream, void* ABuffer, uLong ASize)
{
    const qint64 Read = static_cast<QFile*>(AStream)->read(static_cast<char*>(ABuffer), qint64(ASize));
    return Read < 0 ? 0 : uLong(Read);
}

uLong ZCALLBACK WriteArchive(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellArchive(voidpf, voidpf AStream)
{
    return ZPOS64_T(static_cast<QFile*>(AStream)->pos());
}

long ZCALLBACK SeekArchive(voidpf, voidpf AStream, ZPOS64_T AOffset, int AOrigin)
{
    QFile* File = static_cast<QFile*>(AStream);
    qint64 Base = 0;
    if (AOrigin == ZLIB_FILEFUNC_SEEK_CUR)
        Base = File->pos();
    else if (AOrigin == ZLIB_FILEFUNC_SEEK_END)
        Base = File->size();
    else if (AOrigin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    return File->seek(Base + qint64(AOffset)) ? 0 : -1;
}

int ZCALLBACK CloseArchive(voidpf, voidpf AStream)
{
    delete static_cast<QFile*>(AStream);
    return 0;
}

int ZCALLBACK ArchiveError(voidpf, voidpf AStream)
{
    return static_cast<QFile*>(AStream)->error() == QFileDevice::NoError ? 0 : 1;
}

} // namespace

QMap<QString, QByteArray> TBannerArchive::ReadEntries(const QString& AZipFile, const QString& APassword,
                                                      const QStringList& ANames)
{
    QMap<QString, QByteArray> Entries;
    qint64 Total = 0;
    zlib_filefunc64_def Access{OpenArchive, ReadArchive,  WriteArchive, TellArchive,
                              SeekArchive, CloseArchive, ArchiveError, nullptr};
    unzFile Zip = unzOpen2_64(QFile::encodeName(AZipFile).constData(), &Access);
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
