// The two binary files of a scan setting made by the external scan-setting
// tool: "<name>.SEF" and "<name>.SCF" in one folder. The program never
// creates them; it numbers them, patches a few bytes (little-endian) and
// leaves every other byte as it is. Every access checks first that both files
// are long enough, so a truncated file is refused and never read past its end.
#pragma once

#include "common/config/scansetinfo.h"

#include <QFile>
#include <QString>

class TScanFilePair
{
public:
    // Shortest files that hold every field read or written here, in bytes.
    static constexpr qint64 KMinScfSize = 78;
    static constexpr qint64 KMinSefSize = 544;

    // Folder + Name + ".SEF" / ".SCF" (see FindFile). Folder ends in "/".
    TScanFilePair(const QString& Folder, const QString& Name);
    TScanFilePair(const TScanFilePair&) = delete;
    TScanFilePair& operator=(const TScanFilePair&) = delete;

    QString SefPath() const { return FSef.fileName(); }
    QString ScfPath() const { return FScf.fileName(); }

    // Opens both files for reading and writing and checks their sizes.
    // Writes nothing. Throws ELedException with the text for the user when
    // the name is no plain file name, a file is missing, cannot be opened
    // for writing or is too short.
    void Open();

    // Writes FileIndex into both files (.SEF offset 540, .SCF offset 76) and
    // returns the settings of the .SCF: RowCount (byte 30), ScanType (31),
    // ColorCount (34), BitControl (the 16 bits at 38) and, when
    // WithDecodedMode, DecodedMode (37). Name, Folder and FileIndex are the
    // caller's to fill. Throws ELedException when a read or write fails.
    TScanSetInfo TakeUp(quint16 FileIndex, bool WithDecodedMode);

    // Writes the settings of Info: into the .SCF RowCount, ScanType,
    // ColorCount, DecodedMode (low bytes) and BitControl (low 16 bits); into
    // the .SEF the module flags (538, 2 bytes), RowCount (542) and, when
    // BitControl has 0x8000, 1 at 543 (never cleared). The .SCF first.
    // Throws ELedException when a write fails.
    void Patch(const TScanSetInfo& Info);

    // Deletes Folder + Name + ".SCF" and then ".SEF" where they exist, both
    // or neither: a name that holds a folder is refused before anything is
    // touched, and a file set aside before the other failed is put back.
    // Throws EFileWriteError naming the file that cannot go and why. Does
    // nothing for an empty Folder or a Name that is no plain file name.
    static void Remove(const QString& Folder, const QString& Name);

    // Folder + FileName when that file exists or no file of the folder
    // matches; otherwise the file of the folder whose name equals FileName
    // up to letter case (the scan-setting tool comes from a system whose file
    // names ignore case).
    static QString FindFile(const QString& Folder, const QString& FileName);

    // True when Name can name a file in a folder: not empty, no separator,
    // not "." or "..".
    static bool IsPlainFileName(const QString& Name);

private:
    void OpenFile(QFile& File, qint64 MinSize);
    void WriteAt(QFile& File, qint64 Offset, const QByteArray& Bytes);
    QByteArray ReadAt(QFile& File, qint64 Offset, qint64 Count);

    QString FName;
    QFile FSef;
    QFile FScf;
};
