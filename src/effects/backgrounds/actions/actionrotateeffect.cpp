/*
 * Sets up a grid of cells, 16 dots on areas lower than 32 and 32 dots otherwise, with as many rows
 * as fit the height. Each cell holds one element that turns in place. MakeElements gives each row
 * six icons: its element picture and that picture turned by 60, 120, 180, 240 and 300 degrees. It
 * then fills the slots row by row. Each element's steps run through its row's six icons three
 * times one way and three times back, so every element has 36 steps.
 */
#include "effects/backgrounds/actions/actionrotateeffect.h"

#include "common/text/languagehandler.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/player/dynamicimagemaker.h"

#include <algorithm>

void ActionRotateEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    const int W = std::max(0, AArea.Width);
    const int H = std::max(0, AArea.Height);
    Cell = H < 32 ? 16 : 32;
    Rows = H / Cell;
    // This replaces the base count of one element per 4096 dots. With W = 100, H = 70 and Cell =
    // 32 there are (100 + 31) / 32 = 4 columns and 2 rows, so 8 elements.
    ElementCount = (W + Cell - 1) / Cell * Rows;
    UseIconIndex = true;
    KeepFrameCount = true;
    if (Rows == 0) {
        // Lower than one cell: there is no grid to show.
        LeftOutNote = GLanguageHandler()->GetMessage(
            QStringLiteral("CardFiles.BackgroundAreaTooLow"),
            QStringLiteral("元素网格背景需要至少 16 点高的区域，未生成背景元素。"));
    }
}

void ActionRotateEffect::MakeElements()
{
    constexpr int Turns = 6;
    const int W = Area.Width;
    // Centres the grid vertically: with H = 70, Rows = 2 and Cell = 32, Top = (70 - 64) / 2 = 3.
    const int Top = (Area.Height - Rows * Cell) / 2;
    for (int R = 0; R < Rows; ++R) {
        int Number = -1;
        auto Picture = BackgroundTrack::ElementPicture(*this, Cell - 5, Cell, Number);
        std::vector<std::unique_ptr<TLedBitmap>> Turned;
        for (int K = 1; K < Turns; ++K)
            Turned.push_back(DynamicImageMaker::Rotate(Picture.get(), float(60 * K)));
        // Elements refer to row R's icons as Turns × R + K, so the order of these AddIcon calls
        // must stay as it is: the unturned picture first, then its turns in order.
        AddIcon(std::move(Picture));
        for (auto& Icon : Turned)
            AddIcon(std::move(Icon));
    }
    int Slot = 0;
    for (int R = 0; R < Rows; ++R)
        for (int X = 0; X < W && Slot < int(Elements.size()); X += Cell) {
            auto Element = std::make_unique<ElementInitialInfo>();
            Element->X = qint16(X);
            Element->Y = qint16(Top + Cell * R);
            Element->IconIndex = qint16(Turns * R);
            for (int Pass = 0; Pass < 6; ++Pass)
                for (int K = 0; K < Turns; ++K) {
                    // Three turns forward, then three back.
                    LOCUSPARADCB Show = LOCUSPARADCB::Create(Turns * R + (Pass < 3 ? K : Turns - 1 - K));
                    Show.Flag = 1;
                    Element->Locus.append(Show);
                }
            Elements[size_t(Slot++)] = std::move(Element);
        }
    // With no rows there are no slots, and a frame count of 0.
    FrameCount = Rows > 0 ? 6 * Turns : 0;
}
