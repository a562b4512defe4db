/*
 * Keeps an INI file as its raw lines and answers each query by scanning those lines again, so
 * comments, blanks and order survive. The constructor turns every line end into a split point and
 * remembers the BOM, the line-end style and whether the file ends in a newline. UpdateFile uses
 * those three to write the text back the same way. Lookups go through FindSection and then
 * FindKey. Each write edits or inserts one line and then rewrites the whole file at once.
 */
#include "common/config/inifile.h"

#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"

#include "common/core/ledexception.h"

#include <QFile>

namespace {

bool IsComment(const QString& Trimmed)
{
    // Only the first non-blank character decides, so a ';' after a value stays part of the value.
    return Trimmed.startsWith(QLatin1Char(';')) || Trimmed.startsWith(QLatin1Char('#'));
}

// True when Line is a section header "[Name]"; Name receives the name.
bool ParseSectionHeader(const QString& Line, QString& Name)
{
    const QString Trimmed = Line.trimmed();
    if (!Trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype Close = Trimmed.indexOf(QLatin1Char(']'));
    if (Close < 0)
        return false;
    // Text after ']' is ignored: "[Main] ; note" names Main.
    Name = Trimmed.mid(1, Close - 1).trimmed();
    return true;
}

bool IsSectionHeader(const QString& Line)
{
    QString Name;
    return ParseSectionHeader(Line, Name);
}

// Splits a "Key=Value" line; false for blanks, comments and lines without "=".
bool SplitKeyLine(const QString& Line, QString& Key, QString& Value)
{
    const QString Trimmed = Line.trimmed();
    if (Trimmed.isEmpty() || IsComment(Trimmed))
        return false;
    const qsizetype Equals = Trimmed.indexOf(QLatin1Char('='));
    // Equals <= 0 rejects both a line without '=' (-1) and a line that starts with '=' (an empty
    // key).
    if (Equals <= 0)
        return false;
    Key = Trimmed.left(Equals).trimmed();
    Value = Trimmed.mid(Equals + 1).trimmed();
    return !Key.isEmpty();
}

QString Unquoted(const QString& Value)
{
    if (Value.size() >= 2) {
        const QChar First = Value.front();
        // Matching quotes at both ends are stripped once: "\"a\"" gives a, "\"a" stays as it is,
        // and a single quote character is kept.
        if ((First == QLatin1Char('"') || First == QLatin1Char('\'')) && Value.back() == First)
            return Value.mid(1, Value.size() - 2);
    }
    return Value;
}

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName)
{
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, MaxFileSize);
    if (File.State == TRegularFileReader::TState::Missing)
        return;
    if (!File.IsRead()) {
        FLoadError = QStringLiteral("Cannot read \"%1\": %2").arg(FileName, File.Reason);
        return;
    }
    QByteArray Data = File.Content;
    if (Data.startsWith("\xEF\xBB\xBF")) {
        FHasBom = true;
        Data.remove(0, 3);
    }
    QString Text = QString::fromUtf8(Data);
    // CRLF is chosen when any CRLF appears or when the text has no newline at all; otherwise LF. A
    // file with mixed line ends is therefore written back entirely as CRLF.
    FLineEnd = Text.contains(QLatin1String("\r\n")) || !Text.contains(QLatin1Char('\n'))
                   ? QStringLiteral("\r\n")
                   : QStringLiteral("\n");
    // CRLF is replaced before lone CR, so each pair becomes one '\n' and not two.
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty file leaves FLines empty and FEndsWithLineEnd true.
    if (Text.isEmpty())
        return;
    FEndsWithLineEnd = Text.endsWith(QLatin1Char('\n'));
    // Dropping the final newline keeps split from adding an empty last line; FEndsWithLineEnd puts
    // it back on writing. "a\nb\n" gives the lines a and b.
    if (FEndsWithLineEnd)
        Text.chop(1);
    FLines = Text.split(QLatin1Char('\n'));
}

qsizetype TIniFile::FindSection(const QString& Section) const
{
    for (qsizetype I = 0; I < FLines.size(); ++I) {
        QString Name;
        if (ParseSectionHeader(FLines.at(I), Name) && SameName(Name, Section.trimmed()))
            return I;
    }
    return -1;
}

