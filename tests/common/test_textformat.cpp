// The checked formatter of format texts from language files.
#include "common/text/textformat.h"

#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// One call of TryFormatText that must succeed: Format is read as UTF-8, Args are taken in order,
// and Expected is the exact text wanted.
struct TFormatCase
{
    const char* Format;
    QVariantList Args;
    const char* Expected;
};

// One call that must fail; Why only labels the case in a failure message.
struct TMismatchCase
{
    const char* Format;
    QVariantList Args;
    const char* Why;
};

} // namespace

TEST(TextFormat, FormatsMatchingPlaceholders)
{
    // An "N:" index picks an argument, and a later placeholder without one takes the next argument
    // ("%1:s %s" with a, b, c gives "b c"). A "*" takes the width or precision from the next
    // argument ("%-*.*d" with 4, 2, 7 gives "07  "). %x and %u show -1 as 32 bits. %f also takes
    // an integer, with two decimals by default. Arguments left over are ignored.
    const TFormatCase Cases[] = {
        {"Sent %d of %d", {3, 5}, "Sent 3 of 5"},
        {"%s: %.2f", {QStringLiteral("a"), 1.5}, "a: 1.50"},
        {"%0:s-%0:s", {QStringLiteral("x")}, "x-x"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"%1:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b c"},
        {"[%5d|%-5d]", {42, 42}, "[   42|42   ]"},
        {"%.3d", {-5}, "-005"},
        {"%d", {qint64(-9000000000LL)}, "-9000000000"},
        {"%x %.4x", {255, 10}, "FF 000A"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%u", {-1}, "4294967295"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.00012345}, "-1.23E-004"},
        {"%g|%g|%g", {0.5, 1e20, 123.0}, "0.5|1E20|123"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-999.0}, "-999"},
        {"%f", {3}, "3.00"},
        {"%F", {2.5}, "2.50"},
        {"100%%", {}, "100%"},
        {"%.2s|%3s", {QStringLiteral("abcdef"), QStringLiteral("a")}, "ab|  a"},
        {"%*d|%-*.*d", {4, 7, 4, 2, 7}, "   7|07  "},
        {"%p", {qulonglong(0x1F)}, sizeof(void*) == 8 ? "000000000000001F" : "0000001F"},
        {"%s", {QByteArray("utf-8 \xE4\xB8\xAD")}, "utf-8 中"},
        {"%s", {QChar(u'中')}, "中"},
        {"done", {1, 2}, "done"},
        {"", {}, ""},
    };
    for (const TFormatCase& Case : Cases) {
        QString Result;
        QString Error;
        // Error is only printed, to say why a case was rejected.
        EXPECT_TRUE(TryFormatText(QString::fromUtf8(Case.Format), Case.Args, Result, &Error))
            << Case.Format << ": " << Error.toStdString();
        EXPECT_EQ(Result, QString::fromUtf8(Case.Expected)) << Case.Format;
    }
}

TEST(TextFormat, RejectsPlaceholdersThatDoNotFitTheArguments)
{
    // The checks are strict: a float is refused for %d, a text for a "*" width, and widths and
    // precisions have an upper bound.
    const TMismatchCase Cases[] = {
        {"%d", {QStringLiteral("text")}, "text for an integer"},
        {"%s", {5}, "integer for a text"},
        {"%d", {1.5}, "float for an integer"},
        {"%x", {true}, "boolean for an integer"},
        {"%d of %d", {1}, "too few arguments"},
        {"%.2f", {}, "no argument at all"},
        {"%2:s", {QStringLiteral("a"), QStringLiteral("b")}, "index past the arguments"},
        {"%*d", {QStringLiteral("4"), 7}, "text for a \"*\" width"},
        {"%*d", {-3, 7}, "negative \"*\" width"},
        {"50%", {}, "percent sign at the end"},
        {"%-", {1}, "placeholder without a type"},
        {"%k", {1}, "unknown type"},
        {"%:s", {QStringLiteral("a")}, "colon without an index"},
        {"%99999s", {QStringLiteral("a")}, "huge width"},
        {"%.99999f", {1.0}, "huge precision"},
        {"%s", {QVariant()}, "null argument"},
    };
    for (const TMismatchCase& Case : Cases) {
        // Result starts as a marker, so the check below shows that a failing call leaves the
        // output unchanged.
        QString Result = QStringLiteral("unchanged");
        QString Error;
        EXPECT_FALSE(TryFormatText(QString::fromUtf8(Case.Format), Case.Args, Result, &Error)) << Case.Why;
        EXPECT_EQ(Result, QStringLiteral("unchanged")) << Case.Why;
        // Every rejection must also come with a message.
        EXPECT_FALSE(Error.isEmpty()) << Case.Why;
    }
}
