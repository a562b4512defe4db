/*
 * Implements the shared machinery of the flash-text effects. Create copies the region and shapes
 * its text. GetFrameBitmap and MakeBinary then walk the text one character at a time, advancing
 * CharIndex and an origin by each glyph's width. For a preview frame each glyph passes through the
 * concrete effect's TransformCharFrame and is drawn into one area-sized bitmap; for the card each
 * glyph goes to MakeCharBinary, which records icons and pending elements through AddElement,
 * WindowSteps and AddFrameSequence. FitStepsToCard must run last: it turns the pending elements
 * into element records and step lists, enlarges FrameCount and clears the pending list.
 */
#include "effects/text/dynamictexteffectbase.h"

#include "common/colour/colorfilter.h"
#include "effects/player/dynamicimagemaker.h"
#include "render/clocks/clockmaker.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Key (isolated form), initial, medial and final form; 'N' where a form does not exist.
constexpr char16_t None = u'N';
// Rows are found by column 0; GetShapedForm falls back across columns where a form is None, so a
// row with only two forms still yields a character for every form.
constexpr std::array<std::array<char16_t, 4>, 32> ShapeTable{{
    {0xFE8D, None, None, 0xFE8E},   {0xFE8F, 0xFE91, 0xFE92, 0xFE90}, {0x067E, 0xFB58, 0xFB59, 0xFB57},
    {0xFE95, 0xFE97, 0xFE98, 0xFE96}, {0xFE99, 0xFE9B, 0xFE9C, 0xFE9A}, {0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E},
    {0xFB7A, 0xFB7C, 0xFB7D, 0xFB7B}, {0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2}, {0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6},
    {0xFEA9, None, None, 0xFEAA},   {0xFEAB, None, None, 0xFEAC},     {0xFEAD, None, None, 0xFEAE},
    {0xFEAF, None, None, 0xFEB0},   {0x0698, None, None, 0xFB8B},     {0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2},
    {0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6}, {0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA}, {0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE},
    {0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2}, {0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6}, {0xFEC9, 0xFECB, 0xFECC, 0xFECA},
    {0xFECD, 0xFECF, 0xFED0, 0xFECE}, {0xFED1, 0xFED3, 0xFED4, 0xFED2}, {0xFED5, 0xFED7, 0xFED8, 0xFED6},
    {0x06A9, 0xFB90, 0xFB91, 0xFB8F}, {0x06AF, 0xFB94, 0xFB95, 0xFB93}, {0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE},
    {0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2}, {0x0646, 0xFEE7, 0xFEE8, 0xFEE6}, {0x0648, None, None, 0xFEEE},
    {0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA}, {0x06CC, 0xFEF3, 0xFEF4, 0xFBFD},
}};
// After any of these letters the next letter restarts with its initial form in ShapeWord; all
// seven also appear in ShapeTable column 0.
constexpr std::array<char16_t, 7> NonJoining{0xFE8D, 0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0x0698, 0x0648};

// Words as the shaping sees them: runs of characters above U+0020.
QStringList SplitWords(const QString& AText)
{
    QStringList Words;
    QString Word;
    for (QChar Ch : AText) {
        // Any control character or blank ends a word, and empty runs are dropped, so "ab  c" gives
        // "ab" and "c" and no word is ever empty.
        if (Ch.unicode() <= 0x20) {
            if (!Word.isEmpty())
                Words.append(Word);
            Word.clear();
        } else {
            Word.append(Ch);
        }
    }
    if (!Word.isEmpty())
        Words.append(Word);
    return Words;
}

// Moves are split into parts of at most this size (the card's signed byte).
constexpr int MaxMove = 127;

int PartsFor(int AMove)
{
    // Ceiling of |AMove| / 127, at least 1: a move of 0 or 127 takes 1 part, 128 takes 2, and -300
    // takes 3 ((300 + 126) / 127).
    return std::max(1, (std::abs(AMove) + MaxMove - 1) / MaxMove);
}

} // namespace

void DynamicTextEffectBase::Create(const TFlashTextSnapshot& ARegion)
{
    FRegion = ARegion;
    // Resets the mode flags so a reused object starts in per-character mode with glyphs drawn at
    // their places.
    WholeText = false;
    FrameMode = 0;
    // Only when some word starts with a table letter is the text rewritten; otherwise its word
    // order and blanks stay as they are.
    if (HasShapedWords(FRegion.Text))
        FRegion.Text = ShapeText(FRegion.Text);
}

