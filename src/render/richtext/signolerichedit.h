// The program's rich-text document: what the rich edit control of the
// editors holds, without any widget. It keeps a QTextDocument with a
// selection and offers the content and the selection as RTF (our own reader
// and writer), exact line spacing and character spacing of the selection,
// vertical centring in an editor page, and an LED colour index per character
// from which it builds the colour runs of the text. The editor widget of the
// user interface shows and edits this document; every RtfMaker keeps a hidden
// one as its layout engine.
//
// Positions count characters from 0 as the document holds them: a paragraph
// break is one character, a line break (\line) is one character. The text of
// the document has TextLength() characters; a selection never includes the
// document's final paragraph mark.
//
// LED colour marking: a character painted with a special LED colour carries
// the strike-out style as a marker and its LED colour index in its character
// format (RtfFormat::LedColorIndex, \animtextN in RTF): 0 means a random
// colour, 1 and up the fill pattern of that index in the screen's pattern
// table. Characters without the marker keep their ordinary colour.
//
// Threads: the user-interface thread, or any one thread at a time.
#pragma once

#include "common/colour/ledcolor.h"
#include "common/colour/listricheditledcolor.h"
#include "render/richtext/vertalignment.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTextCharFormat>
#include <functional>
#include <memory>

class QTextDocument;

class TSignOleRichEdit
{
public:
    // The pattern picture of an LED colour index for a screen (colour mode,
    // grey code), or a null image when there is none. The colour picker's
    // pattern table (TLedColorPicker::LoadPatternBitmap) unless another is
    // installed (SetPatternBitmapLoader).
    using TPatternBitmapLoader = std::function<QImage(int Index, quint8 ColorMode, quint8 ColorGrayed)>;

    // Fixed resolution of the rich text's pixel values (LineSpace, ShowHeight).
    static constexpr int Dpi = 96;

    // The start-up formatting (font "宋体", 10.5 pt, red, character spacing
    // 40 twips, code page 936) with the typed character "0" as content; the
    // first assignment of RTF replaces it. Font colour 255 (red).
    TSignOleRichEdit();
    ~TSignOleRichEdit();
    TSignOleRichEdit(const TSignOleRichEdit&) = delete;
    TSignOleRichEdit& operator=(const TSignOleRichEdit&) = delete;

    // The document itself, for layout and drawing. Editing it directly is
    // allowed; the selection is clipped to the text on its next use.
    QTextDocument* Document() const { return FDocument.get(); }

    // The built-in start-up document: code page 936, one paragraph "123" in
    // "宋体", \fs21, red, \expnd8\expndtw40. Generated, not read from a file.
    static QString StartupRtf();

    // --- content ---------------------------------------------------------
    // The whole content as RTF (7-bit text). Setting replaces the content;
    // text that is not RTF is loaded as plain text; throws ERtfError for RTF
    // the reader refuses (too large), leaving the content unchanged.
    QString RTF() const;
    void SetRTF(const QString& Value);
    // The selection as RTF. Setting replaces the selection with the RTF and
    // then restores selection start and length as they were.
    QString SelectedRTF() const;
    void SetSelectedRTF(const QString& Value);

    // The plain text: paragraph breaks as "\r" (one character each), line
    // breaks as "\v", so positions in it are document positions.
    QString Text() const;
    int TextLength() const;
    // Empties the content; the formatting at the start stays for new text.
    void Clear();
    // Loads a file as the content: RTF when it starts with "{\rtf", else
    // plain text (UTF-8 when valid, else code page 936). Files above
    // TRtfReader::MaxRtfSize, files that cannot be read and names that hold
    // no regular file (nothing else is opened) throw ERtfError.
    void LoadFromFile(const QString& FileName);

    // --- selection -------------------------------------------------------
    int SelStart() const;
    int SelLength() const;
    // Moves the caret (selection length 0), clipped to 0..TextLength().
    void SetSelStart(int Value);
    // Selects from SelStart, clipped to the text; negative counts as 0.
    void SetSelLength(int Value);
    void Select(int Start, int Length);
    void SelectAll();
    QString SelText() const;
    // Replaces the selection with Value as if typed: in the format of the
    // selection's first character (at a caret, of the character before it);
    // "\r" or "\n" start a new paragraph. The caret ends after the text.
    void SetSelText(const QString& Value);

