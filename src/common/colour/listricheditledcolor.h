// The colour runs of one rich text, in text order, and their colour file.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/core/ledexception.h"
#include "common/colour/richeditledcolor.h"
#include "common/files/regularfilereader.h"

#include <QString>

#include <utility>

// A colour file that cannot be written, or one that is damaged in a way its
// check bytes do not catch. The message names the file and the fault.
class EColorFileError : public ELedException
{
public:
    using ELedException::ELedException;
};

// A name that holds no colour file to read: a folder, a named pipe, a device,
// a link to nothing, a file too large or one that cannot be opened or read.
// Cause is why (TRegularFileReader's cause), Reason its words now.
class EColorFileUnreadable : public EColorFileError
{
public:
    EColorFileUnreadable(const QString& AMessage, TRegularFileReader::TCause ACause)
        : EColorFileError(AMessage), FCause(std::move(ACause))
    {
    }
    const TRegularFileReader::TCause& Cause() const { return FCause; }
    QString Reason() const { return FCause.Text(); }

private:
    TRegularFileReader::TCause FCause;
};

// Owns its runs.
//
// The colour file (little-endian): check byte for the even offsets, check byte
// for the odd offsets, RunCount and BitmapCount (signed 32 bits each), the
// 181-byte run records in list order, then BitmapCount blocks, each a signed
// 32-bit length followed by one picture as a Windows bitmap file. The check
// bytes make the XOR over all even offsets and over all odd offsets 0. Equal
// fill patterns are stored once; a run's plain colour is not stored.
class TListRichEditLedColor : public TAutoFreeList<TRichEditLedColor>
{
public:
    // The largest colour file read, in bytes: room for a run record for each
    // character of the longest text the editor takes (65536 of 181 bytes,
    // 12 MB) beside three fill patterns of the largest size a pattern may
    // have (TImageSizeLimit::PatternMaxDots at 4 bytes a dot, 16 MB each).
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    TListRichEditLedColor() = default;

    // Replaces the runs with copies of ASource's: range, font, colour, fill
    // pattern and the characters' colours of a random run.
    void Assign(const TListRichEditLedColor& ASource);

    // What LoadFromFile found under the name, when it raised nothing.
    enum class TLoadResult {
        // A whole colour file: its runs (none for a header of zero counts).
        Loaded,
        // Nothing at all under the name: no runs.
        Missing,
        // A file shorter than its header, or one whose header announces runs
        // that do not follow or whose check bytes do not balance: no runs.
        Damaged,
    };

    // Replaces the runs with those of the file. A missing file, one of 10
    // bytes or less, or one whose check bytes do not balance gives an empty
    // list and no error; the result tells which. A name that holds no
    // regular file (nothing else is opened), a file larger than MaxFileSize
    // or one that cannot be read throws EColorFileUnreadable; a file whose
    // counts or block lengths are negative or reach past its end, or with a
    // block that is not a readable bitmap, throws EColorFileError. Both name
    // the file and leave the list empty. A run comes back random
    // (BitmapIndex -1) or with its own copy of its fill pattern.
    TLoadResult LoadFromFile(const QString& FileName);

    // Writes the runs to FileName. An empty list is stored as no file: an
    // existing file is removed. Otherwise a complete new file replaces the
    // old one only once it is fully written, so a failed save leaves the old
    // file as it was. Throws EColorFileError when the file cannot be written
    // or removed.
    void SaveToFile(const QString& FileName) const;
};
