/*
 * Scans with two cursors, one in the format and one in the input. Each pass moves the format
 * cursor to the next conversion; each literal character on the way is matched by searching forward
 * in the input. It then converts one value at the input cursor. Any failure returns the count
 * reached so far, and the values already appended stay in AValues.
 */
#include "common/text/formatscan.h"

#include <QLocale>

namespace {

bool IsBlank(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t');
}

// The run of characters from APos on that are in AAllowed (or digits).
QString TakeRun(const QString& AInput, qsizetype& APos, QLatin1StringView AAllowed)
{
    const qsizetype Start = APos;
    // Only ASCII digits are taken, because isDigit also accepts digits of other scripts that the
    // number conversions would not read.
    while (APos < AInput.size() && ((AInput[APos].isDigit() && AInput[APos].unicode() < 128)
                                    || AAllowed.contains(AInput[APos])))
        ++APos;
    return AInput.mid(Start, APos - Start);
}

void SkipBlanks(const QString& AInput, qsizetype& APos)
{
    while (APos < AInput.size() && IsBlank(AInput[APos]))
        ++APos;
}

} // namespace

int FormatScan(const QString& AInput, const QString& AFormat, QVariantList& AValues, int AMaxCount)
{
    int Converted = 0;
    qsizetype In = 0;
    qsizetype Fmt = 0;
    while (Converted < AMaxCount) {
        // Find the next conversion, passing over literal characters.
        QChar Kind;
        while (Kind.isNull()) {
            while (Fmt < AFormat.size() && IsBlank(AFormat[Fmt]))
                ++Fmt;
            if (Fmt >= AFormat.size())
                return Converted;
            // A "%" at the very end of the format has no letter after it and is matched as a
            // literal character.
            if (AFormat[Fmt] == QLatin1Char('%') && Fmt + 1 < AFormat.size()) {
                Kind = AFormat[Fmt + 1];
                Fmt += 2;
                if (Kind != QLatin1Char('d') && Kind != QLatin1Char('f') && Kind != QLatin1Char('s'))
                    return Converted;
            } else {
                const qsizetype Found = AInput.indexOf(AFormat[Fmt], In);
                ++Fmt;
                if (Found < 0)
                    return Converted;
                // The scan stops when a literal is the last input character. For example, input
                // "RGB(12,34,56)" with format "RGB(%d,%d,%d)" matches R, G, B and "(", reads 12,
                // finds ",", reads 34, finds ",", reads 56, and then ")" is found at the end, so 3
                // is returned.
                In = Found + 1;
                if (In >= AInput.size())
                    return Converted;
            }
        }
        if (Kind == QLatin1Char('d')) {
            SkipBlanks(AInput, In);
            const QString Run = TakeRun(AInput, In, QLatin1StringView("+-"));
            bool Ok = false;
            // An empty run or one outside the int range fails here and ends the scan.
            const int Value = Run.toInt(&Ok);
            if (!Ok)
                return Converted;
            AValues.append(Value);
        } else if (Kind == QLatin1Char('f')) {
            // Unlike %d and %s, %f does not skip blanks first, so a blank at the cursor gives an
            // empty run and ends the scan.
            const QString Run = TakeRun(AInput, In, QLatin1StringView("+-.Ee"));
            bool Ok = false;
            const double Value = QLocale().toDouble(Run, &Ok);
            if (!Ok)
                return Converted;
            AValues.append(Value);
        } else {
            SkipBlanks(AInput, In);
            const qsizetype Start = In;
            while (In < AInput.size() && !IsBlank(AInput[In]))
                ++In;
            if (In == Start)
                return Converted;
            AValues.append(AInput.mid(Start, In - Start));
        }
        ++Converted;
    }
    return Converted;
}
