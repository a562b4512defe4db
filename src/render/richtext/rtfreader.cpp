#include "render/richtext/rtfreader.h"

#include "render/richtext/rtfcodepages.h"
#include "render/richtext/rtfformat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <climits>
#include <optional>
#include <vector>

namespace {

// Limits of the tables a document may declare; further entries are ignored.
constexpr int MaxFonts = 4096;
constexpr int MaxColors = 4096;
constexpr int MaxFontNameLength = 256;
constexpr int MaxStyles = 4096;
constexpr int MaxStyleWords = 256; // formatting words kept of one style
// Longest control word kept; longer words are read whole and ignored.
constexpr int MaxControlWordLength = 32;
// RTF default font size: 12 pt.
constexpr int DefaultHalfPoints = 24;
constexpr int MinHalfPoints = RtfFormat::MinHalfPoints;
constexpr int MaxHalfPoints = RtfFormat::MaxHalfPoints;
constexpr int MaxCharSpacingTwips = RtfFormat::MaxSpacingTwips;
constexpr int MaxLineSpacingTwips = RtfFormat::MaxSpacingTwips;

enum class TDestination {
    Body,       // document text
    FontTable,  // \fonttbl and its entries
    ColorTable, // \colortbl
    StyleSheet, // \stylesheet
    StyleEntry, // one style of the style sheet
    Skip,       // anything whose content is not body text
};

// Which characters the control words that follow describe: word processors
// give East Asian text a font, size and style of its own (\dbch with \af,
// \afs, \ab, \ai), and right-to-left text another (\rtlch), which this
// engine does not draw differently and so does not keep.
enum class TCharClass {
    None,  // no class word yet
    Latin, // \loch, \hich
    Asian, // \dbch
};

// Character properties as RTF keeps them while reading.
struct TCharProps
{
    int Font = -1; // font number; -1 = the default font (\deff)
    int HalfPoints = DefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool DoubleUnderline = false; // with Underline
    bool Strike = false;
    int Color = 0; // colour table index; 0 = automatic
    int Background = 0; // colour table index; 0 = none
    int SpacingTwips = 0;
    int LedIndex = 0;
    QTextCharFormat::VerticalAlignment Script = QTextCharFormat::AlignNormal;
    // What East Asian characters take instead (-1 / 0: the same as above).
    int AsianFont = -1;
    int AsianHalfPoints = 0;
    int AsianBold = -1;
    int AsianItalic = -1;

    bool operator==(const TCharProps&) const = default;

    bool HasAsian() const { return AsianFont >= 0 || AsianHalfPoints > 0 || AsianBold >= 0 || AsianItalic >= 0; }
    // The properties East Asian characters (Asian) or the others are drawn in.
    TCharProps Effective(bool Asian) const
    {
        TCharProps Result = *this;
        if (Asian) {
            if (AsianFont >= 0)
                Result.Font = AsianFont;
            if (AsianHalfPoints > 0)
                Result.HalfPoints = AsianHalfPoints;
            if (AsianBold >= 0)
                Result.Bold = AsianBold != 0;
            if (AsianItalic >= 0)
                Result.Italic = AsianItalic != 0;
        }
        Result.AsianFont = -1;
        Result.AsianHalfPoints = 0;
        Result.AsianBold = -1;
        Result.AsianItalic = -1;
        return Result;
    }
};

// Characters that take the East Asian properties: CJK ideographs and
// symbols, kana, hangul, full-width forms and the ideograph extensions.
bool IsAsianChar(char32_t U)
{
    return (U >= 0x1100 && U <= 0x11FF) || (U >= 0x2E80 && U <= 0x9FFF) || (U >= 0xA960 && U <= 0xA97F)
        || (U >= 0xAC00 && U <= 0xD7AF) || (U >= 0xF900 && U <= 0xFAFF) || (U >= 0xFE30 && U <= 0xFE4F)
        || (U >= 0xFF00 && U <= 0xFFEF) || (U >= 0x20000 && U <= 0x3FFFF);
}

// The length (1 or 2 units) of the character at Index and whether it is East Asian.
qsizetype CharAt(const QString& Text, qsizetype Index, bool& Asian)
{
    const QChar C = Text[Index];
    if (C.isHighSurrogate() && Index + 1 < Text.size() && Text[Index + 1].isLowSurrogate()) {
        Asian = IsAsianChar(QChar::surrogateToUcs4(C, Text[Index + 1]));
        return 2;
    }
    Asian = IsAsianChar(C.unicode());
    return 1;
}

struct TParaProps
{
    Qt::Alignment Alignment = Qt::AlignLeft;
    int LineSpacing = 0; // \sl
    bool Multiple = false; // \slmult1
    int SpaceBefore = 0; // \sb, twips
    int SpaceAfter = 0;  // \sa
    int FirstIndent = 0; // \fi
    int LeftIndent = 0;  // \li

