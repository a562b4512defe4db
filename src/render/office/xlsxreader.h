// Reads the cell texts of the worksheets of an Office Open XML workbook
// (".xlsx"): the file is opened once, only as a regular file of a bounded
// size and without waiting (TRegularFileReader), its zip container read from
// that open file (TZipArchive), each part only as far as it is needed, and
// the parts with QXmlStreamReader. Only what a
// table import needs is read: the sheet names, each sheet's used range and
// the text of its cells (shared strings, inline strings, booleans, and
// numbers and formula results as stored).
//
// Everything read is bounded, far beyond any real workbook a sign's table is
// taken from: the file's size, the zip directory, each part's size once
// unpacked, the nesting of its elements (as deep as the settings files may
// nest, TXmlHandler::KMaxDepth) and their count, and the counts of sheets,
// shared strings and cells. A workbook beyond a bound is refused as soon as
// the bound is passed, with the reason in the user's words: it costs no more
// time than reading as far as the bound, and no more memory than a small
// multiple of MaxPartSize.
//
// Threads: a reader and its copies share the open file: use them from one
// thread at a time.
#pragma once

#include "common/core/ledexception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A workbook that cannot be read: no regular file, no zip file, a part
// missing, damaged or too large, or beyond a bound of the reader. The
// message names the file and the fault, for the log.
class EXlsxError : public ELedException
{
public:
    // What the reason tells of.
    enum class TSubject {
        // The file itself: what its name holds, its size, its zip container.
        File,
        // What the workbook holds: its parts, their nesting and counts.
        Content,
    };

    // AReason, where given, says in the user's words (without the file's
    // name) why the file is refused.
    explicit EXlsxError(const QString& Message, const QString& AReason = QString(),
                        TSubject ASubject = TSubject::Content)
        : ELedException(Message), FReason(AReason), FSubject(ASubject)
    {
    }
    const QString& Reason() const { return FReason; }
    TSubject Subject() const { return FSubject; }

private:
    QString FReason;
    TSubject FSubject;
};

class QFile;
class TZipArchive;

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
    // The largest zip directory of a workbook (its records with their names,
    // extra fields and comments), in bytes: a workbook of ten thousand parts
    // has one below 1 MB.
    static constexpr qint64 MaxDirectorySize = 16 * 1024 * 1024;
    // The format's limits of a worksheet: a row or cell beyond them makes the
    // sheet damaged, so a used range never exceeds them.
    static constexpr int MaxSheetRows = 1048576;
    static constexpr int MaxSheetColumns = 16384;
    // Cells beyond these are counted in the used range but their texts are not kept.
    static constexpr int MaxKeptRows = 1000;
    static constexpr int MaxKeptColumns = 256;
    // The most worksheets a workbook may name: as many as a spreadsheet
    // program keeps in one workbook.
    static constexpr int MaxSheets = 10000;
    // The longest name of a worksheet, in characters: eight times the 31
    // the format allows.
    static constexpr int MaxSheetNameLength = 255;
    // The most shared strings: one for each row a sheet may have.
    static constexpr int MaxSharedStrings = MaxSheetRows;
    // The most cells (elements "c", with a value or not) of one sheet: four
    // times the cells whose texts are kept.
    static constexpr int MaxSheetCells = 1048576;
    // The most elements of one part: each cell of a sheet with its value
    // and its formula. Reading as far as this bound takes well under a
    // second.
    static constexpr int MaxPartElements = 3 * MaxSheetCells;

    // Reads the workbook, then its sheet list and shared strings. Throws
    // EXlsxError, with a Reason, for a name that holds no regular file, a
    // file larger than MaxWorkbookSize, one that is no zip file, and one
    // whose directory, sheet list, relations or shared strings are missing,
    // damaged or beyond a bound.
    explicit TXlsxReader(const QString& FileName);

    QStringList SheetNames() const { return FSheetNames; }

    // The used range of a sheet: the last row and column (from 1) that hold
    // a value, as counts from the first row and column; 0 x 0 for an empty
    // sheet, at most MaxSheetRows x MaxSheetColumns.
    struct TUsedRange
    {
        int Rows = 0;
        int Columns = 0;
    };
    // What an import takes of one sheet, read in one pass.
    struct TSheet
    {
        TUsedRange Range;
        // The texts of the used range's first min(Range.Rows, MaxKeptRows)
        // rows, each of its first min(Range.Columns, MaxKeptColumns) cells
        // (empty texts for empty cells).
        QList<QStringList> Texts;

        // The texts of the first ARows x AColumns cells, row by row, counts
        // cut to the kept limits (empty texts beyond the used range).
        QList<QStringList> TopLeft(int ARows, int AColumns) const;
    };
    // Reads sheet AIndex once: its used range and its kept texts. Throws
    // EXlsxError, with a Reason, for a sheet that is missing, damaged or
    // beyond a bound; EArgumentOutOfRange for an AIndex out of range.
    TSheet ReadSheet(int AIndex) const;

private:
    QByteArray ReadPart(const QString& Name, const QString& AWhat, bool Required) const;

    QString FFileName;
    // The workbook file, opened once, and its zip container read from it;
    // copies of the reader share both.
    std::shared_ptr<QFile> FFile;
    std::shared_ptr<TZipArchive> FZip;
    QStringList FSheetNames;
    QStringList FSheetParts; // zip entry of each sheet
    QStringList FSharedStrings;
};
