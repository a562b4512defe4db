// A small formatted-text scanner in the manner of sscanf, used to read colour
// texts such as "RGB(12,34,56)" back.
#pragma once

#include <QString>
#include <QVariantList>

// Reads AInput by AFormat and appends each converted value to AValues, at
// most AMaxCount of them; returns the number converted. In AFormat blanks are
// skipped; "%d" takes an integer (blanks before it skipped; a run of "+", "-"
// and digits that must fit 32 bits), "%f" a decimal number in the user's
// locale (a run of "+", "-", ".", digits, "E", "e"), "%s" a word (blanks
// before it skipped, up to the next blank), as int, double and QString; any
// other "%" letter ends the scan. Any other format character is looked for
// from the current input position on and the input continues after it; the
// scan ends when it is missing, when the input is used up, or when a
// conversion finds nothing to convert.
int FormatScan(const QString& AInput, const QString& AFormat, QVariantList& AValues, int AMaxCount);
