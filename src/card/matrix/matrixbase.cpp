/*
 * Shared helpers of the matrices. They take pack settings from the current screen and pack one or
 * many bitmaps. They also build the flash border's frames, clock glyphs sharing one cell and
 * pictures laid over a region's background, along with the timer offset bytes and body-length
 * sums. Every packer is built from PackSettings, so grey levels, gamma and the N8 layout follow
 * the screen set through SetMonitorInfo.
 */
#include "card/matrix/matrixbase.h"

#include "card/files/acfbinaryfile.h"
#include "common/colour/colorfilter.h"
#include "common/colour/signcolorconstants.h"
#include "model/regionkinds/timerregioninfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regioninfo.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"
#include "render/clocks/clockmaker.h"
#include "render/pictures/resourcehelper.h"

#include <algorithm>
#include <limits>

// A matrix that does not override this produces no info.
std::unique_ptr<BinaryMatrixInfo> MatrixBase::MakeMatrixInfo(const DataBase*, quint8, const TLedRect&)
{
    return nullptr;
}

TDotPackSettings MatrixBase::PackSettings(quint8 AColorKind) const
{
    TDotPackSettings Settings;
    Settings.ColorKind = AColorKind;
    // Without a screen, only the colour kind is set; grey levels, gamma and N8 keep
    // TDotPackSettings's defaults.
    if (FMonitor) {
        Settings.GreyLevels = GetScreenGreyLevels(*FMonitor);
        Settings.Gamma = FMonitor->GammaReviseValue();
        // The N8 layout applies only to a control card whose model is exactly "N8".
        Settings.N8 = FMonitor->ControlCardInfo()->Model() == QStringLiteral("N8");
    }
    return Settings;
}

TDotWords MatrixBase::MakeMatrix(const TLedBitmap& ABitmap, const TLedColor& ABackground, quint8 AColorKind) const
{
    return DotWordPacker(PackSettings(AColorKind)).Pack(ABitmap, ABackground);
}

TDotWordLists MatrixBase::MakeMatrices(const TAutoFreeList<TLedBitmap>& ABitmaps, const TLedColor& ABackground,
                                       quint8 AColorKind) const
{
    // One packer, and so one gamma table, serves all the bitmaps.
    const DotWordPacker Packer(PackSettings(AColorKind));
    TDotWordLists Lists;
    Lists.reserve(size_t(ABitmaps.Count()));
    for (int I = 0; I < ABitmaps.Count(); ++I)
        Lists.push_back(Packer.Pack(*ABitmaps[I], ABackground));
    return Lists;
}

void MatrixBase::MakeBorderMatrix(const TRegionFlashBorder* ABorder, BinaryMatrixInfo& AInfo,
                                  quint8 AColorKind) const
{
    int Width = 0;
    int Height = 0;
    AInfo.BorderFrames.clear();
    const bool Enabled = ABorder && ABorder->Enabled();
    if (Enabled) {
        const DotWordPacker Packer(PackSettings(AColorKind));
        // The thickness the region's face was cut by (GetInnerRect).
        const int Thickness = ABorder->GetBorderWidth();
        const auto Strips = ResourceHelper::GetBorderBitmaps(Thickness, ABorder->StyleIndex(), ABorder->Style());
        // The strips are filtered strictly.
        const TColorFilterSettings Filter = FColorFilter.Strict();
        // Each strip is filtered strictly and packed on the filter's default colour. The first
        // strip's size becomes the border's width and height, which stay 0 when the border is off
        // or has no strips.
        for (int I = 0; I < Strips->Count(); ++I) {
            const TLedBitmap Frame = TColorFilter::FilterImage(Filter, *(*Strips)[I], false);
            if (I == 0) {
                Width = Frame.GetWidth();
                Height = Frame.GetHeight();
            }
            AInfo.BorderFrames.push_back(Packer.Pack(Frame, Filter.DefaultColor));
        }
    }
    // Speed and direction come from the border even when it is disabled; with no border they are
    // 0.
    AInfo.Border = BORDERPARADCB::Create(quint8(Width), quint8(Height), ABorder ? quint8(ABorder->Speed()) : 0,
                                         ABorder ? ABorder->Direction() : 0, Enabled);
}

