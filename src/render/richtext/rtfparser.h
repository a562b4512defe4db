// The one pass over RTF behind TRtfReader: it reads the groups, control
// words and destinations (rtfparser.cpp), the text in its code pages
// (rtfparsertext.cpp) and the formatting words, the style sheet and the font
// and colour tables (rtfparserformat.cpp), and leaves the body as paragraphs
// of runs with the properties RTF gave them. ToFormat and ToBlockFormat turn
// those properties into Qt formats.
//
// Units are UTF-16 code units of the input; in byte mode units 0x80..0xFF
// stand for raw code-page bytes, in text mode every unit from 0x80 up is that
// character. The parser keeps a view of the units, which must outlive it.
// One parser reads one input once.
#pragma once

#include "render/richtext/rtfcodepages.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <optional>
#include <vector>

class TRtfParser
{
public:
    // RTF default font size: 12 pt.
    static constexpr int DefaultHalfPoints = 24;
    // Longest font name kept; the rest is dropped.
    static constexpr int MaxFontNameLength = 256;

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
        // \v: hidden text, which is not shown (read and dropped); a paragraph
        // mark that is hidden joins its paragraph to the next, as word
        // processors show it.
        bool Hidden = false;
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

    TRtfParser(QStringView Units, bool ByteMode) : FUnits(Units), FByteMode(ByteMode) {}

    // Reads the units from the first "{" to the end of the outermost group
    // (or of the input).
    void Parse();

    // The document code page (\ansicpg, or RtfCodePages::DefaultCodePage).
    int DocumentCodePage() const { return FDocumentCodePage; }
    // The body read: at least one paragraph; the last one is the paragraph
    // after the last \par.
    QList<TParagraph>& Paragraphs() { return FParagraphs; }
    // The Qt formats of RTF properties, with the fonts and colours of the
    // document's tables.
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
    // The font that characters of Props in Class are drawn in.
    const TFontEntry* FontOf(const TCharProps& Props, TCharClass Class) const;
    // The code page of bytes read with Props in Class: the font's own (\cpg,
    // \fcharset), else the document's. A list mark (ListText) whose font
    // names no code page takes the character set of the header (\ansi: 1252)
    // when no \ansicpg was given: its bullet byte is no half of a
    // double-byte character of the default code page.
    int CodePageOf(const TCharProps& Props, TCharClass Class, bool ListText) const;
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
    // The code page of the header's character set (\ansi, \mac, \pc, \pca); 0: none named.
    int FCharacterSetCodePage = 0;
    int FDefaultFont = 0;

    // Bytes waiting to be decoded, in the state they were read in.
    QByteArray FPendingBytes;
    TCharProps FPendingChar;
    TCharClass FPendingClass = TCharClass::None;
    bool FPendingListText = false;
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
