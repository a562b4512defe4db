#include "render/richtext/documentrtfconverter.h"

#include "render/richtext/signolerichedit.h"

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

TEST(DocumentRtfConverter, EveryBlackRunAmongManyTurnsRed)
{
    // Runs alternating between automatic, black and blue over one to six
    // paragraphs: each recoloured run joins the red run before it.
    for (int Paragraphs = 1; Paragraphs <= 6; ++Paragraphs) {
        SCOPED_TRACE(Paragraphs);
        QString Body;
        QString Expected;
        for (int Paragraph = 0; Paragraph < Paragraphs; ++Paragraph) {
            for (int Run = 0; Run < 12; ++Run) {
                const int Kind = (Paragraph + Run) % 3; // colour table index: 0 automatic, 1 black, 2 blue
                Body += QStringLiteral("\\cf%1 %2").arg(Kind).arg(QChar(u'a' + Run));
                Expected += Kind == 2 ? u'B' : u'R';
            }
            Body += QStringLiteral("\\par ");
            Expected += u'|';
        }
        const QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                           "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\f0 ") +
                            Body + u'}';
        TSignOleRichEdit Edit;
        Edit.SetRTF(TDocumentRtfConverter::RecolourRtf(Rtf, 0));
        QString Colours;
        for (QTextBlock Block = Edit.Document()->begin(); Block.isValid(); Block = Block.next()) {
            for (auto It = Block.begin(); !It.atEnd(); ++It) {
                const QColor Colour = It.fragment().charFormat().foreground().color();
                const QChar Mark = Colour == QColor(255, 0, 0) ? u'R' : Colour == QColor(0, 0, 255) ? u'B' : u'?';
                Colours += QString(It.fragment().length(), Mark);
            }
            if (Block.length() > 1)
                Colours += u'|';
        }
        EXPECT_EQ(Colours, Expected);
    }
}
