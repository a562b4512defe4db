// Free routines used everywhere: message boxes, truncation, text splitting
// and padding, picture loading, date parsing, byte sizes, addresses, the key
// filter of numeric edits and a few file, folder and drive routines.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

// Memory
void MemSet(void* Dest, quint8 Value, qsizetype Count);
void MemCopy(void* Dest, const void* Source, qsizetype Count); // ranges may overlap

// Message boxes: shown through the installed IMessageBoxes; each waits until
// the user closes it. Results are the button ids idYes, idNo and idCancel.
void ShowWarningBox(QObject* Owner, const QString& Text, const QString& Caption);
void ShowErrorBox(QObject* Owner, const QString& Text, const QString& Caption);
void ShowInfoBox(QObject* Owner, const QString& Text, const QString& Caption);
// A warning nobody waits for: shown at once, or after the box open now is closed.
void ShowWarningNotice(QObject* Owner, const QString& Text, const QString& Caption);
// Yes and No, No the default.
int ShowQuestionBox(QObject* Owner, const QString& Text, const QString& Caption);
// Yes, No and (WithCancel) Cancel; the first button is the default when DefaultFirst, else the second.
int ShowQuestionBoxEx(QObject* Owner, const QString& Text, const QString& Caption, bool DefaultFirst, bool WithCancel);

// Numbers and texts
// X truncated toward zero; outside the 32-bit range the low 32 bits of the 64-bit truncation.
qint32 TruncToInt(double X);
// The parts of Text between Separators; with SkipEmpty empty parts are
// dropped except the final remainder. An empty Text gives no parts.
QStringList SplitToList(const QString& Text, const QString& Separator, bool SkipEmpty);
QStringList SplitToArray(const QString& Text, const QString& Separator, bool SkipEmpty);
// 1-based position of the first character of Chars (in Chars' order) that
// occurs in Text at all; 0 when none does.
int PosOfAnyChar(const QString& Text, const QList<QChar>& Chars);
// Like SplitToList, a part ending at any of Chars.
QStringList SplitByChars(const QString& Text, const QList<QChar>& Chars, bool SkipEmpty);
QString PadRight(const QString& Text, int MinLength, QChar Fill);
QString CutAtNull(const QString& Text);
// The zero date-time (30 December 1899, 00:00), the result of a failed parse.
QDateTime ZeroDateTime();
// "yyyy-mm-dd[ hh:mm:ss]" when Text holds "-", else "mm/dd/yyyy[ hh:mm:ss]",
// then "mm/dd/yy"; ZeroDateTime() when neither fits.
QDateTime ParseDateTime(const QString& Text);
// "0M", "x.xxM" below 1 GiB, "x.xxG" from there.
QString FormatByteSize(qint64 Bytes);
// True when inet_addr accepts Text and gives anything but INADDR_NONE
// (so the broadcast address counts as invalid and short forms as valid).
bool IsValidIpAddress(const QString& Text);

// Drawing and controls
// Loads a picture file (BMP, JPEG, GIF, PNG or icon, told by its content)
// into the caller's image; when it is none of these or cannot be read, the
// image shows the words "无效图片" instead (a named pipe or a device under
// the name is not read). Bitmap stays the caller's object.
void LoadPictureToBitmap(const QString& FileName, QImage& Bitmap);
// Pixels by which the last character of an italic Text leans out past its advance; 0 otherwise.
int GetItalicOverhang(const QString& Text, const QFont& Font);
// Key filter of numeric edits: EditText and SelStart are the edit's text and
// caret; a key that must not pass is set to QChar(0).
void FilterNumberKey(const QString& EditText, int SelStart, QChar& Key);

// Files, folders and drives
// Fills List with the full paths of the files of Folder matching Mask (in the
// order found, or by creation time to the second); returns the count.
int ListFolderFiles(const QString& Folder, const QString& Mask, QStringList& List, bool SortByCreation);
// Last write time (local, 2-second resolution); ZeroDateTime() when the file is missing.
QDateTime GetFileWriteTime(const QString& FileName);
// Total and free bytes of the volume holding Path; false (outputs unchanged) when it cannot be read.
bool GetDriveSpace(const QString& Path, qint64& Total, qint64& Free);