// Shaping ------------------------------------------------------------------------

bool DynamicTextEffectBase::HasShapedWords(const QString& AText)
{
    for (const QString& Word : SplitWords(AText)) {
        // SplitWords never yields an empty word, so front() always has a character; only the
        // isolated and initial columns are compared.
        const char16_t First = Word.front().unicode();
        for (const auto& Row : ShapeTable) {
            if (Row[0] == First || (Row[1] != None && Row[1] == First))
                return true;
        }
    }
    return false;
}

QString DynamicTextEffectBase::ShapeText(const QString& AText)
{
    QStringList Shaped;
    const QStringList Words = SplitWords(AText);
    // Words are taken last to first, so the word order is reversed as well as each word's letters.
    for (auto It = Words.crbegin(); It != Words.crend(); ++It)
        Shaped.append(ShapeWord(It->trimmed()));
    // Runs of blanks become one blank and blanks at either end are dropped: "ab  cd " becomes
    // shaped "cd", a blank, shaped "ab".
    return Shaped.join(QLatin1Char(' ')).trimmed();
}

QString DynamicTextEffectBase::ShapeWord(const QString& AWord)
{
    const int L = int(AWord.size());
    // Words of 0 or 1 character come back unchanged and unreversed.
    if (L < 2)
        return AWord;
    QString Result;
    for (int P = 0; P < L; ++P) {
        // E.g. a three-letter word with no non-joining letter gives initial, medial, final; a
        // letter after a non-joining one restarts with the initial form, even at the end.
        TShapeForm Form = TShapeForm::Initial;
        if (P > 0) {
            // Tests the unshaped previous character, which is what NonJoining lists.
            const bool AfterNonJoining = IsNonJoining(AWord[P - 1]);
            if (P == L - 1)
                Form = AfterNonJoining ? TShapeForm::Initial : TShapeForm::Final;
            else
                Form = AfterNonJoining ? TShapeForm::Initial : TShapeForm::Medial;
        }
        // Prepending reverses the letters: the word's first letter ends up last in Result.
        Result.prepend(GetShapedForm(AWord[P], Form));
    }
    return Result;
}

QChar DynamicTextEffectBase::GetShapedForm(QChar ACh, TShapeForm AForm)
{
    for (const auto& Row : ShapeTable) {
        if (Row[0] != ACh.unicode())
            continue;
        switch (AForm) {
        case TShapeForm::Initial:
            // Where no initial form exists the isolated form is used.
            return QChar(Row[1] == None ? Row[0] : Row[1]);
        case TShapeForm::Medial:
            // Where no medial form exists the final form is used.
            return QChar(Row[2] == None ? Row[3] : Row[2]);
        case TShapeForm::Final:
            // Column 3 is filled in every row, so this never yields None.
            return QChar(Row[3]);
        }
    }
    // A character whose isolated form is not in column 0 comes back unchanged.
    return ACh;
}

bool DynamicTextEffectBase::IsNonJoining(QChar ACh)
{
    return std::find(NonJoining.begin(), NonJoining.end(), ACh.unicode()) != NonJoining.end();
}

// Layout and glyphs ----------------------------------------------------------------

TFont DynamicTextEffectBase::TextFont() const
{
    TFont Font;
    FRegion.FontInfo.AssignTo(Font);
    return Font;
}

QPoint DynamicTextEffectBase::GetTextOrigin() const
{
    const QSize Extent = ClockMaker::MeasureText(FRegion.Text, TextFont());
    // Truncating division: area width 10 and text width 15 give x = -5 / 2 = -2.
    return QPoint((FRegion.Area.Width - Extent.width()) / 2, (FRegion.Area.Height - Extent.height()) / 2);
}

QString DynamicTextEffectBase::Piece() const
{
    // In whole-text mode the piece is the full text whatever CharIndex holds.
    if (WholeText)
        return FRegion.Text;
    // Outside 1..TextLength the piece is empty, which makes MakeTextGlyph return null.
    return CharIndex >= 1 && CharIndex <= TextLength() ? QString(FRegion.Text[CharIndex - 1]) : QString();
}

