/*
 * Opens the .SEF and .SCF files of a scan setting and reads or patches bytes at fixed offsets in
 * place. Every failure is raised as an exception carrying text for the user in their language.
 * Open must run before TakeUp or Patch, because WriteAt and ReadAt refuse a closed file. A plain
 * file name is matched to the folder's files regardless of letter case. Remove deletes the two
 * files through a replace journal, so both go or neither does.
 */
#include "common/config/scanfilepair.h"

#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/files/filereplacejournal.h"
#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString KSefExtension = QStringLiteral(".SEF");
const QString KScfExtension = QStringLiteral(".SCF");

// Offsets of the fields, in bytes.
constexpr qint64 KScfRowCount = 30;
constexpr qint64 KScfScanType = 31;
constexpr qint64 KScfColorCount = 34;
constexpr qint64 KScfDecodedMode = 37;
constexpr qint64 KScfBitControl = 38; // 2 bytes
constexpr qint64 KScfFileIndex = 76;  // 2 bytes
constexpr qint64 KSefModuleFlags = 538; // 2 bytes
constexpr qint64 KSefFileIndex = 540;   // 2 bytes
constexpr qint64 KSefRowCount = 542;
constexpr qint64 KSefMarker = 543;

// Looks up the message by key, falls back to the built-in text, and fills in the path with native
// separators.
[[noreturn]] void RaiseFileError(const char* Key, const char* Default, const QString& Path)
{
    throw ELedException(GLanguageHandler()->GetMessageFmt(QString::fromLatin1(Key), QString::fromUtf8(Default),
                                                          {QDir::toNativeSeparators(Path)}));
}

QByteArray Word(quint16 Value)
{
    QByteArray Bytes(2, '\0');
    // Low byte first: Word(0x1234) gives the bytes 0x34, 0x12.
    Bytes[0] = char(Value & 0xFF);
    Bytes[1] = char(Value >> 8);
    return Bytes;
}

QByteArray Byte(qint32 Value)
{
    // Only the low 8 bits are kept: Byte(300) writes 44.
    return QByteArray(1, char(Value & 0xFF));
}

} // namespace

TScanFilePair::TScanFilePair(const QString& Folder, const QString& Name)
    : FName(Name)
{
    if (IsPlainFileName(Name)) {
        FSef.setFileName(FindFile(Folder, Name + KSefExtension));
        FScf.setFileName(FindFile(Folder, Name + KScfExtension));
    } else {
        // A name that is not plain is joined unchanged; Open rejects it later.
        FSef.setFileName(Folder + Name + KSefExtension);
        FScf.setFileName(Folder + Name + KScfExtension);
    }
}

bool TScanFilePair::IsPlainFileName(const QString& Name)
{
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..")
           && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'));
}

QString TScanFilePair::FindFile(const QString& Folder, const QString& FileName)
{
    const QString Exact = Folder + FileName;
    // The folder is listed only when the exact name is missing and a folder is given.
    if (QFileInfo::exists(Exact) || Folder.isEmpty())
        return Exact;
    // Sorted by name, so when several files differ only in letter case, the first in that order
    // wins.
    const QStringList Names = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& Candidate : Names) {
        if (Candidate.compare(FileName, Qt::CaseInsensitive) == 0)
            return Folder + Candidate;
    }
    return Exact;
}

void TScanFilePair::Open()
{
    // Refused before anything is opened; the message names the .SEF path.
    if (!IsPlainFileName(FName))
        RaiseFileError("Comm.ScanFileOpenFail", "无法打开扫描文件：%s", SefPath());
    // Both files are checked before either is touched, so a bad pair is never half written.
    OpenFile(FSef, KMinSefSize);
    OpenFile(FScf, KMinScfSize);
}

