/*
 * Takes a snapshot of a QTextDocument as a list of paragraphs, each with its text, its character
 * formats resolved to pixel-sized screen fonts (split where a fallback face must draw a
 * character), its alignment, line spacing, spacing and indents. In single-line mode all paragraphs
 * are merged into one whose character offsets still equal document positions. Run is the one
 * layout engine: it lays each paragraph out with QTextLayout, either a cached whole-paragraph
 * layout or a fresh one when colour overrides or an odd range need it. It then stacks lines up to
 * a height and draws them when given a painter. Format measures and Draw paints through it, while
 * LinePart, DrawLinePart and MeasureWidth reuse the unwrapped single-line layout. The layout cache
 * is mutable, so const methods fill it, and the TLine results hold shared pointers to their
 * layouts.
 */
#include "render/richtext/richtextformatter.h"

#include "common/core/common.h"
#include "common/text/font.h"
#include "render/richtext/rtfformat.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace {

// Default tab stops of the rich edit: every 720 twips (48 pixels at 96 dpi).
constexpr qreal TabStopPixels = 48;
// Whole-paragraph layouts kept for measuring before the cache is emptied.
constexpr int MaxCachedLayouts = 512;

// Font sizes at 96 dpi, half points rounded half away from zero.
int HalfPointsToPixels(int HalfPoints)
{
    // Half points to pixels is hp * 96 / 144, and adding 72 (half the divisor) rounds .5 up. For
    // 24 half points (12 pt): (2304 + 72) / 144 = 16. For 11 half points: (1056 + 72) / 144 = 7.
    // The sign is dropped, so the result is never negative.
    const qint64 Num = qint64(std::abs(HalfPoints)) * 96;
    return int((Num + 72) / 144);
}

int FontPixels(const QFont& Font)
{
    if (Font.pixelSize() > 0)
        return Font.pixelSize();
    // A font sized in points is doubled into half points before conversion, so 10.5 pt gives 21
    // half points, which gives (2016 + 72) / 144 = 14 pixels.
    return HalfPointsToPixels(int(std::lround(Font.pointSizeF() * 2.0)));
}

// The drawing font of the LED screen: pixel size, no anti-aliasing unless
// text smoothing is on, full hinting (whole-pixel advances), no kerning.
QFont ScreenFont(QFont Font, int Pixels)
{
    // A size of 0 or less becomes 1 pixel, because Qt does not accept a zero pixel size.
    Font.setPixelSize(qMax(1, Pixels));
    Font.setStyleStrategy(TFont::ScreenStyleStrategy());
    Font.setHintingPreference(QFont::PreferFullHinting);
    Font.setKerning(false);
    return Font;
}

// A character format of the document made complete against the document's
// default font and sized in pixels.
QTextCharFormat ResolveFormat(const QTextCharFormat& Format, const QFont& Default)
{
    int Pixels = FontPixels(Default);
    // Size precedence is an explicit positive pixel size first, then a positive point size
    // (through the half-point conversion), and otherwise the default font's pixels.
    if (Format.hasProperty(QTextFormat::FontPixelSize) && Format.intProperty(QTextFormat::FontPixelSize) > 0)
        Pixels = Format.intProperty(QTextFormat::FontPixelSize);
    else if (Format.hasProperty(QTextFormat::FontPointSize) && Format.fontPointSize() > 0)
        Pixels = HalfPointsToPixels(RtfFormat::FontHalfPoints(Format));
    QTextCharFormat Result = Format;
    // resolve fills every font property the format leaves unset from the document default;
    // FontPropertiesAll then replaces all font properties of the format with the screen font.
    Result.setFont(ScreenFont(Format.font().resolve(Default), Pixels), QTextCharFormat::FontPropertiesAll);
    return Result;
}

int TwipsToPixels(int Twips)
{
    // Integer division truncates toward zero, so a part of a pixel is dropped.
    return Twips / RtfFormat::TwipsPerPixel;
}

// The index of the layout's line that starts at text position Start, or -1.
int LineStartingAt(const QTextLayout& Layout, int Start)
{
    // A binary search is valid because a layout's lines start at increasing text positions. Only
    // an exact line start matches, and a position inside a line gives -1.
    int Low = 0;
    int High = Layout.lineCount() - 1;
    while (Low <= High) {
        const int Middle = (Low + High) / 2;
        const int At = Layout.lineAt(Middle).textStart();
        if (At == Start)
            return Middle;
        if (At < Start)
            Low = Middle + 1;
        else
            High = Middle - 1;
    }
    return -1;
}

