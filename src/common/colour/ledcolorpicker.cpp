/*
 * Every public routine first maps the screen's colour mode and grey code to one of four palettes
 * through PaletteOf, then switches on that palette. Random colours come from the palette's table,
 * with black turned into the first entry, or for full colour from the 24-bit range.
 * GetRandomColorExcept and FillRandomColors both draw through GetRandomColor. ApplyLedColor paints
 * the colour or pattern into a work picture the size of the rectangle and ANDs it into the clipped
 * area of the bitmap, through a 32-bit copy when the bitmap has another format.
 */
#include "common/colour/ledcolorpicker.h"

#include "common/colour/ledcolor.h"
#include "common/colour/ledcolorpatterns.h"
#include "common/core/ledrandom.h"
#include "common/colour/listricheditledcolor.h"
#include "common/colour/signcolorconstants.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace {

enum class TPalette { Single, Double, Seven, Full };

// Which palette a screen uses; 3 (the old full colour) is read as 2.
TPalette PaletteOf(quint8 ColorMode, quint8 ColorGrayed)
{
    if (ColorMode == 3)
        ColorMode = 2;
    switch (ColorMode) {
    case 0:
    case 255:
        return TPalette::Single;
    case 1:
        return TPalette::Double;
    case 2:
        // Mode 2 (or 3) splits on the grey code alone: any nonzero value gives full colour, 0
        // gives seven colour.
        return ColorGrayed != 0 ? TPalette::Full : TPalette::Seven;
    default:
        return TPalette::Seven;
    }
}

// A random entry of Table; a black pick gives the first entry.
TColor PickFrom(const TColorDynArray& Table)
{
    const TColor Pick = Table[TLedRandom::Bounded(quint32(Table.size()))];
    return Pick == GetLedBlackColor() ? Table.first() : Pick;
}

QColor ToQColor(TColor Color)
{
    return QColor::fromRgba(TLedColor::Create(Color).Argb);
}

} // namespace

// Only Color is set, so the pattern and the random flag keep the values of a default
// TSignLedColor.
TSignLedColor TLedColorPicker::GetRandomColor(quint8 AColorMode, quint8 AColorGrayed)
{
    TSignLedColor Result;
    switch (PaletteOf(AColorMode, AColorGrayed)) {
    case TPalette::Single:
        Result.Color = GetSingleColorTable().first();
        break;
    case TPalette::Double:
        Result.Color = PickFrom(GetDoubleColorTable());
        break;
    case TPalette::Full: {
        const TColor Pick = TLedRandom::Bounded(0x1000000u);
        // A drawn 0 is replaced by 255, so a full-colour draw is never 0.
        Result.Color = Pick == 0 ? 255 : Pick;
        break;
    }
    case TPalette::Seven:
        Result.Color = PickFrom(GetSevenColorTable());
        break;
    }
    return Result;
}

TColor TLedColorPicker::GetRandomColorExcept(quint8 AColorMode, quint8 AColorGrayed, const QList<TColor>& AExcluded)
{
    const TPalette Palette = PaletteOf(AColorMode, AColorGrayed);
    // Redraws until a pick lies outside AExcluded; the loop ends only on such a pick.
    if (Palette == TPalette::Full) {
        // Sixteen million colours: a few redraws at most.
        for (;;) {
            const TColor Pick = GetRandomColor(AColorMode, AColorGrayed).Color;
            if (!AExcluded.contains(Pick))
                return Pick;
        }
    }
    // The single-colour screen draws only the table's first colour.
    const TColorDynArray Table = Palette == TPalette::Single   ? TColorDynArray{GetSingleColorTable().first()}
                                 : Palette == TPalette::Double ? GetDoubleColorTable()
                                                               : GetSevenColorTable();
    // Left holds each non-black table colour once, so a colour listed twice in the table has no
    // better chance than any other.
    QList<TColor> Left;
    for (const TColor Entry : Table)
        if (Entry != GetLedBlackColor() && !Left.contains(Entry) && !AExcluded.contains(Entry))
            Left.append(Entry);
    // With every colour excluded the answer is a plain draw and may itself be in AExcluded.
    if (Left.isEmpty())
        return GetRandomColor(AColorMode, AColorGrayed).Color;
    return Left[qsizetype(TLedRandom::Bounded(quint32(Left.size())))];
}

