/*
 * Turns a range of a QTextDocument into RTF bytes in two passes, run by TWriteJob. Collect copies
 * each block in the range as a TBlockPart: the clipped fragment texts with their char formats, the
 * block format, and whether the block's paragraph mark lies inside the range. A first loop over
 * the parts then fills the font and colour tables, so that both tables can be written before any
 * text. The second loop writes each paragraph's \pard words and, for each piece, a run format
 * followed by its text. FCurrent holds the last written character properties, so most words appear
 * only when they change; FPendingDelimiter records a just-written control word, and Delimit adds
 * the blank that separates it from literal text.
 */
#include "render/richtext/rtfwriter.h"

#include "render/richtext/rtfformat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <utility>

namespace {

// Also the starting size in FCurrent, so a first run of 12 pt (24 half points) writes no \fs.
constexpr int DefaultHalfPoints = 24; // what a reader assumes without \fs
// Written as the document's {\*\generator} group.
constexpr char GeneratorName[] = "ledsign " LEDSIGN_VERSION;

// Character properties in the form they are written.
struct TWrittenChar
{
    // Index into the font table (FFonts). WriteRunFormat resets the current value to -1 before
    // each run, so \f is always written.
    int Font = 0;
    int HalfPoints = DefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool DoubleUnderline = false;
    bool Strike = false;
    int Color = 0;
    int Background = 0; // colour table index; 0 = none
    // Extra character spacing in twips; written as both \expnd and \expndtw.
    int SpacingTwips = 0;
    int LedIndex = 0;
    // Only superscript or subscript is copied in by Written; every other vertical alignment stays
    // AlignNormal.
    int Script = QTextCharFormat::AlignNormal;
};

// One font table entry. The same name with two charsets gives two entries; a negative Charset
// means the entry is written without \fcharset.
struct TFontKey
{
    QString Name;
    int Charset;
    bool operator==(const TFontKey&) const = default;
};

// Lets TFontKey serve as a QHash key; found by argument-dependent lookup in this namespace.
size_t qHash(const TFontKey& Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.Name, Key.Charset);
}

// One piece of text to write: part of a block.
struct TPiece
{
    QString Text;
    QTextCharFormat Format;
};

struct TBlockPart
{
    QList<TPiece> Pieces;
    QTextBlockFormat BlockFormat;
    // The block's own char format, written only for a paragraph that has no pieces.
    QTextCharFormat MarkFormat;
    bool WithMark = false; // the paragraph mark lies in the range
};

// Holds one write. The tables and FOut only grow, so Run is called once per job.
class TWriteJob
{
public:
    TWriteJob(const QTextDocument& Document, int CodePage) : FDocument(Document), FCodePage(CodePage) {}

    QByteArray Run(int Start, int End);

private:
    void Collect(int Start, int End);
    int FontIndex(const QTextCharFormat& Format);
    int FontCodePage(int Index) const;
    bool IsSymbolFont(int Index) const;
    int ColorIndex(const QTextCharFormat& Format);
    int BackgroundIndex(const QTextCharFormat& Format);
    int TableIndex(QRgb Rgb);
    TWrittenChar Written(const QTextCharFormat& Format);
    void WriteWord(const char* Word);
    void WriteWord(const char* Word, int Value);
    void WriteCharChanges(const TWrittenChar& Target);
    void WriteRunFormat(const TWrittenChar& Target);
    void WriteText(const QString& Text, int CodePage, bool Symbol = false);
    void WriteUnicode(QStringView Char);
    void WriteEscapedName(const QString& Name, int CodePage);
    QByteArray Encode(QStringView Char, int CodePage);
    void Delimit();

    // Referenced, not copied: the document must outlive the job.
    const QTextDocument& FDocument;
    int FCodePage;
    QList<TBlockPart> FParts;
    QList<TFontKey> FFonts;
    QHash<TFontKey, int> FFontIndex;
    // Position P in this list is colour table index P + 1, because entry 0 is the automatic
    // colour.
    QList<QRgb> FColors;
    QHash<QRgb, int> FColorIndex;
    // Cache of code-page bytes, keyed by code page in the high 32 bits and code point in the low
    // 32 bits.
    QHash<quint64, QByteArray> FEncoded;
    QByteArray FOut;
    bool FPendingDelimiter = false;
    TWrittenChar FCurrent;
};

