#include "effects/backgrounds/actions/actionradiationeffect.h"

#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"
#include "effects/backgrounds/elements/locussteps.h"

#include <cmath>
#include <numbers>

namespace {

// Pictures per element entry: sizes 11, 8, 5, 2 and -1 in a 16 dot box.
constexpr int SizesPerElement = 5;
constexpr int Box = 16;
constexpr int Slots = 32;

double TangentOfDegrees(int ADegrees)
{
    return std::tan(ADegrees * std::numbers::pi / 180.0);
}

// A row computed along a ray; beyond this distance from the area it can
// only end the ray, so it is never converted to an integer.
constexpr double RowLimit = 1 << 20;

struct TRayStep
{
    int IconIndex = 0;
    int DeltaX = 0;
    int DeltaY = 0;
    int Flag = 0;
};

} // namespace

void ActionRadiationEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = Slots;
    UseIconIndex = true;
    KeepFrameCount = true;
}

QList<QPoint> ActionRadiationEffect::RayOffsets(int AAngle, int AX, int AY, int ALength, int AWidth, int AHeight)
{
    QList<QPoint> Offsets;
    const bool Right = AAngle < 90 || AAngle >= 270;
    const bool Up = AAngle < 180;
    // The slope of the ray measured from the horizontal it leaves along.
    const double Slope = AAngle < 90    ? TangentOfDegrees(AAngle)
                         : AAngle < 180 ? TangentOfDegrees(180 - AAngle)
                         : AAngle < 270 ? TangentOfDegrees(AAngle - 180)
                                        : TangentOfDegrees(360 - AAngle);
    int C = AX;
    while (Right ? C < AWidth : C > -16) {
        C += Right ? 1 : -1;
        const int Run = Right ? C - AX : AX - C;
        const double Row = Up ? AY - Slope * Run : AY + Slope * Run;
        if (Up ? Row <= -16 - 1 || Row < -RowLimit : Row >= AHeight + 1 || Row > RowLimit)
            break;
        const int R = int(std::trunc(Row));
        if ((Up ? R < -16 : R > AHeight) || Run >= ALength)
            break;
        // The column changes at every point, so no point repeats.
        Offsets.append(QPoint(C - AX, R - AY));
    }
    return Offsets;
}

void ActionRadiationEffect::MakeElements()
{
    const QList<qint32>& Numbers = Program.DynamicBackgroundElements;
    if (Numbers.isEmpty())
        throw EArgumentOutOfRange();
    for (const qint32 Entry : Numbers) {
        int Element = Entry;
        for (int J = 0; J < SizesPerElement; ++J) {
            QRectF Bounds;
            AddIcon(TDynamicBackgroundElement::MakeElementBitmap(Program, Box - 3 * J - 5, Box, Numbers,
                                                                 Program.DynamicBackgroundElementColor, Bounds,
                                                                 Element));
        }
    }
    auto BlankPicture = std::make_unique<TLedBitmap>(Box, Box);
    BlankPicture->Clear(GetColorFilter().DefaultColor().GetArgb());
    const int Blank = AddIcon(std::move(BlankPicture));

    const int W = Area.Width;
    const int H = Area.Height;
    const int Cx = W / 2;
    const int Cy = H / 2;
    FrameCount = 0;
    for (int Slot = 0; Slot < Slots; ++Slot) {
        // A start near the middle: within 8 dots of it, as a 16 dot element's corner.
        int X = 0;
        int Y = 0;
        do {
            X = Random(16) + Cx - 8;
            Y = Random(16) + Cy - 8;
        } while ((X - Cx) * (X - Cx) + (Y - Cy) * (Y - Cy) >= 64);
        X -= 8;
        Y -= 8;
        const int StartIcon = SizesPerElement * Random(int(Numbers.size()));

        QList<TRayStep> Steps{TRayStep{}}; // the first frame holds
        const int Angle = Random(360);
        const bool Right = Angle < 90 || Angle >= 270;
        // A start at or left of column 0 leaves no room to the left: one column.
        const int Room = Right ? W - X : X;
        const int Length = Room > 0 ? Random(Room) + 1 : 1;
        for (const QPoint& Offset : RayOffsets(Angle, X, Y, Length, W, H))
            Steps.append(TRayStep{0, Offset.x(), Offset.y(), 1});

        // Shrinking: runs of random length through the five sizes.
        int Remaining = int(Steps.size());
        int P = 0;
        for (int J = 0; J < SizesPerElement; ++J) {
            const int Q = Random(Remaining) + 1;
            for (int K = P; K < P + Q; ++K)
                Steps[K].IconIndex = StartIcon + J;
            P += Q;
            Remaining -= Q;
            if (Remaining <= 0)
                break;
        }
        Steps.append(TRayStep{Blank, 0, 0, 1});

        auto Info = std::make_unique<ElementInitialInfo>();
        Info->X = Info->LastX = qint16(X);
        Info->Y = Info->LastY = qint16(Y);
        Info->IconIndex = qint16(StartIcon);
        for (const TRayStep& Step : Steps)
            TLocusSteps::Append(Info->Locus, Step.IconIndex, Step.DeltaX, Step.DeltaY, Step.Flag, 0);
        FrameCount = std::max(FrameCount, int(Info->Locus.size()));
        Elements[size_t(Slot)] = std::move(Info);
    }
}
