/*
 * Draws analogue dials into LED bitmaps: the whole watch at a given time for the editor, the bare
 * face, and 60 cropped pictures per hand, each with its rectangle, for the card. SetSize fills the
 * centre, radius and hand lengths that every later drawing reads, and both constructors call it
 * before anything else runs. DrawWatch and MakeFaceBitmap go through DrawFace. DrawFace picks one
 * of five dials by style; each dial draws the fixed text and then its ticks through DrawTick,
 * which turns the painter's frame about the centre and draws a dot or a point. Numerals come from
 * DrawNumerals, given a distance function for each style. Hand pictures are cut from a full-size
 * drawing of the hand, using the rectangle GetHandRect derives from GetHandPoints.
 */
#include "render/clocks/watchmaker.h"

#include "common/colour/colorfilter.h"
#include "common/text/font.h"
#include "render/clocks/clockmaker.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Degrees to radians with the drawing's pi.
double Rad(double ADegrees)
{
    // Uses the class's rounded Pi rather than a library constant, so every angle in the dial
    // shares one value; 90 degrees gives 1.570796327.
    return ADegrees * TWatchMaker::Pi / 180.0;
}

// Single-precision twin, used where the outlines are computed in float.
float RadF(float ADegrees)
{
    return ADegrees * float(TWatchMaker::Pi) / 180.0f;
}

// Rounds to the nearest whole number, halves to even.
double RoundHalfEven(double AValue)
{
    const double Floor = std::floor(AValue);
    const double Diff = AValue - Floor;
    if (Diff > 0.5)
        return Floor + 1;
    if (Diff < 0.5)
        return Floor;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0,
    // because fmod(-1, 2) is -1, not 0.
    return std::fmod(Floor, 2.0) == 0 ? Floor : Floor + 1;
}

QColor OpaqueColor(TColor AColor)
{
    // Goes through TLedColor so the QColor carries the same ARGB value the LED colour reports.
    return QColor::fromRgba(TLedColor::Create(AColor).GetArgb());
}

} // namespace

const std::array<QString, 13>& TWatchMaker::RomanNumerals()
{
    // Built once on first use; index 0 stays an empty string so a numeral N is looked up as [N]
    // directly.
    static const std::array<QString, 13> Numerals = [] {
        std::array<QString, 13> Result;
        for (int N = 1; N <= 12; ++N)
            Result[N] = QString(QChar(char16_t(0x2160 + N - 1)));
        return Result;
    }();
    return Numerals;
}

// SetSize runs here, so centre, radius and hand lengths are valid before any drawing.
TWatchMaker::TWatchMaker(TWatchSettings ASettings) : FSettings(std::move(ASettings))
{
    SetSize(FSettings.Width, FSettings.Height);
}

TWatchMaker::TWatchMaker(TWatchSettings ASettings, TColorFilterSettings AFilter)
    : TWatchMaker(std::move(ASettings))
{
    // Set after the delegated constructor so the filter replaces the empty optional; DrawFixedText
    // hands it on to the text bitmap.
    FFilter = std::move(AFilter);
}

void TWatchMaker::SetSize(int AWidth, int AHeight)
{
    FWidth = AWidth;
    FHeight = AHeight;
    FCentreX = AWidth / 2;
    FCentreY = AHeight / 2;
    // Example 101 × 60: centre (50, 30), Smaller 60, radius 30, hour hand 60 / 3 / 1.25 = 16,
    // minute about 21.05, second about 26.67.
    const int Smaller = std::min(AWidth, AHeight);
    FRadius = Smaller / 2;
    FHourHandLength = float(Smaller) / 3.0f / 1.25f;
    FMinuteHandLength = float(Smaller) / 3.0f / 0.95f;
    FSecondHandLength = float(Smaller) / 3.0f / 0.75f;
}

// The whole watch --------------------------------------------------------------------

