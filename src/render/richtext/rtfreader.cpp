/*
 * Entry points of TRtfReader. Each input is size-checked first. Input that does not start with
 * "{\rtf" after whitespace is read as plain text: bytes are decoded as UTF-8, or in the default
 * code page if UTF-8 fails. RTF is parsed once by a TRtfParser, then either replaces a whole
 * QTextDocument or is inserted at a cursor. Byte input is widened one byte to one unit for byte
 * mode, while QString input is parsed in text mode.
 */
#include "render/richtext/rtfreader.h"

#include "render/richtext/rtfcodepages.h"
#include "render/richtext/rtfparser.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using TParagraph = TRtfParser::TParagraph;
using TRun = TRtfParser::TRun;

// The paragraphs of plain text: lines separated by CR LF, CR or LF.
QStringList PlainLines(const QString& Text)
{
    // CR LF is replaced first so it counts as one break, not two. "a\r\nb\rc" becomes "a\nb\nc",
    // which gives three lines.
    QString Normal = Text;
    Normal.replace(u"\r\n"_qs, u"\n"_qs);
    Normal.replace(u'\r', u'\n');
    Normal.replace(QChar(QChar::ParagraphSeparator), u'\n');
    QStringList Lines = Normal.split(u'\n');
    for (QString& Line : Lines) {
        Line.replace(QChar(0x0B), QChar(QChar::LineSeparator));
        Line.remove(QChar(0xFDD0));
        Line.remove(QChar(0xFDD1));
        // The loop walks backwards, so a removal never shifts characters not yet checked.
        for (qsizetype I = Line.size() - 1; I >= 0; --I)
            if (Line[I].unicode() < 0x20 && Line[I] != u'\t')
                Line.remove(I, 1);
    }
    return Lines;
}

QString DecodePlainBytes(const QByteArray& Bytes)
{
    QStringDecoder Utf8(QStringConverter::Utf8);
    const QString Text = Utf8.decode(Bytes);
    // One invalid sequence anywhere sends the whole input to the default code page.
    if (!Utf8.hasError())
        return Text;
    return RtfCodePages::Decode(Bytes, RtfCodePages::DefaultCodePage);
}

void CheckSize(qsizetype Size)
{
    // The limit is in bytes for byte input and in UTF-16 units for text. It throws before any
    // parsing.
    if (Size > TRtfReader::MaxRtfSize)
        throw ERtfError(QStringLiteral("RTF文本超过%1字节，不能读取。").arg(TRtfReader::MaxRtfSize));
}

// Replaces the content of Document with the parsed paragraphs.
void FillDocument(TRtfParser& Parser, QTextDocument& Document)
{
    QList<TParagraph>& Paragraphs = Parser.Paragraphs();
    // The \par of the last paragraph is the document's final paragraph mark.
    if (Paragraphs.size() > 1 && !Paragraphs.back().HasText())
        Paragraphs.removeLast();
    // clear() leaves one empty block, and the first paragraph formats it rather than inserting
    // another, so the document does not start with a blank block.
    Document.clear();
    QTextCursor Cursor(&Document);
    Cursor.beginEditBlock();
    for (int I = 0; I < Paragraphs.size(); ++I) {
        const TParagraph& Paragraph = Paragraphs[I];
        const QTextBlockFormat BlockFormat = TRtfParser::ToBlockFormat(Paragraph.Para);
        const QTextCharFormat MarkFormat = Parser.ToFormat(Paragraph.Mark);
        if (I == 0) {
            Cursor.setBlockFormat(BlockFormat);
            Cursor.setBlockCharFormat(MarkFormat);
        } else {
            Cursor.insertBlock(BlockFormat, MarkFormat);
        }
        for (const TRun& Run : Paragraph.Runs)
            Cursor.insertText(Run.Text, Parser.ToFormat(Run.Char));
    }
    Cursor.endEditBlock();
}

