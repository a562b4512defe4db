// The message texts of the card-file builders, from the language handler
// (section "Messages", keys under "CardFiles" unless said otherwise).
#pragma once

#include <QString>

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
// A network address part that is no number 0..255.
QString BadAddress(const QString& AAddress);
// Grey levels the card model cannot be given.
QString GreyLevelsUnsupported(const QString& AModel, int ALevels);
// A card reply too long for the file it is read as.
QString ReplyTooLong(qint64 ASize, qint64 AMaximum);

} // namespace CardFileMessages