void TWatchMaker::DrawWatch(TLedBitmap& ABitmap, int AHour, int AMinute, int ASecond) const
{
    // A maker of empty size leaves ABitmap untouched, even when its size differs.
    if (FWidth <= 0 || FHeight <= 0)
        return;
    if (ABitmap.GetWidth() != FWidth || ABitmap.GetHeight() != FHeight) {
        // A new store of the maker's size keeps what the old one held at its
        // top-left; the rest is the background colour.
        const QImage Old = ABitmap.Image();
        // Keeps the old image's pixel format; a null old image gets 32-bit ARGB.
        QImage Resized(FWidth, FHeight, Old.isNull() ? QImage::Format_ARGB32 : Old.format());
        Resized.fill(QColor::fromRgba(GetColorFilter().DefaultColor().GetArgb()));
        if (!Old.isNull()) {
            QPainter Copy(&Resized);
            // Source mode copies the old dots, alpha included, instead of blending them over the
            // fresh background.
            Copy.setCompositionMode(QPainter::CompositionMode_Source);
            Copy.drawImage(0, 0, Old);
        }
        ABitmap.Image() = Resized;
    }

    // The face and hands go over whatever the bitmap holds; nothing is cleared first, so dots the
    // face does not paint keep their old value.
    QPainter Painter(&ABitmap.Image());
    DrawFace(Painter);

    const TWatchLineStyle& Hour = FSettings.HourHand;
    if (Hour.Width > 0)
        DrawHand(Hour.Color, Painter, Hour.Width, FHourHandLength, ((AHour % 12) + AMinute / 60.0) * 30.0);
    const TWatchLineStyle& Minute = FSettings.MinuteHand;
    if (Minute.Width > 0)
        DrawHand(Minute.Color, Painter, Minute.Width, FMinuteHandLength, AMinute * 6.0);
    const TWatchLineStyle& Second = FSettings.SecondHand;
    if (Second.Width > 0)
        DrawHand(Second.Color, Painter, Second.Width, FSecondHandLength, ASecond * 6.0);
}

std::unique_ptr<TLedBitmap> TWatchMaker::MakeFaceBitmap() const
{
    // Returns an empty bitmap rather than null, so callers can dereference the result.
    if (FWidth <= 0 || FHeight <= 0)
        return std::make_unique<TLedBitmap>();
    auto Face = std::make_unique<TLedBitmap>(FWidth, FHeight);
    // The background is laid down first; the face's ticks and text are drawn over it.
    Face->Clear(GetColorFilter().DefaultColor().GetArgb());
    QPainter Painter(&Face->Image());
    DrawFace(Painter);
    return Face;
}

void TWatchMaker::DrawFace(QPainter& APainter) const
{
    // Each dial is drawn before its numerals, so numerals lie on top of ticks and fixed text.
    switch (FSettings.Style) {
    case TWatchSettings::StyleTraditional:
        DrawTraditionalDial(APainter);
        if (FSettings.IsShowDigital)
            DrawTraditionalNumerals(APainter);
        break;
    case TWatchSettings::StyleSquare:
        DrawSquareDial(APainter);
        if (FSettings.IsShowDigital)
            DrawSquareNumerals(APainter);
        break;
    case TWatchSettings::StyleEllipse:
        DrawEllipseDial(APainter);
        if (FSettings.IsShowDigital)
            DrawEllipseNumerals(APainter);
        break;
    case TWatchSettings::StyleDiamond:
        DrawDiamondDial(APainter);
        if (FSettings.IsShowDigital)
            DrawDiamondNumerals(APainter);
        break;
    case TWatchSettings::StyleWindmill:
        DrawWindmillDial(APainter);
        if (FSettings.IsShowDigital)
            DrawWindmillNumerals(APainter);
        break;
    default:
        // An unknown style has no face.
        break;
    }
}

// Hands -----------------------------------------------------------------------------------

