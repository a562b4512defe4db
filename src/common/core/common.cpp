/*
 * General helpers shared across the program: memory fills and copies that ignore counts of zero or
 * less, and message-box wrappers that build a TMessageBoxRequest and pass it to
 * MessageBoxes::Current(). It also holds string splitting and padding, a date-time parser that
 * takes dashed year-first or slashed month-first dates, with ZeroDateTime as the failure value,
 * byte-size and IP-address checks, and picture loading with a drawn placeholder. The rest covers
 * font overhang, filtering of keys in number edits, folder listing sorted by creation time, and
 * file-time and drive-space queries. The functions keep no shared state apart from the current
 * message-box service.
 */
#include "common/core/common.h"

#include "common/text/font.h"
#include "common/graphics/imagesizelimit.h"
#include "common/core/messageboxes.h"
#include "common/graphics/picturefile.h"
#include "common/files/regularfilereader.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QStorageInfo>

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <memory>

void MemSet(void* Dest, quint8 Value, qsizetype Count)
{
    // A count of zero or less does nothing, so a negative count is never cast to a huge size_t.
    if (Count > 0)
        std::memset(Dest, Value, size_t(Count));
}

void MemCopy(void* Dest, const void* Source, qsizetype Count)
{
    // memmove rather than memcpy, so Source and Dest may overlap.
    if (Count > 0)
        std::memmove(Dest, Source, size_t(Count));
}

namespace {

TMessageBoxRequest BoxRequest(QObject* Owner, TMessageBoxIcon Icon, TMessageBoxButtons Buttons, int DefaultButton,
                              const QString& Text, const QString& Caption)
{
    TMessageBoxRequest Request;
    Request.Owner = Owner;
    Request.Icon = Icon;
    Request.Buttons = Buttons;
    Request.DefaultButton = DefaultButton;
    Request.Text = Text;
    Request.Caption = Caption;
    return Request;
}

int ShowBox(QObject* Owner, TMessageBoxIcon Icon, TMessageBoxButtons Buttons, int DefaultButton,
            const QString& Text, const QString& Caption)
{
    // Returns whatever the current message-box service reports for the pressed button.
    return MessageBoxes::Current()->Show(BoxRequest(Owner, Icon, Buttons, DefaultButton, Text, Caption));
}

} // namespace

void ShowWarningBox(QObject* Owner, const QString& Text, const QString& Caption)
{
    ShowBox(Owner, TMessageBoxIcon::Warning, TMessageBoxButtons::Ok, 0, Text, Caption);
}

void ShowWarningNotice(QObject* Owner, const QString& Text, const QString& Caption)
{
    // The request goes to ShowWhenFree rather than Show, and no button result is returned.
    MessageBoxes::Current()->ShowWhenFree(
        BoxRequest(Owner, TMessageBoxIcon::Warning, TMessageBoxButtons::Ok, 0, Text, Caption));
}

void ShowErrorBox(QObject* Owner, const QString& Text, const QString& Caption)
{
    ShowBox(Owner, TMessageBoxIcon::Error, TMessageBoxButtons::Ok, 0, Text, Caption);
}

void ShowInfoBox(QObject* Owner, const QString& Text, const QString& Caption)
{
    ShowBox(Owner, TMessageBoxIcon::Information, TMessageBoxButtons::Ok, 0, Text, Caption);
}

int ShowQuestionBox(QObject* Owner, const QString& Text, const QString& Caption)
{
    // Default button index 1, the second of Yes/No.
    return ShowBox(Owner, TMessageBoxIcon::Question, TMessageBoxButtons::YesNo, 1, Text, Caption);
}

int ShowQuestionBoxEx(QObject* Owner, const QString& Text, const QString& Caption, bool DefaultFirst, bool WithCancel)
{
    // DefaultFirst selects button 0; otherwise the second button is the default, with or without
    // Cancel.
    return ShowBox(Owner, TMessageBoxIcon::Question,
                   WithCancel ? TMessageBoxButtons::YesNoCancel : TMessageBoxButtons::YesNo,
                   DefaultFirst ? 0 : 1, Text, Caption);
}

qint32 TruncToInt(double X)
{
    // NaN has no integer value and gives 0.
    if (std::isnan(X))
        return 0;
    // The result is the low 32 bits of the truncated 64-bit value. For example 4294967297.7
    // truncates to 4294967297 and gives 1, and -1.5 gives -1.
    const double T = std::trunc(X);
    // Beyond the 64-bit range there are no meaningful low bits; saturate.
    if (T >= 9.2233720368547758e18)
        return qint32(quint32(quint64(std::numeric_limits<qint64>::max())));
    if (T <= -9.2233720368547758e18)
        return qint32(quint32(quint64(std::numeric_limits<qint64>::min())));
    return qint32(quint32(quint64(qint64(T))));
}

