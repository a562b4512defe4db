// Draws the analogue dial of a dial region: for the editor
// the whole watch at a given time, for the card the face without hands and
// 60 small pictures of each hand with the rectangle each belongs at, so that
// the card can move the hands by itself.
//
// The face is the region's fixed text, 60 ticks along one of five outlines
// (traditional circle, square, ellipse, diamond, windmill) and, when the
// region shows them, the numerals 1 to 12. Hands are kite-shaped polygons or
// thick lines. Geometry (all in dots, from the top-left of the drawing):
// angles run clockwise from 12 o'clock in degrees; a point at distance r and
// angle a from the centre (cx, cy) is (cx + r sin a, cy - r cos a). Hands are
// drawn smoothed; ticks and numerals are drawn without anti-aliasing.
//
// The maker keeps its own copy of the dial's settings (TWatchSettings, built
// by the region) and owns nothing else; every bitmap and list it makes is
// returned to the caller. One maker is used by one thread at a time.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/colour/colorfilter.h"
#include "common/text/font.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/ledcolor.h"
#include "render/clocks/rectangularparadcb.h"

#include <QPointF>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QPainter;

// The width (dots; 0 = not drawn) and colour of one kind of tick or hand.
struct TWatchLineStyle
{
    qint32 Width = 0;
    TColor Color = 0;

    static constexpr TWatchLineStyle Create(qint32 AWidth, TColor AColor) { return {AWidth, AColor}; }
    constexpr bool operator==(const TWatchLineStyle& Other) const = default;
};

// Everything the dial drawing reads: the face, ticks, hands, numerals and the
// fixed text, and the size of the content rectangle (dots).
struct TWatchSettings
{
    // Dial faces (Style).
    enum : quint8
    {
        StyleTraditional = 0,
        StyleSquare = 1,
        StyleEllipse = 2,
        StyleDiamond = 3,
        StyleWindmill = 4,
    };
    // Numerals (InnerDigitalStyle); any other value shows none.
    enum : quint8
    {
        DigitalArabic = 0,
        DigitalRoman = 1,
    };
    // Hands (HandStyle); any other value draws none.
    enum : quint8
    {
        HandKite = 0,
        HandLine = 1,
    };

    int Width = 0;
    int Height = 0;
    quint8 Style = StyleTraditional;
    TWatchLineStyle HourTick;
    TWatchLineStyle Tick369;
    TWatchLineStyle MinuteTick;
    TWatchLineStyle HourHand;
    TWatchLineStyle MinuteHand;
    TWatchLineStyle SecondHand;
    bool IsShowDigital = false;
    quint8 InnerDigitalStyle = DigitalArabic;
    // The numerals' font; only its name and size are used.
    TFont DigitalFont;
    quint8 HandStyle = HandKite;
    // The fixed text, drawn in Font (and its colour) when EnabledText is set,
    // moved right by TextRight - TextLeft and down by TextBottom - TextTop.
    bool EnabledText = false;
    QString Text;
    TFont Font;
    qint32 TextLeft = 0;
    qint32 TextTop = 0;
    qint32 TextRight = 0;
    qint32 TextBottom = 0;

    bool operator==(const TWatchSettings& Other) const = default;
};

class TWatchMaker
{
public:
    // The four corners of a hand: side, tail, other side, tip.
    using THandPoints = std::array<QPointF, 4>;
    using THandPictures = TAutoFreeList<TLedBitmap>;

    // The Roman numerals Ⅰ..Ⅻ (U+2160..U+216B), indexed 1..12 (index 0 empty).
    static const std::array<QString, 13>& RomanNumerals();
    // pi as the drawing rounds it.
    static constexpr double Pi = 3.141592654;

    // A maker of the dial ASettings, sized to ASettings.Width × Height (the
    // region less its running border).
    explicit TWatchMaker(TWatchSettings ASettings);
    // The same with the colour filter of a blank fixed text (a card build's
    // value); without one, the editor's filter as it stands.
    TWatchMaker(TWatchSettings ASettings, TColorFilterSettings AFilter);

    // Sets the size of the drawing (dots) and the values derived from it:
    // centre (W div 2, H div 2), Radius min(W, H) div 2 and the hand lengths
    // min(W, H) / 3 divided by 1.25 (hour), 0.95 (minute) and 0.75 (second).
    void SetSize(int AWidth, int AHeight);

