/*
 * Builds a dial region's matrix info. The face is laid over the region background and packed. Each
 * hand's pictures are packed as one word list per picture, beside the rectangles the watch maker
 * fills in. The flash border is added, and the byte total becomes the body length. All packing
 * treats the colour filter's default colour as the unlit background.
 */
#include "card/matrix/dialmatrix.h"

#include "card/matrix/binary/dialbinarymatrixinfo.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/watchregioninfo.h"
#include "render/clocks/watchmaker.h"

std::unique_ptr<BinaryMatrixInfo> DialMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                             const TLedRect&)
{
    const TLedColor Background = GetColorFilter().DefaultColor();
    const auto* Region = dynamic_cast<const TWatchRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<DialBinaryMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    Info->TimeOffset = TimeOffsetOf(*Region, Info->Overflows);

    const TWatchMaker Maker(Region->WatchSettings(), ColorFilter());
    const std::unique_ptr<TLedBitmap> Face = Maker.MakeFaceBitmap();
    // A missing or null face leaves FaceDots empty, which adds no bytes to the body length below.
    if (Face && !Face->IsNull())
        Info->FaceDots = MakeMatrix(OverRegionBackground(*Region, *Face), Background, AColorKind);

    const auto Hours = Maker.MakeHourHandBitmaps(Info->HourRects);
    Info->HourHands = MakeMatrices(*Hours, Background, AColorKind);
    const auto Minutes = Maker.MakeMinuteHandBitmaps(Info->MinuteRects);
    Info->MinuteHands = MakeMatrices(*Minutes, Background, AColorKind);
    const auto Seconds = Maker.MakeSecondHandBitmaps(Info->SecondRects);
    Info->SecondHands = MakeMatrices(*Seconds, Background, AColorKind);

    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);
    // Body length is 32 fixed bytes, then the face, then 12 bytes per hand rectangle, then every
    // hand picture and border frame. With 60 rectangles per hand there are 180 rectangles, so they
    // add 2160 bytes.
    const qint64 Rects = Info->HourRects.size() + Info->MinuteRects.size() + Info->SecondRects.size();
    Info->BodyLength = ClampBodyLength(32 + GetByteSize(Info->FaceDots) + 12 * Rects +
                                       GetTotalByteSize(Info->HourHands) + GetTotalByteSize(Info->MinuteHands) +
                                       GetTotalByteSize(Info->SecondHands) + GetTotalByteSize(Info->BorderFrames));
    return Info;
}
