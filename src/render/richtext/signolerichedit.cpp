/*
 * Keeps rich text in a private QTextDocument and offers it through an edit-control interface:
 * whole RTF, selected RTF, plain text, and a selection given as a start and a length. FSelStart
 * and FSelLength are stored as given, and the accessors call ClipSelection to clamp them to the
 * text length, so a selection outlives content changes by being shortened. Content goes in and out
 * through TRtfReader and TRtfWriter. Spacing and LED colour indexes are read and set through
 * RtfFormat. GetLedColors walks the fragments and merges neighbouring characters with the same
 * font and LED colour into runs.
 */
#include "render/richtext/signolerichedit.h"

#include "common/files/regularfilereader.h"
#include "common/text/font.h"
#include "common/colour/ledcolorpicker.h"
#include "render/richtext/rtfformat.h"
#include "render/richtext/rtfreader.h"
#include "render/richtext/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>
#include <cstdlib>

namespace {

// The start-up document's properties.
const QString StartupFontName = QStringLiteral("宋体");
constexpr int StartupCharset = 134;      // GB2312
constexpr int StartupHalfPoints = 21;    // 10.5 pt
constexpr int StartupSpacingTwips = 40;  // \expnd8\expndtw40
constexpr TColor StartupColor = 0x0000FF; // red

// A function-local static shared by every TSignOleRichEdit. It is set to the colour picker's
// loader on first use and replaced through SetPatternBitmapLoader.
TSignOleRichEdit::TPatternBitmapLoader& InstalledLoader()
{
    static TSignOleRichEdit::TPatternBitmapLoader Loader = &TLedColorPicker::LoadPatternBitmap;
    return Loader;
}

// The format of the character at Position (not a paragraph mark).
QTextCharFormat CharFormatAt(const QTextDocument& Document, int Position)
{
    // The cursor only reads. Selecting one character forward gives that character's own format; an
    // unselected cursor at Position would report the character before it.
    QTextCursor Cursor(const_cast<QTextDocument*>(&Document));
    Cursor.setPosition(Position);
    Cursor.setPosition(Position + 1, QTextCursor::KeepAnchor);
    return Cursor.charFormat();
}

// Typed text in the document's form: CR LF, CR and LF end a paragraph,
// vertical tab is a line break.
QString TypedText(const QString& Value)
{
    QString Text = Value;
    // CR LF is replaced first, so that it becomes one paragraph break and not two: "a\r\nb"
    // becomes "a\nb".
    Text.replace(u"\r\n"_qs, u"\n"_qs);
    Text.replace(u'\r', u'\n');
    Text.replace(QChar(0x0B), QChar(QChar::LineSeparator));
    return Text;
}

// The y position (pixels) of the line holding Position.
qreal LineTop(QTextDocument& Document, int Position)
{
    // Adds the top of the block's rectangle to the line's y offset inside the block. A block with
    // no laid-out lines gives its own top.
    const QTextBlock Block = Document.findBlock(Position);
    if (!Block.isValid())
        return 0;
    const QRectF BlockRect = Document.documentLayout()->blockBoundingRect(Block);
    const QTextLayout* Layout = Block.layout();
    if (!Layout || Layout->lineCount() == 0)
        return BlockRect.top();
    const QTextLine Line = Layout->lineForTextPosition(Position - Block.position());
    return BlockRect.top() + (Line.isValid() ? Line.y() : 0);
}

} // namespace

// Undo is off and the margin is 0, so layout positions start at pixel 0. The wrap settings are
// applied before any content is loaded.
TSignOleRichEdit::TSignOleRichEdit() : FDocument(std::make_unique<QTextDocument>())
{
    FDocument->setUndoRedoEnabled(false);
    FDocument->setDocumentMargin(0);
    FDocument->setDefaultFont(TFont::MakeQFont(StartupFontName, 10));
    ApplyWrap();
    // The empty control carries the start-up document's formatting, and the
    // character "0" is typed into it; the first RTF assignment replaces it.
    SetRTF(StartupRtf());
    Clear();
    SetSelText(QStringLiteral("0"));
}

TSignOleRichEdit::~TSignOleRichEdit() = default;

