/*
 * Reads the formatting side of RTF for the parser. Formatting words change the character and
 * paragraph properties of the current group. Each style sheet entry is kept as a list of words and
 * replayed over its base style when the entry ends. Font and colour table words build the tables
 * that code-page choice and ToFormat look up later. The code page for body bytes comes from the
 * font of the properties they were read with, or else from the document. ToFormat and
 * ToBlockFormat are the last step and turn the finished properties into Qt formats through
 * RtfFormat.
 */
#include "render/richtext/rtfparser.h"

#include "render/richtext/rtfformat.h"

#include <QFont>

namespace {

// Limits of the tables a document may declare; further entries are ignored.
constexpr int MaxFonts = 4096;
constexpr int MaxColors = 4096;
constexpr int MaxStyles = 4096;
constexpr int MaxStyleWords = 256; // formatting words kept of one style
constexpr int MinHalfPoints = RtfFormat::MinHalfPoints;
constexpr int MaxHalfPoints = RtfFormat::MaxHalfPoints;
constexpr int MaxCharSpacingTwips = RtfFormat::MaxSpacingTwips;
constexpr int MaxLineSpacingTwips = RtfFormat::MaxSpacingTwips;

} // namespace

// Style sheet --------------------------------------------------------------------

void TRtfParser::HandleStyleEntryWord(const QString& Word, bool HasParam, int Param)
{
    if (Word == u"s") {
        // A missing or negative number gives style 0. A later \s in the same entry undoes an
        // earlier \cs, \ds or \ts.
        FStyleNumber = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"cs" || Word == u"ds" || Word == u"ts" || Word == u"tsrowd") {
        FStyleNumber = -1; // character, section and table styles are not kept
    } else if (Word == u"sbasedon") {
        // -1 never matches a kept style, because kept style numbers are never negative.
        FStyleBasedOn = HasParam ? Param : -1;
    } else if (FStyleWords.size() < MaxStyleWords) {
        FStyleWords.append(TStyleWord{Word, HasParam, Param});
    }
}

// Ends the style entry being read. It stores the entry's properties under its \s number, so a
// later \sN in the body can set them.
void TRtfParser::CommitStyle()
{
    // A later entry with a number already stored replaces it through QHash::insert. Once MaxStyles
    // numbers are stored, even that replacement is refused.
    if (FStyleNumber < 0 || FStyles.size() >= MaxStyles)
        return;
    // The words of the entry over the style it is based on (an entry lists
    // only what differs from that one), in a group state of their own.
    TGroupState Entry;
    // The base must already be stored, so a style based on one defined later starts from defaults,
    // and a style that names itself as its base is ignored. Example: if style 1 is bold, then
    // "\s2\sbasedon1\i" gives style 2 bold and italic.
    if (const auto Base = FStyles.constFind(FStyleBasedOn); Base != FStyles.constEnd() && FStyleBasedOn != FStyleNumber) {
        Entry.Char = Base->Char;
        Entry.Para = Base->Para;
    }
    // HandleFormatWord writes through State(), so pushing a temporary state makes the replayed
    // words change only the entry and not the enclosing group. The entry starts with no class
    // word, so \af, \afs, \ab and \ai take effect only after a \dbch or \loch among the words.
    FStack.push_back(Entry);
    for (const TStyleWord& Word : std::as_const(FStyleWords))
        HandleFormatWord(Word.Word, Word.HasParam, Word.Param);
    FStyles.insert(FStyleNumber, TStyle{FStack.back().Char, FStack.back().Para});
    FStack.pop_back();
    FStyleWords.clear();
}

// Formatting words ---------------------------------------------------------------

