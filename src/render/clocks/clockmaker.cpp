/*
 * Turns clock text into LED bitmaps and lays the pieces out. MeasureText finds a text's extent,
 * calling the measure up to MaxMeasureAttempts times and falling back to the caller's height.
 * MakeTextBitmap and MakeLineBitmap paint text onto a bitmap cleared to the colour filter's
 * default colour. AddPieceSize, PlacePiece and AppendPiece then total and place those pieces,
 * across or down as the layout says, moving a position that the caller keeps between calls; a null
 * bitmap is skipped by each of them.
 */
#include "render/clocks/clockmaker.h"

#include "common/colour/colorfilter.h"
#include "common/core/common.h"
#include "common/text/font.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// Blanks and control characters (code 32 and below) at either end removed.
QString TrimBlanks(const QString& AText)
{
    // Example: for "  ab\t" First stops at 2 and Last at 4, so the result is "ab".
    qsizetype First = 0;
    qsizetype Last = AText.size();
    while (First < Last && AText.at(First).unicode() <= 32)
        ++First;
    while (Last > First && AText.at(Last - 1).unicode() <= 32)
        --Last;
    return AText.mid(First, Last - First);
}

QColor ToQColor(TColor AColor)
{
    return QColor::fromRgba(TLedColor::Create(AColor).GetArgb());
}

// A painter on ABitmap that draws text without anti-aliasing (unless text
// smoothing is on).
void PrepareTextPainter(QPainter& APainter, const TFont& AFont, TColor AColor)
{
    APainter.setRenderHint(QPainter::Antialiasing, false);
    APainter.setRenderHint(QPainter::TextAntialiasing, TFont::Smoothing());
    APainter.setFont(AFont.ToQFont());
    APainter.setPen(ToQColor(AColor));
}

std::unique_ptr<TLedBitmap> NewClearedBitmap(int AWidth, int AHeight)
{
    auto Bitmap = std::make_unique<TLedBitmap>(AWidth, AHeight);
    Bitmap->Clear(GetColorFilter().DefaultColor().GetArgb());
    return Bitmap;
}

} // namespace

QSize ClockMaker::MeasureTextFont(const QString& AText, const TFont& AFont)
{
    const QFont Font = AFont.ToQFont();
    const QFontMetrics Metrics(Font);
    // The width is the advance plus GetItalicOverhang's amount for this text and font. The height
    // is the font's line height, whatever glyphs the text has.
    return {Metrics.horizontalAdvance(AText) + GetItalicOverhang(AText, Font), Metrics.height()};
}

QSize ClockMaker::MeasureText(const QString& AText, const QString& AFontName, int AFontSize,
                              const TFontStyle& AStyle, int AFallbackHeight, const TMeasureFunction& AMeasure)
{
    // Text of only blanks measures 0×0 before any font is built.
    if (TrimBlanks(AText).isEmpty())
        return {0, 0};
    TFont Font;
    Font.Name = AFontName;
    Font.Size = AFontSize;
    Font.Bold = AStyle.Bold;
    Font.Italic = AStyle.Italic;
    Font.Underline = AStyle.Underline;
    Font.StrikeOut = AStyle.StrikeOut;
    QSize Extent;
    // Measures again until a positive height comes back. AMeasure, when given, takes the place of
    // the QFontMetrics measure. The width is never below 0.
    for (int Attempt = 0; Attempt < MaxMeasureAttempts; ++Attempt) {
        Extent = AMeasure ? AMeasure(AText, Font) : MeasureTextFont(AText, Font);
        if (Extent.height() > 0)
            return {std::max(Extent.width(), 0), Extent.height()};
    }
    // A font that reports no height: the caller's height, and what fits.
    return {std::max(Extent.width(), 0), std::max(AFallbackHeight, 1)};
}

QSize ClockMaker::MeasureText(const QString& AText, const TFont& AFont, int AFallbackHeight,
                              const TMeasureFunction& AMeasure)
{
    return MeasureText(AText, AFont.Name, AFont.Size, {AFont.Bold, AFont.Italic, AFont.Underline, AFont.StrikeOut},
                       AFallbackHeight, AMeasure);
}

