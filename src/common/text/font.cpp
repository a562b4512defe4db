#include "common/text/font.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> GSmoothing{false};

} // namespace

int TFont::PointsToPixels(int Points)
{
    // Round half away from zero, as MulDiv(Points, 96, 72) does.
    const qint64 Num = qint64(Points) * 96;
    const qint64 Abs = std::llabs(Num);
    const qint64 Rounded = (Abs + 36) / 72;
    return int(Num < 0 ? -Rounded : Rounded);
}

QFont TFont::MakeQFont(const QString& Name, int SizePt, bool Bold, bool Italic, bool Underline, bool StrikeOut)
{
    QFont Font(Name);
    Font.setPixelSize(qMax(1, std::abs(PointsToPixels(SizePt))));
    Font.setBold(Bold);
    Font.setItalic(Italic);
    Font.setUnderline(Underline);
    Font.setStrikeOut(StrikeOut);
    Font.setStyleStrategy(ScreenStyleStrategy());
    Font.setHintingPreference(QFont::PreferFullHinting);
    Font.setKerning(false);
    return Font;
}

bool TFont::Smoothing()
{
    return GSmoothing.load(std::memory_order_relaxed);
}

void TFont::SetSmoothing(bool AOn)
{
    GSmoothing.store(AOn, std::memory_order_relaxed);
}

QFont::StyleStrategy TFont::ScreenStyleStrategy()
{
    // Smoothed text is grey-level smoothed: sub-pixel colours would give an
    // LED dot colours of its neighbours.
    return Smoothing() ? QFont::NoSubpixelAntialias
                       : QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias);
}
