#include "card/matrix/matrixbase.h"

#include "common/colorfilter.h"
#include "common/flashborderpatterns.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regioninfo.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"
#include "render/resourcehelper.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps the colour filter strict while the border frames are filtered, and
// undoes it on every way out.
class TStrictFilter
{
public:
    TStrictFilter() { GetColorFilter().SetStrict(true); }
    ~TStrictFilter() { GetColorFilter().SetStrict(false); }
};

} // namespace

std::unique_ptr<BinaryMatrixInfo> MatrixBase::MakeMatrixInfo(const DataBase*, quint8, const TLedRect&)
{
    return nullptr;
}

TDotPackSettings MatrixBase::PackSettings(quint8 AColorKind) const
{
    TDotPackSettings Settings;
    Settings.ColorKind = AColorKind;
    if (FMonitor) {
        Settings.GreyLevels = GetScreenGreyLevels(*FMonitor);
        Settings.Gamma = FMonitor->GammaReviseValue();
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
        // A border whose pattern was never loaded takes its thickness from the pattern itself.
        int Thickness = ABorder->GetBorderWidth();
        if (Thickness <= 0)
            Thickness = LoadBorderBitmap(ABorder->Style(), ABorder->StyleIndex()).height();
        const auto Strips = ResourceHelper::GetBorderBitmaps(Thickness, ABorder->StyleIndex(), ABorder->Style());
        TColorFilter& Filter = GetColorFilter();
        const TStrictFilter Strict;
        for (int I = 0; I < Strips->Count(); ++I) {
            Filter.ResetDefaultColor();
            const TLedBitmap Frame = Filter.FilterImage(*(*Strips)[I], false);
            if (I == 0) {
                Width = Frame.GetWidth();
                Height = Frame.GetHeight();
            }
            AInfo.BorderFrames.push_back(Packer.Pack(Frame, Filter.DefaultColor()));
            Filter.RestoreDefaultColor();
        }
    }
    AInfo.Border = BORDERPARADCB::Create(quint8(Width), quint8(Height), ABorder ? quint8(ABorder->Speed()) : 0,
                                         ABorder ? ABorder->Direction() : 0, Enabled);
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
    return qint32(std::clamp<qint64>(ALength, 0, std::numeric_limits<qint32>::max()));
}
