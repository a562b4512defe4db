// Formatting of Delphi-style format texts ("Sent %d of %d files", "%0:s: %1:.2f")
// with arguments checked against every placeholder. Format texts come from
// language files, so a text that does not fit its arguments must be reported,
// never passed on to printf-style formatting.
//
// Placeholder syntax: "%" [Index ":"] ["-"] [Width] ["." Precision] Type, and
// "%%" for a percent sign. Index, Width and Precision are decimal numbers or
// "*" (taken from the next argument, which must be an integer). An Index
// selects the argument and the following placeholders continue after it.
// Types (either case):
//   d  signed decimal integer; Precision = minimum digits (zero-padded)
//   u  unsigned decimal integer (a negative value as its two's complement)
//   x  upper-case hexadecimal integer; Precision = minimum digits
//   f  fixed point, Precision decimals (default 2)
//   n  as f with "," thousand separators
//   m  money: as n with the system locale's currency symbol
//   e  scientific "d.dddE+ddd", Precision significant digits (default 15)
//   g  the shorter of fixed and scientific, Precision significant digits (default 15)
//   p  pointer: upper-case hexadecimal, two digits per pointer byte
//   s  text; Precision = maximum characters
// Width is the minimum field width, filled with blanks on the left, or on the
// right after "-". Width and Precision above 4096 count as malformed.
// Argument kinds: d u x need an integer; f n m e g a number (integers too);
// p a pointer or an integer; s a QString, QChar or QByteArray (UTF-8).
// Arguments past the last placeholder are ignored.
#pragma once

#include <QString>
#include <QVariantList>

// Formats Format with Args into Result. Returns false when a placeholder is
// malformed, lacks its argument or gets an argument of another kind; Result
// is then left unchanged and Error (when given) says what did not fit.
bool TryFormatText(const QString& Format, const QVariantList& Args, QString& Result, QString* Error = nullptr);

// Two sentences of a message as one text: a blank between them, unless the
// first ends with a full-width mark ("通讯测试失败！" keeps its own room).
// Either may be empty.
QString JoinSentences(const QString& First, const QString& Second);