// The paragraph mark gets the same format as the text, so that an empty paragraph would also carry
// it. The result is written with code page 936.
QString TSignOleRichEdit::StartupRtf()
{
    QTextDocument Document;
    QTextCharFormat Format;
    RtfFormat::SetFontName(Format, StartupFontName);
    RtfFormat::SetFontCharset(Format, StartupCharset);
    RtfFormat::SetFontHalfPoints(Format, StartupHalfPoints);
    Format.setFontWeight(QFont::Normal);
    Format.setFontItalic(false);
    Format.setFontUnderline(false);
    Format.setFontStrikeOut(false);
    Format.setForeground(QColor::fromRgba(TLedColor::Create(StartupColor).GetArgb()));
    RtfFormat::SetCharSpacingTwips(Format, StartupSpacingTwips);
    QTextCursor Cursor(&Document);
    Cursor.setBlockCharFormat(Format);
    Cursor.insertText(QStringLiteral("123"), Format);
    // The writer emits 7-bit ASCII, so Latin-1 decoding keeps every byte as it is.
    return QString::fromLatin1(TRtfWriter(936).Write(Document));
}

// --- content ---------------------------------------------------------------

QString TSignOleRichEdit::RTF() const
{
    return QString::fromLatin1(TRtfWriter().Write(*FDocument));
}

void TSignOleRichEdit::SetRTF(const QString& Value)
{
    // When ReadDocument throws, the next lines do not run, and the selection is kept with the
    // document.
    TRtfReader::ReadDocument(Value, *FDocument);
    FSelStart = 0;
    FSelLength = 0;
}

QString TSignOleRichEdit::SelectedRTF() const
{
    ClipSelection();
    return QString::fromLatin1(TRtfWriter().Write(*FDocument, FSelStart, FSelLength));
}

void TSignOleRichEdit::SetSelectedRTF(const QString& Value)
{
    ClipSelection();
    // Saved before insertion. The new selection has the old start and length, clamped to the new
    // text; it need not cover exactly the inserted content.
    const int Start = FSelStart;
    const int Length = FSelLength;
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(Start);
    Cursor.setPosition(Start + Length, QTextCursor::KeepAnchor);
    TRtfReader::InsertRtf(Value, Cursor);
    Select(Start, Length);
}

QString TSignOleRichEdit::Text() const
{
    // Paragraph breaks become CR and line breaks become vertical tab. A document holding the
    // paragraphs "ab" and "c" has a characterCount of 5 and the Text "ab\rc".
    QString Text = FDocument->toRawText().left(TextLength()); // without the final paragraph mark
    for (QChar& C : Text) {
        if (C == QChar::ParagraphSeparator)
            C = u'\r';
        else if (C == QChar::LineSeparator)
            C = QChar(0x0B);
    }
    return Text;
}

int TSignOleRichEdit::TextLength() const
{
    // An empty document still counts its one paragraph mark, so this gives 0.
    return qMax(0, FDocument->characterCount() - 1);
}

// Empties the document but keeps the first paragraph's block format and a char format: that of the
// first character if the first paragraph has text, else the paragraph mark's. Text typed after
// Clear therefore continues in that format.
void TSignOleRichEdit::Clear()
{
    QTextCursor Start(FDocument.get());
    const QTextBlockFormat BlockFormat = Start.blockFormat();
    QTextCharFormat Format = Start.blockCharFormat();
    if (TextLength() > 0 && FDocument->begin().length() > 1)
        Format = CharFormatAt(*FDocument, 0);
    FDocument->clear();
    QTextCursor Cursor(FDocument.get());
    Cursor.setBlockFormat(BlockFormat);
    Cursor.setBlockCharFormat(Format);
    FSelStart = 0;
    FSelLength = 0;
}

void TSignOleRichEdit::LoadFromFile(const QString& FileName)
{
    // Nothing but a regular file is opened: a named pipe would hold the load
    // until something wrote to it.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, TRtfReader::MaxRtfSize);
    // The read is limited to MaxRtfSize; the thrown message includes the file name and the
    // reader's reason.
    if (!File.IsRead())
        throw ERtfError(QStringLiteral("无法读取文件%1：%2。").arg(FileName, File.Reason));
    // The byte overload reads 8-bit bytes as code-page bytes.
    TRtfReader::ReadDocument(File.Content, *FDocument);
    FSelStart = 0;
    FSelLength = 0;
}

