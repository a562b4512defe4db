// The card model table: the limits of every controller card model, read once
// from "CardModels.dll" in the configuration folder, and the look-ups that
// the screen dialogs and the screen's limit checks make on it.
//
// The table is read-only after loading, so look-ups may come from any thread.
//
// File layout: key byte K, check byte (the XOR of every byte from offset 2 to
// the end of the file), the record count (32-bit little endian) and the
// records of TCardModelInfo::RecordSize bytes, each byte of count and records
// XORed with K. Bytes after the last record count for the check but are not read.
#pragma once

#include "model/screen/cardmodelinfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

using TCardModelInfoDynArray = QList<TCardModelInfo>;

class TCardModelInfoHandler
{
public:
    // The table file's name in the configuration folder.
    static QString FileName();
    // Files larger than this are not read: the table built from our source
    // table takes some tens of kilobytes, and this holds more than fifty
    // thousand records of RecordSize bytes while bounding what a damaged
    // file or a device can cost.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Loads the table from the configuration folder (LoadCardModels).
    TCardModelInfoHandler();
    // A handler with an empty table; reads no file.
    static std::unique_ptr<TCardModelInfoHandler> CreateEmpty();
    // Creates the program's table from the configuration folder, installs it
    // as GCardModelInfoHandler() and returns it. Start-up calls it once; an
    // empty ModelNames() afterwards means the configuration failed to load.
    static TCardModelInfoHandler* CreateGlobal();
    // Installs Handler (owned from now on) as GCardModelInfoHandler();
    // nullptr reinstalls the empty table. The previous handler is destroyed,
    // so call it only while no other thread uses it (start-up, tests).
    static void SetGlobal(std::unique_ptr<TCardModelInfoHandler> Handler);

    // Reads configuration folder + FileName() into the table, replacing what
    // it held. A missing, unreadable or oversized file, a name that holds no
    // regular file (TRegularFileReader: a device or a named pipe is never
    // read), a check byte that does not match, a negative record count or
    // one that needs more bytes than the file holds leave the table and
    // ModelNames() empty and return false; no message is shown (the reason
    // goes to the text log).
    bool LoadCardModels();
    // The same from the bytes of a table file.
    bool LoadFromBytes(const QByteArray& Data);

    // The entries in file order, the hidden ones (a size limit of 0 or
    // below) included.
    const TCardModelInfoDynArray& Models() const { return FModels; }
    // The names offered for choice: those of the entries whose width, height
    // and area limits are all above 0, each once ignoring case (the first
    // spelling in file order), sorted ignoring case.
    const QStringList& ModelNames() const { return FModelNames; }

    // The first entry, in file order, of model Model (ignoring case) with
    // that colour count and grey code (a negative value counts as 0); else
    // the model's first entry whatever its colours; else the zero record.
    TCardModelInfo GetCardModelInfo(const QString& Model, int ColorCount, int GreyCode) const;
    // Copies the first entry of model Model (ignoring case) to Record and
    // returns true; Record is left untouched and false returned when the
    // table has no such model.
    bool FindCardModelInfo(const QString& Model, TCardModelInfo& Record) const;

    // Fills Strings with the colour-mode names (single, dual, three colours,
    // full colour) the model offers and returns their count n: the highest
    // colour count of its entries, or 4 when it has a three-colour entry
    // with grey levels. The names are cut to n when n is below their number.
    // A model the table lacks gives 0 and every name.
    int GetColorModeList(const QString& Model, QStringList& Strings) const;
    // The model's highest grey code + 1 (0 when the table lacks the model).
    // When List is given it is filled with the grey names (none, 32, 256
    // levels), cut to that count when it is below their number.
    int GetGreyList(const QString& Model, QStringList* List) const;
    // The colour-mode name at Index (0 single ... 3 full colour), empty
    // outside the list.
    QString GetColorModeName(int Index) const;

private:
    struct TEmptyTag {};
    explicit TCardModelInfoHandler(TEmptyTag) {}

    void Clear();
    const TCardModelInfo* FindFirst(const QString& Model) const;

    TCardModelInfoDynArray FModels;
    QStringList FModelNames;
};

// The program's card model table. Never null: until start-up creates it with
// TCardModelInfoHandler::CreateGlobal, an empty table answers every look-up
// with the zero record.
TCardModelInfoHandler* GCardModelInfoHandler();