    // The character format of the selection: its first character's, or at a
    // caret the format new text would get.
    QTextCharFormat SelAttributes() const;
    // Merges Format into every character of the selection (at a caret: into
    // the format new text gets).
    void SetSelAttributes(const QTextCharFormat& Format);
    // Paragraph alignment of the selection's first paragraph (Qt::AlignLeft,
    // AlignHCenter, AlignRight or AlignJustify) and setting it for every
    // paragraph the selection touches.
    Qt::Alignment SelParagraphAlignment() const;
    void SetSelParagraphAlignment(Qt::Alignment Value);

    // --- line and character spacing --------------------------------------
    // Line spacing of the selection's first paragraph in pixels (twips * 96 /
    // 1440, exact or at-least spacing); for single or multiple-of-lines
    // spacing, the selection's font height in pixels (whole points at 96
    // dpi, rounded) plus 4.
    int LineSpace() const;
    // Sets exact line spacing of Value * 15 twips (at most 2112 pixels) on
    // every paragraph the selection touches; nothing happens for Value <= 0
    // or an empty selection.
    void SetLineSpace(int Value);
    // Character spacing of the selection in points, as read from its RTF:
    // the first \expndtw it holds, twips / 20 (integer division); a negative
    // spacing reads as 0, none as 0.
    int WordSpace() const;
    // SelectedRTF := AddCharSpacing(SelectedRTF, Value * 20), the twips
    // clamped to +-RtfFormat::MaxSpacingTwips.
    void SetWordSpace(int Value);
    // Inserts \expndtw<Twips> after the control words of the RTF text's top
    // group (before their delimiting blank) and before each run of \'hh
    // escapes at that level; braces, other control words and text are copied.
    // Example: {\rtf1\ansi\f0 ab} with 40 gives {\rtf1\ansi\f0\expndtw40 ab}.
    static QString AddCharSpacing(const QString& S, int Twips);

    // --- layout in the editor --------------------------------------------
    // Width of the editor's text area in pixels (the document wraps at it
    // when WordWrap is on). Default 303 x 142, word wrap on.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int Width, int Height);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Colour of text with the automatic colour (TColor, $00BBGGRR); 255 (red).
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value) { FFontColor = Value; }

    TVertAlignment VertAlignment() const { return FVertAlignment; }
    // Stores Value. For vaCenter with ShowHeight > 0 it also sets the
    // formatting rectangle that centres the text in whole display pages:
    // H = y of the last character's line - y of the first; bottom =
    // (H / ShowHeight + 1) * ShowHeight, top = (bottom - H) / 2. Other values
    // only store (an earlier rectangle stays).
    void SetVertAlignment(TVertAlignment Value);
    // Height of one display page in pixels; 0 = none.
    int ShowHeight() const { return FShowHeight; }
    void SetShowHeight(int Value) { FShowHeight = Value; }
    // The formatting rectangle in pixels: where the editor places the text.
    // (0, 0, Width, Height) until vertical centring sets another.
    QRect FormatRect() const;

    // Raised by the editor widget, never by this class. Null after construction.
    std::function<void()> OnSelectionRealChange;

    // --- LED colours -----------------------------------------------------
    // Sets the LED colour index of the selection's characters (at a caret:
    // of new text). The strike-out marker is not touched.
    void SetSelLedColorIndex(quint8 Index);
    // The LED colour index of the selection's first character (at a caret:
    // of new text).
    quint8 GetSelLedColorIndex() const;

    // Replaces Runs with the LED colour runs of the text: every marked
    // character gets a run record (font name, size in whole points, bold,
    // italic, underline) and a colour: index 0 random; another index the
    // pattern picture from the loader (random when it gives none); colour 0.
    // A character extends the last run when it follows it directly, has the
    // same font (TRichEditLedColorInfo::SameFont) and an equal colour
    // (TSignLedColor::Equals); otherwise it starts a new run. The first form
    // uses the installed loader.
    void GetLedColors(TListRichEditLedColor& Runs, quint8 ColorMode, quint8 ColorGrayed) const;
    void GetLedColors(TListRichEditLedColor& Runs, quint8 ColorMode, quint8 ColorGrayed,
                      const TPatternBitmapLoader& LoadPattern) const;

    // The loader GetLedColors uses by default (user-interface thread, at start).
    static void SetPatternBitmapLoader(TPatternBitmapLoader Loader);

private:
    void ClipSelection() const;
    void ApplyWrap();

    std::unique_ptr<QTextDocument> FDocument;
    mutable int FSelStart = 0;
    mutable int FSelLength = 0;
    int FWidth = 303;
    int FHeight = 142;
    bool FWordWrap = true;
    TColor FFontColor = 255;
    TVertAlignment FVertAlignment = vaTop;
    int FShowHeight = 0;
    QRect FFormatRect;
};