// --- selection -------------------------------------------------------------

void TSignOleRichEdit::ClipSelection() const
{
    // Changes the two members from const methods. With a text length of 5, start 7 and length 3
    // become start 5 and length 0.
    const int Length = TextLength();
    FSelStart = qBound(0, FSelStart, Length);
    FSelLength = qBound(0, FSelLength, Length - FSelStart);
}

int TSignOleRichEdit::SelStart() const
{
    ClipSelection();
    return FSelStart;
}

int TSignOleRichEdit::SelLength() const
{
    ClipSelection();
    return FSelLength;
}

void TSignOleRichEdit::SetSelStart(int Value)
{
    // Setting the start collapses the selection.
    FSelStart = Value;
    FSelLength = 0;
    ClipSelection();
}

void TSignOleRichEdit::SetSelLength(int Value)
{
    // The start is clamped first, so that the new length is limited by the text left after a valid
    // start.
    ClipSelection();
    FSelLength = qMax(0, Value);
    ClipSelection();
}

void TSignOleRichEdit::Select(int Start, int Length)
{
    FSelStart = Start;
    FSelLength = qMax(0, Length);
    ClipSelection();
}

void TSignOleRichEdit::SelectAll()
{
    Select(0, TextLength());
}

QString TSignOleRichEdit::SelText() const
{
    ClipSelection();
    return Text().mid(FSelStart, FSelLength);
}

void TSignOleRichEdit::SetSelText(const QString& Value)
{
    ClipSelection();
    // Taken before the selection is removed, so the new text gets the format of the first selected
    // character, or of the caret's position.
    const QTextCharFormat Format = SelAttributes();
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(FSelStart);
    Cursor.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
    Cursor.beginEditBlock();
    Cursor.removeSelectedText();
    // Each "\n" after TypedText starts a new block, which takes the current block format.
    const QStringList Paragraphs = TypedText(Value).split(u'\n');
    for (int I = 0; I < Paragraphs.size(); ++I) {
        if (I > 0)
            Cursor.insertBlock(Cursor.blockFormat(), Format);
        QString Text = Paragraphs[I];
        // Runs backwards so that a removal does not shift characters not yet checked. Tabs stay,
        // and line separators (U+2028) are above 0x20, so they stay too.
        for (qsizetype K = Text.size() - 1; K >= 0; --K)
            if (Text[K].unicode() < 0x20 && Text[K] != u'\t')
                Text.remove(K, 1);
        Cursor.insertText(Text, Format);
    }
    Cursor.endEditBlock();
    // The caret ends after the inserted text, with nothing selected.
    FSelStart = Cursor.position();
    FSelLength = 0;
}

QTextCharFormat TSignOleRichEdit::SelAttributes() const
{
    ClipSelection();
    // With a selection, this returns the format of its first character.
    if (FSelLength > 0)
        return CharFormatAt(*FDocument, FSelStart);
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(FSelStart);
    const QTextBlock Block = Cursor.block();
    // In an empty paragraph new text takes the paragraph mark's format.
    if (Block.length() <= 1)
        return Block.charFormat();
    return Cursor.charFormat();
}

void TSignOleRichEdit::SetSelAttributes(const QTextCharFormat& Format)
{
    ClipSelection();
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(FSelStart);
    if (FSelLength > 0) {
        Cursor.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
        // Merging keeps every property of the existing text that Format does not set.
        Cursor.mergeCharFormat(Format);
        return;
    }
    // At a caret only an empty paragraph keeps a format for new text.
    if (Cursor.block().length() <= 1)
        Cursor.mergeBlockCharFormat(Format);
}

