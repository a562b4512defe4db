/*
 * Thin wrappers that turn separator characters into a QChar list and hand it to SplitByChars with
 * empty parts skipped, plus the list of single-bit masks.
 */
#include "common/core/commonhelper.h"

#include "common/core/common.h"

QStringList CommonHelper::SplitByComma(const QString& Text)
{
    return Split(Text, {','});
}

QStringList CommonHelper::Split(const QString& Text, const QList<char>& Separators)
{
    QList<QChar> Chars;
    for (char C : Separators)
        Chars.append(QLatin1Char(C));
    return SplitByChars(Text, Chars, true);
}

QStringList CommonHelper::SplitByHyphen(const QString& Text)
{
    return SplitByChars(Text, {QLatin1Char('-')}, true);
}

QList<quint16> CommonHelper::GetBitValues()
{
    QList<quint16> Values;
    // Bit 0 is left out, so the list holds thirteen values: 1 << 1 = 2 up to 1 << 13 = 8192.
    for (int Bit = 1; Bit <= 13; ++Bit)
        Values.append(quint16(1u << Bit));
    return Values;
}