QByteArray TWriteJob::Run(int Start, int End)
{
    Collect(Start, End);
    // Font and colour tables before the text.
    for (TBlockPart& Part : FParts) {
        for (TPiece& Piece : Part.Pieces) {
            FontIndex(Piece.Format);
            ColorIndex(Piece.Format);
            BackgroundIndex(Piece.Format);
        }
        // A paragraph holding only its mark writes the mark's format (see the loop below), so that
        // format's font and colours must be in the tables too.
        if (Part.Pieces.isEmpty() && Part.WithMark) {
            FontIndex(Part.MarkFormat);
            ColorIndex(Part.MarkFormat);
            BackgroundIndex(Part.MarkFormat);
        }
    }
    // Keeps \deff0 pointing at a real entry when the range holds no text.
    if (FFonts.isEmpty())
        FontIndex(QTextCharFormat());

    FOut += "{\\rtf1\\ansi";
    WriteWord("ansicpg", FCodePage);
    WriteWord("deff", 0);
    FOut += "{\\fonttbl";
    for (int I = 0; I < FFonts.size(); ++I) {
        FOut += "{";
        WriteWord("f", I);
        WriteWord("fnil");
        if (FFonts[I].Charset >= 0)
            WriteWord("fcharset", FFonts[I].Charset);
        // Names are encoded in the font's own code page, as the text of that font is.
        WriteEscapedName(FFonts[I].Name, FontCodePage(I));
        FOut += ";}";
        // The ";}" already ends any control word, so the next entry's first word needs no blank.
        FPendingDelimiter = false;
    }
    // The lone ";" is entry 0, the automatic colour; TableIndex numbers real colours from 1.
    FOut += "}\r\n{\\colortbl ;";
    for (const QRgb Rgb : FColors) {
        WriteWord("red", qRed(Rgb));
        WriteWord("green", qGreen(Rgb));
        WriteWord("blue", qBlue(Rgb));
        FOut += ";";
        FPendingDelimiter = false;
    }
    FOut += "}\r\n";
    // Readers tell writers apart by this group: without it LibreOffice takes
    // the file for one of an old word processor's and reads every run of two
    // spaces as a pair of narrow spaces (U+2006 and a blank).
    FOut += "{\\*\\generator ";
    FOut += GeneratorName;
    FOut += ";}\r\n";
    FPendingDelimiter = false;
    WriteWord("viewkind4");
    WriteWord("uc", 1);

    for (const TBlockPart& Part : FParts) {
        // \pard resets every paragraph property, so only values that differ from the defaults
        // follow; left alignment is one of those defaults and writes no \ql.
        WriteWord("pard");
        const Qt::Alignment Alignment = Part.BlockFormat.alignment() & Qt::AlignHorizontal_Mask;
        if (Alignment & Qt::AlignHCenter)
            WriteWord("qc");
        else if (Alignment & Qt::AlignRight)
            WriteWord("qr");
        else if (Alignment & Qt::AlignJustify)
            WriteWord("qj");
        const int LineSpacing = RtfFormat::LineSpacingTwips(Part.BlockFormat);
        // A spacing of 0 means none is set. The value keeps its sign (negative means exactly), and
        // \slmult1 marks a multiple.
        if (LineSpacing != 0) {
            WriteWord("sl", LineSpacing);
            WriteWord("slmult", RtfFormat::LineSpacingMultiple(Part.BlockFormat) ? 1 : 0);
        }
        using TDistance = RtfFormat::TParagraphDistance;
        const std::pair<const char*, TDistance> Distances[] = {
            {"sb", TDistance::SpaceBefore}, {"sa", TDistance::SpaceAfter},
            {"fi", TDistance::FirstIndent}, {"li", TDistance::LeftIndent}};
        // Zero distances are skipped; \pard has already reset them to zero.
        for (const auto& [Word, Which] : Distances)
            if (const int Twips = RtfFormat::ParagraphTwips(Part.BlockFormat, Which))
                WriteWord(Word, Twips);
        for (const TPiece& Piece : Part.Pieces) {
            WriteRunFormat(Written(Piece.Format));
            // WriteRunFormat has just set FCurrent.Font to this piece's font, so the text uses
            // that font's code page and symbol handling.
            WriteText(Piece.Text, FontCodePage(FCurrent.Font), IsSymbolFont(FCurrent.Font));
        }
        // A range that ends inside a paragraph leaves out that paragraph's mark, and so ends
        // without \par.
        if (Part.WithMark) {
            // An empty paragraph keeps the formatting of its mark.
            if (Part.Pieces.isEmpty())
                WriteRunFormat(Written(Part.MarkFormat));
            WriteWord("par");
            // RTF readers ignore CR LF between tokens. Since it ends the control word, no
            // delimiter is still pending.
            FOut += "\r\n";
            FPendingDelimiter = false;
        }
    }
    FOut += "}";
    return FOut;
}