int TLedColorPicker::GetColorHigh(quint8 AColorMode, quint8 AColorGrayed)
{
    switch (PaletteOf(AColorMode, AColorGrayed)) {
    case TPalette::Single:
        return 1;
    case TPalette::Double:
        return 3;
    case TPalette::Full:
        return 39;
    case TPalette::Seven:
        break;
    }
    return 7;
}

void TLedColorPicker::ApplyLedColor(QImage& ABitmap, const QRect& ARect, const TSignLedColor& AColor, bool ATile)
{
    const QRect Area = ARect.normalized().intersected(ABitmap.rect());
    // A zero or negative size of ARect also stops here, as the work picture is built from
    // ARect.size().
    if (Area.isEmpty() || ARect.width() <= 0 || ARect.height() <= 0)
        return;

    // The work picture covers the whole of ARect, so a pattern lines up with
    // the rectangle's corner even where the bitmap cuts it.
    QImage Work(ARect.size(), QImage::Format_RGB32);
    {
        // The painter is scoped so it has finished with Work before AndArea reads its pixels.
        QPainter Painter(&Work);
        if (!AColor.HasBitmap())
            Painter.fillRect(Work.rect(), ToQColor(AColor.Color));
        else if (ATile)
            Painter.fillRect(Work.rect(), QBrush(AColor.Bitmap.convertToFormat(QImage::Format_RGB32)));
        else
            Painter.drawImage(Work.rect(), AColor.Bitmap);
    }

    // Rows and columns of Work are taken relative to ARect: with ARect at x -5 and the bitmap
    // starting at x 0, Area.left() is 0 and the source starts at column 5.
    const auto AndArea = [&](QImage& Target, const QPoint& Offset) {
        for (int Y = 0; Y < Area.height(); ++Y) {
            QRgb* Dest = reinterpret_cast<QRgb*>(Target.scanLine(Y + Offset.y())) + Offset.x();
            const QRgb* Source = reinterpret_cast<const QRgb*>(Work.constScanLine(Area.top() + Y - ARect.top()))
                                 + (Area.left() - ARect.left());
            // Forcing the source's alpha byte to all ones keeps the destination's alpha: white
            // 0xFFFFFFFF ANDed with a source of 0x00123456 gives 0xFF123456, while black
            // 0xFF000000 stays black.
            for (int X = 0; X < Area.width(); ++X)
                Dest[X] &= Source[X] | 0xFF000000u;
        }
    };
    if (ABitmap.format() == QImage::Format_RGB32 || ABitmap.format() == QImage::Format_ARGB32) {
        AndArea(ABitmap, Area.topLeft());
        return;
    }
    // Other formats: combine a 32-bit copy of the area and put it back.
    QImage Part = ABitmap.copy(Area).convertToFormat(QImage::Format_ARGB32);
    AndArea(Part, QPoint(0, 0));
    QPainter Painter(&ABitmap);
    // Source mode makes Part replace the area's pixels, alpha included, instead of being blended
    // over them.
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.drawImage(Area.topLeft(), Part);
}

QImage TLedColorPicker::LoadPatternBitmap(int AIndex, quint8 AColorMode, quint8 AColorGrayed)
{
    return TLedColorPatterns::Draw(AIndex, AColorMode, AColorGrayed);
}

void TLedColorPicker::FillRandomColors(TListRichEditLedColor& ARuns, quint8 AColorMode, quint8 AColorGrayed)
{
    for (int Index = 0; Index < ARuns.Count(); ++Index) {
        TRichEditLedColor* Run = ARuns[Index];
        if (!Run || Run->LedColor.IsRandom == 0)
            continue;
        // Computed in 64 bits so EndIndex minus StartIndex cannot overflow; a reversed range such
        // as 10 to 4 gives -6, which the clamp turns into an empty list.
        const qint64 Length = qint64(Run->Info.EndIndex) - qint64(Run->Info.StartIndex);
        const qint64 Count = std::clamp<qint64>(Length, 0, MaxRandomRunLength);
        auto Colors = std::make_unique<TRichEditLedColor::TCharColorList>();
        Colors->reserve(Count);
        for (qint64 K = 0; K < Count; ++K)
            Colors->append(GetRandomColor(AColorMode, AColorGrayed));
        Run->SetCharColors(std::move(Colors));
    }
}