void InsertParagraphs(TRtfParser& Parser, QTextCursor& Cursor)
{
    const QList<TParagraph>& Paragraphs = Parser.Paragraphs();
    Cursor.beginEditBlock();
    Cursor.removeSelectedText();
    // The paragraph the content goes into keeps its own format after the
    // inserted paragraph marks; each inserted mark gives its paragraph the
    // format that came with it.
    const QTextBlockFormat Original = Cursor.blockFormat();
    const QTextCharFormat OriginalMark = Cursor.blockCharFormat();
    for (const TParagraph& Paragraph : Paragraphs) {
        for (const TRun& Run : Paragraph.Runs)
            Cursor.insertText(Run.Text, Parser.ToFormat(Run.Char));
        // The block that took the runs gets this paragraph's format. insertBlock then gives the
        // text after the cursor the original format. Pasting "{\rtf1 a\par b}" into "x|y" gives
        // "xa" in the RTF format and "by" in the original one.
        if (Paragraph.Terminated) {
            Cursor.setBlockFormat(TRtfParser::ToBlockFormat(Paragraph.Para));
            // Only an empty paragraph takes its mark format, so an empty line keeps the RTF font
            // size.
            if (!Paragraph.HasText())
                Cursor.setBlockCharFormat(Parser.ToFormat(Paragraph.Mark));
            Cursor.insertBlock(Original, OriginalMark);
        }
    }
    Cursor.endEditBlock();
}

void InsertPlain(const QString& Text, QTextCursor& Cursor)
{
    const QStringList Lines = PlainLines(Text);
    Cursor.beginEditBlock();
    // The format is taken before the selection is removed. Lines after the first get blocks from
    // insertBlock() with the current formats.
    const QTextCharFormat Format = Cursor.charFormat();
    Cursor.removeSelectedText();
    for (int I = 0; I < Lines.size(); ++I) {
        if (I > 0)
            Cursor.insertBlock();
        Cursor.insertText(Lines[I], Format);
    }
    Cursor.endEditBlock();
}

void ReadPlainDocument(const QString& Text, QTextDocument& Document)
{
    // The text takes the formatting the document starts with.
    QTextCursor Start(&Document);
    // Selecting the first character makes charFormat() return that character's format.
    Start.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat Format = Start.charFormat();
    // Both formats are read before clear() discards them.
    const QTextBlockFormat BlockFormat = Document.begin().blockFormat();
    Document.clear();
    QTextCursor Cursor(&Document);
    Cursor.setBlockFormat(BlockFormat);
    Cursor.setBlockCharFormat(Format);
    InsertPlain(Text, Cursor);
}

// Works for QByteArray and QString alike. It skips spaces, tabs, CRs and LFs, then needs exactly
// "{\rtf" with matching case.
template <typename TText>
bool StartsWithRtf(const TText& Text)
{
    qsizetype I = 0;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t' || Text[I] == '\r' || Text[I] == '\n'))
        ++I;
    static const char Prefix[] = "{\\rtf";
    for (int K = 0; K < 5; ++K, ++I)
        if (I >= Text.size() || Text[I] != Prefix[K])
            return false;
    return true;
}

} // namespace

bool TRtfReader::IsRtf(const QByteArray& Bytes)
{
    return StartsWithRtf(Bytes);
}

bool TRtfReader::IsRtf(const QString& Text)
{
    return StartsWithRtf(Text);
}

int TRtfReader::ReadDocument(const QByteArray& Bytes, QTextDocument& Document)
{
    CheckSize(Bytes.size());
    if (!IsRtf(Bytes)) {
        ReadPlainDocument(DecodePlainBytes(Bytes), Document);
        return RtfCodePages::DefaultCodePage;
    }
    // Each byte becomes one unit from 0 to 0xFF. Units outlives Parser, which keeps only a view of
    // it.
    const QString Units = QString::fromLatin1(Bytes);
    TRtfParser Parser(Units, true);
    Parser.Parse();
    FillDocument(Parser, Document);
    return Parser.DocumentCodePage();
}

int TRtfReader::ReadDocument(const QString& Text, QTextDocument& Document)
{
    CheckSize(Text.size());
    if (!IsRtf(Text)) {
        ReadPlainDocument(Text, Document);
        return RtfCodePages::DefaultCodePage;
    }
    TRtfParser Parser(Text, false);
    Parser.Parse();
    FillDocument(Parser, Document);
    return Parser.DocumentCodePage();
}

void TRtfReader::InsertRtf(const QString& Text, QTextCursor& Cursor)
{
    CheckSize(Text.size());
    if (!IsRtf(Text)) {
        InsertPlain(Text, Cursor);
        return;
    }
    TRtfParser Parser(Text, false);
    Parser.Parse();
    InsertParagraphs(Parser, Cursor);
}

void TRtfReader::InsertRtf(const QByteArray& Bytes, QTextCursor& Cursor)
{
    CheckSize(Bytes.size());
    if (!IsRtf(Bytes)) {
        InsertPlain(DecodePlainBytes(Bytes), Cursor);
        return;
    }
    const QString Units = QString::fromLatin1(Bytes);
    TRtfParser Parser(Units, true);
    Parser.Parse();
    InsertParagraphs(Parser, Cursor);
}