TDotWordLists MatrixBase::MakeGlyphs(const QStringList& ATexts, const TFont& AFont, TColor AColor,
                                     const TLedColor& ABackground, quint8 AColorKind, QSize& ACell) const
{
    // The cell is the size of the widest text; on a tie the earlier text wins, and its height
    // comes with it. Widths 6, 8, 8 take the second text's size. Every glyph is drawn in that one
    // cell, so all of them pack to the same length.
    ACell = QSize();
    for (const QString& Text : ATexts) {
        const QSize Size = ClockMaker::MeasureText(Text, AFont);
        if (Size.width() > ACell.width())
            ACell = Size;
    }
    const DotWordPacker Packer(PackSettings(AColorKind));
    TDotWordLists Glyphs;
    for (const QString& Text : ATexts) {
        const std::unique_ptr<TLedBitmap> Glyph = ClockMaker::MakeLineBitmap(ACell, AFont, AColor, Text);
        Glyphs.push_back(Glyph ? Packer.Pack(*Glyph, ABackground) : TDotWords());
    }
    return Glyphs;
}

TLedBitmap MatrixBase::OverRegionBackground(const TRegionInfo& ARegion, const TLedBitmap& APicture)
{
    TLedBitmap Result(APicture.GetWidth(), APicture.GetHeight(), TLedBitmap::pf24bppRGB);
    ARegion.DrawBackground(Result);
    const TLedColor Key = TLedColor::Create(GetLedBlackColor());
    for (int Y = 0; Y < APicture.GetHeight(); ++Y)
        for (int X = 0; X < APicture.GetWidth(); ++X) {
            const TLedColor Dot = APicture.GetPixelColor(X, Y);
            // A dot is copied and made opaque unless its alpha is zero or its RGB equals the LED
            // black key. Every other dot shows the region background.
            if ((Dot.Argb & 0x00FFFFFFu) != (Key.Argb & 0x00FFFFFFu) && (Dot.Argb >> 24) != 0)
                Result.SetPixelColor(X, Y, TLedColor::FromArgb(Dot.Argb | 0xFF000000u));
        }
    return Result;
}

std::array<quint8, 4> MatrixBase::TimeOffsetOf(const TTimerRegionInfo& ARegion, TFieldOverflows& AOverflows)
{
    // Byte 0 is 1 when TimeDeltSign is set. Hours, minutes and seconds each go through FitByte,
    // which records any field that does not fit in AOverflows.
    return {quint8(ARegion.TimeDeltSign() ? 1 : 0),
            ACFBinaryFile::FitByte(ARegion.TimeDeltHours(), "TimeDeltHours", AOverflows),
            ACFBinaryFile::FitByte(ARegion.TimeDeltMinutes(), "TimeDeltMinutes", AOverflows),
            ACFBinaryFile::FitByte(ARegion.TimeDeltSeconds(), "TimeDeltSeconds", AOverflows)};
}

TLedRect MatrixBase::GetInnerRect(const TRegionInfo& ARegion)
{
    return ARegion.GetInnerRect();
}

qint64 MatrixBase::GetTotalByteSize(const TDotWordLists& ALists)
{
    qint64 Total = 0;
    for (const TDotWords& Words : ALists)
        Total += GetByteSize(Words);
    return Total;
}

qint32 MatrixBase::ClampBodyLength(qint64 ALength)
{
    // Negative totals become 0, and totals past the qint32 maximum become that maximum.
    return qint32(std::clamp<qint64>(ALength, 0, std::numeric_limits<qint32>::max()));
}