Qt::Alignment TSignOleRichEdit::SelParagraphAlignment() const
{
    ClipSelection();
    return FDocument->findBlock(FSelStart).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

void TSignOleRichEdit::SetSelParagraphAlignment(Qt::Alignment Value)
{
    ClipSelection();
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(FSelStart);
    Cursor.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
    QTextBlockFormat Format;
    Format.setAlignment(Value & Qt::AlignHorizontal_Mask);
    // Applies to each block that the selection touches; with no selection, to the block at the
    // caret.
    Cursor.mergeBlockFormat(Format);
}

// --- line and character spacing ----------------------------------------------

int TSignOleRichEdit::LineSpace() const
{
    ClipSelection();
    const QTextBlockFormat Format = FDocument->findBlock(FSelStart).blockFormat();
    // Only exact spacing counts; a multiple gives 0. The value is stored negative (see
    // SetLineSpace), hence abs. At Dpi 96, 300 twips give 300 * 96 / 1440 = 20 pixels.
    const int Twips = std::abs(RtfFormat::LineSpacingMultiple(Format) ? 0 : RtfFormat::LineSpacingTwips(Format));
    const int Pixels = Twips * Dpi / 1440;
    if (Pixels != 0)
        return Pixels;
    // The selection's font height in pixels (whole points at 96 dpi) plus 4.
    const QTextCharFormat Char = SelAttributes();
    const int HalfPoints = RtfFormat::FontHalfPoints(Char);
    // Half points are cut to whole points, so 21 gives 10.
    const int Points = HalfPoints > 0 ? HalfPoints / 2 : FDocument->defaultFont().pointSize();
    return TFont::PointsToPixels(Points) + 4;
}

void TSignOleRichEdit::SetLineSpace(int Value)
{
    ClipSelection();
    // Does nothing with only a caret, or for a value of 0 or less.
    if (Value <= 0 || FSelLength <= 0)
        return;
    // Clamped in pixels, then turned into twips: at Dpi 96, 20 pixels give 300 twips.
    const int Twips = qMin(Value, RtfFormat::MaxSpacingTwips / RtfFormat::TwipsPerPixel) * 1440 / Dpi;
    QTextBlock Block = FDocument->findBlock(FSelStart);
    // The block holding the last selected character; the loop sets every block from the first
    // through this one.
    const QTextBlock Last = FDocument->findBlock(FSelStart + FSelLength - 1);
    QTextCursor Cursor(FDocument.get());
    while (Block.isValid()) {
        QTextBlockFormat Format = Block.blockFormat();
        RtfFormat::SetLineSpacing(Format, -Twips, false); // negative: exactly
        Cursor.setPosition(Block.position());
        Cursor.setBlockFormat(Format);
        if (Block == Last)
            break;
        Block = Block.next();
    }
}

int TSignOleRichEdit::WordSpace() const
{
    // The first \expndtw of the selection's RTF; its digits up to a sign or
    // any other character, after a leading "0".
    const QString Rtf = SelectedRTF();
    // The writer emits \expndtw only where the spacing differs from the run before, starting from
    // 0. A selection with no spacing anywhere therefore has no match, and the result is 0.
    const qsizetype At = Rtf.indexOf(u"\\expndtw"_qs);
    if (At < 0)
        return 0;
    qsizetype I = At + 8;
    long long Value = 0;
    while (I < Rtf.size() && Rtf[I] >= u'0' && Rtf[I] <= u'9') {
        // Digits after the value passes INT_MAX are skipped, so a long digit run cannot overflow.
        if (Value < INT_MAX)
            Value = Value * 10 + (Rtf[I].unicode() - u'0');
        ++I;
    }
    // Twips to points: \expndtw40 gives 2.
    return int(qMin<long long>(Value, INT_MAX) / 20);
}

void TSignOleRichEdit::SetWordSpace(int Value)
{
    const long long Limit = RtfFormat::MaxSpacingTwips;
    // Points are turned into twips in 64 bits before clamping, so a huge Value cannot overflow: 3
    // points give 60 twips.
    const long long Twips = qBound<long long>(-Limit, (long long)Value * RtfFormat::TwipsPerPoint, Limit);
    // Writes the selection as RTF, adds the spacing word, and reads the result back into the same
    // selection.
    SetSelectedRTF(AddCharSpacing(SelectedRTF(), int(Twips)));
}

// Inserts \expndtwN into the outermost group only (Depth 1), just before text begins there: at the
// blank that ends a control word, and before the first of a run of \'hh escapes. "\b text" becomes
// "\b\expndtw60 text".
QString TSignOleRichEdit::AddCharSpacing(const QString& S, int Twips)
{
    const QString Spacing = u"\\expndtw"_qs + QString::number(Twips);
    QString Result;
    Result.reserve(S.size() + S.size() / 4 + 16);
    int Depth = 0;
    bool Pending = false; // a control word awaits its delimiter
    bool Escapes = false; // inside a run of \'hh escapes
    for (qsizetype I = 0; I < S.size(); ++I) {
        const QChar C = S[I];
        const bool HasNext = I + 1 < S.size();
        // An \'hh escape is told apart from a control word, and only a control word waits for a
        // blank.
        const bool Escape = C == u'\\' && HasNext && S[I + 1] == u'\'';
        const bool Control = C == u'\\' && HasNext && S[I + 1] != u'\'';
        if (C == u'{') {
            ++Depth;
            Escapes = false;
        }
        if (Control)
            Escapes = false;
        if (C == u'}')
            --Depth;
        if (Control && Depth == 1)
            Pending = true;
        if (C == u' ' && Pending) {
            Pending = false;
            if (Depth == 1)
                Result += Spacing;
        }
        // Only the first escape of a run gets the word. The run ends at a brace or a control word.
        if (!Escapes && Escape) {
            Pending = false;
            Escapes = true;
            if (Depth == 1)
                Result += Spacing;
        }
        Result += C;
    }
    return Result;
}

// --- layout in the editor ----------------------------------------------------

void TSignOleRichEdit::SetSize(int Width, int Height)
{
    // Negative sizes become 0.
    FWidth = qMax(0, Width);
    FHeight = qMax(0, Height);
    ApplyWrap();
}

void TSignOleRichEdit::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    ApplyWrap();
}