TColor DynamicTextEffectBase::CharColor(int AIndex) const
{
    const TSignLedColor& Color = FRegion.FontInfo.Color;
    // Per-character colours apply only while random colour is on and AIndex has an entry in
    // CharColors; otherwise the text colour.
    if (Color.IsRandom != 0 && AIndex >= 1 && AIndex <= FRegion.CharColors.size())
        return FRegion.CharColors[AIndex - 1].Color;
    return Color.Color;
}

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::ClearedBitmap(int AWidth, int AHeight)
{
    // Sizes are clamped to at least 1 so zero or negative sizes still give a bitmap.
    auto Bitmap = std::make_unique<TLedBitmap>(std::max(1, AWidth), std::max(1, AHeight));
    Bitmap->Clear(GetColorFilter().DefaultColor().GetArgb());
    return Bitmap;
}

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::OnCleared(const TLedBitmap& AImage)
{
    auto Bitmap = ClearedBitmap(AImage.GetWidth(), AImage.GetHeight());
    QPainter Painter(&Bitmap->Image());
    // The picture is drawn over the default colour, which shows through its transparent dots.
    Painter.drawImage(0, 0, AImage.Image());
    return Bitmap;
}

void DynamicTextEffectBase::PaintBlack(TLedBitmap& ABitmap)
{
    // Opaque black, unlike ClearedBitmap, which uses the filter's default colour.
    ABitmap.Clear(0xFF000000u);
}

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::MakeTextGlyph(const QString& AText, TColor AColor) const
{
    // Null here ends the character loops in GetFrameBitmap and MakeBinary.
    if (AText.isEmpty())
        return nullptr;
    TFont Font = TextFont();
    auto Glyph = ClockMaker::MakeTextBitmap(Font, AColor, AText, 0, 1, &FRegion.ColorFilter);
    // A null or zero-sized drawing, such as a blank, is replaced below so the layout still
    // advances by its width.
    if (Glyph && Glyph->GetWidth() > 0 && Glyph->GetHeight() > 0)
        return Glyph;
    // A blank: an empty picture as wide as its advance, as high as the line.
    const QSize Extent = ClockMaker::MeasureTextFont(AText, Font);
    // The placeholder takes its height from a single "X".
    const QSize Line = ClockMaker::MeasureTextFont(QStringLiteral("X"), Font);
    return ClearedBitmap(std::max(1, Extent.width()), std::max(1, Line.height()));
}

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::MakeGlyph() const
{
    const TSignLedColor& Color = FRegion.FontInfo.Color;
    if (!Color.HasBitmap())
        return MakeTextGlyph(Piece(), CharColor(CharIndex));
    // With a pattern the glyph is drawn white first and Colorize paints the pattern over its whole
    // rectangle, tiled as UseTiledPattern says.
    auto Glyph = MakeTextGlyph(Piece(), 0xFFFFFF);
    if (Glyph)
        DynamicImageMaker::Colorize(*Glyph, Glyph->Image().rect(), Color, UseTiledPattern());
    return Glyph;
}

// IEffect -------------------------------------------------------------------------

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::GetBitmap()
{
    const int W = std::max(1, FRegion.Area.Width);
    const int H = std::max(1, FRegion.Area.Height);
    // WholeText stays set afterwards, so later GetFrameBitmap and MakeBinary calls on this object
    // also treat the text as one glyph.
    WholeText = true;
    CharIndex = 1;
    const std::unique_ptr<TLedBitmap> Glyph = MakeGlyph();
    if (!Glyph)
        return nullptr;
    QImage Picture(W, H, QImage::Format_RGB32);
    Picture.fill(Qt::black);
    if (!FRegion.Background.isNull()) {
        QPainter Painter(&Picture);
        // The background is scaled to fill the whole area.
        Painter.drawImage(QRect(0, 0, W, H), FRegion.Background);
    }
    // A glyph larger than the area starts at a negative place; the contains check below clips it.
    const QPoint At((W - Glyph->GetWidth()) / 2, (H - Glyph->GetHeight()) / 2);
    const QImage& Text = Glyph->Image();
    for (int Y = 0; Y < Text.height(); ++Y) {
        for (int X = 0; X < Text.width(); ++X) {
            const QRgb Dot = Text.pixel(X, Y);
            // Only dots with some colour and nonzero alpha are copied, so black text dots let the
            // background show; copied dots are made opaque.
            if ((Dot & 0x00FFFFFFu) != 0 && qAlpha(Dot) != 0 && Picture.rect().contains(At + QPoint(X, Y)))
                Picture.setPixel(At + QPoint(X, Y), Dot | 0xFF000000u);
        }
    }
    return std::make_unique<TLedBitmap>(Picture);
}

