// The formatted-text scanner that reads colour texts back.
#include "common/text/formatscan.h"

#include <gtest/gtest.h>

namespace
{

struct TScanCase
{
    const char* Input;
    const char* Format;
    int MaxCount;
    QVariantList Expected;
};

TEST(FormatScan, ConvertsUntilTheInputOrFormatStops)
{
    const TScanCase Cases[] = {
        {"RGB( 7 ,8,9)", "RGB(%d,%d,%d)", 3, {7, 8, 9}},
        {"RGB(12,34,56)", "RGB(%d,%d,%d)", 3, {12, 34, 56}},
        {"RGB(1,2,3)", "RGB(%d,%d,%d)", 2, {1, 2}},       // at most AMaxCount
        {"RGB(1,x,3)", "RGB(%d,%d,%d)", 3, {1}},          // nothing to convert ends the scan
        {"RGB(-5,+6,7)", "RGB(%d,%d,%d)", 3, {-5, 6, 7}},
        {"RGB(99999999999,1,2)", "RGB(%d,%d,%d)", 3, {}}, // does not fit 32 bits
        {"12 abc", "%d %s", 2, {12, QStringLiteral("abc")}},
        {"1.5", "%f", 1, {1.5}},
        {"5", "%x", 1, {}},                               // unknown conversion
        {"HSV(1,2,3)", "RGB(%d,%d,%d)", 3, {}},           // a literal that is missing
    };
    for (const TScanCase& Case : Cases) {
        QVariantList Values;
        const int Count = FormatScan(QString::fromLatin1(Case.Input), QString::fromLatin1(Case.Format), Values,
                                     Case.MaxCount);
        EXPECT_EQ(Count, Case.Expected.size()) << Case.Input;
        EXPECT_EQ(Values, Case.Expected) << Case.Input;
    }
}

} // namespace