    bool operator==(const TParaProps&) const = default;
};

struct TGroupState
{
    TCharProps Char;
    TParaProps Para;
    TDestination Destination = TDestination::Body;
    int UnicodeSkip = 1; // \uc
    TCharClass Class = TCharClass::None;
    bool RightToLeft = false; // \rtlch: associated properties are those of right-to-left text
    bool ListText = false;    // \listtext, \pntext: the list mark of the paragraph
};

struct TRun
{
    QString Text;
    TCharProps Char;
};

struct TParagraph
{
    QList<TRun> Runs;
    TParaProps Para;
    TCharProps Mark; // properties at the paragraph mark
    bool Terminated = false;

    bool HasText() const
    {
        for (const TRun& Run : Runs)
            if (!Run.Text.isEmpty())
                return true;
        return false;
    }
};

// A formatting word of a style entry, kept to be applied over the style it
// is based on once the entry is complete.
struct TStyleWord
{
    QString Word;
    bool HasParam = false;
    int Param = 0;
};

// A paragraph style of the style sheet (\sN): what \sN in the text sets.
struct TStyle
{
    TCharProps Char;
    TParaProps Para;
};

struct TFontEntry
{
    QString Name;
    int Charset = -1; // -1: none given
    int CodePage = 0; // \cpg; 0: none given
};

// One pass over RTF units. Units are UTF-16 code units of the input; in byte
// mode units 0x80..0xFF stand for raw code-page bytes, in text mode every
// unit from 0x80 up is that character.
class TRtfParser
{
public:
    TRtfParser(QStringView Units, bool ByteMode) : FUnits(Units), FByteMode(ByteMode) {}

    void Parse();

    int DocumentCodePage() const { return FDocumentCodePage; }
    QList<TParagraph>& Paragraphs() { return FParagraphs; }
    QTextCharFormat ToFormat(const TCharProps& Props) const;
    static QTextBlockFormat ToBlockFormat(const TParaProps& Props);

private:
    TGroupState& State() { return FStack.back(); }
    bool Skipping() const { return FOverflowDepth > 0 || FStack.empty() || FStack.back().Destination == TDestination::Skip; }

    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void HandleControlWord(const QString& Word, bool HasParam, int Param);
    void HandleBodyWord(const QString& Word, bool HasParam, int Param);
    void HandleFormatWord(const QString& Word, bool HasParam, int Param);
    void HandleStyleEntryWord(const QString& Word, bool HasParam, int Param);
    void CommitStyle();
    void HandleFontTableWord(const QString& Word, bool HasParam, int Param);
    void HandleColorTableWord(const QString& Word, int Param);

    // Text of the current destination.
    void AddByte(uchar Byte);
    void AddChar(char16_t Unit);
    void AddUnicode(int Value);
    void FlushBytes();
    void AppendBodyText(const QString& Text);
    void EndParagraph();
    void CommitFont();
    void CommitColor();

    bool ConsumeSkippedUnit();
    const TFontEntry* ResolveFont(int Number) const;
    int CodePageOf(const TCharProps& Props, TCharClass Class) const;
    void AddRun(const QString& Text, const TCharProps& Char);
    int FontEntryCodePage() const;

    QStringView FUnits;
    bool FByteMode;
    qsizetype FPos = 0;
    std::vector<TGroupState> FStack;
    int FOverflowDepth = 0;
    bool FDone = false;

    int FDocumentCodePage = RtfCodePages::DefaultCodePage;
    bool FCodePageGiven = false;
    int FDefaultFont = 0;

    // Bytes waiting to be decoded, in the state they were read in.
    QByteArray FPendingBytes;
    TCharProps FPendingChar;
    TCharClass FPendingClass = TCharClass::None;
    TDestination FPendingDestination = TDestination::Body;
    char16_t FHighSurrogate = 0;
    int FSkipCount = 0; // fallback characters still to skip after \u
    int FPendingCellTabs = 0; // table cells ended (\cell) before the next text of the row

