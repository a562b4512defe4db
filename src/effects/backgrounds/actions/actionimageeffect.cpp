/*
 * Turns each of the program's picture files into an area-sized icon, in file order, and builds one
 * element whose track shows each icon in turn and then holds it for the speed's number of frames.
 * Each hold is split into steps of at most 255 frames.
 */
#include "effects/backgrounds/actions/actionimageeffect.h"

#include "common/graphics/picturefilecheck.h"
#include "common/text/languagehandler.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "render/pictures/imagemaker.h"

#include <algorithm>

void ActionImageEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    UseIconIndex = true;
    KeepFrameCount = true;
    FrameCount = 0;
    ElementCount = 1;
    if (AProgram.DynamicBackgroundImages.isEmpty() || AArea.Width < 1 || AArea.Height < 1) {
        // An element would point the card at a picture it never gets.
        ElementCount = 0;
        LeftOutNote = GLanguageHandler()->GetMessage(
            QStringLiteral("CardFiles.BackgroundNoPictures"),
            QStringLiteral("图片背景没有图片，未生成背景元素。"));
    }
}

int ActionImageEffect::FramesPerPicture(int ASpeed)
{
    // Speed 1 gives 1 * 1000 / 20 = 50 frames, speed 2 gives 4 * 50 = 200, and speed 3 gives 350.
    return ((std::max(1, ASpeed) - 1) * 3 + 1) * 1000 / 20;
}

void ActionImageEffect::MakeElements()
{
    if (ElementCount < 1)
        return;
    // A file that cannot be read shows as a black picture, and is named.
    const ImageMaker Maker(Area.Width, Area.Height, Program.ColorFilter);
    for (const QString& FileName : Program.DynamicBackgroundImages) {
        bool Decoded = true;
        // An unreadable file still adds its icon, so icon P stays the P-th file.
        AddIcon(Maker.MakeFileBitmap(FileName, &Decoded));
        if (!Decoded)
            UnreadablePictures << TPictureFileCheck::HeaderRefusal(FileName, true);
    }

    const int N = FramesPerPicture(Program.DynamicBackgroundSpeed);
    // A hold count is at most 255: N = 350 gives two holds, 255 and 95, and N = 200 gives one hold
    // of 200.
    const int Holds = (N + 254) / 255;
    auto Element = std::make_unique<ElementInitialInfo>();
    for (int P = 0; P < int(Icons.size()); ++P) {
        LOCUSPARADCB Show = LOCUSPARADCB::Create(P);
        Show.Flag = 1;
        Element->Locus.append(Show);
        for (int H = 0; H < Holds; ++H) {
            LOCUSPARADCB Hold = LOCUSPARADCB::Create(0);
            Hold.Count = qint16(H < Holds - 1 ? 255 : N - 255 * (Holds - 1));
            Element->Locus.append(Hold);
        }
    }
    Elements[0] = std::move(Element);
    // Each picture counts its show step as one frame, plus its N held frames.
    FrameCount = int(Icons.size()) * (N + 1);
}