void TScanFilePair::OpenFile(QFile& File, qint64 MinSize)
{
    // Closing first allows Open to be called again on the same pair.
    File.close();
    if (!QFileInfo(File.fileName()).isFile())
        RaiseFileError("Comm.ScanFileMissing", "扫描文件不存在：%s", File.fileName());
    // ExistingOnly: a file that vanished in between is not created afresh.
    // Unbuffered: each write reaches the file at once and reports its own failure.
    if (!File.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        RaiseFileError("Comm.ScanFileOpenFail", "无法打开扫描文件：%s", File.fileName());
    // The file is closed again before raising, so a short file is not left open.
    if (File.size() < MinSize) {
        File.close();
        RaiseFileError("Comm.ScanFileTooShort", "扫描文件不完整：%s", File.fileName());
    }
}

void TScanFilePair::WriteAt(QFile& File, qint64 Offset, const QByteArray& Bytes)
{
    // A short write counts as a failure, just as a failed seek does.
    if (!File.isOpen() || !File.seek(Offset) || File.write(Bytes) != Bytes.size())
        RaiseFileError("Comm.ScanFileWriteFail", "读写扫描文件失败：%s", File.fileName());
}

QByteArray TScanFilePair::ReadAt(QFile& File, qint64 Offset, qint64 Count)
{
    // The size was checked on opening, but another program may have cut the file since.
    QByteArray Bytes;
    if (File.isOpen() && File.seek(Offset))
        Bytes = File.read(Count);
    if (Bytes.size() != Count)
        RaiseFileError("Comm.ScanFileWriteFail", "读写扫描文件失败：%s", File.fileName());
    return Bytes;
}

TScanSetInfo TScanFilePair::TakeUp(quint16 FileIndex, bool WithDecodedMode)
{
    // The index goes into both files before the settings are read; if the .SCF write fails, the
    // .SEF already holds the new index.
    WriteAt(FSef, KSefFileIndex, Word(FileIndex));
    WriteAt(FScf, KScfFileIndex, Word(FileIndex));

    // One read covers offsets 30 through 39, 38 + 2 - 30 = 10 bytes; At maps an absolute offset to
    // its place in that buffer, so 34 maps to index 4.
    const QByteArray Head = ReadAt(FScf, KScfRowCount, KScfBitControl + 2 - KScfRowCount);
    const auto At = [&Head](qint64 Offset) { return qint32(quint8(Head[Offset - KScfRowCount])); };
    TScanSetInfo Info;
    Info.RowCount = At(KScfRowCount);
    Info.ScanType = At(KScfScanType);
    Info.ColorCount = At(KScfColorCount);
    // Little-endian: the bytes 0x34 at 38 and 0x12 at 39 give 0x1234.
    Info.BitControl = At(KScfBitControl) | (At(KScfBitControl + 1) << 8);
    // Otherwise DecodedMode keeps the value a default-constructed TScanSetInfo has.
    if (WithDecodedMode)
        Info.DecodedMode = At(KScfDecodedMode);
    return Info;
}

void TScanFilePair::Patch(const TScanSetInfo& Info)
{
    WriteAt(FScf, KScfRowCount, Byte(Info.RowCount));
    WriteAt(FScf, KScfScanType, Byte(Info.ScanType));
    WriteAt(FScf, KScfColorCount, Byte(Info.ColorCount));
    WriteAt(FScf, KScfDecodedMode, Byte(Info.DecodedMode));
    // Only the low 16 bits fit the field; any higher bits of BitControl are dropped.
    WriteAt(FScf, KScfBitControl, Word(quint16(Info.BitControl & 0xFFFF)));

    WriteAt(FSef, KSefModuleFlags, Word(Info.ModuleFlags()));
    WriteAt(FSef, KSefRowCount, Byte(Info.RowCount));
    // When the bit is off, the marker byte is left as it is.
    if (Info.BitControl & TScanSetInfo::KBit8000)
        WriteAt(FSef, KSefMarker, Byte(1));
}

void TScanFilePair::Remove(const QString& Folder, const QString& Name)
{
    // Returns without touching anything, so a name with separators never reaches outside Folder.
    if (Folder.isEmpty() || !IsPlainFileName(Name))
        return;
    QStringList Paths;
    for (const QString& Extension : {KScfExtension, KSefExtension}) {
        const QString Path = FindFile(Folder, Name + Extension);
        // A folder under the name is not the pair's to delete.
        const QFileInfo Entry(Path);
        // A symbolic link is not refused here, even when it points at a folder.
        if (Entry.isDir() && !Entry.isSymLink())
            throw EFileWriteError(GLanguageHandler()->GetMessageFmt(
                QStringLiteral("Comm.FileCannotRemove"), QStringLiteral("无法删除“%s”：%s"),
                {QDir::toNativeSeparators(Path),
                 GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileIsFolder"), QStringLiteral("它是文件夹"))}));
        Paths.append(Path);
    }
    // Each file is set aside first; they are deleted only once both are, and
    // when the second cannot go the first is put back.
    TFileReplaceJournal Journal;
    try {
        for (const QString& Path : std::as_const(Paths))
            TSafeFileWriter::Remove(Path);
    } catch (const EFileWriteError&) {
        // Each file that cannot be put back is logged with the name it is kept under, and then the
        // original error is thrown again.
        for (const TFileReplaceJournal::TNotRestored& Lost : Journal.Rollback())
            TLogHandler::Log(QStringLiteral("The scan file %1 could not be put back; it is kept as %2")
                                 .arg(QDir::toNativeSeparators(Lost.Target), QDir::toNativeSeparators(Lost.Kept)));
        throw;
    }
    // Commit reports set-aside copies it could not delete; they are logged, and the removal still
    // counts as done.
    for (const QString& Left : Journal.Commit())
        TLogHandler::Log(QStringLiteral("A removed scan file stays set aside as %1").arg(QDir::toNativeSeparators(Left)));
}