// Qt draws one underline; a double underline gets its second line here, one
// line width below the first, in the colour of the characters.
void DrawSecondUnderlines(QPainter& Painter, const QTextLayout& Layout, const QTextLine& Line, QPointF Position)
{
    // Only the part of each double-underlined range that lies on this line is drawn.
    const int LineStart = Line.textStart();
    const int LineEnd = LineStart + Line.textLength();
    for (const QTextLayout::FormatRange& Range : Layout.formats()) {
        if (!RtfFormat::DoubleUnderline(Range.format) || !Range.format.fontUnderline())
            continue;
        const int From = qMax(Range.start, LineStart);
        const int To = qMin(Range.start + Range.length, LineEnd);
        if (From >= To)
            continue;
        const QFontMetricsF Metrics(Range.format.font());
        const qreal Width = qMax<qreal>(1.0, Metrics.lineWidth());
        // The second line lies two line widths below Qt's underline position, measured from the
        // line's baseline (Position is the line's top-left).
        const qreal Y = Position.y() + Line.ascent() + Metrics.underlinePos() + 2 * Width;
        // A range with its own foreground brush uses that colour; otherwise it uses the painter's
        // current pen, which Draw sets to the auto colour.
        QPen Pen(Range.format.hasProperty(QTextFormat::ForegroundBrush) && Range.format.foreground().style() != Qt::NoBrush
                     ? Range.format.foreground().color()
                     : Painter.pen().color());
        Pen.setWidthF(Width);
        Pen.setCapStyle(Qt::FlatCap);
        // The painter state is saved and restored so that the changed pen does not reach the text
        // drawn after this.
        Painter.save();
        Painter.setPen(Pen);
        // Both ends are floored to whole pixels so the second line starts and ends on the same
        // columns as the glyph cells.
        Painter.drawLine(QLineF(std::floor(Position.x() + Line.cursorToX(From)), Y,
                                std::floor(Position.x() + Line.cursorToX(To)), Y));
        Painter.restore();
    }
}

// Appends Range to Formats, cut where characters that its font cannot draw
// take a face that can. Qt draws the characters a symbol face lacks from no
// other face (a bullet U+2022 in "Symbol", whose face holds only its own
// glyphs, would stay blank): such a character takes the first of Fallbacks
// that has it, in the run's size and style. Characters no fallback has, and
// blanks and control characters, stay in the run's font.
void AppendWithFallbacks(QList<QTextLayout::FormatRange>& Formats, const QString& Text,
                         const QTextLayout::FormatRange& Range, const QList<QFont>& Fallbacks)
{
    // Glyph coverage is tested against the run's own font, resolved as it will be drawn.
    const QFont Font = Range.format.font();
    const QFontMetrics Metrics(Font);
    const auto FallbackFont = [&](int AIndex) {
        QFont Result = Font;
        // A fallback without a families list falls back to its single family name. All other
        // properties (size, weight, style) stay the run's.
        Result.setFamilies(Fallbacks[AIndex].families().isEmpty() ? QStringList{Fallbacks[AIndex].family()}
                                                                  : Fallbacks[AIndex].families());
        return Result;
    };
    const auto Append = [&](int AStart, int AEnd, int AFallback) {
        if (AStart >= AEnd)
            return;
        QTextLayout::FormatRange Piece = Range;
        Piece.start = AStart;
        Piece.length = AEnd - AStart;
        if (AFallback >= 0)
            Piece.format.setFont(FallbackFont(AFallback), QTextCharFormat::FontPropertiesAll);
        Formats.append(Piece);
    };
    // Characters are scanned only up to the paragraph text's end, even if the range claims more.
    const int End = qMin(Range.start + Range.length, int(Text.size()));
    int PieceStart = Range.start;
    int PieceFallback = -1;
    for (int I = Range.start; I < End;) {
        char32_t Char = Text[I].unicode();
        int Length = 1;
        // A valid surrogate pair is tested as one code point and stepped over as two units, so a
        // piece never starts between its halves.
        if (QChar::isHighSurrogate(Char) && I + 1 < End && Text[I + 1].isLowSurrogate()) {
            Char = QChar::surrogateToUcs4(Text[I], Text[I + 1]);
            Length = 2;
        }
        int Fallback = -1;
        // Only printable, non-blank characters missing from the font look for a fallback; the
        // first fallback that has the glyph wins.
        if (QChar::isPrint(Char) && !QChar::isSpace(Char) && !Metrics.inFontUcs4(Char)) {
            for (int F = 0; F < Fallbacks.size() && Fallback < 0; ++F)
                if (QFontMetrics(FallbackFont(F)).inFontUcs4(Char))
                    Fallback = F;
        }
        // A new piece starts whenever the chosen face changes. For "A•B" with the bullet missing,
        // this gives three pieces: A (own font), • (fallback 0), B (own font).
        if (Fallback != PieceFallback) {
            Append(PieceStart, I, PieceFallback);
            PieceStart = I;
            PieceFallback = Fallback;
        }
        I += Length;
    }
    Append(PieceStart, Range.start + Range.length, PieceFallback);
}

