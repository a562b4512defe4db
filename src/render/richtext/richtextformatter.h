// The formatting engine behind the rich-text page layout and renderers: a
// snapshot of a rich-text document prepared for the LED screen (pixel fonts at
// 96 dpi, no anti-aliasing, no kerning; a character that its run's face cannot
// draw, such as a bullet in a symbol face, taken from the document's face or
// the application's) that formats any character range into
// a box of a given width and height, as a word processor formats a page:
// lines wrap at the box width, whole lines are stacked while they fit in the
// box height, and at least one line is always formatted.
//
// Positions are those of the document (TSignOleRichEdit): a paragraph break
// counts as one character, and a range that reaches the end of a paragraph
// takes its paragraph mark too, so formatting the whole of a text of N
// characters returns N + 1. In single-line mode every paragraph and line
// break is laid out as a blank, so the text can stand on one line (positions
// do not change).
//
// Line heights follow the paragraph's line spacing: exactly N, at least N or
// a multiple of the line's own height (the glyphs stand at the bottom of a
// line that is taller than they are). Paragraph alignment (left, centre,
// right; justified text is laid out left) places each line in the box width,
// in whole pixels, after the paragraph's left indent (and first-line indent
// on its first line); the paragraph's space before and after are added to
// the height of its first and last line. Single-line mode has neither
// indents nor spaces. All sizes are pixels.
//
// The snapshot does not follow later edits of the document: make a new one.
// Threads: one snapshot is used by one thread at a time; snapshots of
// different documents may be used on different threads at once.
#pragma once

#include "common/colour/ledcolor.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <memory>

class QPainter;
class QTextDocument;

class TRichTextFormatter
{
public:
    // A width or height without limit (no wrapping, every line fits); its
    // twips still fit in 32 bits.
    static constexpr int Unlimited = 1 << 26;

    // A colour given to characters for drawing. Without a colour only the
    // LED colour marker (strike-out) is taken off and the characters keep
    // their own colour.
    struct TColorOverride
    {
        int Start = 0; // first character
        int End = 0;   // one past the last
        bool HasColor = false;
        QColor Color;
    };

    // One formatted line.
    struct TLine
    {
        int Start = 0;   // first character
        int TextEnd = 0; // one past its last character, without the paragraph mark
        int Next = 0;    // where the next line starts (after the paragraph mark for a paragraph's last line)
        int Top = 0;     // within the formatted box
        int Height = 0;  // line height with the paragraph's spacing
        int GlyphTop = 0; // where the glyphs of the line start, within the box
        int GlyphHeight = 0; // the glyphs' own line height (ascent + descent)
        int Left = 0;    // x of the line's first character in the box (alignment)
        int Width = 0;   // width of the line's text without trailing blanks

        // x in the box of the character position Position of this line.
        int XOf(int Position) const;

        std::shared_ptr<QTextLayout> Layout; // the layout the line belongs to
        int LayoutLine = 0;                  // its index there
        int LayoutOffset = 0;                // document position of the layout's first character
    };

    struct TResult
    {
        int Next = 0;   // first character that was not formatted (the start when nothing was)
        int Height = 0; // total height of the formatted lines
        QList<TLine> Lines;
    };

    // Takes a copy of the document's text and formats. AutoColor: the colour
    // of text with the automatic colour (TColor).
    TRichTextFormatter(const QTextDocument& Document, TColor AutoColor, bool SingleLine);
    ~TRichTextFormatter();
    TRichTextFormatter(const TRichTextFormatter&) = delete;
    TRichTextFormatter& operator=(const TRichTextFormatter&) = delete;

    bool SingleLine() const { return FSingleLine; }
    // Characters of the text, without the final paragraph mark.
    int Length() const { return FLength; }

    // Formats Start .. End - 1 (End < 0 or >= Length: to the end, final mark
    // included) into a box Width x Height. Nothing is formatted for a Start
    // at or past the end of the text; a Width below 1 counts as 1.
    TResult Format(int Start, int End, int Width, int Height) const;
    // The same, drawing the lines with Painter, the box's top-left corner at
    // Origin. Text with the automatic colour takes the auto colour.
    TResult Draw(QPainter& Painter, const QPoint& Origin, int Start, int End, int Width, int Height,
                 const QList<TColorOverride>& Overrides) const;