    QHash<int, TFontEntry> FFonts;
    int FFontNumber = -1;
    TFontEntry FFontEntry;
    QString FFontName;

    QHash<int, TStyle> FStyles;
    int FStyleNumber = 0; // of the entry being read; -1: not a paragraph style
    int FStyleBasedOn = -1;
    QList<TStyleWord> FStyleWords;

    int FFootnoteNumber = 1; // the number of the next footnote mark (\chftn)

    QList<std::optional<QColor>> FColors;
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorComponents = false;

    QList<TParagraph> FParagraphs{TParagraph{}};
};

void TRtfParser::Parse()
{
    while (FPos < FUnits.size() && QChar(FUnits[FPos]).isSpace())
        ++FPos;
    while (!FDone && FPos < FUnits.size()) {
        const char16_t Unit = FUnits[FPos].unicode();
        if (Unit == u'{') {
            ++FPos;
            OpenGroup();
        } else if (Unit == u'}') {
            ++FPos;
            CloseGroup();
        } else if (Unit == u'\\') {
            ++FPos;
            ReadControl();
        } else {
            ++FPos;
            if (Unit == u'\r' || Unit == u'\n')
                continue;
            if (ConsumeSkippedUnit())
                continue;
            if (FByteMode || Unit < 0x80)
                AddByte(uchar(Unit));
            else
                AddChar(Unit);
        }
    }
    FlushBytes();
    // A high surrogate without its pair at the end of the input is dropped.
    FHighSurrogate = 0;
}

bool TRtfParser::ConsumeSkippedUnit()
{
    if (FSkipCount <= 0)
        return false;
    --FSkipCount;
    return true;
}

void TRtfParser::OpenGroup()
{
    FSkipCount = 0;
    FlushBytes();
    if (FOverflowDepth > 0 || int(FStack.size()) >= TRtfReader::MaxGroupDepth) {
        ++FOverflowDepth;
        return;
    }
    if (FStack.empty())
        FStack.push_back(TGroupState{});
    else
        FStack.push_back(FStack.back());
    if (FStack.size() > 1 && FStack[FStack.size() - 2].Destination == TDestination::StyleSheet) {
        // A style entry: its words describe the style, not the text around it.
        TGroupState& Entry = FStack.back();
        Entry.Destination = TDestination::StyleEntry;
        Entry.Char = TCharProps{};
        Entry.Para = TParaProps{};
        Entry.Class = TCharClass::None;
        Entry.RightToLeft = false;
        FStyleNumber = 0; // an entry without \s is style 0
        FStyleBasedOn = -1;
        FStyleWords.clear();
    }
}

void TRtfParser::CloseGroup()
{
    FSkipCount = 0;
    FlushBytes();
    if (FOverflowDepth > 0) {
        --FOverflowDepth;
        return;
    }
    if (FStack.empty()) {
        FDone = true;
        return;
    }
    const TGroupState Closed = FStack.back();
    FStack.pop_back();
    if (Closed.Destination == TDestination::FontTable)
        CommitFont(); // an entry group may end without its ";"
    if (Closed.Destination == TDestination::StyleEntry && !FStack.empty()
        && FStack.back().Destination == TDestination::StyleSheet)
        CommitStyle();
    if (FStack.empty()) {
        // The outermost group is closed. A last paragraph without text takes
        // the formatting set after the last \par (a document that holds only
        // formatting).
        if (!FParagraphs.back().HasText()) {
            FParagraphs.back().Para = Closed.Para;
            FParagraphs.back().Mark = Closed.Char.Effective(false);
        }
        FDone = true;
    }
}

void TRtfParser::ReadControl()
{
    if (FPos >= FUnits.size())
        return;
    const char16_t First = FUnits[FPos].unicode();
    if ((First >= u'a' && First <= u'z') || (First >= u'A' && First <= u'Z')) {
        const qsizetype Start = FPos;
        while (FPos < FUnits.size()) {
            const char16_t C = FUnits[FPos].unicode();
            if (!((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z')))
                break;
            ++FPos;
        }
        const qsizetype Length = FPos - Start;
        bool HasParam = false;
        bool Negative = false;
        long long Value = 0;
        if (FPos + 1 < FUnits.size() && FUnits[FPos] == u'-' && FUnits[FPos + 1].isDigit()
            && FUnits[FPos + 1].unicode() < 0x80) {
            Negative = true;
            ++FPos;
        }
        while (FPos < FUnits.size() && FUnits[FPos].unicode() >= u'0' && FUnits[FPos].unicode() <= u'9') {
            HasParam = true;
            if (Value <= INT_MAX)
                Value = Value * 10 + (FUnits[FPos].unicode() - u'0');
            ++FPos;
        }
        if (FPos < FUnits.size() && FUnits[FPos] == u' ')
            ++FPos;
        if (Value > INT_MAX)
            Value = Negative ? -(long long)INT_MIN : INT_MAX;
        const int Param = int(Negative ? -Value : Value);

        // \binN: N raw bytes follow, whatever destination they are in.
        if (Length == 3 && FUnits.sliced(Start, 3) == u"bin") {
            const qsizetype Count = HasParam && Param > 0 ? Param : 0;
            FPos += qMin(Count, FUnits.size() - FPos);
            return;
        }
        if (Length > MaxControlWordLength) {
            ConsumeSkippedUnit();
            return;
        }
        const QString Word = FUnits.sliced(Start, Length).toString();
        if (Word != u"u" && ConsumeSkippedUnit())
            return;
        HandleControlWord(Word, HasParam, Param);
        return;
    }

    ++FPos;
    if (First == u'\'') {
        int Byte = 0;
        int Digits = 0;
        while (Digits < 2 && FPos < FUnits.size()) {
            const char16_t C = FUnits[FPos].unicode();
            int Hex = -1;
            if (C >= u'0' && C <= u'9')
                Hex = C - u'0';
            else if (C >= u'a' && C <= u'f')
                Hex = C - u'a' + 10;
            else if (C >= u'A' && C <= u'F')
                Hex = C - u'A' + 10;
            if (Hex < 0)
                break;
            Byte = Byte * 16 + Hex;
            ++Digits;
            ++FPos;
        }
        if (Digits < 2)
            return; // a cut escape carries no byte
        if (ConsumeSkippedUnit())
            return;
        AddByte(uchar(Byte));
        return;
    }
    if (ConsumeSkippedUnit())
        return;
    switch (First) {
    case u'\\':
    case u'{':
    case u'}':
        AddByte(uchar(First));
        break;
    case u'~':
        AddChar(0x00A0);
        break;
    case u'_':
        AddChar(0x2011);
        break;
    case u'*':
        // An optional destination: none of them carries body text we keep.
        if (!FStack.empty() && FOverflowDepth == 0) {
            FlushBytes();
            State().Destination = TDestination::Skip;
        }
        break;
    case u'\r':
    case u'\n':
        HandleControlWord(QStringLiteral("par"), false, 0);
        break;
    default:
        break; // \- (optional hyphen), \| \: and unknown symbols
    }
}

void TRtfParser::HandleControlWord(const QString& Word, bool HasParam, int Param)
{
    if (Skipping())
        return;
    // Words that stand anywhere in the header.
    if (Word == u"ansicpg") {
        if (HasParam && Param > 0 && Param <= 65535) {
            FDocumentCodePage = Param;
            FCodePageGiven = true;
        }
        return;
    }
    if (Word == u"mac" || Word == u"pc" || Word == u"pca") {
        if (!FCodePageGiven)
            FDocumentCodePage = Word == u"mac" ? 10000 : Word == u"pc" ? 437 : 850;
        return;
    }
    if (Word == u"deff") {
        FDefaultFont = Param;
        return;
    }
    if (Word == u"ftnstart") {
        if (HasParam && Param > 0)
            FFootnoteNumber = Param;
        return;
    }
    if (Word == u"uc") {
        State().UnicodeSkip = qBound(0, Param, 16);
        return;
    }
    if (Word == u"u") {
        if (HasParam)
            AddUnicode(Param);
        FSkipCount = State().UnicodeSkip;
        return;
    }
    // Destinations.
    if (Word == u"fonttbl") {
        FlushBytes();
        State().Destination = TDestination::FontTable;
        FFontNumber = -1;
        return;
    }
    if (Word == u"colortbl") {
        FlushBytes();
        State().Destination = TDestination::ColorTable;
        return;
    }
    if (Word == u"stylesheet") {
        FlushBytes();
        State().Destination = TDestination::StyleSheet;
        return;
    }
    static const QStringList SkippedDestinations = {
        u"info"_qs, u"pict"_qs, u"object"_qs, u"header"_qs, u"headerl"_qs, u"headerr"_qs,
        u"headerf"_qs, u"footer"_qs, u"footerl"_qs, u"footerr"_qs, u"footerf"_qs, u"footnote"_qs,
        u"annotation"_qs, u"atnid"_qs, u"atnauthor"_qs, u"bkmkstart"_qs, u"bkmkend"_qs, u"xe"_qs, u"tc"_qs,
        u"txe"_qs, u"rxe"_qs, u"listtable"_qs, u"listoverridetable"_qs, u"revtbl"_qs, u"rsidtbl"_qs,
        u"filetbl"_qs, u"nonshppict"_qs, u"shp"_qs, u"shpinst"_qs, u"shptxt"_qs, u"do"_qs, u"comment"_qs,
        u"private"_qs, u"template"_qs, u"author"_qs, u"operator"_qs, u"title"_qs, u"subject"_qs,
        u"keywords"_qs, u"doccomm"_qs, u"fldinst"_qs, u"datafield"_qs, u"objdata"_qs, u"objclass"_qs,
        u"themedata"_qs, u"colorschememapping"_qs, u"latentstyles"_qs, u"pgdsctbl"_qs, u"generator"_qs,
        u"xmlnstbl"_qs, u"mmathPr"_qs, u"pn"_qs, u"pntxta"_qs, u"pntxtb"_qs, u"nonesttables"_qs,
        u"sp"_qs, u"sv"_qs, u"sn"_qs,
    };
    if (SkippedDestinations.contains(Word)) {
        FlushBytes();
        State().Destination = TDestination::Skip;
        return;
    }
    if (Word == u"listtext" || Word == u"pntext") {
        FlushBytes();
        State().ListText = true;
        return;
    }
    switch (State().Destination) {
    case TDestination::Body:
        HandleBodyWord(Word, HasParam, Param);
        break;
    case TDestination::FontTable:
        HandleFontTableWord(Word, HasParam, Param);
        break;
    case TDestination::ColorTable:
        HandleColorTableWord(Word, Param);
        break;
    case TDestination::StyleEntry:
        HandleStyleEntryWord(Word, HasParam, Param);
        break;
    case TDestination::StyleSheet:
    case TDestination::Skip:
        break;
    }
}

void TRtfParser::HandleBodyWord(const QString& Word, bool HasParam, int Param)
{
    // Characters.
    if (Word == u"par" || Word == u"page") {
        EndParagraph();
        return;
    }
    // Tables: the cells of a row stand on one line, separated by tabs.
    if (Word == u"cell" || Word == u"nestcell") {
        FlushBytes();
        ++FPendingCellTabs;
        return;
    }
    if (Word == u"row" || Word == u"nestrow") {
        FPendingCellTabs = 0;
        EndParagraph();
        return;
    }
    struct TSpecial
    {
        const char16_t* Word;
        char16_t Char;
    };
    static constexpr TSpecial Specials[] = {
        {u"line", 0x2028}, {u"tab", u'\t'}, {u"emdash", 0x2014}, {u"endash", 0x2013},
        {u"bullet", 0x2022}, {u"lquote", 0x2018}, {u"rquote", 0x2019}, {u"ldblquote", 0x201C},
        {u"rdblquote", 0x201D}, {u"emspace", 0x2003}, {u"enspace", 0x2002}, {u"qmspace", 0x2005},
    };
    for (const TSpecial& Special : Specials)
        if (Word == Special.Word) {
            AddChar(Special.Char);
            return;
        }
    if (Word == u"chftn") {
        // The automatic number of a footnote's mark.
        FlushBytes();
        AppendBodyText(QString::number(FFootnoteNumber));
        if (FFootnoteNumber < INT_MAX)
            ++FFootnoteNumber;
        return;
    }
    if (Word == u"s") {
        // A paragraph style sets what its style sheet entry holds; the words
        // after it change that.
        const auto Style = FStyles.constFind(HasParam ? Param : 0);
        if (Style != FStyles.constEnd()) {
            State().Char = Style->Char;
            State().Para = Style->Para;
        }
        return;
    }
    HandleFormatWord(Word, HasParam, Param);
}

void TRtfParser::HandleStyleEntryWord(const QString& Word, bool HasParam, int Param)
{
    if (Word == u"s") {
        FStyleNumber = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"cs" || Word == u"ds" || Word == u"ts" || Word == u"tsrowd") {
        FStyleNumber = -1; // character, section and table styles are not kept
    } else if (Word == u"sbasedon") {
        FStyleBasedOn = HasParam ? Param : -1;
    } else if (FStyleWords.size() < MaxStyleWords) {
        FStyleWords.append(TStyleWord{Word, HasParam, Param});
    }
}

void TRtfParser::CommitStyle()
{
    if (FStyleNumber < 0 || FStyles.size() >= MaxStyles)
        return;
    // The words of the entry over the style it is based on (an entry lists
    // only what differs from that one), in a group state of their own.
    TGroupState Entry;
    if (const auto Base = FStyles.constFind(FStyleBasedOn); Base != FStyles.constEnd() && FStyleBasedOn != FStyleNumber) {
        Entry.Char = Base->Char;
        Entry.Para = Base->Para;
    }
    FStack.push_back(Entry);
    for (const TStyleWord& Word : std::as_const(FStyleWords))
        HandleFormatWord(Word.Word, Word.HasParam, Word.Param);
    FStyles.insert(FStyleNumber, TStyle{FStack.back().Char, FStack.back().Para});
    FStack.pop_back();
    FStyleWords.clear();
}

void TRtfParser::HandleFormatWord(const QString& Word, bool HasParam, int Param)
{
    FlushBytes();
    TCharProps& Char = State().Char;
    TParaProps& Para = State().Para;
    const bool On = !HasParam || Param != 0;
    TGroupState& Group = State();
    const bool Asian = Group.Class == TCharClass::Asian && !Group.RightToLeft;
    if (Word == u"plain") {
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
    } else if (Word == u"super") {
        Char.Script = QTextCharFormat::AlignSuperScript;
    } else if (Word == u"sub") {
        Char.Script = QTextCharFormat::AlignSubScript;
    } else if (Word == u"nosupersub") {
        Char.Script = QTextCharFormat::AlignNormal;
    } else if (Word == u"sb") {
        Para.SpaceBefore = qBound(0, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"sa") {
        Para.SpaceAfter = qBound(0, HasParam ? Param : 0, MaxLineSpacingTwips);
    } else if (Word == u"fi") {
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
        Para.Multiple = HasParam && Param == 1;
    } else if (Word == u"b") {
        // After \dbch the style is that of East Asian text too.
        Char.Bold = On;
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
        Char.HalfPoints = HasParam ? qBound(MinHalfPoints, Param, MaxHalfPoints) : DefaultHalfPoints;
    } else if (Word == u"cf") {
        Char.Color = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"chcbpat" || Word == u"highlight" || Word == u"cb") {
        Char.Background = HasParam && Param >= 0 ? Param : 0;
    } else if (Word == u"expndtw") {
        Char.SpacingTwips = qBound(-MaxCharSpacingTwips, HasParam ? Param : 0, MaxCharSpacingTwips);
    } else if (Word == u"expnd") {
        // Quarter points; \expndtw, which writers put after it, overrides.
        const long long Twips = (long long)(HasParam ? Param : 0) * 5;
        Char.SpacingTwips = int(qBound<long long>(-(long long)MaxCharSpacingTwips, Twips, (long long)MaxCharSpacingTwips));
    } else if (Word == u"animtext") {
        Char.LedIndex = HasParam ? qBound(0, Param, 255) : 0;
    }
    // Anything else is a word we do not need.
}

void TRtfParser::HandleFontTableWord(const QString& Word, bool HasParam, int Param)
{
    if (Word == u"f") {
        CommitFont();
        FFontNumber = HasParam ? Param : 0;
        FFontEntry = TFontEntry{};
    } else if (Word == u"fcharset") {
        FlushBytes();
        FFontEntry.Charset = HasParam && Param >= 0 && Param <= 255 ? Param : -1;
    } else if (Word == u"cpg") {
        FlushBytes();
        FFontEntry.CodePage = HasParam && Param > 0 && Param <= 65535 ? Param : 0;
    }
}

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

void TRtfParser::AddByte(uchar Byte)
{
    if (Skipping())
        return;
    const TGroupState& Current = State();
    if (Current.Destination == TDestination::ColorTable) {
        if (Byte == ';')
            CommitColor();
        return;
    }
    if (Current.Destination == TDestination::FontTable && Byte == ';') {
        CommitFont();
        return;
    }
    if (!FPendingBytes.isEmpty()
        && (FPendingDestination != Current.Destination || !(FPendingChar == Current.Char)
            || FPendingClass != Current.Class))
        FlushBytes();
    FPendingDestination = Current.Destination;
    FPendingChar = Current.Char;
    FPendingClass = Current.Class;
    FPendingBytes.append(char(Byte));
}

void TRtfParser::AddChar(char16_t Unit)
{
    if (Skipping())
        return;
    FlushBytes();
    const TDestination Destination = State().Destination;
    if (Destination == TDestination::FontTable) {
        if (Unit == u';')
            CommitFont();
        else if (FFontName.size() < MaxFontNameLength)
            FFontName.append(QChar(Unit));
        return;
    }
    if (Destination != TDestination::Body)
        return;
    if (QChar::isHighSurrogate(Unit)) {
        if (FHighSurrogate)
            AppendBodyText(QString(QChar::ReplacementCharacter));
        FHighSurrogate = Unit;
        return;
    }
    QString Text;
    if (QChar::isLowSurrogate(Unit)) {
        if (FHighSurrogate) {
            Text.append(QChar(FHighSurrogate));
            Text.append(QChar(Unit));
        } else {
            Text.append(QChar::ReplacementCharacter);
        }
        FHighSurrogate = 0;
        AppendBodyText(Text);
        return;
    }
    if (FHighSurrogate) {
        Text.append(QChar::ReplacementCharacter);
        FHighSurrogate = 0;
    }
    Text.append(QChar(Unit));
    AppendBodyText(Text);
}

void TRtfParser::AddUnicode(int Value)
{
    // \uN is a signed 16-bit value; anything outside that is not a character.
    if (Value < -32768 || Value > 65535)
        return;
    AddChar(char16_t(Value < 0 ? Value + 65536 : Value));
}

void TRtfParser::FlushBytes()
{
    if (FPendingBytes.isEmpty())
        return;
    const QByteArray Bytes = FPendingBytes;
    FPendingBytes.clear();
    if (FPendingDestination == TDestination::FontTable) {
        // Name bytes come in the font's own code page.
        if (FFontName.size() < MaxFontNameLength)
            FFontName.append(RtfCodePages::Decode(Bytes, FontEntryCodePage()));
        return;
    }
    if (FPendingDestination != TDestination::Body)
        return;
    const QString Text = RtfCodePages::Decode(Bytes, CodePageOf(FPendingChar, FPendingClass));
    if (FHighSurrogate) {
        FHighSurrogate = 0;
        AppendBodyText(QString(QChar::ReplacementCharacter));
    }
    // Decoded with the properties the bytes were read in.
    const TCharProps Saved = State().Char;
    State().Char = FPendingChar;
    AppendBodyText(Text);
    State().Char = Saved;
}

void TRtfParser::AppendBodyText(const QString& Text)
{
    // Characters with a meaning of their own in a QTextDocument are mapped or
    // dropped: paragraph marks end the paragraph, vertical tab is a line break.
    QString Clean;
    Clean.reserve(Text.size());
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if (U == u'\r' || U == 0x2029) {
            if (!Clean.isEmpty()) {
                AppendBodyText(Clean);
                Clean.clear();
            }
            EndParagraph();
            continue;
        }
        if (U == 0x0B) {
            Clean.append(QChar(QChar::LineSeparator));
            continue;
        }
        if ((U < 0x20 && U != u'\t') || U == 0xFDD0 || U == 0xFDD1 || U == 0xFFFC || U == 0xFEFF)
            continue;
        // A list mark drawn from a symbol font's private glyphs shows as a bullet.
        if (State().ListText && U >= 0xE000 && U <= 0xF8FF) {
            Clean.append(QChar(0x2022));
            continue;
        }
        Clean.append(C);
    }
    if (Clean.isEmpty())
        return;
    const TGroupState& Current = State();
    const TCharProps& Char = Current.Char;
    if (FPendingCellTabs > 0) {
        AddRun(QString(FPendingCellTabs, u'\t'), Char.Effective(false));
        FPendingCellTabs = 0;
    }
    if (!Char.HasAsian()) {
        AddRun(Clean, Char);
    } else {
        // East Asian characters and the others in runs of their own properties.
        qsizetype Start = 0;
        while (Start < Clean.size()) {
            bool Asian = false;
            qsizetype End = Start + CharAt(Clean, Start, Asian);
            bool Next = false;
            while (End < Clean.size()) {
                const qsizetype Length = CharAt(Clean, End, Next);
                if (Next != Asian)
                    break;
                End += Length;
            }
            AddRun(Clean.mid(Start, End - Start), Char.Effective(Asian));
            Start = End;
        }
    }
    TParagraph& Paragraph = FParagraphs.back();
    Paragraph.Para = Current.Para;
    Paragraph.Mark = Char.Effective(false);
}

void TRtfParser::AddRun(const QString& Text, const TCharProps& Char)
{
    TParagraph& Paragraph = FParagraphs.back();
    if (!Paragraph.Runs.isEmpty() && Paragraph.Runs.back().Char == Char)
        Paragraph.Runs.back().Text.append(Text);
    else
        Paragraph.Runs.append(TRun{Text, Char});
}

void TRtfParser::EndParagraph()
{
    FlushBytes();
    TParagraph& Paragraph = FParagraphs.back();
    Paragraph.Para = State().Para;
    Paragraph.Mark = State().Char.Effective(false);
    Paragraph.Terminated = true;
    FParagraphs.append(TParagraph{});
    FParagraphs.back().Para = State().Para;
    FParagraphs.back().Mark = State().Char.Effective(false);
}

void TRtfParser::CommitFont()
{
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

const TFontEntry* TRtfParser::ResolveFont(int Number) const
{
    auto It = FFonts.constFind(Number < 0 ? FDefaultFont : Number);
    if (It == FFonts.constEnd())
        It = FFonts.constFind(FDefaultFont);
    return It == FFonts.constEnd() ? nullptr : &It.value();
}

int TRtfParser::CodePageOf(const TCharProps& Props, TCharClass Class) const
{
    // Bytes after \dbch are in the code page of the East Asian font.
    const TFontEntry* Font = ResolveFont(Class == TCharClass::Asian && Props.AsianFont >= 0 ? Props.AsianFont : Props.Font);
    if (!Font)
        return FDocumentCodePage;
    if (Font->CodePage > 0)
        return Font->CodePage;
    return RtfCodePages::CharsetToCodePage(Font->Charset < 0 ? 1 : Font->Charset, FDocumentCodePage);
}

int TRtfParser::FontEntryCodePage() const
{
    if (FFontEntry.CodePage > 0)
        return FFontEntry.CodePage;
    return RtfCodePages::CharsetToCodePage(FFontEntry.Charset < 0 ? 1 : FFontEntry.Charset, FDocumentCodePage);
}

QTextCharFormat TRtfParser::ToFormat(const TCharProps& Props) const
{
    QTextCharFormat Format;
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
    if (Props.Color > 0 && Props.Color < FColors.size() && FColors[Props.Color])
        Format.setForeground(*FColors[Props.Color]);
    if (Props.Background > 0 && Props.Background < FColors.size() && FColors[Props.Background])
        Format.setBackground(*FColors[Props.Background]);
    RtfFormat::SetCharSpacingTwips(Format, Props.SpacingTwips);
    RtfFormat::SetLedColorIndex(Format, quint8(Props.LedIndex));
    if (Props.Script != QTextCharFormat::AlignNormal)
        Format.setVerticalAlignment(Props.Script);
    return Format;
}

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

// The paragraphs of plain text: lines separated by CR LF, CR or LF.
QStringList PlainLines(const QString& Text)
{
    QString Normal = Text;
    Normal.replace(u"\r\n"_qs, u"\n"_qs);
    Normal.replace(u'\r', u'\n');
    Normal.replace(QChar(QChar::ParagraphSeparator), u'\n');
    QStringList Lines = Normal.split(u'\n');
    for (QString& Line : Lines) {
        Line.replace(QChar(0x0B), QChar(QChar::LineSeparator));
        Line.remove(QChar(0xFDD0));
        Line.remove(QChar(0xFDD1));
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
    if (!Utf8.hasError())
        return Text;
    return RtfCodePages::Decode(Bytes, RtfCodePages::DefaultCodePage);
}

void CheckSize(qsizetype Size)
{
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
        if (Paragraph.Terminated) {
            Cursor.setBlockFormat(TRtfParser::ToBlockFormat(Paragraph.Para));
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
    Start.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat Format = Start.charFormat();
    const QTextBlockFormat BlockFormat = Document.begin().blockFormat();
    Document.clear();
    QTextCursor Cursor(&Document);
    Cursor.setBlockFormat(BlockFormat);
    Cursor.setBlockCharFormat(Format);
    InsertPlain(Text, Cursor);
}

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