void TSignOleRichEdit::ApplyWrap()
{
    QTextOption Option = FDocument->defaultTextOption();
    // With wrapping, the text width is the control width, and a word longer than a line is broken
    // anywhere. Without wrapping, -1 removes the width limit.
    Option.setWrapMode(FWordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    FDocument->setDefaultTextOption(Option);
    FDocument->setTextWidth(FWordWrap ? FWidth : -1);
}

void TSignOleRichEdit::SetVertAlignment(TVertAlignment Value)
{
    FVertAlignment = Value;
    // Only centring recomputes the rectangle, and only when FShowHeight is positive.
    if (Value != vaCenter || FShowHeight <= 0)
        return;
    const int Last = qMax(0, TextLength() - 1);
    const int Y0 = int(LineTop(*FDocument, 0));
    const int Y1 = int(LineTop(*FDocument, Last));
    const int H = Y1 - Y0;
    const QRect Current = FormatRect();
    // The height is rounded up to the next whole multiple of FShowHeight, then centred. For H 50
    // and FShowHeight 32, Bottom is 64, Top is 7 and the height is 57.
    const int Bottom = (H / FShowHeight + 1) * FShowHeight;
    const int Top = (Bottom - H) / 2;
    FFormatRect = QRect(Current.left(), Top, Current.width(), Bottom - Top);
}

QRect TSignOleRichEdit::FormatRect() const
{
    // With no rectangle set, the whole control is used.
    return FFormatRect.isNull() ? QRect(0, 0, FWidth, FHeight) : FFormatRect;
}

// --- LED colours -------------------------------------------------------------

void TSignOleRichEdit::SetSelLedColorIndex(quint8 Index)
{
    ClipSelection();
    QTextCursor Cursor(FDocument.get());
    Cursor.setPosition(FSelStart);
    if (FSelLength > 0) {
        Cursor.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
        // Per fragment, so that removing the index leaves other properties.
        Cursor.beginEditBlock();
        const int End = FSelStart + FSelLength;
        int Position = FSelStart;
        // Each step finds the first fragment that ends after Position and sets its whole format,
        // with the new index, from Position up to that fragment's end or End. A paragraph mark has
        // no fragment, so Next is the next block's start.
        while (Position < End) {
            const QTextBlock Block = FDocument->findBlock(Position);
            int Next = Block.position() + Block.length();
            for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
                const QTextFragment Fragment = It.fragment();
                if (Fragment.position() + Fragment.length() > Position) {
                    Next = qMin(End, Fragment.position() + Fragment.length());
                    QTextCharFormat Format = Fragment.charFormat();
                    RtfFormat::SetLedColorIndex(Format, Index);
                    QTextCursor Piece(FDocument.get());
                    Piece.setPosition(Position);
                    Piece.setPosition(Next, QTextCursor::KeepAnchor);
                    Piece.setCharFormat(Format);
                    break;
                }
            }
            // Moves at least one position, so the loop always ends.
            Position = qMax(Position + 1, Next);
        }
        Cursor.endEditBlock();
        return;
    }
    // At a caret, only an empty paragraph's mark format takes the index.
    if (Cursor.block().length() <= 1) {
        QTextCharFormat Format = Cursor.blockCharFormat();
        RtfFormat::SetLedColorIndex(Format, Index);
        Cursor.setBlockCharFormat(Format);
    }
}

