// Reads the cell texts of the worksheets of an Office Open XML workbook
// (".xlsx"): the file is opened once, only as a regular file of a bounded
// size and without waiting (TRegularFileReader), its zip container read from
// that open file (TZipArchive), each part only as far as it is needed, and
// the parts with QXmlStreamReader. Only what a
// table import needs is read: the sheet names, each sheet's used range and
// the text of its cells (shared strings, inline strings, booleans, and
// numbers and formula results as stored).
//
// Threads: a reader and its copies share the open file: use them from one
// thread at a time.
#pragma once

#include "common/core/ledexception.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A workbook that cannot be read: no regular file, no zip file, a part
// missing or damaged, or too large. The message names the file and the
// fault, for the log.
class EXlsxError : public ELedException
{
public:
    // AReason, where given, says in the user's words (without the file's
    // name) why the file is refused: it holds no regular file, is larger
    // than MaxWorkbookSize, or is no zip file.
    explicit EXlsxError(const QString& Message, const QString& AReason = QString())
        : ELedException(Message), FReason(AReason)
    {
    }
    // Empty for a workbook that is merely damaged.
    const QString& Reason() const { return FReason; }

private:
    QString FReason;
};

class QFile;

class TXlsxReader
{
public:
    // The largest part (uncompressed) read from a workbook, in bytes.
    static constexpr qint64 MaxPartSize = 64 * 1024 * 1024;
    // The largest workbook file opened, in bytes. An import reads four parts
    // at most (the workbook, its relations, the shared strings and one
    // sheet), so that every workbook whose parts are within MaxPartSize
    // fits, even with nothing compressed; it is also the size of the
    // largest picture file read.
    static constexpr qint64 MaxWorkbookSize = 4 * MaxPartSize;
    // The format's limits of a worksheet: a row or cell beyond them makes the
    // sheet damaged, so a used range never exceeds them.
    static constexpr int MaxSheetRows = 1048576;
    static constexpr int MaxSheetColumns = 16384;
    // Cells beyond these are counted in the used range but their texts are not kept.
    static constexpr int MaxKeptRows = 1000;
    static constexpr int MaxKeptColumns = 256;

    // Reads the workbook, then its sheet list and shared strings. Throws
    // EXlsxError, with a Reason for a name that holds no regular file, a
    // file larger than MaxWorkbookSize and one that is no zip file.
    explicit TXlsxReader(const QString& FileName);

    QStringList SheetNames() const { return FSheetNames; }

    // The used range of sheet Index: the last row and column (from 1) that
    // hold a value, as counts from the first row and column; 0 x 0 for an
    // empty sheet, at most MaxSheetRows x MaxSheetColumns. Throws EXlsxError
    // for a damaged sheet or an Index out of range.
    struct TUsedRange
    {
        int Rows = 0;
        int Columns = 0;
    };
    TUsedRange UsedRange(int Index) const;

    // The texts of the first Rows x Columns cells of sheet Index, row by row
    // (empty texts for empty cells); counts are cut to the kept limits.
    // Throws as UsedRange.
    QList<QStringList> ReadTexts(int Index, int Rows, int Columns) const;

private:
    struct TSheet
    {
        TUsedRange Range;
        QHash<qint64, QString> Texts; // key row * MaxKeptColumns + column, both from 0
    };
    TSheet ReadSheet(int Index) const;
    QByteArray ReadPart(const QString& Name, bool Required) const;
    EXlsxError OutsideTheSheet(int Index) const;

    QString FFileName;
    // The workbook file, opened once; copies of the reader share it.
    std::shared_ptr<QFile> FFile;
    QStringList FSheetNames;
    QStringList FSheetParts; // zip entry of each sheet
    QStringList FSharedStrings;
};
