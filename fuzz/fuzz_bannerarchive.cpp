// The advertisement banner's archive, protected by a password or not.
#include "ui/app/bannerarchive.h"

#include "fuzzsupport.h"

#include <minizip/zip.h>

namespace {

// The entry names given to every ReadEntries call, the same list with and without a password.
const QStringList KNames{QStringLiteral("banner.gif"), QStringLiteral("banner.txt")};

// A zip of AEntries (name, data), each deflated, without a password.
QByteArray Zip(const QList<QPair<QByteArray, QByteArray>>& AEntries)
{
    // The scratch file is removed first so that the archive is written into a new, empty file.
    const QString File = FuzzSupport::ScratchFile({}, QStringLiteral(".zip"));
    QFile::remove(File);
    zipFile Zip = zipOpen64(QFile::encodeName(File).constData(), APPEND_STATUS_CREATE);
    for (const auto& [Name, Data] : AEntries) {
        zip_fileinfo Info{};
        zipOpenNewFileInZip64(Zip, Name.constData(), &Info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(Zip, Data.constData(), unsigned(Data.size()));
        zipCloseFileInZip(Zip);
    }
    zipClose(Zip, nullptr);
    QFile Read(File);
    // Empty when the written archive cannot be read back, so the seed is then empty bytes.
    return Read.open(QIODevice::ReadOnly) ? Read.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        // Besides a plain entry, this seed holds a name inside a subfolder and an entry not in
        // KNames, giving the fuzzer a start for both cases.
        Seed(QStringLiteral("plain.zip"),
             Zip({{"banner.gif", "GIF89a-picture"}, {"sub/banner.txt", "http://127.0.0.1/"}, {"other.bin", "x"}}));
        // One megabyte of a single byte deflates to a small archive that unpacks to a large entry.
        Seed(QStringLiteral("large.zip"), Zip({{"banner.gif", QByteArray(1 << 20, 'G')}}));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // The fuzzer's bytes are the whole archive file.
    const QString File = FuzzSupport::ScratchFile(FuzzSupport::Bytes(Data, Size), QStringLiteral(".zip"));
    // The same file is read without a password and then with one, so both reading paths run on
    // each input.
    TBannerArchive::ReadEntries(File, QString(), KNames);
    TBannerArchive::ReadEntries(File, QStringLiteral("s3cret"), KNames);
    return 0;
}
