/*
 * Implements TryFormatText as a single left-to-right scan: Run copies plain characters and passes
 * each "%" to Placeholder, which reads index, alignment, width and precision, takes an argument
 * and asks Convert for its text. A single cursor, FArgIndex, is advanced by "*" values, explicit
 * indexes and placeholders alike, so their order in the text decides which argument each one
 * takes. The first failure stops the scan, with its message in FError. The free helpers produce
 * the number texts for the type letters.
 */
#include "common/text/textformat.h"

#include <QLocale>
#include <QMetaType>
#include <cmath>

namespace {

// Caps width, precision and "*" values, so a language file cannot make one field pad without
// bound; digit parsing stops here long before it could overflow.
constexpr int MaxFieldSize = 4096;

bool IsSignedInteger(int TypeId)
{
    switch (TypeId) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool IsUnsignedInteger(int TypeId)
{
    switch (TypeId) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// QMetaType::Char and Bool are in neither list, so d, u, x and "*" refuse such arguments.
bool IsInteger(const QVariant& Value)
{
    const int TypeId = Value.metaType().id();
    return IsSignedInteger(TypeId) || IsUnsignedInteger(TypeId);
}

// Integers count as numbers too, so "%f" with 3 prints "3.00".
bool IsFloat(const QVariant& Value)
{
    const int TypeId = Value.metaType().id();
    return TypeId == QMetaType::Double || TypeId == QMetaType::Float || IsInteger(Value);
}

bool IsText(const QVariant& Value)
{
    const int TypeId = Value.metaType().id();
    return TypeId == QMetaType::QString || TypeId == QMetaType::QChar || TypeId == QMetaType::QByteArray;
}

// The integer's bits as an unsigned value of the argument's own width, so that
// -1 as a 32-bit int gives FFFFFFFF and as a 64-bit one 16 Fs.
quint64 UnsignedBits(const QVariant& Value)
{
    const int TypeId = Value.metaType().id();
    if (IsUnsignedInteger(TypeId))
        return Value.toULongLong();
    // Signed values are sign-extended by toLongLong, then masked to their own width: a Short -1
    // has sizeOf 2, mask 0xFFFF, result 65535.
    const qint64 Signed = Value.toLongLong();
    const int Bytes = Value.metaType().sizeOf();
    // An 8-byte value is returned unmasked, because shifting 1 by 64 bits would be undefined.
    if (Bytes >= 8)
        return quint64(Signed);
    return quint64(Signed) & ((quint64(1) << (Bytes * 8)) - 1);
}

// Pads with zeros up to Precision digits, with a leading "-" kept in front of the padding: "-42"
// with 5 gives "-00042"; -1, or a Precision not above the digit count, leaves the text unchanged.
QString WithMinimumDigits(QString Digits, int Precision)
{
    const bool Negative = Digits.startsWith(QLatin1Char('-'));
    if (Negative)
        Digits.remove(0, 1);
    if (Precision > Digits.size())
        Digits = QString(Precision - Digits.size(), QLatin1Char('0')) + Digits;
    return Negative ? QLatin1Char('-') + Digits : Digits;
}

QString NonFiniteText(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// "1.23E+003": Digits significant digits, a signed three-digit exponent.
QString ScientificText(double Value, int Digits)
{
    const QString Text = QString::number(Value, 'e', qMax(Digits, 1) - 1);
    const qsizetype E = Text.indexOf(QLatin1Char('e'));
    if (E < 0)
        return Text;
    const QString Mantissa = Text.left(E);
    const QString Exponent = Text.mid(E + 1);
    const QChar Sign = Exponent.startsWith(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('+');
    QString ExpDigits = Exponent;
    if (ExpDigits.startsWith(QLatin1Char('-')) || ExpDigits.startsWith(QLatin1Char('+')))
        ExpDigits.remove(0, 1);
    // Example: 1234.5 with 3 digits is "1.23e+03" from QString::number; the exponent "03" becomes
    // "003", giving "1.23E+003".
    return Mantissa + QLatin1Char('E') + Sign + WithMinimumDigits(ExpDigits, 3);
}

// The shorter of fixed and scientific, without trailing zeros: "1E20", "1E-5".
QString GeneralText(double Value, int Digits)
{
    const QString Text = QString::number(Value, 'g', qMax(Digits, 1));
    // Only an exponent is rewritten: upper-case E, "+" dropped, leading zeros stripped, so "1e-05"
    // becomes "1E-5"; fixed output passes through unchanged.
    const qsizetype E = Text.indexOf(QLatin1Char('e'));
    if (E < 0)
        return Text;
    QString Exponent = Text.mid(E + 1);
    bool Negative = false;
    if (Exponent.startsWith(QLatin1Char('-')) || Exponent.startsWith(QLatin1Char('+'))) {
        Negative = Exponent.startsWith(QLatin1Char('-'));
        Exponent.remove(0, 1);
    }
    while (Exponent.size() > 1 && Exponent.startsWith(QLatin1Char('0')))
        Exponent.remove(0, 1);
    return Text.left(E) + QLatin1Char('E') + (Negative ? QStringLiteral("-") : QString()) + Exponent;
}

// Fixed point with "," every three digits of the integer part.
QString GroupedText(double Value, int Decimals)
{
    QString Text = QString::number(Value, 'f', Decimals);
    // The sign comes off first, else "-123456" would get a comma right after it ("-,123,456").
    const bool Negative = Text.startsWith(QLatin1Char('-'));
    if (Negative)
        Text.remove(0, 1);
    qsizetype Point = Text.indexOf(QLatin1Char('.'));
    if (Point < 0)
        Point = Text.size();
    // Commas go in from the point leftwards, so the earlier positions stay valid: "1234567.89" has
    // its point at 7, gets "," at 4 and then at 1, giving "1,234,567.89".
    for (qsizetype At = Point - 3; At > 0; At -= 3)
        Text.insert(At, QLatin1Char(','));
    return Negative ? QLatin1Char('-') + Text : Text;
}

// Holds references to the format and arguments, so it must not outlive them; FPos and FArgIndex
// are never reset, and TryFormatText creates one per call.
class TFormatter
{
public:
    TFormatter(const QString& Format, const QVariantList& Args) : FFormat(Format), FArgs(Args) {}

    bool Run(QString& Result, QString& Error)
    {
        QString Out;
        Out.reserve(FFormat.size() + 16);
        while (FPos < FFormat.size()) {
            const QChar C = FFormat.at(FPos);
            if (C != QLatin1Char('%')) {
                Out += C;
                ++FPos;
                continue;
            }
            ++FPos;
            QString Field;
            if (!Placeholder(Field)) {
                Error = FError;
                return false;
            }
            Out += Field;
        }
        Result = Out;
        return true;
    }

private:
    bool Fail(const QString& Message)
    {
        FError = Message;
        return false;
    }

    bool AtEnd() const { return FPos >= FFormat.size(); }
    QChar Current() const { return FFormat.at(FPos); }

    // A decimal number or "*" (the next argument); -1 in Value when neither is there.
    bool Number(int& Value)
    {
        // -1 means no number, distinct from an explicit 0, so "%0:s" still reads as index 0.
        Value = -1;
        if (AtEnd())
            return true;
        // "*" takes the next argument before the placeholder takes its own: "%*d" with (5, 42)
        // pads 42 to width 5.
        if (Current() == QLatin1Char('*')) {
            ++FPos;
            if (FArgIndex >= FArgs.size())
                return Fail(QStringLiteral("argument %1 for \"*\" is missing").arg(FArgIndex));
            const QVariant& Arg = FArgs.at(FArgIndex++);
            if (!IsInteger(Arg))
                return Fail(QStringLiteral("argument for \"*\" is no integer"));
            const qint64 N = Arg.toLongLong();
            if (N < 0 || N > MaxFieldSize)
                return Fail(QStringLiteral("\"*\" value %1 out of range").arg(N));
            Value = int(N);
            return true;
        }
        qint64 N = -1;
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts,
        // which the subtraction of '0' would misread.
        while (!AtEnd() && Current().isDigit() && Current().unicode() < 128) {
            N = (N < 0 ? 0 : N) * 10 + (Current().unicode() - '0');
            if (N > MaxFieldSize)
                return Fail(QStringLiteral("number in placeholder too large"));
            ++FPos;
        }
        Value = int(N);
        return true;
    }

    bool Placeholder(QString& Field)
    {
        const qsizetype Start = FPos - 1;
        if (AtEnd())
            return Fail(QStringLiteral("\"%\" at the end of the text"));
        if (Current() == QLatin1Char('%')) {
            ++FPos;
            Field = QStringLiteral("%");
            return true;
        }
        // The first number's role depends on what follows: before ":" it is the index, otherwise
        // the width, as in "%5d".
        int First = -1;
        if (!Number(First))
            return false;
        if (!AtEnd() && Current() == QLatin1Char(':')) {
            ++FPos;
            if (First < 0)
                return Fail(QStringLiteral("\":\" without an index"));
            // Moving the cursor also moves every later placeholder that has no index: "%1:s %s"
            // with (a, b, c) gives "b c". An index past the arguments fails only when the argument
            // is taken.
            FArgIndex = First;
            First = -1;
        }
        bool LeftAlign = false;
        int Width = First;
        if (Width < 0) {
            // "-" is looked for only when no width came before it: "%-5d" aligns left, and after
            // an index it follows the ":" ("%0:-5s").
            if (!AtEnd() && Current() == QLatin1Char('-')) {
                LeftAlign = true;
                ++FPos;
            }
            if (!Number(Width))
                return false;
        }
        int Precision = -1;
        if (!AtEnd() && Current() == QLatin1Char('.')) {
            ++FPos;
            if (!Number(Precision))
                return false;
            // A "." without digits means precision 0, so "%.s" prints nothing.
            if (Precision < 0)
                Precision = 0;
        }
        if (AtEnd())
            return Fail(QStringLiteral("placeholder \"%1\" has no type").arg(FFormat.mid(Start)));
        const QChar Type = Current().toLower();
        ++FPos;
        const QString PlaceholderText = FFormat.mid(Start, FPos - Start);
        if (FArgIndex >= FArgs.size())
            return Fail(QStringLiteral("no argument for \"%1\"").arg(PlaceholderText));
        const QVariant& Arg = FArgs.at(FArgIndex++);
        QString Text;
        if (!Convert(Type, Arg, Precision, Text)) {
            // Convert sets FError itself only for an unknown type letter; every other refusal gets
            // this message with the argument's type name, or "null" for an invalid QVariant.
            if (FError.isEmpty())
                FError = QStringLiteral("\"%1\" does not fit argument of type %2")
                             .arg(PlaceholderText, QString::fromLatin1(Arg.metaType().name() ? Arg.metaType().name() : "null"));
            return false;
        }
        // Padding comes after conversion, so the width also counts sign, separators and currency
        // symbol; a Width of -1 never pads.
        if (Width > Text.size()) {
            const QString Fill(Width - Text.size(), QLatin1Char(' '));
            Text = LeftAlign ? Text + Fill : Fill + Text;
        }
        Field = Text;
        return true;
    }

    bool Convert(QChar Type, const QVariant& Arg, int Precision, QString& Text)
    {
        // Non-ASCII type letters map to '\0' and reach the default branch as unknown, so they are
        // never narrowed to a stray ASCII letter.
        switch (Type.unicode() < 128 ? char(Type.unicode()) : '\0') {
        case 'd':
            if (!IsInteger(Arg))
                return false;
            // Unsigned arguments go through toULongLong, so a quint64 above the qint64 range does
            // not print as negative.
            Text = IsUnsignedInteger(Arg.metaType().id()) ? QString::number(Arg.toULongLong())
                                                          : QString::number(Arg.toLongLong());
            Text = WithMinimumDigits(Text, Precision);
            return true;
        case 'u':
            if (!IsInteger(Arg))
                return false;
            // A negative value prints as its two's complement at the argument's own width: an int
            // -1 gives 4294967295, or FFFFFFFF for "x".
            Text = WithMinimumDigits(QString::number(UnsignedBits(Arg)), Precision);
            return true;
        case 'x':
            if (!IsInteger(Arg))
                return false;
            Text = WithMinimumDigits(QString::number(UnsignedBits(Arg), 16).toUpper(), Precision);
            return true;
        case 'p': {
            quint64 Bits = 0;
            if (Arg.metaType().id() == QMetaType::VoidStar)
                Bits = quint64(quintptr(Arg.value<void*>()));
            else if (IsInteger(Arg))
                Bits = UnsignedBits(Arg);
            else
                return false;
            // Padded to two hex digits per pointer byte, 16 on a 64-bit build; Precision is
            // ignored.
            Text = WithMinimumDigits(QString::number(Bits, 16).toUpper(), int(sizeof(void*) * 2));
            return true;
        }
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g': {
            if (!IsFloat(Arg))
                return false;
            const double Value = Arg.toDouble();
            if (!std::isfinite(Value)) {
                Text = NonFiniteText(Value);
                return true;
            }
            if (Type == QLatin1Char('f'))
                Text = QString::number(Value, 'f', Precision < 0 ? 2 : Precision);
            else if (Type == QLatin1Char('n'))
                Text = GroupedText(Value, Precision < 0 ? 2 : Precision);
            else if (Type == QLatin1Char('m')) {
                // The system locale is read on each "%m"; Precision becomes its number of
                // decimals.
                const QLocale Locale = QLocale::system();
                Text = Locale.toCurrencyString(Value, Locale.currencySymbol(), Precision < 0 ? 2 : Precision);
            } else if (Type == QLatin1Char('e'))
                Text = ScientificText(Value, Precision < 0 ? 15 : Precision);
            else
                Text = GeneralText(Value, Precision < 0 ? 15 : Precision);
            return true;
        }
        case 's': {
            const int TypeId = Arg.metaType().id();
            if (!IsText(Arg))
                return false;
            Text = TypeId == QMetaType::QByteArray ? QString::fromUtf8(Arg.toByteArray()) : Arg.toString();
            if (Precision >= 0 && Precision < Text.size())
                Text.truncate(Precision);
            return true;
        }
        default:
            FError = QStringLiteral("unknown placeholder type \"%1\"").arg(Type);
            return false;
        }
    }

    const QString& FFormat;
    const QVariantList& FArgs;
    qsizetype FPos = 0;
    qsizetype FArgIndex = 0;
    QString FError;
};

} // namespace

bool TryFormatText(const QString& Format, const QVariantList& Args, QString& Result, QString* Error)
{
    TFormatter Formatter(Format, Args);
    QString Message;
    if (Formatter.Run(Result, Message))
        return true;
    if (Error)
        *Error = Message;
    return false;
}

QString JoinSentences(const QString& First, const QString& Second)
{
    if (First.isEmpty() || Second.isEmpty())
        return First + Second;
    const char16_t Last = First.back().unicode();
    // These ranges are the Unicode blocks CJK Symbols and Punctuation ("。") and Halfwidth and
    // Fullwidth Forms ("！"); "Failed." with "Retry." gives "Failed. Retry.".
    const bool FullWidth = (Last >= 0x3000 && Last <= 0x303F) || (Last >= 0xFF00 && Last <= 0xFFEF);
    return FullWidth ? First + Second : First + QLatin1Char(' ') + Second;
}