void TRtfParser::HandleFormatWord(const QString& Word, bool HasParam, int Param)
{
    // Pending bytes are decoded and appended before any property changes, so the text read so far
    // keeps its order and the state it was read in.
    FlushBytes();
    TCharProps& Char = State().Char;
    TParaProps& Para = State().Para;
    // A word with no parameter or a nonzero one turns the property on. \b0 turns it off; \b, \b1
    // and \b2 turn it on.
    const bool On = !HasParam || Param != 0;
    TGroupState& Group = State();
    // The \a* words set East Asian properties only when the last class word was \dbch and no
    // \rtlch has come since.
    const bool Asian = Group.Class == TCharClass::Asian && !Group.RightToLeft;
    if (Word == u"plain") {
        // \plain resets only the character properties, Asian fields included. Class and
        // RightToLeft stay as they are.
        Char = TCharProps{};
    } else if (Word == u"loch" || Word == u"hich") {
        Group.Class = TCharClass::Latin;
        Group.RightToLeft = false;
    } else if (Word == u"dbch") {
        Group.Class = TCharClass::Asian;
        Group.RightToLeft = false;
    } else if (Word == u"rtlch") {
        Group.RightToLeft = true;
    } else if (Word == u"ltrch") {
        Group.RightToLeft = false;
    } else if (Word == u"af") {
        // The font of the class named last; that of right-to-left text is not kept.
        if (HasParam && !Group.RightToLeft) {
            // With no class word yet, \af is dropped. After \loch or \hich it sets the main font.
            if (Group.Class == TCharClass::Asian)
                Char.AsianFont = Param;
            else if (Group.Class == TCharClass::Latin)
                Char.Font = Param;
        }
    } else if (Word == u"afs") {
        if (Asian)
            Char.AsianHalfPoints = HasParam ? qBound(MinHalfPoints, Param, MaxHalfPoints) : DefaultHalfPoints;
    } else if (Word == u"ab") {
        if (Asian)
            Char.AsianBold = On ? 1 : 0;
    } else if (Word == u"ai") {
        if (Asian)
            Char.AsianItalic = On ? 1 : 0;
    } else if (Word == u"v") {
        Char.Hidden = On;
    } else if (Word == u"super") {
        Char.Script = QTextCharFormat::AlignSuperScript;
    } else if (Word == u"sub") {
        Char.Script = QTextCharFormat::AlignSubScript;
    } else if (Word == u"nosupersub") {
        Char.Script = QTextCharFormat::AlignNormal;
    } else if (Word == u"sb") {
        // Negative spacing is raised to 0.
        Para.SpaceBefore = qBound(0, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"sa") {
        Para.SpaceAfter = qBound(0, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"fi") {
        // Indents may be negative, for example for a hanging first line, so they are clamped on
        // both sides.
        Para.FirstIndent = qBound(-MaxLineSpacingTwips, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"li" || Word == u"lin") {
        Para.LeftIndent = qBound(-MaxLineSpacingTwips, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"pard") {
        Para = TParaProps{};
    } else if (Word == u"ql") {
        Para.Alignment = Qt::AlignLeft;
    } else if (Word == u"qc") {
        Para.Alignment = Qt::AlignHCenter;
    } else if (Word == u"qr") {
        Para.Alignment = Qt::AlignRight;
    } else if (Word == u"qj") {
        Para.Alignment = Qt::AlignJustify;
    } else if (Word == u"sl") {
        Para.LineSpacing = qBound(-MaxLineSpacingTwips, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"slmult") {
        // Only \slmult1 means multiple spacing; \slmult0 or any other value means not.
        Para.Multiple = HasParam && Param == 1;
    } else if (Word == u"b") {
        // After \dbch the style is that of East Asian text too.
        Char.Bold = On;
        // Outside \dbch, AsianBold keeps its value. So after "\dbch\ab0\loch\b", Latin text is
        // bold and East Asian text is not.
        if (Asian)
            Char.AsianBold = On ? 1 : 0;
    } else if (Word == u"i") {
        Char.Italic = On;
        if (Asian)
            Char.AsianItalic = On ? 1 : 0;
    } else if (Word == u"ul" || Word == u"uld" || Word == u"uldash" || Word == u"uldashd" || Word == u"uldashdd"
               || Word == u"uldb" || Word == u"ulth" || Word == u"ulw" || Word == u"ulwave" || Word == u"ulhair"
               || Word == u"ulthd" || Word == u"ulthdash" || Word == u"ulldash" || Word == u"ululdbwave") {
        Char.Underline = On;
        Char.DoubleUnderline = On && Word == u"uldb";
    } else if (Word == u"ulnone") {
        Char.Underline = false;
        Char.DoubleUnderline = false;
    } else if (Word == u"strike" || Word == u"striked") {
        Char.Strike = On;
    } else if (Word == u"f") {
        if (HasParam)
            Char.Font = Param;
    } else if (Word == u"fs") {
        // A missing parameter restores the default 24. Other values are clamped, for example \fs20
        // gives 10 pt.
        Char.HalfPoints = HasParam ? qBound(MinHalfPoints, Param, MaxHalfPoints) : DefaultHalfPoints;
    } else if (Word == u"cf") {
        // Index 0 means automatic. Indices beyond the table are checked later, in ToFormat.
        Char.Color = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"chcbpat" || Word == u"highlight" || Word == u"cb") {
        // These three words share one background index; the last one read wins.
        Char.Background = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"expndtw") {
        Char.SpacingTwips = qBound(-MaxCharSpacingTwips, HasParam ? Param : 0, MaxCharSpacingTwips);
    } else if (Word == u"expnd") {
        // Quarter points; \expndtw, which writers put after it, overrides.
        const long long Twips = (long long)(HasParam ? Param : 0) * 5;
        // One quarter point is 5 twips, so \expnd4 gives 20 twips, or 1 pt. The product is formed
        // in long long so a large parameter cannot overflow int.
        Char.SpacingTwips = int(qBound<long long>(-(long long)MaxCharSpacingTwips, Twips, (long long)MaxCharSpacingTwips));
    } else if (Word == u"animtext") {
        // The index is clamped to 0..255 so the quint8 cast in ToFormat cannot wrap.
        Char.LedIndex = HasParam ? qBound(0, Param, 255) : 0;
    }
    // Anything else is a word we do not need.
}

// Font and colour tables ---------------------------------------------------------

void TRtfParser::HandleFontTableWord(const QString& Word, bool HasParam, int Param)
{
    if (Word == u"f") {
        // An entry whose ";" is missing is committed when the next \f starts a new one.
        CommitFont();
        FFontNumber = HasParam ? Param : 0;
        FFontEntry = TFontEntry{};
    } else if (Word == u"fcharset") {
        // Name bytes already read are decoded with the charset in effect before this word.
        FlushBytes();
        // Charsets outside 0..255 count as not given.
        FFontEntry.Charset = HasParam && Param >= 0 && Param <= 255 ? Param : -1;
    } else if (Word == u"cpg") {
        FlushBytes();
        FFontEntry.CodePage = HasParam && Param > 0 && Param <= 65535 ? Param : 0;
    }
}

// Each component is clamped to 0..255, so \red300 gives 255.
void TRtfParser::HandleColorTableWord(const QString& Word, int Param)
{
    const int Value = qBound(0, Param, 255);
    if (Word == u"red") {
        FRed = Value;
        FColorComponents = true;
    } else if (Word == u"green") {
        FGreen = Value;
        FColorComponents = true;
    } else if (Word == u"blue") {
        FBlue = Value;
        FColorComponents = true;
    }
}

// Runs at an entry's ";" and at the next \f. The first entry for a number wins and later
// duplicates are dropped. FFontNumber -1 means no entry is open, so a second ";" adds nothing.
void TRtfParser::CommitFont()
{
    // Trailing name bytes must reach FFontName before the name is taken.
    FlushBytes();
    if (FFontNumber >= 0 && !FFonts.contains(FFontNumber) && FFonts.size() < MaxFonts) {
        TFontEntry Entry = FFontEntry;
        Entry.Name = FFontName.trimmed().left(MaxFontNameLength);
        FFonts.insert(FFontNumber, Entry);
    }
    FFontNumber = -1;
    FFontEntry = TFontEntry{};
    FFontName.clear();
}

// Each ";" appends one entry, so an index in \cf matches its position. An entry with no component
// word stays empty (nullopt), which ToFormat treats as automatic, as with a leading ";". Past
// MaxColors entries are dropped, but the components are still reset.
void TRtfParser::CommitColor()
{
    if (FColors.size() < MaxColors) {
        if (FColorComponents)
            FColors.append(QColor(FRed, FGreen, FBlue));
        else
            FColors.append(std::nullopt);
    }
    FRed = FGreen = FBlue = 0;
    FColorComponents = false;
}

// A negative number means the \deff font. An unknown number also falls back to it. The result is
// nullptr when the default font is not in the table either. Example: with \deff0 and no font 5,
// \f5 resolves to font 0.
const TRtfParser::TFontEntry* TRtfParser::ResolveFont(int Number) const
{
    auto It = FFonts.constFind(Number < 0 ? FDefaultFont : Number);
    if (It == FFonts.constEnd())
        It = FFonts.constFind(FDefaultFont);
    return It == FFonts.constEnd() ? nullptr : &It.value();
}

const TRtfParser::TFontEntry* TRtfParser::FontOf(const TCharProps& Props, TCharClass Class) const
{
    // Characters after \dbch are in the East Asian font.
    return ResolveFont(Class == TCharClass::Asian && Props.AsianFont >= 0 ? Props.AsianFont : Props.Font);
}

// The font's \cpg wins. Otherwise its charset is mapped, and a missing charset is looked up as 1,
// with Unnamed as the fallback CharsetToCodePage is given. With no font at all, Unnamed is used.
int TRtfParser::CodePageOf(const TCharProps& Props, TCharClass Class, bool ListText) const
{
    const int Unnamed = ListText && !FCodePageGiven && FCharacterSetCodePage > 0 ? FCharacterSetCodePage
                                                                                  : FDocumentCodePage;
    const TFontEntry* Font = FontOf(Props, Class);
    if (!Font)
        return Unnamed;
    if (Font->CodePage > 0)
        return Font->CodePage;
    return RtfCodePages::CharsetToCodePage(Font->Charset < 0 ? 1 : Font->Charset, Unnamed);
}

// Works like CodePageOf but for the entry being read. It falls back to the document code page and
// has no list-mark rule.
int TRtfParser::FontEntryCodePage() const
{
    if (FFontEntry.CodePage > 0)
        return FFontEntry.CodePage;
    return RtfCodePages::CharsetToCodePage(FFontEntry.Charset < 0 ? 1 : FFontEntry.Charset, FDocumentCodePage);
}

// Qt formats ---------------------------------------------------------------------

QTextCharFormat TRtfParser::ToFormat(const TCharProps& Props) const
{
    QTextCharFormat Format;
    // Only Font is consulted. Stored runs and marks come from Effective, which has already folded
    // AsianFont into it.
    if (const TFontEntry* Font = ResolveFont(Props.Font)) {
        if (!Font->Name.isEmpty())
            RtfFormat::SetFontName(Format, Font->Name);
        if (Font->Charset >= 0)
            RtfFormat::SetFontCharset(Format, Font->Charset);
    }
    RtfFormat::SetFontHalfPoints(Format, Props.HalfPoints);
    Format.setFontWeight(Props.Bold ? QFont::Bold : QFont::Normal);
    Format.setFontItalic(Props.Italic);
    Format.setFontUnderline(Props.Underline);
    if (Props.Underline && Props.DoubleUnderline)
        RtfFormat::SetDoubleUnderline(Format, true);
    Format.setFontStrikeOut(Props.Strike);
    // Index 0, indices past the table and empty entries set nothing and leave Qt's default colour.
    if (Props.Color > 0 && Props.Color < FColors.size() && FColors[Props.Color])
        Format.setForeground(*FColors[Props.Color]);
    if (Props.Background > 0 && Props.Background < FColors.size() && FColors[Props.Background])
        Format.setBackground(*FColors[Props.Background]);
    RtfFormat::SetCharSpacingTwips(Format, Props.SpacingTwips);
    RtfFormat::SetLedColorIndex(Format, quint8(Props.LedIndex));
    // Normal script is not set, so the format carries no vertical-alignment property.
    if (Props.Script != QTextCharFormat::AlignNormal)
        Format.setVerticalAlignment(Props.Script);
    return Format;
}

// Static, because paragraph properties need neither the font table nor the colour table.
QTextBlockFormat TRtfParser::ToBlockFormat(const TParaProps& Props)
{
    QTextBlockFormat Format;
    Format.setAlignment(Props.Alignment);
    RtfFormat::SetLineSpacing(Format, Props.LineSpacing, Props.Multiple);
    using TDistance = RtfFormat::TParagraphDistance;
    RtfFormat::SetParagraphTwips(Format, TDistance::SpaceBefore, Props.SpaceBefore);
    RtfFormat::SetParagraphTwips(Format, TDistance::SpaceAfter, Props.SpaceAfter);
    RtfFormat::SetParagraphTwips(Format, TDistance::FirstIndent, Props.FirstIndent);
    RtfFormat::SetParagraphTwips(Format, TDistance::LeftIndent, Props.LeftIndent);
    return Format;
}