void TWriteJob::Collect(int Start, int End)
{
    // Starts at the block holding Start and stops at the first block that begins at or after End.
    for (QTextBlock Block = FDocument.findBlock(Start); Block.isValid() && Block.position() < End;
         Block = Block.next()) {
        TBlockPart Part;
        Part.BlockFormat = Block.blockFormat();
        Part.MarkFormat = Block.charFormat();
        // Position of the block's paragraph mark, its last character. Write of a whole document
        // passes characterCount as End, so every mark, the last one included, lies in the range.
        const int MarkPosition = Block.position() + Block.length() - 1;
        Part.WithMark = MarkPosition < End;
        for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (!Fragment.isValid())
                continue;
            // Clips the fragment to the range. A fragment at 10 of length 5, with Start 12 and End
            // 14, gives From 12 and To 14, and so the text mid(2, 2).
            const int From = qMax(Start, Fragment.position());
            const int To = qMin(End, Fragment.position() + Fragment.length());
            if (From >= To)
                continue;
            Part.Pieces.append(TPiece{Fragment.text().mid(From - Fragment.position(), To - From), Fragment.charFormat()});
        }
        FParts.append(Part);
    }
}

// Entries are numbered in order of first use. Run's first pass adds every font, so later calls
// from Written only find existing entries.
int TWriteJob::FontIndex(const QTextCharFormat& Format)
{
    // A run without a face name or charset is written without them, so that
    // it reads back the same.
    const TFontKey Key{RtfFormat::FontName(Format), RtfFormat::FontCharset(Format)};
    const auto It = FFontIndex.constFind(Key);
    if (It != FFontIndex.constEnd())
        return It.value();
    FFonts.append(Key);
    FFontIndex.insert(Key, int(FFonts.size() - 1));
    return int(FFonts.size() - 1);
}

int TWriteJob::FontCodePage(int Index) const
{
    const int Charset = FFonts[Index].Charset;
    // An entry without a charset uses the document code page. Otherwise the charset is mapped,
    // with the document code page passed along as the fallback.
    return Charset < 0 ? FCodePage : RtfCodePages::CharsetToCodePage(Charset, FCodePage);
}

bool TWriteJob::IsSymbolFont(int Index) const
{
    return FFonts[Index].Charset == RtfCodePages::SymbolCharset;
}

// Returns 0, which writes \cf0 for the automatic colour, when the format has no foreground brush
// or has NoBrush.
int TWriteJob::ColorIndex(const QTextCharFormat& Format)
{
    if (!Format.hasProperty(QTextFormat::ForegroundBrush) || Format.foreground().style() == Qt::NoBrush)
        return 0;
    return TableIndex(Format.foreground().color().rgb());
}

int TWriteJob::BackgroundIndex(const QTextCharFormat& Format)
{
    if (!Format.hasProperty(QTextFormat::BackgroundBrush) || Format.background().style() == Qt::NoBrush)
        return 0;
    return TableIndex(Format.background().color().rgb());
}

int TWriteJob::TableIndex(QRgb Color)
{
    // Alpha is forced to opaque because RTF colours have none, so colours that differ only in
    // alpha share one entry.
    const QRgb Rgb = Color | 0xFF000000u;
    const auto It = FColorIndex.constFind(Rgb);
    if (It != FColorIndex.constEnd())
        return It.value();
    FColors.append(Rgb);
    // The stored index is 1-based: the first colour added gets 1.
    FColorIndex.insert(Rgb, int(FColors.size()));
    return int(FColors.size());
}

