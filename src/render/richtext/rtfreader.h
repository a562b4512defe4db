// Reads RTF into a QTextDocument: our own reader for what the sign's rich
// text uses (Qt has none).
//
// Understood: font table with charsets (\fcharsetN, \cpgN), \ansicpgN, \deffN,
// colour table, code-page escapes (\'hh, double-byte characters as pairs of
// escapes or raw bytes), \uN with \ucN, \par (and \page), \line, \tab,
// the typographic symbols (\emdash, \ldblquote, \~ ...), \pard, \plain,
// \ql \qc \qr \qj, \slN \slmultN, \b \i \ul \uldb (double) \ulnone (and the
// other underline kinds as plain underline), \strike, \fN, \fsN (half points),
// \cfN, the character background \chcbpatN, \highlightN and \cbN,
// \expndtwN (twips) and \expndN (quarter points; a later \expndtw overrides),
// \animtextN (the LED colour index), \super \sub \nosupersub, \sbN \saN
// \fiN \liN (paragraph spaces and indents), the escaped \{ \} \\, and the
// text of fields (\fldrslt), and the number of a footnote mark (\chftn, counted
// from \ftnstartN; the notes themselves are not body text).
//
// Paragraph styles: the \stylesheet entries (\sN, with \sbasedonN) keep their
// character and paragraph formatting; \sN in the text sets it, and the words
// after it change it. Character, section and table styles are not kept.
//
// East Asian text: after \dbch, \afN \afsN \ab \ai (and \b \i) give the
// font, size and style of East Asian characters (CJK, kana, hangul,
// full-width forms), which then form runs of their own; after \loch or
// \hich, \afN is the font of the other characters; after \rtlch the
// associated properties belong to right-to-left text and are not kept.
// Tables: the cells of a row (\cell) stand on one line separated by tabs and
// each row (\row) ends its line. List marks (\listtext, \pntext) are kept as
// text; a mark in a symbol font's private glyphs becomes a bullet. See RtfFormat for where the values go. Fallback text
// after \uN is skipped as RTF says: \ucN characters, where an escape or a
// control word other than \u counts as one and a brace ends the skipping.
//
// Skipped, never fatal: unknown control words, {\*\...} destinations,
// document information, pictures, objects, headers and footers and
// the other destinations that carry no body text. A document of an older
// word processor opens with what is understood of it.
//
// Bounds: input above MaxRtfSize is refused (ERtfError); groups nested deeper
// than MaxGroupDepth are skipped whole; numeric parameters saturate at the
// 32-bit range and are clamped to each value's range; the reader makes one
// pass and never loops on any input. Missing closing braces end at the end
// of the input; text after the outermost group is ignored.
//
// Threads: a QTextDocument is used by one thread at a time; the reader keeps
// no state between calls.
#pragma once

#include "common/core/ledexception.h"

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

// RTF input that cannot be read at all (too large). The message says why.
class ERtfError : public ELedException
{
public:
    using ELedException::ELedException;
};

class TRtfReader
{
public:
    static constexpr qsizetype MaxRtfSize = 64 * 1024 * 1024; // bytes or characters
    static constexpr int MaxGroupDepth = 256;

    // Whether the text starts (after blanks) with "{\rtf".
    static bool IsRtf(const QByteArray& Bytes);
    static bool IsRtf(const QString& Text);

    // Replaces the whole content of Document with the RTF. Bytes: raw bytes
    // of an RTF file (8-bit bytes are code-page bytes). Text: an RTF string
    // (characters from U+0080 up are taken as those characters). Input that
    // is not RTF is loaded as plain text (lines become paragraphs), as a rich
    // edit control does. Returns the document code page (\ansicpg, or
    // RtfCodePages::DefaultCodePage). Throws ERtfError for input above
    // MaxRtfSize; the document is then unchanged.
    static int ReadDocument(const QByteArray& Bytes, QTextDocument& Document);
    static int ReadDocument(const QString& Text, QTextDocument& Document);

    // Replaces the selection of Cursor with the RTF (as a rich edit control
    // streams into its selection): every \par starts a new paragraph and
    // gives the paragraph it ends its paragraph format; text after the last
    // \par joins the paragraph at the cursor. Afterwards Cursor stands after
    // the inserted content. Not-RTF input is inserted as plain text. Throws
    // ERtfError as ReadDocument; nothing is changed then.
    static void InsertRtf(const QString& Text, QTextCursor& Cursor);
    static void InsertRtf(const QByteArray& Bytes, QTextCursor& Cursor);
};
