// Writes the card model table file ("CardModels.dll", layout in
// cardmodelinfohandler.h) and reads the readable source table it is built
// from. The build turns the source table kept with the program's sources into
// the shipped file with it; tests use it to write small tables.
//
// Source table: UTF-8 text. Blank lines and lines starting with "#" are
// skipped; the first other line names the columns (exactly SourceColumns(),
// separated by commas) and every later line is one entry with its values in
// that order, separated by commas, spaces around values ignored. Grey is
// written as its level count (0, 32 or 256); switches as 0 or 1.
#pragma once

#include "model/screen/cardmodelinfohandler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TCardModelFileWriter
{
public:
    // The key byte of the files this writer makes.
    static constexpr quint8 DefaultKey = 0x5A;

    // The whole table file of Records in the given order. Raises
    // ELedException when a record cannot be encoded (TCardModelInfo::Encode).
    static QByteArray Build(const TCardModelInfoDynArray& Records, quint8 Key = DefaultKey);
    // A table file around Body (the plain record count and records, or any
    // bytes a test wants to see read): key byte, check byte, Body XORed with Key.
    static QByteArray Scramble(const QByteArray& Body, quint8 Key);
    // Writes Build(Records, Key) to FileName, replacing the file as a whole;
    // a failed write keeps the old file. Raises ELedException on failure.
    static void Save(const QString& FileName, const TCardModelInfoDynArray& Records, quint8 Key = DefaultKey);

    // The column names of the source table, in order.
    static QStringList SourceColumns();
    // The entries of the source table file FileName, in file order. Raises
    // ELedException naming the file and line when the file cannot be read, the
    // column line differs, a line has the wrong number of values, a value is
    // not an integer, a grey value is not 0, 32 or 256, a switch is not 0 or
    // 1, a word order is outside 0..255 or a name is empty or too long.
    static TCardModelInfoDynArray ReadSourceTable(const QString& FileName);
    // The same from the text of a source table; Origin names it in messages.
    static TCardModelInfoDynArray ParseSourceTable(const QString& Text, const QString& Origin);
};