TWatchMaker::THandPoints TWatchMaker::GetHandPointsAt(double ACentreX, double ACentreY, double AWidth,
                                                      double ALength, double AAngle)
{
    // Example centre (50, 50), width 1, length 20, angle 0: side (52, 50), tail (50, 54), other
    // side (48, 50), tip (50, 30). The sides stand 2w out at right angles to the hand, and the
    // tail lies 4w behind.
    const double A = Rad(AAngle);
    const double HalfPi = Pi / 2;
    const double Side = 2 * AWidth;
    const double Tail = 4 * AWidth;
    return {
        QPointF(ACentreX + Side * std::sin(A + HalfPi), ACentreY - Side * std::cos(A + HalfPi)),
        QPointF(ACentreX - Tail * std::sin(A), ACentreY + Tail * std::cos(A)),
        QPointF(ACentreX + Side * std::sin(A - HalfPi), ACentreY - Side * std::cos(A - HalfPi)),
        QPointF(ACentreX + ALength * std::sin(A), ACentreY - ALength * std::cos(A)),
    };
}

TWatchMaker::THandPoints TWatchMaker::GetHandPoints(double AWidth, double ALength, double AAngle) const
{
    return GetHandPointsAt(FCentreX, FCentreY, AWidth, ALength, AAngle);
}

RECTANGULARPARADCB TWatchMaker::GetHandRect(const THandPoints& APoints)
{
    // Min and max start from the first corner, so no sentinel value can leak into the rectangle.
    double MinX = RoundHalfEven(APoints[0].x());
    double MaxX = MinX;
    double MinY = RoundHalfEven(APoints[0].y());
    double MaxY = MinY;
    for (const QPointF& Point : APoints) {
        const double X = RoundHalfEven(Point.x());
        const double Y = RoundHalfEven(Point.y());
        MinX = std::min(MinX, X);
        MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y);
        MaxY = std::max(MaxY, Y);
    }
    // The example hand above gives X 48, Y 30, Width 4, Height 24. A hand reaching past the top or
    // left gives a negative X or Y, and each value keeps only its low 16 bits.
    return RECTANGULARPARADCB::Create(int(MinX), int(MinY), int(MaxX - MinX), int(MaxY - MinY));
}

void TWatchMaker::DrawHand(TColor AColor, QPainter& APainter, int AWidth, double ALength, double AAngle) const
{
    DrawHandAt(AColor, APainter, AWidth, ALength, AAngle, FCentreX, FCentreY);
}

