#include "render/richtext/rtfparser.h"

#include "render/richtext/rtfreader.h"

#include <QStringList>
#include <climits>

namespace {

// Longest control word kept; longer words are read whole and ignored.
constexpr int MaxControlWordLength = 32;

} // namespace

void TRtfParser::Parse()
{
    // Leading whitespace before the first brace is skipped.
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
            // Bare CR and LF are not text, and they do not use up a Unicode fallback unit.
            if (Unit == u'\r' || Unit == u'\n')
                continue;
            if (ConsumeSkippedUnit())
                continue;
            // In byte mode, or for ASCII, units are buffered as bytes for code-page decoding;
            // other units are taken as characters directly.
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
    // A brace ends any pending Unicode fallback.
    FSkipCount = 0;
    FlushBytes();
    // Past the depth limit, only the excess is counted, and the matching closes undo it before any
    // real state is popped.
    if (FOverflowDepth > 0 || int(FStack.size()) >= TRtfReader::MaxGroupDepth) {
        ++FOverflowDepth;
        return;
    }
    // The first group starts from defaults; each nested group starts as a copy of its parent's
    // state, which is how formatting is inherited and restored.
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
    // A '}' with no open group ends the parse.
    if (FStack.empty()) {
        FDone = true;
        return;
    }
    // A copy is kept because its properties are still needed after the pop.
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
        // A minus sign counts only when an ASCII digit follows; otherwise it is left to be read as
        // text.
        if (FPos + 1 < FUnits.size() && FUnits[FPos] == u'-' && FUnits[FPos + 1].isDigit()
            && FUnits[FPos + 1].unicode() < 0x80) {
            Negative = true;
            ++FPos;
        }
        while (FPos < FUnits.size() && FUnits[FPos].unicode() >= u'0' && FUnits[FPos].unicode() <= u'9') {
            HasParam = true;
            // Digits stop adding once the value is past INT_MAX, which keeps the long long from
            // overflowing.
            if (Value <= INT_MAX)
                Value = Value * 10 + (FUnits[FPos].unicode() - u'0');
            ++FPos;
        }
        // A single space after the word is its delimiter and is consumed.
        if (FPos < FUnits.size() && FUnits[FPos] == u' ')
            ++FPos;
        if (Value > INT_MAX)
            Value = Negative ? -(long long)INT_MIN : INT_MAX;
        const int Param = int(Negative ? -Value : Value);

        // \binN: N raw bytes follow, whatever destination they are in.
        if (Length == 3 && FUnits.sliced(Start, 3) == u"bin") {
            // \bin bypasses skipping and destinations, and the byte count is clamped to the end of
            // the input.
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
        // With fewer than two hex digits, the escape is dropped and the unit that stopped it is
        // read again as ordinary input.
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
        // Escaped braces and backslashes are buffered as bytes, the same as plain ASCII text.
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
        // A backslash before a line break is read as \par.
        HandleControlWord(QStringLiteral("par"), false, 0);
        break;
    default:
        break; // \- (optional hyphen), \| \: and unknown symbols
    }
}

void TRtfParser::HandleControlWord(const QString& Word, bool HasParam, int Param)
{
    // Words inside skipped groups are ignored, header words included.
    if (Skipping())
        return;
    // Words that stand anywhere in the header.
    if (Word == u"ansicpg") {
        // The code page must be 1..65535. It is marked as given, so a \mac, \pc or \pca that
        // follows does not override it.
        if (HasParam && Param > 0 && Param <= 65535) {
            FDocumentCodePage = Param;
            FCodePageGiven = true;
        }
        return;
    }
    if (Word == u"ansi") {
        FCharacterSetCodePage = 1252;
        return;
    }
    if (Word == u"mac" || Word == u"pc" || Word == u"pca") {
        FCharacterSetCodePage = Word == u"mac" ? 10000 : Word == u"pc" ? 437 : 850;
        if (!FCodePageGiven)
            FDocumentCodePage = FCharacterSetCodePage;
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
        // The count lives in the group state, so it reverts when the group closes.
        State().UnicodeSkip = qBound(0, Param, 16);
        return;
    }
    if (Word == u"u") {
        // Param goes to AddUnicode as read, negative values included. The skip count is set even
        // without a parameter.
        if (HasParam)
            AddUnicode(Param);
        FSkipCount = State().UnicodeSkip;
        return;
    }
    // Destinations.
    if (Word == u"fonttbl") {
        FlushBytes();
        State().Destination = TDestination::FontTable;
        // Resets the current font number to -1 before the first entry of the table.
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
        // The group keeps its destination and is only marked as list text.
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
    // Words directly in the style sheet, outside any entry group, are ignored.
    case TDestination::Skip:
        break;
    }
}

void TRtfParser::HandleBodyWord(const QString& Word, bool HasParam, int Param)
{
    // Characters. A section break ends its last paragraph as well.
    if (Word == u"par" || Word == u"page" || Word == u"sect") {
        FlushBytes();
        // A hidden \par joins its paragraph with the next one; \page and \sect always end it.
        if (Word == u"par" && State().Char.Hidden)
            return;
        EndParagraph();
        return;
    }
    // Tables: the cells of a row stand on one line, separated by tabs.
    if (Word == u"cell" || Word == u"nestcell") {
        FlushBytes();
        // The tabs are only counted here, not written out.
        ++FPendingCellTabs;
        return;
    }
    if (Word == u"row" || Word == u"nestrow") {
        // Zeroing the count before ending the row keeps the last cell's tab off the line.
        FPendingCellTabs = 0;
        EndParagraph();
        return;
    }
    struct TSpecial
    {
        const char16_t* Word;
        char16_t Char;
    };
    // \line becomes U+2028, a line break inside the paragraph, not a paragraph end.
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
        // The number stops at INT_MAX instead of overflowing.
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
    // Every other word is taken as a character or paragraph format word.
    HandleFormatWord(Word, HasParam, Param);
}