quint8 TSignOleRichEdit::GetSelLedColorIndex() const
{
    return RtfFormat::LedColorIndex(SelAttributes());
}

void TSignOleRichEdit::GetLedColors(TListRichEditLedColor& Runs, quint8 ColorMode, quint8 ColorGrayed) const
{
    GetLedColors(Runs, ColorMode, ColorGrayed, InstalledLoader());
}

void TSignOleRichEdit::GetLedColors(TListRichEditLedColor& Runs, quint8 ColorMode, quint8 ColorGrayed,
                                    const TPatternBitmapLoader& LoadPattern) const
{
    // Positions in Runs are document positions. Only fragments that carry an LED marker make runs.
    Runs.Clear();
    const QString DefaultFamily = FDocument->defaultFont().family();
    // Pictures are loaded once per index for this call.
    QHash<int, QImage> Patterns;
    for (QTextBlock Block = FDocument->begin(); Block.isValid(); Block = Block.next()) {
        for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            const QTextCharFormat Format = Fragment.charFormat();
            if (!RtfFormat::HasLedMarker(Format))
                continue;
            TRichEditLedColorInfo Info;
            Info.FontName = RtfFormat::FontName(Format);
            if (Info.FontName.isEmpty())
                Info.FontName = DefaultFamily;
            // Half points are cut to whole points, as in LineSpace.
            Info.FontSize = RtfFormat::FontHalfPoints(Format) / 2;
            Info.Bold = Format.fontWeight() >= QFont::DemiBold ? 1 : 0;
            Info.Italic = Format.fontItalic() ? 1 : 0;
            Info.Underline = Format.fontUnderline() ? 1 : 0;

            TSignLedColor Color;
            const int Index = RtfFormat::LedColorIndex(Format);
            // Index 0 means random colour. A nonzero index without a loadable picture is also
            // random, but keeps its PatternIndex.
            if (Index == 0) {
                Color.IsRandom = 1;
            } else {
                if (!Patterns.contains(Index))
                    Patterns.insert(Index, LoadPattern ? LoadPattern(Index, ColorMode, ColorGrayed) : QImage());
                Color.Bitmap = Patterns.value(Index);
                Color.IsRandom = Color.HasBitmap() ? 0 : 1;
                Color.PatternIndex = Index;
            }

            // Character by character, a character joins the last run only if that run ends exactly
            // here with the same font and colour. Paragraph marks are skipped, so "ab" at 0..1 and
            // the next paragraph at 3 give two runs.
            for (int Position = Fragment.position(); Position < Fragment.position() + Fragment.length(); ++Position) {
                if (!Runs.IsEmpty()) {
                    TRichEditLedColor* Last = Runs.Last();
                    if (Last->Info.EndIndex == Position && TRichEditLedColorInfo::SameFont(Last->Info, Info)
                        && TSignLedColor::Equals(Last->LedColor, Color)) {
                        Last->Info.EndIndex = Position + 1;
                        continue;
                    }
                }
                auto* Run = new TRichEditLedColor;
                Run->Info = Info;
                Run->Info.StartIndex = Position;
                Run->Info.EndIndex = Position + 1;
                Run->SetLedColor(Color);
                Runs.Add(Run);
            }
        }
    }
}

void TSignOleRichEdit::SetPatternBitmapLoader(TPatternBitmapLoader Loader)
{
    // Affects every instance's later calls to the GetLedColors overload without a loader.
    InstalledLoader() = std::move(Loader);
}