void TWatchMaker::DrawHandAt(TColor AColor, QPainter& APainter, int AWidth, double ALength, double AAngle,
                             double ACentreX, double ACentreY) const
{
    const quint8 Style = FSettings.HandStyle;
    // An unknown hand style returns before the painter is touched.
    if (Style != TWatchSettings::HandKite && Style != TWatchSettings::HandLine)
        return;
    const THandPoints Points = GetHandPointsAt(ACentreX, ACentreY, AWidth, ALength, AAngle);
    // One brush serves both as the pen of a line hand and as the fill of a kite hand.
    const QBrush Brush(OpaqueColor(AColor));

    // Antialiasing and pen are set only between save and restore, so ticks and numerals drawn
    // later with the same painter stay unsmoothed.
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    if (Style == TWatchSettings::HandLine) {
        // Flat caps end the line exactly at the tail and the tip instead of extending past them.
        APainter.setPen(QPen(Brush, AWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        APainter.drawLine(Points[1], Points[3]);
    } else {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(Brush);
        APainter.drawPolygon(Points.data(), int(Points.size()), Qt::OddEvenFill);
    }
    APainter.restore();
}

template <typename TAngle>
std::unique_ptr<TWatchMaker::THandPictures> TWatchMaker::MakeHandBitmaps(TRectangularParaList& ARects, int AWidth,
                                                                         TColor AColor, double ALength,
                                                                         TAngle AAngleOf) const
{
    constexpr int Positions = 60;
    auto Pictures = std::make_unique<THandPictures>();
    // The list is emptied first, so afterwards it holds exactly this hand's 60 rectangles, in
    // index order.
    ARects.clear();
    ARects.reserve(Positions);
    // Read once; every picture is cleared to this background before the hand is copied onto it.
    const quint32 Background = GetColorFilter().DefaultColor().GetArgb();
    // One transparent picture of the whole drawing serves every position; it
    // is cleared again before each hand.
    TLedBitmap Full;
    // The shared full-size picture is created on first need; later hands wipe it to ARGB 0 so the
    // previous position does not show through.
    bool FullUsed = false;
    for (int Index = 0; Index < Positions; ++Index) {
        const double Angle = AAngleOf(Index);
        const RECTANGULARPARADCB Rect = GetHandRect(GetHandPoints(AWidth, ALength, Angle));
        ARects.append(Rect);

        // A rectangle of zero width or height gives a null picture, which stays blank but is still
        // added so that picture k matches ARects[k].
        auto Picture = std::make_unique<TLedBitmap>(Rect.Width, Rect.Height);
        if (!Picture->IsNull())
            Picture->Clear(Background);
        // With an empty maker size there is no full drawing to crop, and each picture keeps only
        // its background.
        if (!Picture->IsNull() && FWidth > 0 && FHeight > 0) {
            // The hand on a transparent picture of the whole drawing, then the
            // part under its rectangle over the background.
            if (Full.IsNull())
                Full = TLedBitmap(FWidth, FHeight);
            else if (FullUsed)
                Full.Image().fill(0u);
            FullUsed = true;
            {
                QPainter Painter(&Full.Image());
                DrawHand(AColor, Painter, AWidth, ALength, Angle);
            }
            QPainter Painter(&Picture->Image());
            // Shifting by (-X, -Y) puts the full drawing's dot (X, Y) at the picture's (0, 0);
            // with the rectangle above, dot (48, 30) lands at the top-left. Transparent parts
            // leave the background, and the smoothed edges blend into it.
            Painter.drawImage(QPointF(-Rect.X, -Rect.Y), Full.Image());
        }
        // Handed to the list as a raw pointer, null-sized pictures included, so the counts of
        // pictures and rectangles stay equal.
        Pictures->Add(Picture.release());
    }
    return Pictures;
}

std::unique_ptr<TWatchMaker::THandPictures> TWatchMaker::MakeHourHandBitmaps(TRectangularParaList& ARects) const
{
    // A hidden hour hand is replaced by a 1-dot hand in the background colour, so the card still
    // receives 60 pictures and rectangles.
    TWatchLineStyle Hand = FSettings.HourHand;
    if (Hand.Width <= 0)
        Hand = TWatchLineStyle::Create(1, GetColorFilter().DefaultColor().Color);
    return MakeHandBitmaps(ARects, Hand.Width, Hand.Color, FHourHandLength, [](int AIndex) {
        // Example index 37: hour 7, minute (37 mod 5) × 12 = 24, angle (7 + 0.4) × 30 = 222
        // degrees.
        const int Hour = AIndex / 5;
        const int Minute = (AIndex % 5) * 12;
        return (Hour + Minute / 60.0) * 30.0;
    });
}

std::unique_ptr<TWatchMaker::THandPictures> TWatchMaker::MakeMinuteHandBitmaps(TRectangularParaList& ARects) const
{
    TWatchLineStyle Hand = FSettings.MinuteHand;
    if (Hand.Width <= 0)
        Hand = TWatchLineStyle::Create(1, GetColorFilter().DefaultColor().Color);
    return MakeHandBitmaps(ARects, Hand.Width, Hand.Color, FMinuteHandLength,
                           [](int AIndex) { return AIndex * 6.0; });
}

std::unique_ptr<TWatchMaker::THandPictures> TWatchMaker::MakeSecondHandBitmaps(TRectangularParaList& ARects) const
{
    // One dot wide whatever its width; a width of 0 hides it as it hides the
    // other hands (the editor shows no second hand then either).
    const TWatchLineStyle& Hand = FSettings.SecondHand;
    // The width from the settings only picks the colour; the picture width is fixed at 1.
    const TColor Color = Hand.Width > 0 ? Hand.Color : GetColorFilter().DefaultColor().Color;
    return MakeHandBitmaps(ARects, 1, Color, FSecondHandLength, [](int AIndex) { return AIndex * 6.0; });
}

// Fixed text ---------------------------------------------------------------------------------

void TWatchMaker::DrawFixedText(QPainter& APainter) const
{
    // Nothing is drawn unless the text is enabled and non-empty.
    if (!FSettings.EnabledText || FSettings.Text.isEmpty())
        return;
    const TFont& Font = FSettings.Font;
    const std::unique_ptr<TLedBitmap> Text =
        ClockMaker::MakeTextBitmap(Font, Font.Color, FSettings.Text, 0, std::max(FHeight, 1), FFilter ? &*FFilter : nullptr);
    if (!Text || Text->IsNull())
        return;
    // With centre (50, 50), radius 50, a 20 × 10 text and no shifts: X = 40, Y = 50 + (50 - 10) /
    // 2 = 70, so the text's middle sits halfway between the centre and the bottom of the circle.
    const int X = FCentreX - Text->GetWidth() / 2 - FSettings.TextLeft + FSettings.TextRight;
    const int Y = FCentreY + (FRadius - Text->GetHeight()) / 2 - FSettings.TextTop + FSettings.TextBottom;
    APainter.drawImage(X, Y, Text->Image());
}

// Ticks ----------------------------------------------------------------------------------------

int TWatchMaker::HalfTickWidth() const
{
    // Example widths 5 (3-6-9-12) and 3 (hour) give 2.
    return std::max(FSettings.Tick369.Width, FSettings.HourTick.Width) / 2;
}

int TWatchMaker::DotInset(TTickKind AKind) const
{
    const qint32 Width369 = FSettings.Tick369.Width;
    const qint32 WidthHour = FSettings.HourTick.Width;
    // The wider kind touches the outline with inset 0, and the narrower one is pulled in by half.
    // Equal widths 4 and 4 both get inset 2.
    if (AKind == TTickKind::Tick369 && Width369 > WidthHour)
        return 0;
    if (AKind == TTickKind::Hour && WidthHour > Width369)
        return 0;
    return HalfTickWidth();
}

void TWatchMaker::DrawDot(QPainter& APainter, TColor AColor, int ASize, double AEdge, TAxis AAxis,
                          double APointFrom, double APointTo) const
{
    // A dot of size 1 is drawn as a single point, not as a circle.
    if (ASize == 1) {
        DrawPoint(APainter, AColor, AEdge, AAxis, APointFrom, APointTo);
        return;
    }
    // A circle of diameter ASize whose bounding square touches AEdge on the
    // axis and is centred across it.
    const double Size = ASize;
    // Upward axis: the box's top edge lies AEdge above the centre. Left axis: its left edge lies
    // AEdge left of the centre. Either way the box reaches ASize back toward the centre.
    const QRectF Box = AAxis == TAxis::Up ? QRectF(-Size / 2, -AEdge, Size, Size)
                                          : QRectF(-AEdge, -Size / 2, Size, Size);
    const QColor Color = OpaqueColor(AColor);
    // The 1-dot pen outlines the filled circle in the same colour.
    APainter.setPen(QPen(Color, 1));
    APainter.setBrush(Color);
    APainter.drawEllipse(Box);
}

void TWatchMaker::DrawPoint(QPainter& APainter, TColor AColor, double AEdge, TAxis AAxis, double AFrom,
                            double ATo) const
{
    APainter.setPen(QPen(OpaqueColor(AColor), 1));
    // Upward axis: a short segment across the axis from AFrom to ATo. Left axis: a one-dot segment
    // along the axis, which ignores AFrom and ATo.
    if (AAxis == TAxis::Up)
        APainter.drawLine(QPointF(AFrom, -AEdge), QPointF(ATo, -AEdge));
    else
        // Along the axis, its outer end at the edge.
        APainter.drawLine(QPointF(-AEdge, 0), QPointF(-AEdge + 1, 0));
}

void TWatchMaker::DrawTick(QPainter& APainter, TTickKind AKind, double AFrameAngle, TAxis AAxis, double ADotEdge,
                           double APointEdge, double APointFrom, double APointTo) const
{
    // The frame turned clockwise about the centre; the caller's transform is
    // back in force afterwards.
    APainter.save();
    // Qt's y axis points down, so a positive rotation turns clockwise, matching the dial's angles.
    APainter.translate(FCentreX, FCentreY);
    APainter.rotate(AFrameAngle);
    // A kind whose width is 0 draws nothing, but the frame is still saved and restored.
    switch (AKind) {
    case TTickKind::Tick369: {
        const TWatchLineStyle& Tick = FSettings.Tick369;
        if (Tick.Width > 0)
            DrawDot(APainter, Tick.Color, Tick.Width, ADotEdge, AAxis, APointFrom, APointTo);
        break;
    }
    case TTickKind::Hour: {
        const TWatchLineStyle& Tick = FSettings.HourTick;
        if (Tick.Width > 0)
            DrawDot(APainter, Tick.Color, Tick.Width, ADotEdge, AAxis, APointFrom, APointTo);
        break;
    }
    case TTickKind::Minute: {
        const TWatchLineStyle& Tick = FSettings.MinuteTick;
        if (Tick.Width > 0)
            DrawPoint(APainter, Tick.Color, APointEdge, AAxis, APointFrom, APointTo);
        break;
    }
    }
    APainter.restore();
}

void TWatchMaker::DrawTickDot(QPainter& APainter, TColor AColor, int ASize, int AInset) const
{
    // These helpers do not move or turn the painter; the caller must already have set up a frame
    // centred on the dial and turned to the tick.
    DrawDot(APainter, AColor, ASize, FRadius - AInset, TAxis::Up, 0, 1);
}

void TWatchMaker::DrawTickPoint(QPainter& APainter, TColor AColor, int AInset) const
{
    DrawPoint(APainter, AColor, FRadius - AInset, TAxis::Up, 0, 1);
}

void TWatchMaker::DrawTraditionalDial(QPainter& APainter) const
{
    DrawFixedText(APainter);
    const int Half = HalfTickWidth();
    for (int I = 0; I < 60; ++I) {
        // Positions 0, 15, 30 and 45 are 12, 3, 6 and 9 o'clock; other multiples of 5 are hours,
        // and the rest are minutes.
        const TTickKind Kind = I % 15 == 0 ? TTickKind::Tick369 : I % 5 == 0 ? TTickKind::Hour : TTickKind::Minute;
        // Only dots read DotEdge; minute points use the second edge. Radius 50 with widths 5 and
        // 3: 3-6-9-12 edge 50, hour edge 48, minute points at 48.
        const double DotEdge = FRadius - (Kind == TTickKind::Minute ? Half : DotInset(Kind));
        DrawTick(APainter, Kind, I * 6.0, TAxis::Up, DotEdge, FRadius - Half, 0, 1);
    }
}

void TWatchMaker::DrawSquareDial(QPainter& APainter) const
{
    DrawFixedText(APainter);
    const int Half = HalfTickWidth();
    // The distance of the outline at step I of a quarter.
    const auto Distance = [this](int I) {
        // Step rises 0..5, holds at 5 for positions 6..10, then falls back: radius 50 gives 50 at
        // I = 0, about 57.74 at I = 5 and about 52.57 at I = 12.
        const int Step = I <= 5 ? I : I <= 10 ? 5 : 15 - I;
        return float(FRadius) / std::cos(RadF(float(Step * 6)));
    };
    for (int Quarter = 0; Quarter < 4; ++Quarter) {
        for (int I = 0; I < 15; ++I) {
            const TTickKind Kind = I == 0 ? TTickKind::Tick369 : I % 5 == 0 ? TTickKind::Hour : TTickKind::Minute;
            const double Edge = Distance(I) - float(Half);
            // Dots and points share one edge; the point runs from -0.5 to 0.5, centred on the
            // axis.
            DrawTick(APainter, Kind, Quarter * 90.0 + I * 6.0, TAxis::Up, Edge, Edge, -0.5, 0.5);
        }
    }
}

void TWatchMaker::DrawEllipseDial(QPainter& APainter) const
{
    DrawFixedText(APainter);
    const float A = float(HalfAxisA());
    const float B = float(HalfAxisB());
    // Half-axes of 1 dot or less skip the ticks; the fixed text is already drawn.
    if (A <= 1 || B <= 1)
        return;
    const int Half = HalfTickWidth();
    for (int HalfTurn = 0; HalfTurn < 2; ++HalfTurn) {
        for (int I = 0; I < 30; ++I) {
            const TTickKind Kind = I % 15 == 0 ? TTickKind::Tick369 : I % 5 == 0 ? TTickKind::Hour : TTickKind::Minute;
            const float T = RadF(float(I * 6));
            const float SinT = std::sin(T);
            const float CosT = std::cos(T);
            // The ellipse's polar distance, with A along the unturned left axis: A = 60, B = 40
            // gives 60 at I = 0 and 40 at I = 15.
            const float D = A * B / std::sqrt(A * A * SinT * SinT + B * B * CosT * CosT);
            const double DotEdge = D - float(Kind == TTickKind::Minute ? Half : DotInset(Kind));
            // The second half-turn repeats the same 30 distances rotated by 180 degrees.
            DrawTick(APainter, Kind, HalfTurn * 180.0 + I * 6.0, TAxis::Left, DotEdge, D - float(Half), 0, 1);
        }
    }
}

void TWatchMaker::DrawDiamondDial(QPainter& APainter) const
{
    DrawFixedText(APainter);
    const float A = float(HalfAxisA());
    const float B = float(HalfAxisB());
    if (A <= 1 || B <= 1)
        return;
    const int Half = HalfTickWidth();
    for (int HalfTurn = 0; HalfTurn < 2; ++HalfTurn) {
        for (int I = 0; I < 30; ++I) {
            const TTickKind Kind = I % 15 == 0 ? TTickKind::Tick369 : I % 5 == 0 ? TTickKind::Hour : TTickKind::Minute;
            const float T = RadF(float(I * 6));
            // The sign flips after position 14 to follow the diamond's next edge: A = 60, B = 40
            // gives 60 at I = 0 and 40 at I = 15.
            const float Denominator = I <= 14 ? A * std::sin(T) + B * std::cos(T) : A * std::sin(T) - B * std::cos(T);
            const float D = A * B / Denominator;
            const double DotEdge = D - float(Kind == TTickKind::Minute ? Half : DotInset(Kind));
            DrawTick(APainter, Kind, HalfTurn * 180.0 + I * 6.0, TAxis::Left, DotEdge, D - float(Half), 0, 1);
        }
    }
}

void TWatchMaker::DrawWindmillDial(QPainter& APainter) const
{
    DrawFixedText(APainter);
    const int Half = HalfTickWidth();
    constexpr float Root3 = 1.732051f;
    // The first 24 degrees of a hexagon's edge, repeated every 30 degrees.
    const auto Distance = [this](int J) {
        const float T = RadF(float(J * 6));
        return float(FRadius) * Root3 / (Root3 * std::cos(T) + std::sin(T));
    };
    for (int Quarter = 0; Quarter < 4; ++Quarter) {
        for (int I = 0; I < 15; ++I) {
            const TTickKind Kind = I == 0 ? TTickKind::Tick369 : I % 5 == 0 ? TTickKind::Hour : TTickKind::Minute;
            // Unlike the other outlines, half the tick width is added here, so these ticks sit
            // outside the hexagon distance.
            const double Edge = Distance(I % 5) + float(Half);
            DrawTick(APainter, Kind, Quarter * 90.0 + I * 6.0, TAxis::Left, Edge, Edge, 0, 1);
        }
    }
}

// Numerals -------------------------------------------------------------------------------------

template <typename TDistance>
void TWatchMaker::DrawNumerals(QPainter& APainter, TDistance ADistance) const
{
    // Any numeral style other than Arabic or Roman draws nothing, and the painter is left
    // untouched.
    const quint8 Kind = FSettings.InnerDigitalStyle;
    if (Kind != TWatchSettings::DigitalArabic && Kind != TWatchSettings::DigitalRoman)
        return;
    const TFont& DigitalFont = FSettings.DigitalFont;
    // Only the font's name and size are used; its style flags and colour are not.
    const QFont Font = TFont::MakeQFont(DigitalFont.Name, DigitalFont.Size);
    const QFontMetricsF Metrics(Font);

    APainter.save();
    APainter.setFont(Font);
    for (int N = 1; N <= 12; ++N) {
        const QString Text = Kind == TWatchSettings::DigitalArabic ? QString::number(N) : RomanNumerals()[N];
        // 3, 6, 9 and 12 take the 3-6-9-12 tick colour; the other numerals take the hour tick
        // colour.
        const TColor Color = N % 3 == 0 ? FSettings.Tick369.Color : FSettings.HourTick.Color;
        const double W = Metrics.horizontalAdvance(Text);
        const double H = Metrics.height();
        const double Big = std::max(W, H);
        const double T = N * Pi / 6;
        // Pulling in by the larger side keeps the text inside the distance. Distance 50 with a
        // text 8 wide and 12 high gives 38; numeral 3 (T = pi / 2) then centres at (cx + 38, cy).
        const double D = ADistance(N, T) - Big;
        const QRectF Box(FCentreX + D * std::sin(T) - W / 2, FCentreY - D * std::cos(T) - H / 2, W, H);
        APainter.setPen(OpaqueColor(Color));
        // The box is exactly the text's advance and height; DontClip keeps glyph parts that spill
        // past it.
        APainter.drawText(Box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, Text);
    }
    APainter.restore();
}

void TWatchMaker::DrawTraditionalNumerals(QPainter& APainter) const
{
    const int Distance = FRadius - HalfTickWidth() + 2;
    DrawNumerals(APainter, [Distance](int, double) { return double(Distance); });
}

void TWatchMaker::DrawSquareNumerals(QPainter& APainter) const
{
    const int Distance = FRadius - HalfTickWidth() + 3;
    // 3, 6, 9 and 12 keep the plain distance, and the other numerals move out by 2 / √3.
    DrawNumerals(APainter, [Distance](int ANumber, double) {
        // Between the corners the outline lies further out (1.732051 / 1.5).
        return ANumber % 3 == 0 ? double(Distance) : Distance * 1.1547006667;
    });
}

void TWatchMaker::DrawEllipseNumerals(QPainter& APainter) const
{
    const double A = HalfAxisA();
    const double B = HalfAxisB();
    if (A <= 1 || B <= 1)
        return;
    const int Half = HalfTickWidth();
    DrawNumerals(APainter, [A, B, Half](int, double T) {
        const double S = std::sin(T);
        const double C = std::cos(T);
        // At numeral 3, B pairs with sin T, so the distance is A, the horizontal half-axis: A =
        // 60, B = 40 and half 2 give 60 - 2 + 3 = 61 there and 41 at 12.
        return RoundHalfEven(A * B / std::sqrt(B * B * S * S + A * A * C * C)) - Half + 3;
    });
}

void TWatchMaker::DrawDiamondNumerals(QPainter& APainter) const
{
    const double A = HalfAxisA();
    const double B = HalfAxisB();
    if (A <= 1 || B <= 1)
        return;
    const int Half = HalfTickWidth();
    DrawNumerals(APainter, [A, B, Half](int ANumber, double T) {
        double Q;
        // Each quarter of numerals takes its own edge of the diamond: numeral 3 gives Q = B, so
        // distance A, and numeral 12 gives Q = A, so distance B.
        if (ANumber <= 3)
            Q = B * std::sin(T) + A * std::cos(T);
        else if (ANumber <= 6)
            Q = B * std::sin(T) - A * std::cos(T);
        else if (ANumber <= 9)
            Q = B * std::cos(1.5 * Pi - T) + A * std::sin(1.5 * Pi - T);
        else
            Q = A * std::cos(T) - B * std::sin(T);
        return RoundHalfEven(A * B / Q) - Half + 3;
    });
}

void TWatchMaker::DrawWindmillNumerals(QPainter& APainter) const
{
    // The windmill face places its numerals on the traditional circle.
    DrawTraditionalNumerals(APainter);
}
