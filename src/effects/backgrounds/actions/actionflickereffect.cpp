#include "effects/backgrounds/actions/actionflickereffect.h"

#include "common/text/languagehandler.h"
#include "effects/backgrounds/elements/backgroundtrack.h"

#include <algorithm>

void ActionFlickerEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    const int W = std::max(0, AArea.Width);
    Rows = std::max(0, AArea.Height) / 16;
    ElementCount = (W + 15) / 16 * Rows;
    UseIconIndex = true;
    KeepFrameCount = true;
    if (Rows == 0) {
        // Lower than one cell: there is no grid to show.
        LeftOutNote = GLanguageHandler()->GetMessage(
            QStringLiteral("CardFiles.BackgroundAreaTooLow"),
            QStringLiteral("元素网格背景需要至少 16 点高的区域，未生成背景元素。"));
    }
}

void ActionFlickerEffect::MakeElements()
{
    constexpr int Cell = 16;
    const int W = Area.Width;
    const int Top = (Area.Height - Rows * Cell) / 2;
    // The element pictures pick their elements from the shared generator
    // (TLedRandom), which is seeded once for the process.
    for (int R = 0; R < Rows; ++R) {
        int Number = -1;
        AddIcon(BackgroundTrack::ElementPicture(*this, 13, Cell, Number));
    }
    if (Rows > 0)
        AddIcon(BackgroundTrack::FilledPicture(Cell, Cell, 0xFF000000u));
    int Slot = 0;
    for (int R = 0; R < Rows; ++R)
        for (int X = 0; X < W && Slot < int(Elements.size()); X += Cell) {
            auto Element = std::make_unique<ElementInitialInfo>();
            Element->X = qint16(X);
            Element->Y = qint16(Top + Cell * R);
            Element->IconIndex = qint16(R);
            // Its own icon, then the blank, reached as an offset from it.
            Element->Locus.append(LOCUSPARADCB::Create(0));
            Element->Locus.append(LOCUSPARADCB::Create(Rows - R));
            Elements[size_t(Slot++)] = std::move(Element);
        }
    FrameCount = Rows > 0 ? 2 : 0;
}