quint64 CacheKey(int Paragraph, int Width)
{
    // The paragraph index fills the high 32 bits and the width the low 32 bits. Paragraph 2 at
    // width 300 gives (2 << 32) | 300, so every pair has its own key.
    return (quint64(quint32(Paragraph)) << 32) | quint32(Width);
}

} // namespace

int TRichTextFormatter::TLine::XOf(int Position) const
{
    // A line without a layout has no characters to place, so every position maps to its left edge.
    if (!Layout)
        return Left;
    // The position is clamped to this line's characters and made relative to the layout's text
    // before asking Qt. The result is then rounded to a whole column.
    const int Clamped = qBound(Start, Position, TextEnd);
    return Left + int(std::lround(Layout->lineAt(LayoutLine).cursorToX(Clamped - LayoutOffset)));
}

TRichTextFormatter::TRichTextFormatter(const QTextDocument& Document, TColor AutoColor, bool SingleLine)
    : FSingleLine(SingleLine), FAutoColor(QColor::fromRgba(TLedColor::Create(AutoColor).GetArgb()))
{
    const QFont DocumentFont = Document.defaultFont();
    FDefaultFont = ScreenFont(DocumentFont, FontPixels(DocumentFont));
    // Faces for characters a run's own face cannot draw: the document's, then the application's.
    const QList<QFont> Fallbacks = {DocumentFont, QFont()};
    // characterCount counts the final paragraph separator, so this is the text length including
    // the inner paragraph marks; an empty document gives 0.
    FLength = qMax(0, Document.characterCount() - 1);

    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        TParagraph Paragraph;
        // Position is the block's absolute document position. Format ranges below are made
        // relative to the block.
        Paragraph.Position = Block.position();
        Paragraph.Text = Block.text();
        for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (!Fragment.isValid())
                continue;
            QTextLayout::FormatRange Range;
            Range.start = Fragment.position() - Block.position();
            Range.length = Fragment.length();
            Range.format = ResolveFormat(Fragment.charFormat(), DocumentFont);
            AppendWithFallbacks(Paragraph.Formats, Paragraph.Text, Range, Fallbacks);
        }
        // The font of the paragraph mark becomes the layout's default font (characters without a
        // range) and the format of the blank a mark turns into in single-line mode.
        Paragraph.MarkFont = ResolveFormat(Block.charFormat(), DocumentFont).font();
        const QTextBlockFormat BlockFormat = Block.blockFormat();
        const Qt::Alignment Alignment = BlockFormat.alignment() & Qt::AlignHorizontal_Mask;
        // Only centre and right alignment are kept; justified and any other horizontal alignment
        // are laid out left.
        Paragraph.Alignment = Alignment & (Qt::AlignHCenter | Qt::AlignRight) ? Alignment : Qt::AlignLeft;
        const int SpacingTwips = RtfFormat::LineSpacingTwips(BlockFormat);
        if (SpacingTwips != 0) {
            if (RtfFormat::LineSpacingMultiple(BlockFormat))
                Paragraph.MultipleTwips = std::abs(SpacingTwips);
            else if (SpacingTwips < 0)
                Paragraph.ExactHeight = qMax(1, TwipsToPixels(-SpacingTwips));
            else
                Paragraph.MinimumHeight = TwipsToPixels(SpacingTwips);
        }
        // A single line keeps no space before or after and no indents, since it is laid out on one
        // row.
        if (!FSingleLine) {
            using TDistance = RtfFormat::TParagraphDistance;
            Paragraph.SpaceBefore = TwipsToPixels(RtfFormat::ParagraphTwips(BlockFormat, TDistance::SpaceBefore));
            Paragraph.SpaceAfter = TwipsToPixels(RtfFormat::ParagraphTwips(BlockFormat, TDistance::SpaceAfter));
            Paragraph.FirstIndent = TwipsToPixels(RtfFormat::ParagraphTwips(BlockFormat, TDistance::FirstIndent));
            Paragraph.LeftIndent = TwipsToPixels(RtfFormat::ParagraphTwips(BlockFormat, TDistance::LeftIndent));
        }
        FParagraphs.append(Paragraph);
    }
    // An empty document still gets one empty paragraph, so ParagraphAt and FParagraphs.first()
    // always have a paragraph to return.
    if (FParagraphs.isEmpty()) {
        TParagraph Empty;
        Empty.MarkFont = FDefaultFont;
        FParagraphs.append(Empty);
    }

    // The marks are merged into one paragraph. Each following paragraph's Position equals the
    // merged text's length once the blank for the previous mark is appended, because document
    // positions count one character per mark. Shifting ranges by Position therefore keeps merged
    // offsets equal to document positions.
    if (FSingleLine && FParagraphs.size() > 1) {
        // One paragraph: every paragraph mark becomes a blank in the format of
        // the mark, and the first paragraph's line spacing holds.
        TParagraph Line = FParagraphs.first();
        Line.Alignment = Qt::AlignLeft;
        for (int I = 1; I < FParagraphs.size(); ++I) {
            const TParagraph& Next = FParagraphs[I];
            QTextLayout::FormatRange Mark;
            Mark.start = int(Line.Text.size());
            Mark.length = 1;
            Mark.format.setFont(Next.MarkFont, QTextCharFormat::FontPropertiesAll);
            Line.Formats.append(Mark);
            Line.Text += u' ';
            // Each range is taken by value so it can be shifted without changing the paragraph it
            // came from.
            for (QTextLayout::FormatRange Range : Next.Formats) {
                Range.start += Next.Position;
                Line.Formats.append(Range);
            }
            Line.Text += Next.Text;
        }
        Line.MarkFont = FParagraphs.last().MarkFont;
        FParagraphs = {Line};
    }
    // Line and paragraph separators left inside the text would force a line break in the unwrapped
    // layout; as blanks they keep the text on one row.
    if (FSingleLine) {
        FParagraphs.first().Alignment = Qt::AlignLeft;
        QString& Text = FParagraphs.first().Text;
        for (QChar& C : Text)
            if (C == QChar::LineSeparator || C == QChar::ParagraphSeparator)
                C = u' ';
        // Whether parts of the line can be drawn on their own is decided once, after the text and
        // formats are final.
        FLinePartsExact = LinePartsExact();
    }
}