// Converts a Qt char format into the values that are written. The table lookups here find entries
// already made by Run's first pass.
TWrittenChar TWriteJob::Written(const QTextCharFormat& Format)
{
    TWrittenChar Char;
    Char.Font = FontIndex(Format);
    const int HalfPoints = RtfFormat::FontHalfPoints(Format);
    // A size of 0 or less falls back to 24 half points.
    Char.HalfPoints = HalfPoints > 0 ? HalfPoints : DefaultHalfPoints;
    // DemiBold (600) or heavier counts as bold.
    Char.Bold = Format.fontWeight() >= QFont::DemiBold;
    Char.Italic = Format.fontItalic();
    Char.Underline = Format.fontUnderline();
    // A double underline counts only when the format is underlined at all.
    Char.DoubleUnderline = Char.Underline && RtfFormat::DoubleUnderline(Format);
    Char.Strike = Format.fontStrikeOut();
    Char.Color = ColorIndex(Format);
    Char.Background = BackgroundIndex(Format);
    Char.SpacingTwips = RtfFormat::CharSpacingTwips(Format);
    Char.LedIndex = RtfFormat::LedColorIndex(Format);
    const int Script = Format.verticalAlignment();
    if (Script == QTextCharFormat::AlignSuperScript || Script == QTextCharFormat::AlignSubScript)
        Char.Script = Script;
    return Char;
}

void TWriteJob::WriteWord(const char* Word)
{
    FOut += '\\';
    FOut += Word;
    // Pending: if literal text follows, Delimit adds a blank. A backslash or a brace needs none.
    FPendingDelimiter = true;
}

void TWriteJob::WriteWord(const char* Word, int Value)
{
    WriteWord(Word);
    // For example ("fs", 20) gives "\fs20".
    FOut += QByteArray::number(Value);
}

void TWriteJob::Delimit()
{
    if (FPendingDelimiter) {
        FOut += ' ';
        FPendingDelimiter = false;
    }
}

void TWriteJob::WriteRunFormat(const TWrittenChar& Target)
{
    // Every run names its font, for its other characters (\loch) and for
    // East Asian ones (\dbch with \af, \afs, \ab, \ai): other readers do
    // not all take \deff for a run without \f (and would read its text in
    // another code page), and give East Asian text a font, size and style of
    // its own, kept from earlier runs unless the run names them.
    WriteWord("loch");
    // -1 matches no font index, so WriteCharChanges always writes \f for this run.
    FCurrent.Font = -1;
    // Everything but the font is written only where it differs from the previous run. The \dbch
    // words below are written for every run.
    WriteCharChanges(Target);
    WriteWord("dbch");
    WriteWord("af", Target.Font);
    WriteWord("afs", Target.HalfPoints);
    WriteWord("ab", Target.Bold ? 1 : 0);
    WriteWord("ai", Target.Italic ? 1 : 0);
}

void TWriteJob::WriteCharChanges(const TWrittenChar& Target)
{
    if (Target.Font != FCurrent.Font)
        WriteWord("f", Target.Font);
    if (Target.HalfPoints != FCurrent.HalfPoints)
        WriteWord("fs", Target.HalfPoints);
    if (Target.Bold != FCurrent.Bold)
        Target.Bold ? WriteWord("b") : WriteWord("b", 0);
    if (Target.Italic != FCurrent.Italic)
        Target.Italic ? WriteWord("i") : WriteWord("i", 0);
    if (Target.Underline != FCurrent.Underline || Target.DoubleUnderline != FCurrent.DoubleUnderline)
        WriteWord(!Target.Underline ? "ulnone" : Target.DoubleUnderline ? "uldb" : "ul");
    if (Target.Strike != FCurrent.Strike)
        Target.Strike ? WriteWord("strike") : WriteWord("strike", 0);
    if (Target.Color != FCurrent.Color)
        WriteWord("cf", Target.Color);
    if (Target.Background != FCurrent.Background)
        WriteWord("chcbpat", Target.Background);
    if (Target.SpacingTwips != FCurrent.SpacingTwips) {
        // \expnd (quarter points) for older readers; \expndtw, which follows,
        // is the exact value.
        WriteWord("expnd", Target.SpacingTwips / 5);
        WriteWord("expndtw", Target.SpacingTwips);
    }
    if (Target.LedIndex != FCurrent.LedIndex)
        WriteWord("animtext", Target.LedIndex);
    if (Target.Script != FCurrent.Script)
        WriteWord(Target.Script == QTextCharFormat::AlignSuperScript ? "super"
                  : Target.Script == QTextCharFormat::AlignSubScript ? "sub"
                                                                     : "nosupersub");
    // Becomes the base for the next run's comparison.
    FCurrent = Target;
}

