// An INI file held in memory line by line. Reading never reorders anything
// (the order of keys may matter, as for a menu), and writing a value changes
// only that value's line: every other line, comment and blank stays as it was.
// Text is UTF-8; a UTF-8 byte-order mark is accepted and kept on writing.
// Section and key names compare case-insensitively with surrounding blanks
// ignored; of duplicate keys the first wins. Lines beginning with ";" or "#"
// are comments.
#pragma once

#include <QString>
#include <QStringList>

class TIniFile
{
public:
    // Reads FileName. A missing, unreadable or oversized file reads as empty,
    // and so does a name that is no regular file (a folder, a device, a
    // named pipe: never opened, see TRegularFileReader); LoadError() then
    // says why (empty for a file that simply does not exist).
    explicit TIniFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }
    const QString& LoadError() const { return FLoadError; }

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    // The value with surrounding blanks removed, and one pair of enclosing
    // double or single quotes; Default when the key is missing.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Default when the key is missing or its value is no decimal integer.
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    // The keys of Section, in file order, each once.
    QStringList ReadSection(const QString& Section) const;
    // "Key=Value" (value as ReadString gives it) for each key of Section, in file order.
    QStringList ReadSectionValues(const QString& Section) const;

    // Sets Key of Section (adding the key at the end of its section, or the
    // section at the end of the file) and writes the file at once. Throws
    // ELedException when the value holds a line break (nothing changes), or
    // when the file cannot be written (the value stays set in memory).
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int Value);
    // Writes all lines to the file, replacing it as a whole so that a failed
    // write keeps the old file. A file whose owner write permission is off
    // counts as read-only and is not replaced. Throws EFileWriteError on
    // failure, naming the file and the reason in the user's words.
    void UpdateFile() const;

    // The file's lines as they will be written, without line ends.
    const QStringList& Lines() const { return FLines; }

    // Files larger than this are not read.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

private:
    // Index of the line holding section Section's header, -1 when missing.
    qsizetype FindSection(const QString& Section) const;
    // Index of the first line of Key in the section whose header is at
    // SectionLine, -1 when missing. End receives the index just after the
    // section's last line.
    qsizetype FindKey(qsizetype SectionLine, const QString& Key, qsizetype* End = nullptr) const;

    QString FFileName;
    QString FLoadError;
    QStringList FLines;
    QString FLineEnd = QStringLiteral("\r\n");
    bool FHasBom = false;
    bool FEndsWithLineEnd = true;
};