std::unique_ptr<TLedBitmap> DynamicTextEffectBase::GetFrameBitmap(int AFrameIndex, int& AFrameCount)
{
    // The count is set before the range check, so any index tells the caller the count.
    AFrameCount = FrameCount;
    // Only indexes above FrameCount give null; 0 or negative indexes are passed to the effect.
    if (FrameCount < AFrameIndex)
        return nullptr;
    QPoint Origin = GetTextOrigin();
    // -1 means no character named a colour; the last positive TransformCharFrame result wins.
    int ColorIndex = -1;
    CharIndex = 0;
    // Icons and Rects are rebuilt for every frame and hold only this frame's glyphs and places.
    Icons.clear();
    Rects.clear();
    while (CharIndex < TextLength()) {
        ++CharIndex;
        std::unique_ptr<TLedBitmap> Glyph = MakeGlyph();
        // A null glyph stops the loop, so characters after an empty piece are not drawn.
        if (!Glyph)
            break;
        // The advance is read before TransformCharFrame, so rotating or replacing a glyph does not
        // move the characters after it.
        const int Advance = Glyph->GetWidth();
        int X = Origin.x();
        int Y = Origin.y();
        const int R = TransformCharFrame(AFrameIndex, Glyph, X, Y);
        if (R > 0)
            ColorIndex = R;
        // The effect may reset the glyph to hide the character in this frame; the origin still
        // advances.
        if (Glyph) {
            Rects.append(TLedRect::Create(X, Y, Glyph->GetWidth(), Glyph->GetHeight()));
            Icons.push_back(std::move(Glyph));
        }
        Origin.rx() += Advance;
        // One glyph covers the whole text, so the loop ends after it.
        if (WholeText)
            CharIndex = TextLength();
    }

    auto Frame = std::make_unique<TLedBitmap>(std::max(1, FRegion.Area.Width), std::max(1, FRegion.Area.Height));
    if (FrameMode == 1) {
        // The named character's own colour is used only when random colour is on and per-character
        // colours exist; otherwise the text colour.
        const bool OwnColor = ColorIndex > 0 && FRegion.FontInfo.Color.IsRandom != 0 && !FRegion.CharColors.isEmpty();
        Frame->Clear(TLedColor::Create(OwnColor ? CharColor(ColorIndex) : FRegion.FontInfo.Color.Color).Argb);
    } else if (FrameMode == 2) {
        Frame->Clear(TLedColor::Create(0x00FFFF).Argb);
    } else {
        QPainter Painter(&Frame->Image());
        // Glyphs are drawn in text order, so a later character covers an earlier one where they
        // overlap.
        for (size_t I = 0; I < Icons.size(); ++I)
            Painter.drawImage(Rects[int(I)].X, Rects[int(I)].Y, Icons[I]->Image());
    }
    return Frame;
}

void DynamicTextEffectBase::MakeBinary()
{
    QPoint Origin = GetTextOrigin();
    CharIndex = 0;
    // Pending elements from an earlier call are dropped before new ones are recorded.
    FPending.clear();
    while (CharIndex < TextLength()) {
        ++CharIndex;
        std::unique_ptr<TLedBitmap> Glyph = MakeGlyph();
        if (!Glyph)
            break;
        // The advance is read before the glyph is moved into MakeCharBinary.
        const int Advance = Glyph->GetWidth();
        MakeCharBinary(std::move(Glyph), Origin.x(), Origin.y());
        Origin.rx() += Advance;
        // Whole-text mode records a single element.
        if (WholeText)
            break;
    }
    // Runs after every character so each step position's split is decided across all elements
    // together.
    FitStepsToCard();
}

// Card steps -------------------------------------------------------------------------

void DynamicTextEffectBase::AddElement(int AX, int AY, int AFirstIcon, const TTextStepList& ASteps)
{
    FPending.append(TPendingElement{AX, AY, AFirstIcon, ASteps});
}