QStringList SplitToList(const QString& Text, const QString& Separator, bool SkipEmpty)
{
    QStringList Parts;
    if (Text.isEmpty())
        return Parts;
    // An empty separator cannot split, so the whole text is the single part.
    if (Separator.isEmpty())
        return {Text};
    qsizetype Start = 0;
    for (;;) {
        const qsizetype P = Text.indexOf(Separator, Start);
        if (P < 0)
            break;
        const QString Part = Text.mid(Start, P - Start);
        // With SkipEmpty, "a,,b" split on "," gives "a" and "b"; without it, "a", "" and "b".
        if (!SkipEmpty || !Part.isEmpty())
            Parts.append(Part);
        Start = P + Separator.size();
    }
    // The part after the last separator is appended even when it is empty, so "a," gives "a" and
    // "" whatever SkipEmpty says.
    Parts.append(Text.mid(Start));
    return Parts;
}

QStringList SplitToArray(const QString& Text, const QString& Separator, bool SkipEmpty)
{
    return SplitToList(Text, Separator, SkipEmpty);
}

int PosOfAnyChar(const QString& Text, const QList<QChar>& Chars)
{
    // Chars are tried in list order, not by position in Text. The 1-based position of the first
    // listed character found is returned, or 0 when none occurs.
    for (QChar C : Chars) {
        const qsizetype P = Text.indexOf(C);
        if (P >= 0)
            return int(P) + 1;
    }
    return 0;
}

QStringList SplitByChars(const QString& Text, const QList<QChar>& Chars, bool SkipEmpty)
{
    QStringList Parts;
    if (Text.isEmpty())
        return Parts;
    QString Rest = Text;
    for (;;) {
        // The split happens at whichever character PosOfAnyChar finds first by list order. For
        // example "a.b-c" with '-' listed before '.' gives "a.b" and "c", while '.' listed first
        // gives "a", "b" and "c".
        const int P = PosOfAnyChar(Rest, Chars);
        if (P == 0)
            break;
        const QString Part = Rest.left(P - 1);
        if (!SkipEmpty || !Part.isEmpty())
            Parts.append(Part);
        Rest = Rest.mid(P);
    }
    // As in SplitToList, the rest is appended even when it is empty.
    Parts.append(Rest);
    return Parts;
}

QString PadRight(const QString& Text, int MinLength, QChar Fill)
{
    if (Text.size() >= MinLength)
        return Text;
    // For example "ab" padded to 5 with '0' gives "ab000"; a longer text is returned whole.
    return Text + QString(MinLength - Text.size(), Fill);
}

QString CutAtNull(const QString& Text)
{
    const qsizetype P = Text.indexOf(QChar(0));
    return P < 0 ? Text : Text.left(P);
}