TRichTextFormatter::~TRichTextFormatter() = default;

int TRichTextFormatter::TParagraph::IndentOf(bool FirstLine, int Width) const
{
    // The indent is clamped so at least one pixel of line width remains. For LeftIndent 20 and
    // FirstIndent -30 the first line gets -10, which becomes 0.
    const int Indent = LeftIndent + (FirstLine ? FirstIndent : 0);
    return qBound(0, Indent, qMax(0, qMin(Width, Unlimited) - 1));
}

int TRichTextFormatter::ParagraphAt(int Position) const
{
    // The last paragraph whose start is at or before Position.
    int Low = 0;
    int High = int(FParagraphs.size()) - 1;
    // The middle rounds up so that Low always moves when Low = High - 1, which ends the loop. A
    // position before the first paragraph gives index 0.
    while (Low < High) {
        const int Middle = (Low + High + 1) / 2;
        if (FParagraphs[Middle].Position <= Position)
            Low = Middle;
        else
            High = Middle - 1;
    }
    return Low;
}

std::shared_ptr<QTextLayout> TRichTextFormatter::MakeLayout(const TParagraph& Paragraph, int From, int To, int Width,
                                                            const QList<TColorOverride>* Overrides) const
{
    // From and To are offsets in the paragraph's text, and the piece's layout starts at From.
    const QString Text = Paragraph.Text.mid(From, To - From);
    // The colour override of each character of this piece (-1: none; a
    // later override wins over an earlier one).
    QList<int> OverrideOf;
    if (Overrides) {
        for (int I = 0; I < Overrides->size(); ++I) {
            const TColorOverride& O = Overrides->at(I);
            const int A = qMax(O.Start - Paragraph.Position, From);
            const int B = qMin(O.End - Paragraph.Position, To);
            if (A >= B)
                continue;
            // The per-character table is made only once some override reaches this piece, so
            // uncoloured layouts skip it.
            if (OverrideOf.isEmpty())
                OverrideOf.fill(-1, To - From);
            for (int C = A; C < B; ++C)
                OverrideOf[C - From] = I;
        }
    }
    const auto OverrideAt = [&](int Offset) { return OverrideOf.isEmpty() ? -1 : OverrideOf[Offset - From]; };

    QList<QTextLayout::FormatRange> Formats;
    // Characters covered by no format range get no piece and are drawn in the layout's default
    // font (MarkFont).
    for (const QTextLayout::FormatRange& Range : Paragraph.Formats) {
        const int A = qMax(Range.start, From);
        const int B = qMin(Range.start + Range.length, To);
        // One piece per stretch of characters with the same override.
        for (int PieceStart = A; PieceStart < B;) {
            const int Override = OverrideAt(PieceStart);
            int PieceEnd = PieceStart + 1;
            while (PieceEnd < B && OverrideAt(PieceEnd) == Override)
                ++PieceEnd;
            QTextLayout::FormatRange Piece;
            Piece.start = PieceStart - From;
            Piece.length = PieceEnd - PieceStart;
            Piece.format = Range.format;
            // An overridden character loses its strike-out marker. It takes the override colour
            // only when the override has one; otherwise it keeps its own foreground.
            if (Override >= 0) {
                const TColorOverride& O = Overrides->at(Override);
                Piece.format.setFontStrikeOut(false);
                if (O.HasColor)
                    Piece.format.setForeground(QBrush(O.Color));
            }
            Formats.append(Piece);
            PieceStart = PieceEnd;
        }
    }

    auto Layout = std::make_shared<QTextLayout>(Text, Paragraph.MarkFont);
    Layout->setFormats(Formats);
    QTextOption Option(Qt::AlignLeft);
    // Unlimited width lays one unwrapped line. A finite width wraps at word boundaries, and inside
    // a word only when the word alone is wider than the line.
    Option.setWrapMode(Width >= Unlimited ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Option.setTabStopDistance(TabStopPixels);
    Layout->setTextOption(Option);
    Layout->setCacheEnabled(true);
    // Every line is set at (0, 0), so the point given to QTextLine::draw in Run is the line's own
    // top-left. Run stacks the lines itself.
    Layout->beginLayout();
    // Every line takes at least one character, so the text ends the loop;
    // the bound only guards against a layout that would not advance.
    for (int Count = 0; Count <= Text.size(); ++Count) {
        QTextLine Line = Layout->createLine();
        if (!Line.isValid())
            break;
        // Indents narrow the line; the paragraph's first line is the first of a layout from its start.
        const int Indent = Paragraph.IndentOf(From == 0 && Count == 0, Width);
        Line.setLineWidth(qMin(Width, Unlimited) - Indent);
        Line.setPosition(QPointF(0, 0));
    }
    Layout->endLayout();
    return Layout;
}

std::shared_ptr<QTextLayout> TRichTextFormatter::CachedLayout(int ParagraphIndex, int Width) const
{
    const quint64 Key = CacheKey(ParagraphIndex, Width);
    auto It = FLayoutCache.constFind(Key);
    if (It != FLayoutCache.constEnd())
        return It.value();
    // When the cache is full it is emptied as a whole. Layouts already handed out stay alive
    // through their shared pointers, for example in TLine.
    if (FLayoutCache.size() >= MaxCachedLayouts)
        FLayoutCache.clear();
    const TParagraph& Paragraph = FParagraphs[ParagraphIndex];
    // Cached layouts are the whole paragraph without colour overrides; coloured pieces are never
    // cached.
    auto Layout = MakeLayout(Paragraph, 0, int(Paragraph.Text.size()), Width, nullptr);
    FLayoutCache.insert(Key, Layout);
    return Layout;
}

void TRichTextFormatter::ForgetLayouts(int Width) const
{
    for (int Index = 0; Index < FParagraphs.size(); ++Index)
        FLayoutCache.remove(CacheKey(Index, qBound(1, Width, int(Unlimited))));
}

TRichTextFormatter::TResult TRichTextFormatter::Format(int Start, int End, int Width, int Height) const
{
    // Without a painter and overrides, Run only measures and can always use cached layouts at line
    // starts.
    return Run(nullptr, QPoint(), Start, End, Width, Height, nullptr);
}

TRichTextFormatter::TResult TRichTextFormatter::Draw(QPainter& Painter, const QPoint& Origin, int Start, int End,
                                                     int Width, int Height,
                                                     const QList<TColorOverride>& Overrides) const
{
    Painter.setPen(FAutoColor);
    return Run(&Painter, Origin, Start, End, Width, Height, &Overrides);
}

TRichTextFormatter::TResult TRichTextFormatter::Run(QPainter* Painter, const QPoint& Origin, int Start, int End,
                                                    int Width, int Height,
                                                    const QList<TColorOverride>* Overrides) const
{
    TResult Result;
    // Result.Next stays at the clamped Start when no line is laid, so a caller sees no progress.
    Start = qMax(0, Start);
    Result.Next = Start;
    if (Start >= FLength)
        return Result;
    // An open or too-large End becomes FLength + 1, which takes in the final paragraph mark. With
    // FLength 10 and End -1, Limit is 11.
    const int Limit = End < 0 || End >= FLength ? FLength + 1 : End;
    if (Limit <= Start)
        return Result;
    Width = qBound(1, Width, Unlimited);

    int Total = 0;
    for (int Index = ParagraphAt(Start); Index < FParagraphs.size(); ++Index) {
        const TParagraph& Paragraph = FParagraphs[Index];
        const int MarkPosition = Paragraph.Position + int(Paragraph.Text.size());
        if (Paragraph.Position >= Limit)
            break;
        const int From = qMax(Start, Paragraph.Position) - Paragraph.Position;
        // Whole means the range covers the paragraph mark. Its last line then continues after the
        // mark (LastNext = mark + 1) and receives the space after.
        const bool Whole = Limit > MarkPosition; // the range reaches the paragraph mark
        const int To = Whole ? int(Paragraph.Text.size()) : Limit - Paragraph.Position;
        const int LastNext = Whole ? MarkPosition + 1 : Limit;

        bool Coloured = false;
        // Any override overlapping this paragraph's part forces a fresh layout, since cached
        // layouts carry no colours.
        if (Overrides) {
            for (const TColorOverride& O : *Overrides)
                if (O.Start < Paragraph.Position + To && O.End > Paragraph.Position + From)
                    Coloured = true;
        }
        // The paragraph's own layout serves every range that starts and ends at
        // line starts (or its end): wrapping from a line start gives the same
        // lines again. Other ranges are laid out afresh.
        std::shared_ptr<QTextLayout> Layout;
        int Offset = Paragraph.Position;
        int FirstLine = 0;
        if (!Coloured) {
            Layout = CachedLayout(Index, Width);
            FirstLine = LineStartingAt(*Layout, From);
            // The cached layout serves only if the part starts at one of its line starts and,
            // unless it reaches the mark, also ends at one. Otherwise its lines would not match a
            // fresh wrap of the part.
            if (FirstLine < 0 || (!Whole && LineStartingAt(*Layout, To) < 0))
                Layout.reset();
        }
        if (!Layout) {
            Layout = MakeLayout(Paragraph, From, To, Width, Overrides);
            Offset = Paragraph.Position + From;
            FirstLine = 0;
        }
        const int Lines = Layout->lineCount();
        for (int L = FirstLine; L < Lines; ++L) {
            const QTextLine Line = Layout->lineAt(L);
            TLine Info;
            Info.Start = Offset + Line.textStart();
            // Lines starting at or after Limit are outside the range; this also stops an unwrapped
            // layout used for a shorter range.
            if (Info.Start >= Limit)
                break;
            Info.TextEnd = Info.Start + Line.textLength();
            Info.Next = L + 1 < Lines ? Offset + Layout->lineAt(L + 1).textStart() : LastNext;
            // The small tolerance keeps a height such as 16.0000001 at 16 rather than rounding it
            // up to 17.
            Info.GlyphHeight = int(std::ceil(Line.height() - 1e-6));
            int LineHeight = Info.GlyphHeight;
            // Exact height wins over minimum height, which wins over a multiple. Only one rule
            // applies to a paragraph.
            if (Paragraph.ExactHeight > 0)
                LineHeight = Paragraph.ExactHeight;
            else if (Paragraph.MinimumHeight > 0)
                LineHeight = qMax(LineHeight, Paragraph.MinimumHeight);
            else if (Paragraph.MultipleTwips > 0)
                LineHeight = qMax(1, int(qint64(LineHeight) * Paragraph.MultipleTwips / 240));
            const bool FirstOfParagraph = Info.Start == Paragraph.Position;
            const int Above = FirstOfParagraph ? Paragraph.SpaceBefore : 0;
            const int Below = L + 1 == Lines && Whole ? Paragraph.SpaceAfter : 0;
            LineHeight += Above + Below;
            // At least one line; further lines only while they fit.
            if (!Result.Lines.isEmpty() && qint64(Total) + LineHeight > Height) {
                Result.Next = Info.Start;
                Result.Height = Total;
                return Result;
            }
            Info.Top = Total;
            Info.Height = LineHeight;
            // Extra height sits above the glyphs. A 16-pixel glyph line with exact height 20,
            // space before 4 and space after 2 is 26 high, with its glyphs starting 8 rows down.
            Info.GlyphTop = Total + LineHeight - Below - Info.GlyphHeight; // glyphs stand on the line's bottom
            Info.Width = int(std::lround(Line.naturalTextWidth()));
            const int Indent = Paragraph.IndentOf(FirstOfParagraph, Width);
            Info.Left = Indent;
            // Alignment applies only with a finite width. Right alignment ignores the indent, and
            // centring uses the room after it: Width 100, indent 10 and text 40 give Left = 10 +
            // 25 = 35.
            if (Width < Unlimited) {
                if (Paragraph.Alignment & Qt::AlignRight)
                    Info.Left = Width - Info.Width;
                else if (Paragraph.Alignment & Qt::AlignHCenter)
                    Info.Left = Indent + (Width - Indent - Info.Width) / 2;
            }
            Info.Layout = Layout;
            Info.LayoutLine = L;
            Info.LayoutOffset = Offset;
            if (Painter) {
                const QPointF Position(Origin.x() + Info.Left, Origin.y() + Info.GlyphTop);
                Line.draw(Painter, Position);
                DrawSecondUnderlines(*Painter, *Layout, Line, Position);
            }
            Total += LineHeight;
            // Next follows the last line taken, so a range that fits entirely ends after its last
            // character (or after the mark).
            Result.Next = Info.Next;
            Result.Lines.append(Info);
        }
    }
    Result.Height = Total;
    return Result;
}

QPair<int, int> TRichTextFormatter::LinePart(int Left, int Right) const
{
    if (FLength == 0)
        return {0, 0};
    // Uses the single unwrapped line of paragraph 0, the only paragraph in single-line mode.
    const std::shared_ptr<QTextLayout> Layout = CachedLayout(0, Unlimited);
    if (Layout->lineCount() == 0)
        return {0, 0};
    const QTextLine Line = Layout->lineAt(0);
    const QString& Text = FParagraphs.first().Text;
    const int Length = int(Text.size());
    // Glyphs may reach past their characters' cells (bearings, italic
    // lean): take characters up to about two line heights beyond the window.
    const int Margin = 2 * int(std::ceil(Line.height())) + 8;
    int From = qBound(0, Line.xToCursor(qreal(Left) - Margin), Length);
    int To = qBound(From, Line.xToCursor(qreal(Right) + Margin), Length);
    // Cut after a blank when one is near, so that neither piece changes the
    // shaping of the other; never inside a surrogate pair.
    constexpr int Reach = 32;
    // The cut moves back (and forward, for To) up to 32 characters to just after a blank, and
    // stops early at the text's ends.
    for (int Step = 0; Step < Reach && From > 0 && Text.at(From - 1) != u' '; ++Step)
        --From;
    for (int Step = 0; Step < Reach && To < Length && Text.at(To - 1) != u' '; ++Step)
        ++To;
    // A cut on the low half of a surrogate pair moves outward so the pair stays whole.
    if (From > 0 && From < Length && Text.at(From).isLowSurrogate())
        --From;
    if (To < Length && To > 0 && Text.at(To).isLowSurrogate())
        ++To;
    return {From, To};
}

int TRichTextFormatter::FitsOnOneLine(int Width) const
{
    // Returns 1 when the text fits with room for overhang, 0 when its ink alone is wider than
    // Width, and -1 when that cannot be decided (several paragraphs or lines, or the ink fits but
    // the overhang margin does not).
    if (Width >= Unlimited)
        return 1;
    const std::shared_ptr<QTextLayout> Layout = CachedLayout(0, Unlimited);
    if (FParagraphs.size() != 1 || Layout->lineCount() != 1)
        return -1;
    const QTextLine Line = Layout->lineAt(0);
    // The advance up to the last character that is not a blank, and the
    // whole advance with trailing blanks.
    const QString& Text = FParagraphs.first().Text;
    int LastInk = int(Text.size());
    while (LastInk > 0 && Text.at(LastInk - 1).isSpace())
        --LastInk;
    if (Line.cursorToX(LastInk) > Width)
        return 0;
    // Example: a 16-pixel line gives 40 columns of overhang. Width 200 with a full advance of 170
    // gives 210 > 200, so the result is -1 when the ink up to 190 fits.
    const qreal Overhang = 2 * std::ceil(Line.height()) + 8;
    return Line.cursorToX(int(Text.size())) + Overhang <= Width ? 1 : -1;
}

bool TRichTextFormatter::CanDrawLineParts() const
{
    return FLinePartsExact;
}

bool TRichTextFormatter::LinePartsExact() const
{
    // A background brush paints the space between characters, and tabs and right-to-left text
    // depend on the whole line. In these cases a part laid out alone would not match the whole
    // line, so parts are refused.
    for (const TParagraph& Paragraph : FParagraphs) {
        for (const QTextLayout::FormatRange& Range : Paragraph.Formats)
            if (Range.format.hasProperty(QTextFormat::BackgroundBrush) &&
                Range.format.background().style() != Qt::NoBrush)
                return false;
        // Tab stops count from the start of the line, and right-to-left
        // runs are ordered over the whole line.
        for (const QChar C : Paragraph.Text) {
            if (C == u'\t')
                return false;
            switch (C.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirAN:
                return false;
            default:
                break;
            }
        }
    }
    return true;
}

TRichTextFormatter::TResult TRichTextFormatter::DrawLinePart(QPainter& Painter, const QPoint& Origin, int From,
                                                             int To, const QList<TColorOverride>& Overrides) const
{
    // The whole line as Draw lays it out (the cached layout: no drawing).
    TResult Result = Run(nullptr, QPoint(), 0, -1, Unlimited, Unlimited, nullptr);
    if (Result.Lines.isEmpty() || From >= To)
        return Result;
    const TLine& Whole = Result.Lines.first();
    const QTextLine WholeLine = Whole.Layout->lineAt(Whole.LayoutLine);
    const TParagraph& Paragraph = FParagraphs.first();
    // The part is laid out fresh with the colour overrides and without wrapping.
    const std::shared_ptr<QTextLayout> Part = MakeLayout(Paragraph, From, To, Unlimited, &Overrides);
    if (Part->lineCount() == 0)
        return Result;
    const QTextLine Line = Part->lineAt(0);
    // The part's first character where the whole line has it, its glyphs on
    // the whole line's baseline.
    const QPointF Position(Origin.x() + Whole.Left + WholeLine.cursorToX(From),
                           Origin.y() + Whole.GlyphTop + WholeLine.ascent() - Line.ascent());
    Painter.setPen(FAutoColor);
    Line.draw(&Painter, Position);
    DrawSecondUnderlines(Painter, *Part, Line, Position);
    // The result describes the whole line, not the drawn part.
    return Result;
}

int TRichTextFormatter::MeasureWidth(int Start, int End) const
{
    Start = qMax(0, Start);
    End = qMin(End, FLength);
    if (End <= Start)
        return 0;
    qreal Sum = 0;
    // Each paragraph adds the advance between its From and To on its unwrapped layout. Paragraph
    // marks add nothing, since To stops at the text's size, and the sum is rounded only once at
    // the end.
    for (int Index = ParagraphAt(Start); Index < FParagraphs.size(); ++Index) {
        const TParagraph& Paragraph = FParagraphs[Index];
        if (Paragraph.Position >= End)
            break;
        const int Size = int(Paragraph.Text.size());
        const int From = qBound(0, Start - Paragraph.Position, Size);
        const int To = qBound(0, End - Paragraph.Position, Size);
        if (To <= From)
            continue;
        const std::shared_ptr<QTextLayout> Layout = CachedLayout(Index, Unlimited);
        if (Layout->lineCount() == 0)
            continue;
        const QTextLine Line = Layout->lineAt(0);
        Sum += Line.cursorToX(To) - Line.cursorToX(From);
    }
    int Width = int(std::lround(Sum));
    // The last character of an italic run leans out past its advance.
    const TParagraph& LastParagraph = FParagraphs[ParagraphAt(End - 1)];
    const int LastOffset = End - 1 - LastParagraph.Position;
    // The italic overhang is added only when End - 1 is a character of the text; a paragraph mark
    // there adds none.
    if (LastOffset < LastParagraph.Text.size()) {
        const QTextCharFormat Last = CharFormatAt(End - 1);
        if (Last.fontItalic())
            Width += GetItalicOverhang(LastParagraph.Text.mid(LastOffset, 1), Last.font());
    }
    return Width;
}

QTextCharFormat TRichTextFormatter::CharFormatAt(int Position) const
{
    const TParagraph& Paragraph = FParagraphs[ParagraphAt(qMax(0, Position))];
    const int Offset = Position - Paragraph.Position;
    // The format range containing the offset gives the format. A paragraph mark or a character
    // outside every range gets a format holding only the mark's font.
    for (const QTextLayout::FormatRange& Range : Paragraph.Formats)
        if (Offset >= Range.start && Offset < Range.start + Range.length)
            return Range.format;
    QTextCharFormat Mark;
    Mark.setFont(Paragraph.MarkFont, QTextCharFormat::FontPropertiesAll);
    return Mark;
}
