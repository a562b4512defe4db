#include "render/documentrtfconverter.h"

#include "render/signolerichedit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The foreground of the character at APosition of ARtf, invalid when it has none.
QColor ColourAt(const QString& ARtf, int APosition)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(ARtf);
    Edit.Select(APosition, 1);
    const QTextCharFormat Format = Edit.SelAttributes();
    return Format.hasProperty(QTextFormat::ForegroundBrush) ? Format.foreground().color() : QColor();
}

} // namespace

TEST(DocumentRtfConverter, OnlyBlackAndAutomaticTextTurnsRed)
{
    // "a" automatic, "b" black, "c" blue, "d" dark grey.
    const QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                       "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red40\\green40\\blue40;}"
                                       "\\f0 a\\cf1 b\\cf2 c\\cf3 d\\par}");
    const QString Out = TDocumentRtfConverter::RecolourRtf(Rtf, 0);
    const QColor Red(255, 0, 0);
    EXPECT_EQ(ColourAt(Out, 0), Red);
    EXPECT_EQ(ColourAt(Out, 1), Red);
    EXPECT_EQ(ColourAt(Out, 2), QColor(0, 0, 255));
    EXPECT_EQ(ColourAt(Out, 3), QColor(40, 40, 40));
    TSignOleRichEdit Edit;
    Edit.SetRTF(Out);
    EXPECT_EQ(Edit.Text().left(4), QStringLiteral("abcd"));
}
