// Splitting of comma, hyphen and other separated card texts, and the bit
// masks of the on/off flags.
#pragma once

#include <QList>
#include <QStringList>

class CommonHelper
{
public:
    // The parts between commas; empty parts dropped except the final remainder.
    static QStringList SplitByComma(const QString& Text);
    // The parts between any of Separators, as SplitByComma.
    static QStringList Split(const QString& Text, const QList<char>& Separators);
    static QStringList SplitByHyphen(const QString& Text);
    // 2, 4, 8, ..., 8192: bits 1 to 13.
    static QList<quint16> GetBitValues();
};
