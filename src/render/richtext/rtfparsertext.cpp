#include "render/richtext/rtfparser.h"

namespace {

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

} // namespace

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
            || FPendingClass != Current.Class || FPendingListText != Current.ListText))
        FlushBytes();
    FPendingDestination = Current.Destination;
    FPendingChar = Current.Char;
    FPendingClass = Current.Class;
    FPendingListText = Current.ListText;
    FPendingBytes.append(char(Byte));
}

void TRtfParser::AddChar(char16_t Unit)
{
    if (Skipping())
        return;
    // A symbol font's glyph given as its private character (U+F020 to
    // U+F0FF, as \u61623 for the bullet 0xB7) is the font's byte, read as
    // the byte itself would be: the face is found by its bytes.
    if (Unit >= 0xF020 && Unit <= 0xF0FF && State().Destination == TDestination::Body) {
        const TFontEntry* Font = FontOf(State().Char, State().Class);
        if (Font && Font->Charset == RtfCodePages::SymbolCharset) {
            AddByte(uchar(Unit - 0xF000));
            return;
        }
    }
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
    const QString Text = RtfCodePages::Decode(Bytes, CodePageOf(FPendingChar, FPendingClass, FPendingListText));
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
    if (State().Char.Hidden)
        return;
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