void DynamicTextEffectBase::AddFrameSequence(int AX, int AY, int ACount,
                                             const std::function<std::unique_ptr<TLedBitmap>(int AFrame)>& APicture)
{
    int First = -1;
    TTextStepList Steps;
    for (int P = 1; P <= ACount; ++P) {
        std::unique_ptr<TLedBitmap> Picture = APicture(P);
        // A null picture becomes a 1x1 cleared icon so there is still one icon per frame.
        const int Icon = AddIcon(Picture ? std::move(Picture) : ClearedBitmap(1, 1));
        // Frame 1 is the element's first icon with no step; frames 2..ACount become ACount - 1
        // steps.
        if (P == 1)
            First = Icon;
        else
            Steps.append(TTextStep{Icon, 0, 0, 1});
    }
    AddElement(AX, AY, First, Steps);
}

DynamicTextEffectBase::TTextStepList DynamicTextEffectBase::WindowSteps(int AFirstStep, const TTextStepList& AWindow,
                                                                       int ABefore) const
{
    // One step per frame after the first; none when FrameCount is 1 or less.
    const int Count = std::max(0, FrameCount - 1);
    TTextStepList Steps(Count);
    for (int S = 1; S <= Count; ++S) {
        // E.g. FrameCount 15, AFirstStep 3 and a 13-icon window: steps 1 and 2 take ABefore, steps
        // 3..14 take window entries 0..11.
        const int K = S - AFirstStep;
        if (K < 0)
            Steps[S - 1] = TTextStep{ABefore, 0, 0, 0};
        else if (K < AWindow.size())
            Steps[S - 1] = AWindow[K];
    }
    return Steps;
}

void DynamicTextEffectBase::FitStepsToCard()
{
    // Parts each step position needs so that every element's move fits.
    int Longest = 0;
    for (const TPendingElement& Element : FPending)
        Longest = std::max(Longest, int(Element.Steps.size()));
    // Parts[S] is shared by every element at step position S, so all elements get the same number
    // of records there and stay in step.
    QList<int> Parts(Longest, 1);
    for (const TPendingElement& Element : FPending) {
        for (int S = 0; S < Element.Steps.size(); ++S)
            Parts[S] = std::max({Parts[S], PartsFor(Element.Steps[S].DeltaX), PartsFor(Element.Steps[S].DeltaY)});
    }
    int Added = 0;
    // Added counts the extra records the split adds along the longest step list.
    for (int P : Parts)
        Added += P - 1;

    for (const TPendingElement& Element : FPending) {
        TLocusParaList Locus;
        for (int S = 0; S < Element.Steps.size(); ++S) {
            const TTextStep& Step = Element.Steps[S];
            const int N = Parts[S];
            // The move in N nearly equal parts; the step itself comes last,
            // the parts before it move without changing what is shown.
            for (int K = 0; K < N; ++K) {
                LOCUSPARADCB Record;
                // The differences of truncated fractions add up exactly to the move: 301 in 3
                // parts gives 100, 100, 101, each within a signed byte.
                Record.DeltaX = qint8((Step.DeltaX * (K + 1)) / N - (Step.DeltaX * K) / N);
                Record.DeltaY = qint8((Step.DeltaY * (K + 1)) / N - (Step.DeltaY * K) / N);
                if (K == N - 1) {
                    Record.IconIndex = qint16(Step.IconIndex);
                    Record.Flag = quint8(Step.Flag);
                } else {
                    // Lead-in records carry -1 when the step shows nothing, else 0, and flag 0.
                    Record.IconIndex = qint16(Step.IconIndex == -1 ? -1 : 0);
                }
                Locus.append(Record);
            }
        }
        ELEMENTPARADCB Record;
        // StepCount counts the split records; LocusOffset is left 0.
        Record.StepCount = qint16(Locus.size());
        Record.X = qint16(Element.X);
        Record.Y = qint16(Element.Y);
        Record.IconIndex = qint16(Element.FirstIcon);
        ElementRecords.append(Record);
        LocusLists.append(Locus);
    }
    // FrameCount grows by the extra records of the longest step list.
    FrameCount += Added;
    // With FPending cleared, a second call adds no records.
    FPending.clear();
}