qsizetype TIniFile::FindKey(qsizetype SectionLine, const QString& Key, qsizetype* End) const
{
    qsizetype Found = -1;
    qsizetype I = SectionLine + 1;
    for (; I < FLines.size(); ++I) {
        // A section ends at the next header, so a matching key below that header belongs to
        // another section.
        if (IsSectionHeader(FLines.at(I)))
            break;
        QString LineKey, LineValue;
        // After a match the loop goes on only when End is wanted, to reach the section's end;
        // Found < 0 skips later duplicates.
        if (Found < 0 && SplitKeyLine(FLines.at(I), LineKey, LineValue) && SameName(LineKey, Key.trimmed())) {
            Found = I;
            if (!End)
                return Found;
        }
    }
    if (End)
        *End = I;
    return Found;
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    const qsizetype SectionLine = FindSection(Section);
    return SectionLine >= 0 && FindKey(SectionLine, Key) >= 0;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const qsizetype SectionLine = FindSection(Section);
    if (SectionLine < 0)
        return Default;
    const qsizetype KeyLine = FindKey(SectionLine, Key);
    if (KeyLine < 0)
        return Default;
    QString LineKey, Value;
    SplitKeyLine(FLines.at(KeyLine), LineKey, Value);
    return Unquoted(Value);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    bool Ok = false;
    // The empty default fails toInt, so a missing key also yields Default.
    const int Value = ReadString(Section, Key, QString()).toInt(&Ok, 10);
    return Ok ? Value : Default;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList Keys;
    const qsizetype SectionLine = FindSection(Section);
    if (SectionLine < 0)
        return Keys;
    for (qsizetype I = SectionLine + 1; I < FLines.size() && !IsSectionHeader(FLines.at(I)); ++I) {
        QString Key, Value;
        if (!SplitKeyLine(FLines.at(I), Key, Value))
            continue;
        bool Seen = false;
        // Duplicates are dropped case-insensitively, and the spelling seen first is kept.
        for (const QString& Known : std::as_const(Keys))
            Seen = Seen || SameName(Known, Key);
        if (!Seen)
            Keys.append(Key);
    }
    return Keys;
}

QStringList TIniFile::ReadSectionValues(const QString& Section) const
{
    QStringList Result;
    const QStringList Keys = ReadSection(Section);
    for (const QString& Key : Keys)
        Result.append(Key + QLatin1Char('=') + ReadString(Section, Key, QString()));
    return Result;
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // Checked before anything changes, so a rejected entry leaves FLines untouched.
    if (Value.contains(QLatin1Char('\n')) || Value.contains(QLatin1Char('\r')) || Key.contains(QLatin1Char('='))
        || Key.trimmed().isEmpty() || Section.contains(QLatin1Char(']')))
        throw ELedException(QStringLiteral("Invalid INI entry [%1] %2").arg(Section, Key));
    const qsizetype SectionLine = FindSection(Section);
    if (SectionLine < 0) {
        // A new section gets one blank line before it, unless the file already ends in a blank
        // line.
        if (!FLines.isEmpty() && !FLines.back().trimmed().isEmpty())
            FLines.append(QString());
        FLines.append(QLatin1Char('[') + Section.trimmed() + QLatin1Char(']'));
        FLines.append(Key.trimmed() + QLatin1Char('=') + Value);
    } else {
        qsizetype End = 0;
        const qsizetype KeyLine = FindKey(SectionLine, Key, &End);
        if (KeyLine >= 0) {
            QString LineKey, OldValue;
            SplitKeyLine(FLines.at(KeyLine), LineKey, OldValue);
            // The key keeps its spelling from the file; everything after '=' is replaced by Value
            // as given, so any old quotes are gone.
            FLines[KeyLine] = LineKey + QLatin1Char('=') + Value;
        } else {
            // After the section's last non-blank line, so that a blank line
            // separating it from the next section stays where it is.
            qsizetype At = End;
            // With a header at 3, "a=1" at 4, a blank at 5 and the next header at 6, End is 6 and
            // At backs up to 5; the new key lands at 5 and the blank moves to 6.
            while (At > SectionLine + 1 && FLines.at(At - 1).trimmed().isEmpty())
                --At;
            FLines.insert(At, Key.trimmed() + QLatin1Char('=') + Value);
        }
    }
    // If this throws, the in-memory lines already hold the change.
    UpdateFile();
}

void TIniFile::WriteInteger(const QString& Section, const QString& Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TIniFile::UpdateFile() const
{
    // Checked before any data is built, so a read-only file is left as it was.
    TSafeFileWriter::RefuseReadOnly(FFileName);
    QByteArray Data;
    if (FHasBom)
        Data += "\xEF\xBB\xBF";
    QString Text = FLines.join(FLineEnd);
    // No lines means an empty file, even when FEndsWithLineEnd is set.
    if (FEndsWithLineEnd && !FLines.isEmpty())
        Text += FLineEnd;
    Data += Text.toUtf8();
    TSafeFileWriter::WriteFile(FFileName, Data);
}