QDateTime ZeroDateTime()
{
    // The value returned by ParseDateTime and GetFileWriteTime when they have no date.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

namespace {

enum class TDateOrder { YMD, MDY };

// A two-digit year falls within the 50 years around the current one.
int ExpandYear(int Year, qsizetype Digits)
{
    if (Digits > 2)
        return Year;
    // A short year is placed in the hundred years starting 50 years before the current one. For
    // example, with Century 1975, 30 first becomes 1930, which lies below Century and so becomes
    // 2030, and 80 becomes 1980. A year written with three or four digits, as "099", is kept as it
    // stands.
    const int Century = QDate::currentDate().year() - 50;
    int Result = Year + Century / 100 * 100;
    if (Result < Century)
        Result += 100;
    return Result;
}

// "h:m", "h:m:s" or "h:m:s.f": one or two digits each, one to three for the
// fraction of a second (".5" is 500 ms); false for anything else or a time
// that does not exist.
bool ParseClock(QStringView Text, QTime& Time)
{
    const auto IsDigit = [](QChar C) { return C >= u'0' && C <= u'9'; };
    int Fields[3] = {0, 0, 0};
    // The index of the hour, minute or second field being read; a colon moves it on, at most to
    // the seconds.
    int Field = 0;
    int Digits = 0;
    qsizetype I = 0;
    for (; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (IsDigit(C)) {
            if (++Digits > 2)
                return false;
            Fields[Field] = Fields[Field] * 10 + (C.unicode() - u'0');
        } else if (C == u':' && Digits > 0 && Field < 2) {
            ++Field;
            Digits = 0;
        } else if (C == u'.' && Digits > 0 && Field == 2) {
            break;
        } else {
            return false;
        }
    }
    // A time needs at least one colon and digits after the last one, so "12" and "12:" are
    // refused.
    if (Field == 0 || Digits == 0)
        return false;
    int Milliseconds = 0;
    if (I < Text.size()) {
        const QStringView Fraction = Text.mid(I + 1);
        if (Fraction.isEmpty() || Fraction.size() > 3)
            return false;
        for (const QChar C : Fraction) {
            if (!IsDigit(C))
                return false;
            Milliseconds = Milliseconds * 10 + (C.unicode() - u'0');
        }
        // The fraction is scaled to milliseconds, so ".25" gives 250 and ".5" gives 500.
        for (qsizetype Missing = 3 - Fraction.size(); Missing > 0; --Missing)
            Milliseconds *= 10;
    }
    Time = QTime(Fields[0], Fields[1], Fields[2], Milliseconds);
    // Out-of-range fields such as "25:00" or "10:61" make an invalid QTime and are refused.
    return Time.isValid();
}

bool ParseWithOrder(const QString& Text, QChar DateSeparator, TDateOrder Order, bool AllowShortYearOnly, QDateTime& Result)
{
    const QString Trimmed = Text.trimmed();
    // The date runs up to the first blank and the rest, trimmed, is the time; with no blank the
    // time is midnight.
    const qsizetype Space = Trimmed.indexOf(QLatin1Char(' '));
    const QString DatePart = Space < 0 ? Trimmed : Trimmed.left(Space);
    const QString TimePart = Space < 0 ? QString() : Trimmed.mid(Space + 1).trimmed();

    const QStringList D = DatePart.split(DateSeparator);
    if (D.size() != 3)
        return false;
    int Numbers[3];
    for (int I = 0; I < 3; ++I) {
        bool Ok = false;
        if (D[I].isEmpty() || D[I].size() > 4)
            return false;
        Numbers[I] = D[I].toInt(&Ok);
        // A sign is refused: "-1" through the check for negative values, and "+1" explicitly.
        if (!Ok || Numbers[I] < 0 || D[I].startsWith(QLatin1Char('+')))
            return false;
    }
    int Year, Month, Day;
    qsizetype YearDigits;
    if (Order == TDateOrder::YMD) {
        Year = Numbers[0], Month = Numbers[1], Day = Numbers[2], YearDigits = D[0].size();
    } else {
        Month = Numbers[0], Day = Numbers[1], Year = Numbers[2], YearDigits = D[2].size();
    }
    // With AllowShortYearOnly, only a year of one or two digits is accepted.
    if (AllowShortYearOnly && YearDigits > 2)
        return false;
    const QDate Date(ExpandYear(Year, YearDigits), Month, Day);
    // Impossible dates such as month 13 or February 30 are refused here.
    if (!Date.isValid())
        return false;

    QTime Time(0, 0);
    if (!TimePart.isEmpty() && !ParseClock(TimePart, Time))
        return false;
    Result = QDateTime(Date, Time);
    return true;
}

} // namespace

QDateTime ParseDateTime(const QString& Text)
{
    QDateTime Result;
    const bool Dashed = Text.contains(QLatin1Char('-'));
    // Text with a dash is read year-first with '-', as "21-3-4 10:20"; otherwise month-first with
    // '/', as "3/4/21".
    if (Dashed ? ParseWithOrder(Text, QLatin1Char('-'), TDateOrder::YMD, false, Result)
               : ParseWithOrder(Text, QLatin1Char('/'), TDateOrder::MDY, false, Result))
        return Result;
    if (ParseWithOrder(Text, QLatin1Char('/'), TDateOrder::MDY, true, Result))
        return Result;
    return ZeroDateTime();
}

QString FormatByteSize(qint64 Bytes)
{
    // For example 1572864 gives "1.50M", and 1073741824 or more is shown in gigabytes with two
    // decimals.
    if (Bytes == 0)
        return QStringLiteral("0M");
    if (Bytes < 1073741824LL)
        return QString::asprintf("%.2fM", double(Bytes) / 1048576.0);
    return QString::asprintf("%.2fG", double(Bytes) / 1073741824.0);
}

bool IsValidIpAddress(const QString& Text)
{
    const QByteArray Bytes = Text.toLatin1();
    // inet_addr would stop at an embedded NUL and accept the prefix before it, so such text is
    // refused first.
    if (Bytes.contains('\0'))
        return false;
    return inet_addr(Bytes.constData()) != INADDR_NONE;
}

void LoadPictureToBitmap(const QString& FileName, QImage& Bitmap)
{
    // For animations (GIF) the first frame is taken; icons at their own size.
    // Only a regular file is read, never a named pipe or a device.
    // It is decoded where it lies, never beyond what was checked.
    TPictureFile File(FileName);
    QImage Picture;
    if (File.IsOpen()) {
        const std::unique_ptr<QIODevice> Source = File.NewView();
        QImageReader Reader(Source.get());
        Reader.setAutoTransform(false);
        // Decoding is tried only when SetContentFormat accepts the content for the picture formats
        // plus "ico".
        if (TImageSizeLimit::SetContentFormat(Reader, TImageSizeLimit::PictureFormats() << QByteArrayLiteral("ico")))
            Picture = TImageSizeLimit::Read(Reader);
    }
    if (!Picture.isNull()) {
        // Pictures with alpha become ARGB32 and the rest RGB32, so callers get one of these two
        // formats.
        Bitmap = Picture.convertToFormat(Picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        return;
    }
    // On any failure Bitmap becomes a white picture sized to this text, which is drawn in black on
    // it.
    const QString Invalid = QStringLiteral("无效图片");
    const QFont Font = TFont::MakeQFont(QStringLiteral("宋体"), 9);
    const QFontMetrics Metrics(Font);
    // qMax keeps the placeholder at least 1x1 even when the font measures nothing.
    const int Width = qMax(1, Metrics.horizontalAdvance(Invalid));
    const int Height = qMax(1, Metrics.height());
    Bitmap = QImage(Width, Height, QImage::Format_RGB32);
    Bitmap.fill(Qt::white);
    QPainter Painter(&Bitmap);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(0, Metrics.ascent(), Invalid);
}

int GetItalicOverhang(const QString& Text, const QFont& Font)
{
    if (!Font.italic() || Text.isEmpty())
        return 0;
    const QChar Last = Text.back();
    // Only characters below 256 are measured; any other last character gives no overhang.
    if (Last.unicode() >= 256)
        return 0;
    const int Bearing = QFontMetrics(Font).rightBearing(Last);
    // A negative right bearing is how far the glyph leans past its advance; for example -3 gives
    // 3.
    return Bearing < 0 ? -Bearing : 0;
}

void FilterNumberKey(const QString& EditText, int SelStart, QChar& Key)
{
    const char16_t K = Key.unicode();
    // Backspace (8) and digits always pass.
    if (K == 8 || (K >= u'0' && K <= u'9'))
        return;
    if (K == u'-') {
        // A minus passes only at the start of an edit that has none yet.
        if (!EditText.contains(QLatin1Char('-')) && SelStart == 0)
            return;
    } else if (K == u'.') {
        // A dot passes when the edit has none yet and it would not land before the minus. With
        // "-12" and the caret at 0 it is refused.
        if (!EditText.contains(QLatin1Char('.')) && (!EditText.contains(QLatin1Char('-')) || SelStart != 0))
            return;
    }
    // A refused key is cleared to the null character.
    Key = QChar(0);
}

int ListFolderFiles(const QString& Folder, const QString& Mask, QStringList& List, bool SortByCreation)
{
    List.clear();
    if (Folder.isEmpty())
        return 0;
    QDir Dir(Folder);
    const QFileInfoList Entries = Dir.entryInfoList(QStringList{Mask}, QDir::Files | QDir::Hidden | QDir::System,
                                                    QDir::Unsorted);
    struct TEntry { QString Path; qint64 Created; };
    QList<TEntry> Found;
    for (const QFileInfo& Info : Entries) {
        QDateTime Created = Info.birthTime();
        // Where the file system gives no creation time, the metadata change time stands in; with
        // neither, 0 is used, which sorts first.
        if (!Created.isValid())
            Created = Info.metadataChangeTime();
        Found.append({QDir::fromNativeSeparators(Dir.absolutePath()) + QLatin1Char('/') + Info.fileName(),
                      Created.isValid() ? Created.toMSecsSinceEpoch() : 0});
    }
    if (SortByCreation)
        std::stable_sort(Found.begin(), Found.end(), [](const TEntry& A, const TEntry& B) { return A.Created < B.Created; });
    for (const TEntry& E : Found)
        List.append(E.Path);
    return int(List.size());
}

QDateTime GetFileWriteTime(const QString& FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return ZeroDateTime();
    const QDateTime Local = Info.lastModified().toLocalTime();
    const QTime T = Local.time();
    // Two-second resolution, as the DOS date-time format keeps it.
    return QDateTime(Local.date(), QTime(T.hour(), T.minute(), T.second() / 2 * 2));
}

bool GetDriveSpace(const QString& Path, qint64& Total, qint64& Free)
{
    const QStorageInfo Storage(Path);
    // On false, Total and Free are left unchanged.
    if (!Storage.isValid() || !Storage.isReady())
        return false;
    Total = Storage.bytesTotal();
    Free = Storage.bytesFree();
    return true;
}