    // Single-line mode, for drawing a window of a long line: the characters
    // From .. To - 1 whose glyphs may reach the columns Left .. Right - 1 of
    // the line (line coordinates, the line starting at 0), cut where the text
    // can be laid out apart from its neighbours (after a blank) when one is
    // near. Empty (From == To) for an empty text.
    QPair<int, int> LinePart(int Left, int Right) const;
    // Single-line mode: whether the whole text fits on one line of Width
    // (1), does not (0), or is too close to tell without laying it out at
    // that width (-1). Read from the line's unlimited layout: the text's
    // width without trailing blanks above Width never fits; with room for
    // the largest overhang of a glyph past its advance it always does.
    int FitsOnOneLine(int Width) const;
    // Whether drawing parts of the line gives the dots of drawing it whole:
    // not when characters have a background (it fills the height of the
    // line the characters are laid out in), nor with tabs or right-to-left
    // text (both are placed over the whole line). False in multi-line mode.
    bool CanDrawLineParts() const;
    // Single-line mode: draws the characters From .. To - 1 (LinePart) each
    // where drawing the whole line with Draw in a box of unlimited width at
    // Origin would put it, on the whole line's baseline. The result is that
    // of the whole line (its one line, its height), without drawing it.
    TResult DrawLinePart(QPainter& Painter, const QPoint& Origin, int From, int To,
                         const QList<TColorOverride>& Overrides) const;

    // Width in pixels of the characters Start .. End - 1 laid out on one line
    // as they are drawn (advances with character spacing), plus the lean of
    // the last character when it is italic.
    int MeasureWidth(int Start, int End) const;

    // Drops the kept layouts of Width (a width laid out once, for counting lines).
    void ForgetLayouts(int Width) const;

    // The character format of Position (resolved, pixel sized), for tests
    // and callers that need the font of a character.
    QTextCharFormat CharFormatAt(int Position) const;

private:
    // One paragraph of the snapshot (in single-line mode the whole text).
    struct TParagraph
    {
        int Position = 0; // document position of its first character
        QString Text;     // without the paragraph mark
        QList<QTextLayout::FormatRange> Formats; // resolved, relative to Text
        QFont MarkFont;   // font of the paragraph mark: height of an empty line
        Qt::Alignment Alignment = Qt::AlignLeft;
        int ExactHeight = 0;   // exact line height, pixels
        int MinimumHeight = 0; // at-least line height, pixels
        int MultipleTwips = 0; // line height in 240ths of the line's own height
        int SpaceBefore = 0;   // pixels above the first line
        int SpaceAfter = 0;    // pixels below the last line
        int FirstIndent = 0;   // pixels, added to LeftIndent on the first line (may be negative)
        int LeftIndent = 0;    // pixels
        // The indent of a line in a box Width wide, within 0 .. Width - 1.
        int IndentOf(bool FirstLine, int Width) const;
    };

    int ParagraphAt(int Position) const;
    std::shared_ptr<QTextLayout> MakeLayout(const TParagraph& Paragraph, int From, int To, int Width,
                                            const QList<TColorOverride>* Overrides) const;
    std::shared_ptr<QTextLayout> CachedLayout(int ParagraphIndex, int Width) const;
    TResult Run(QPainter* Painter, const QPoint& Origin, int Start, int End, int Width, int Height,
                const QList<TColorOverride>* Overrides) const;

    bool LinePartsExact() const;

    bool FSingleLine;
    bool FLinePartsExact = false;
    QColor FAutoColor;
    QFont FDefaultFont;
    int FLength = 0;
    QList<TParagraph> FParagraphs;
    // Whole-paragraph layouts by (paragraph, width), for repeated measuring.
    mutable QHash<quint64, std::shared_ptr<QTextLayout>> FLayoutCache;
};