std::unique_ptr<TLedBitmap> ClockMaker::MakeTextBitmap(const TFont& AFont, TColor AColor, const QString& AText,
                                                       int AUnused, int AFallbackHeight,
                                                       const TColorFilterSettings* AFilter)
{
    Q_UNUSED(AUnused);
    if (AText.isEmpty())
        return nullptr;
    const QSize Extent = MeasureText(AText, AFont, AFallbackHeight);
    // A zero width with a real height makes a half-height fallback piece: for a height of 16 the
    // width is (16+1)/2 = 8.
    const bool Fallback = Extent.width() == 0;
    const int Height = Extent.height();
    const int Width = Fallback ? (Height + 1) / 2 : Extent.width();
    // Only empty text gives null. Text that measures to nothing gives a 0×0 bitmap, which
    // PlacePiece and AppendPiece do not draw but still step past.
    if (Width <= 0 || Height <= 0)
        return std::make_unique<TLedBitmap>(); // present, but 0 × 0 dots

    auto Bitmap = NewClearedBitmap(Width, Height);
    {
        QPainter Painter(&Bitmap->Image());
        PrepareTextPainter(Painter, AFont, AColor);
        // Centred horizontally; a bitmap of one line's height needs no
        // vertical centring.
        Painter.drawText(QRect(0, 0, Width, Height), Qt::AlignHCenter | Qt::AlignTop, AText);
    }
    if (!Fallback)
        return Bitmap;

    // The fallback piece goes through the colour filter, yellow shown as blue.
    const TColorFilterSettings Filter = AFilter ? *AFilter : GetColorFilter().Settings();
    // The painted piece is replaced by a filtered copy. AFilter, when given, takes the place of
    // the global filter settings.
    return std::make_unique<TLedBitmap>(TColorFilter::FilterImage(Filter.YellowAsBlue(), *Bitmap, false));
}

std::unique_ptr<TLedBitmap> ClockMaker::MakeLineBitmap(const QSize& ASize, const TFont& AFont, TColor AColor,
                                                       const QString& AText)
{
    // Null for blank text or a size that is not positive.
    if (TrimBlanks(AText).isEmpty() || ASize.width() <= 0 || ASize.height() <= 0)
        return nullptr;
    auto Bitmap = NewClearedBitmap(ASize.width(), ASize.height());
    QPainter Painter(&Bitmap->Image());
    PrepareTextPainter(Painter, AFont, AColor);
    // Centred both ways within the fixed size on one line; text larger than the bitmap is cut off
    // at its edges.
    Painter.drawText(QRect(QPoint(0, 0), ASize), Qt::AlignCenter | Qt::TextSingleLine, AText);
    return Bitmap;
}

void ClockMaker::AddPieceSize(const TLedBitmap* ABitmap, int& AWidth, int& AHeight, const TClockPieceLayout& ALayout,
                              bool AIsLast)
{
    if (!ABitmap)
        return;
    // No FieldSpace follows the last piece. Example: widths 10 and 12 with space 2 give 10 + 2 +
    // 12 = 24.
    const int Space = AIsLast ? 0 : ALayout.FieldSpace;
    if (ALayout.MultiLine) {
        AHeight += ABitmap->GetHeight() + Space;
    } else {
        AWidth += ABitmap->GetWidth() + Space;
        // On one line the height becomes the latest piece's height, not the tallest one's.
        AHeight = ABitmap->GetHeight();
    }
}

QPoint ClockMaker::PlacePiece(const TLedBitmap* ABitmap, int& APos, const TClockPieceLayout& ALayout,
                              QPainter& APainter, int AX, int AY)
{
    if (!ABitmap)
        return {0, 0};
    QPoint At;
    if (ALayout.MultiLine) {
        // Stacked pieces are centred across RegionWidth and AX is not used: a region of 32 and a
        // width of 20 give x = 6.
        At = QPoint((ALayout.RegionWidth - ABitmap->GetWidth()) / 2, AY + APos);
        // APos moves on by FieldSpace after every piece, the last one included.
        APos += ABitmap->GetHeight() + ALayout.FieldSpace;
    } else {
        At = QPoint(AX + APos, AY);
        APos += ABitmap->GetWidth() + ALayout.FieldSpace;
    }
    if (!ABitmap->IsNull())
        APainter.drawImage(At, ABitmap->Image());
    return At;
}

void ClockMaker::AppendPiece(const TLedBitmap* ABitmap, int& AX, QPainter& APainter)
{
    if (!ABitmap)
        return;
    if (!ABitmap->IsNull())
        APainter.drawImage(QPoint(AX, 0), ABitmap->Image());
    // Moves on by the width only, with no FieldSpace; every piece is drawn at y = 0.
    AX += ABitmap->GetWidth();
}
