// The message texts of the card-file builders, from the language handler
// (section "Messages", keys under "CardFiles" unless said otherwise).
#pragma once

#include "card/files/fieldoverflow.h"

#include <QString>
#include <QStringList>

namespace CardFileMessages {

// A file body too large for one buffer: the requested and the largest size in bytes.
QString BufferTooLarge(qint64 ARequested, qint64 AMaximum);
// Reading back a file kind that is only ever written ("System.NotImplemented").
QString SystemNotImplemented();
// The same for the file kinds whose message is the plain word.
QString NotImplemented();
// Saving into a folder that does not exist.
QString FolderMissing(const QString& AFolder);
// A file that could not be created or written.
QString WriteFailed(const QString& AFileName);
// A scan file that cannot be read, or is shorter than the screen file needs.
QString ScanFileUnreadable(const QString& AFileName);
QString ScanFileSize(const QString& AFileName, qint64 ASize, qint64 AExpected);
// A program whose dynamic background cannot be built yet (no background matrix).
QString BackgroundSkipped(const QString& AProgram);
// A flash text or background whose effect has no class yet (the region or
// program, the effect's class name).
QString MovingEffectMissing(const QString& AOwner, const QString& AEffect);
// Moving elements left out because they were empty or named a picture their
// effect did not make.
QString MovingElementsDropped(const QString& AOwner, int ACount);
// A program's background effect that made no elements for its area or
// program, with the effect's own reason.
QString BackgroundLeftOut(const QString& AProgram, const QString& AReason);
// A background that plays more frames than the card's frame count holds
// (the frames made, the frames the card plays).
QString BackgroundFramesCut(const QString& AProgram, qint64 AFrames, qint64 AStored);
// A flash text or background left out because nothing of it moves or shows.
QString MovingElementsEmpty(const QString& AOwner);
// A network address part that is no number 0..255.
QString BadAddress(const QString& AAddress);
// Grey levels the card model cannot be given.
QString GreyLevelsUnsupported(const QString& AModel, int ALevels);
// A card reply too long for the file it is read as.
QString ReplyTooLong(qint64 ASize, qint64 AMaximum);

// A built file whose body is not the length its header announces (the tag,
// the bytes written and the bytes announced, header included).
QString LengthMismatch(const QString& ATag, qint64 AWritten, qint64 AAnnounced);
// A file's table (ARecords entries) and the data it points at (AData items)
// disagree in number.
QString ListsDiffer(const QString& ATag, const QString& ARecords, qint64 ARecordCount, const QString& AData,
                    qint64 ADataCount);
// A table too long for the 16-bit count that announces it.
QString CountTooLarge(const QString& ATag, const QString& ATable, qint64 ACount, qint64 AMaximum);
// A value too large for its field in a card file, stored as the nearest value that fits.
QString ValueClamped(const QString& AField, qint64 AValue, qint64 AStored);
// An area file given the matrix info of another kind of area (the kind's own text).
QString TeleTextInfoMissing();
QString DialInfoMissing();
QString TimingInfoMissing();
QString TemperatureInfoMissing();
QString AreaInfoMismatch(const QString& ARegion);
// A region the content container cannot turn into an area file.
QString RegionTypeUnsupported(const QString& ARegion);
// A variable-text font size that is not a number.
QString FontSizeInvalid(const QString& ASize);
// A region to be sent that gave no area file: its program and name, and
// why (ANoText: a flash text without text; else nothing of it shows).
QString RegionLeftOut(const QString& AProgram, const QString& ARegion, bool ANoText);
// The name of a region of a program in the texts above ("program / region").
QString AreaName(const QString& AProgram, const QString& ARegion);
// The name of the variable-text font file in those texts (font name and size).
QString VariableTextFontName(const QString& AFontName, int AFontSize);
// The display name of a field of a card file (the name of TFieldOverflow);
// an unknown field is named as it is.
QString FieldName(const QString& AField);
// The refusal of an area or file (AOwner: AreaName or VariableTextFontName)
// with values the card's fields cannot hold: each field once, with its value
// furthest beyond the range it holds, and that range.
QString ValuesTooLarge(const QString& AOwner, const TFieldOverflows& AOverflows);
// Content of a region to be sent that could not be read and is not in its
// area file: its program and name, and why (naming the file).
QString ItemLeftOut(const QString& AProgram, const QString& ARegion, const QString& AReason);
// What a send or an export that went well tells of the regions and the
// content left out (the texts of RegionLeftOut and ItemLeftOut), one a
// line; empty when there are none.
QString RegionsLeftOut(const QStringList& ARegions);

} // namespace CardFileMessages
