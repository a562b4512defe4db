// The RTF reader on any bytes, then the formatter that lays the document out
// for the screen and the writer that stores it again.
#include "render/richtext/richtextformatter.h"
#include "render/richtext/rtfreader.h"
#include "render/richtext/rtfwriter.h"

#include "fuzzsupport.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        // This seed covers the code page, font and colour tables, paragraph and character
        // formatting, Unicode and hex escapes, an ignorable destination and a field.
        Seed(QStringLiteral("plain.rtf"), R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fcharset134 SimSun;}{\f1\fswiss Arial;}})"
                                          R"({\colortbl;\red255\green0\blue0;}\pard\qc\sl-300\slmult0\f1\fs24\cf1 AB\b C\b0\par)"
                                          R"(\li200\fi-100\sb60\sa60\expndtw20\animtext3\super x\nosupersub\ul y\ulnone\tab)"
                                          R"(\u8212?\'b0\'a1\line{\*\unknown skip}{\field{\*\fldinst x}{\fldrslt shown}}\par})");
        // A table row, list text and double-byte characters in hex escapes.
        Seed(QStringLiteral("table.rtf"), R"({\rtf1{\stylesheet{\s1\f0\fs20 Normal;}}\trowd\cellx100\cellx200 a\cell b\cell\row)"
                                          R"({\pntext\'b7\tab}\dbch\af0\afs28\ab \'d6\'d0\par})");
        // Text that is not RTF, so the reader's handling of such input is reached.
        Seed(QStringLiteral("text.txt"), "not rtf\r\nsecond line");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    QTextDocument Document;
    // Set from the reader's result and given to the writer, so the rewrite uses the same code
    // page.
    int CodePage = 0;
    try {
        // An ERtfError ends the input; only a document that was read goes on to the formatter and
        // the writer.
        CodePage = TRtfReader::ReadDocument(FuzzSupport::Bytes(Data, Size), Document);
    } catch (const ERtfError&) {
        return 0;
    }
    // Laid out both wrapped and as a single line.
    for (const bool SingleLine : {false, true}) {
        const TRichTextFormatter Formatter(Document, 0x0000FF, SingleLine);
        // Laid out into a 128 x 64 area in the colour 0x0000FF given above.
        Formatter.Format(0, -1, 128, 64);
        Formatter.MeasureWidth(0, Formatter.Length());
    }
    QTextDocument Again;
    // The writer's output is read into a second document, so the stored bytes pass through the
    // reader again.
    TRtfReader::ReadDocument(TRtfWriter(CodePage).Write(Document), Again);
    return 0;
}
