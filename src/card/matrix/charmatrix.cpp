/*
 * Builds the matrix info of a variable-text region. The region's area, index and character start
 * are fitted into 16-bit fields, and the text colour becomes the card's colour code. The
 * background is drawn into a bitmap the size of the content rectangle and packed as dot words,
 * followed by the border frames.
 */
#include "card/matrix/charmatrix.h"

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/charbinarymatrixinfo.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/charregioninfo.h"

std::unique_ptr<BinaryMatrixInfo> CharMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                             const TLedRect&)
{
    // Null or anything other than a TCharRegionInfo yields no info.
    const auto* Region = dynamic_cast<const TCharRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<CharBinaryMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    Info->Flags = 0;
    Info->RegionIndex = ACFBinaryFile::FitInt16(Region->RegionIndex(), "RegionIndex");
    Info->StartX = ACFBinaryFile::FitInt16(Region->CharStartX(), "CharStartX");
    Info->StartY = ACFBinaryFile::FitInt16(Region->CharStartY(), "CharStartY");
    Info->ColorIndex = ColorIndexOf(Region->TextColor());

    // Only the content rectangle from GetInnerRect is packed, not the whole area.
    const TLedRect Content = GetInnerRect(*Region);
    TLedBitmap Background(Content.Width, Content.Height, TLedBitmap::pf24bppRGB);
    Region->DrawBackground(Background);
    Info->Dots = MakeMatrix(Background, GetColorFilter().DefaultColor(), AColorKind);
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);
    // 50 header bytes plus the packed words; for example 40 bytes of background and two border
    // frames of 16 bytes each give 50 + 40 + 32 = 122 before ClampBodyLength.
    Info->BodyLength = ClampBodyLength(50 + GetByteSize(Info->Dots) + GetTotalByteSize(Info->BorderFrames));
    return Info;
}

quint8 CharMatrix::ColorIndexOf(TColor AColor)
{
    // Matching is exact on 0x00BBGGRR values, so 0x0000FF is red and 0xFF0000 blue; any other
    // shade, however close, falls to code 0.
    switch (quint32(AColor)) {
    case 0x0000FF: return 0;
    case 0x008000: return 1;
    case 0x00FFFF: return 2;
    case 0xFF0000: return 3;
    case 0x800080: return 4;
    case 0x00FF00: return 5;
    case 0xFFFFFF: return 6;
    default: return 0;
    }
}