    int CentreX() const { return FCentreX; }
    int CentreY() const { return FCentreY; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Radius() const { return FRadius; }
    float HourHandLength() const { return FHourHandLength; }
    float MinuteHandLength() const { return FMinuteHandLength; }
    float SecondHandLength() const { return FSecondHandLength; }
    const TWatchSettings& Settings() const { return FSettings; }

    // The whole watch at AHour:AMinute:ASecond on ABitmap, over what it
    // holds: the face of the dial's style (and numerals), then the hour,
    // minute and second hands, each only when its width is above 0. The hour
    // hand stands at ((AHour mod 12) + AMinute / 60) × 30 degrees, the minute
    // hand at AMinute × 6, the second hand at ASecond × 6. ABitmap is resized
    // to the maker's size first (what it held stays top-left). With a width
    // or height of 0 or less nothing is drawn and ABitmap stays as it was.
    void DrawWatch(TLedBitmap& ABitmap, int AHour, int AMinute, int ASecond) const;
    // The face alone (fixed text, ticks, numerals) on a Width × Height 32-bit
    // bitmap cleared with the colour filter's DefaultColor. An empty bitmap
    // when the size is 0 or less.
    std::unique_ptr<TLedBitmap> MakeFaceBitmap() const;

    // The 60 pictures of one hand, each as large as its rectangle (appended
    // to ARects in the same order) and holding the hand on the colour
    // filter's DefaultColor. Hour hand: hour h = 0..11 and for each minute m
    // = 0, 12, 24, 36, 48 (index h × 5 + m / 12). Minute and second hands:
    // position k = 0..59 at k × 6 degrees. A hand of width 0 gets its 60
    // pictures drawn 1 dot wide in DefaultColor (they light no dot); the
    // second hand is drawn 1 dot wide whatever its width.
    std::unique_ptr<THandPictures> MakeHourHandBitmaps(TRectangularParaList& ARects) const;
    std::unique_ptr<THandPictures> MakeMinuteHandBitmaps(TRectangularParaList& ARects) const;
    std::unique_ptr<THandPictures> MakeSecondHandBitmaps(TRectangularParaList& ARects) const;

    // The hand of width AWidth and length ALength at AAngle degrees around
    // (ACentreX, ACentreY): side 2w to the right, tail 4w behind the centre,
    // side 2w to the left, tip at the length.
    static THandPoints GetHandPointsAt(double ACentreX, double ACentreY, double AWidth, double ALength,
                                       double AAngle);
    // The same around the maker's centre.
    THandPoints GetHandPoints(double AWidth, double ALength, double AAngle) const;
    // The rectangle of a hand: the corners rounded to whole dots (halves to
    // even), X and Y the smallest, Width and Height the largest less the
    // smallest (no + 1).
    static RECTANGULARPARADCB GetHandRect(const THandPoints& APoints);

    // One hand in AColor: HandStyle 0 fills the kite polygon, 1 draws a line
    // AWidth dots thick from the tail to the tip, any other style nothing.
    void DrawHand(TColor AColor, QPainter& APainter, int AWidth, double ALength, double AAngle) const;
    void DrawHandAt(TColor AColor, QPainter& APainter, int AWidth, double ALength, double AAngle,
                    double ACentreX, double ACentreY) const;

    // One tick of the traditional dial in APainter's current (turned) frame,
    // whose origin is the centre and whose axis points up: a dot of ASize
    // (a circle whose outer edge lies Radius - AInset from the centre; size 1
    // is a point), or a point at that distance.
    void DrawTickDot(QPainter& APainter, TColor AColor, int ASize, int AInset) const;
    void DrawTickPoint(QPainter& APainter, TColor AColor, int AInset) const;

    // The five faces (fixed text and ticks) and their numerals.
    void DrawTraditionalDial(QPainter& APainter) const;
    void DrawSquareDial(QPainter& APainter) const;
    void DrawEllipseDial(QPainter& APainter) const;
    void DrawDiamondDial(QPainter& APainter) const;
    void DrawWindmillDial(QPainter& APainter) const;
    void DrawTraditionalNumerals(QPainter& APainter) const;
    void DrawSquareNumerals(QPainter& APainter) const;
    void DrawEllipseNumerals(QPainter& APainter) const;
    void DrawDiamondNumerals(QPainter& APainter) const;
    void DrawWindmillNumerals(QPainter& APainter) const;

private:
    // Where a tick stands on the face.
    enum class TTickKind { Tick369, Hour, Minute };
    // The direction of the turned frame's axis before turning.
    enum class TAxis { Up, Left };

    // The face of the dial's style and, when shown, its numerals.
    void DrawFace(QPainter& APainter) const;
    // The fixed text centred below the centre, moved by the four shifts.
    void DrawFixedText(QPainter& APainter) const;
    // half: the larger of the 3-6-9-12 and hour tick widths, div 2.
    int HalfTickWidth() const;
    // The inset of a dot of AKind on the faces that let the wider of the two
    // tick kinds touch the outline (traditional, ellipse, diamond).
    int DotInset(TTickKind AKind) const;
    // One tick with the frame turned by AFrameAngle degrees: a dot (3-6-9-12
    // or hour) or a point (minute) whose outer edge lies at ADotEdge or
    // APointEdge from the centre along AAxis. APointFrom / APointTo: the
    // point's segment across an upward axis.
    void DrawTick(QPainter& APainter, TTickKind AKind, double AFrameAngle, TAxis AAxis, double ADotEdge,
                  double APointEdge, double APointFrom, double APointTo) const;
    void DrawDot(QPainter& APainter, TColor AColor, int ASize, double AEdge, TAxis AAxis, double APointFrom,
                 double APointTo) const;
    void DrawPoint(QPainter& APainter, TColor AColor, double AEdge, TAxis AAxis, double AFrom, double ATo) const;
    // The numerals 1..12 at the distances ADistance(n) (before the text's
    // size is taken off).
    template <typename TDistance>
    void DrawNumerals(QPainter& APainter, TDistance ADistance) const;
    // The half axes of the ellipse and the diamond: Width div 2, Height div 2.
    int HalfAxisA() const { return FWidth / 2; }
    int HalfAxisB() const { return FHeight / 2; }
    // The 60 pictures of a hand at the angles AAngleOf(index).
    template <typename TAngle>
    std::unique_ptr<THandPictures> MakeHandBitmaps(TRectangularParaList& ARects, int AWidth, TColor AColor,
                                                   double ALength, TAngle AAngleOf) const;

    int FCentreX = 0;
    int FCentreY = 0;
    int FHeight = 0;
    float FHourHandLength = 0;
    float FMinuteHandLength = 0;
    int FRadius = 0;
    float FSecondHandLength = 0;
    int FWidth = 0;
    TWatchSettings FSettings;
    std::optional<TColorFilterSettings> FFilter;
};
