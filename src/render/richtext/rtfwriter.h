// Writes a QTextDocument (or a range of it) as RTF that TRtfReader reads back
// to the same document: same text, same runs, same character and paragraph
// formats of the kinds TRtfReader understands (see rtfformat.h).
//
// Output is 7-bit ASCII: {\rtf1\ansi\ansicpgN\deff0 with a font table (one
// entry per face name and charset; \fcharset from the run when it has one,
// none otherwise, so that its text is in the document code page) and a colour
// table whose first entry is the automatic colour, the group
// {\*\generator ledsign <version>;}; then \viewkind4\uc1 and the paragraphs, each
// closed by \par (a range that ends inside a paragraph ends without one).
// Characters are written as \'hh escapes of their font's code page, or as
// \uN? when that code page cannot represent them; every character of a
// symbol font (charset 2) is written as \uN?, since other readers take a
// symbol font's bytes for its private glyphs. The character background is
// \chcbpatN (colour table) and a double underline \uldb. Formats are written as
// changes from the previous run, except the font, which every run names
// (\loch\fN), and the East Asian font, size and style, which every run
// states (\dbch\afN\afsN\abN\aiN); a blank ends the control words before
// text.
//
// Threads: reads the document only; one thread at a time per document.
#pragma once

#include "render/richtext/rtfcodepages.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

class TRtfWriter
{
public:
    // CodePage: the document code page written as \ansicpg (936 unless told;
    // an unsupported code page is written as 1252).
    explicit TRtfWriter(int CodePage = RtfCodePages::DefaultCodePage);

    int CodePage() const { return FCodePage; }

    // The whole document.
    QByteArray Write(const QTextDocument& Document) const;
    // The characters Start .. Start + Length - 1 (document positions; the
    // range is clipped to the document). An empty range gives a document with
    // no text.
    QByteArray Write(const QTextDocument& Document, int Start, int Length) const;

private:
    int FCodePage;
};