QByteArray TWriteJob::Encode(QStringView Char, int CodePage)
{
    quint64 Key = quint64(quint32(CodePage)) << 32;
    // A surrogate pair is keyed by its full code point.
    Key |= Char.size() == 2 ? QChar::surrogateToUcs4(Char[0], Char[1]) : Char[0].unicode();
    auto It = FEncoded.constFind(Key);
    if (It != FEncoded.constEnd())
        return It.value();
    const QByteArray Bytes = RtfCodePages::EncodeChar(Char, CodePage);
    FEncoded.insert(Key, Bytes);
    return Bytes;
}

void TWriteJob::WriteUnicode(QStringView Char)
{
    Delimit();
    for (const QChar Unit : Char) {
        FOut += "\\u";
        FOut += QByteArray::number(qint16(Unit.unicode()));
        FOut += '?';
    }
}

void TWriteJob::WriteText(const QString& Text, int CodePage, bool Symbol)
{
    static const char Hex[] = "0123456789abcdef";
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t U = Text[I].unicode();
        // A line separator becomes \line and a tab becomes \tab. Other control characters below
        // 0x20, and 0x7F, are dropped.
        if (U == QChar::LineSeparator) {
            WriteWord("line");
            continue;
        }
        if (U == u'\t') {
            WriteWord("tab");
            continue;
        }
        if (U < 0x20 || U == 0x7F)
            continue;
        // Only a well-formed pair is taken as one character of length 2; a lone surrogate goes out
        // on its own.
        const qsizetype Length = QChar::isHighSurrogate(U) && I + 1 < Text.size() && Text[I + 1].isLowSurrogate() ? 2 : 1;
        const QStringView Char = QStringView(Text).sliced(I, Length);
        I += Length - 1;
        // Applies to every character of a symbol font, plain ASCII included.
        if (Symbol) {
            // Other readers take the bytes of a symbol font for the font's
            // private glyphs (U+F000 + byte), not for the characters they
            // stand for in a code page: the characters go out as themselves.
            WriteUnicode(Char);
            continue;
        }
        if (U == u'\\' || U == u'{' || U == u'}') {
            Delimit();
            FOut += '\\';
            FOut += char(U);
            continue;
        }
        // Printable ASCII goes out as itself, after a blank if a control word precedes it.
        if (U >= 0x20 && U < 0x7F) {
            Delimit();
            FOut += char(U);
            continue;
        }
        const QByteArray Bytes = Encode(Char, CodePage);
        if (Bytes.isEmpty()) {
            WriteUnicode(Char);
            continue;
        }
        Delimit();
        // Each byte becomes a lowercase hex escape, for example \'d6. A double-byte character
        // gives two escapes.
        for (const char Byte : Bytes) {
            FOut += "\\'";
            FOut += Hex[uchar(Byte) >> 4];
            FOut += Hex[uchar(Byte) & 15];
        }
    }
}

void TWriteJob::WriteEscapedName(const QString& Name, int CodePage)
{
    QString Clean = Name;
    // A name cannot hold the table's own separator.
    Clean.remove(u';');
    // Set before the name so that a name starting with a letter gets a blank after the preceding
    // \fnil or \fcharsetN. Cleared after it so that ";}" follows the name directly.
    FPendingDelimiter = true;
    WriteText(Clean, CodePage);
    FPendingDelimiter = false;
}

} // namespace

// Any code page that RtfCodePages does not support is written as 1252.
TRtfWriter::TRtfWriter(int CodePage) : FCodePage(RtfCodePages::IsSupported(CodePage) ? CodePage : 1252) {}

QByteArray TRtfWriter::Write(const QTextDocument& Document) const
{
    TWriteJob Job(Document, FCodePage);
    // characterCount includes the final paragraph mark, so every paragraph, the last one included,
    // ends with \par.
    return Job.Run(0, Document.characterCount());
}

QByteArray TRtfWriter::Write(const QTextDocument& Document, int Start, int Length) const
{
    // Excludes the final paragraph mark. For the text "abc", characterCount is 4 and TextEnd 3, so
    // Write(Document, 1, 10) gives From 1 and To 3, which is "bc". A Length of 0 or less gives To
    // equal to From.
    const int TextEnd = qMax(0, Document.characterCount() - 1);
    const int From = qBound(0, Start, TextEnd);
    const int To = qBound(From, Length > 0 ? From + qMin(Length, TextEnd - From) : From, TextEnd);
    TWriteJob Job(Document, FCodePage);
    if (To <= From) {
        // No text: the header alone.
        return Job.Run(From, From);
    }
    return Job.Run(From, To);
}
