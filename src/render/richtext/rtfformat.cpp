/*
 * Reads and writes the RTF properties kept on Qt text formats. Most values are stored twice: once
 * under a user property in RTF units (twips, half points, charset, colour index), so they can be
 * written back unchanged, and once as the nearest Qt property, so QTextDocument's own layout shows
 * them. Setting zero clears both copies, so a format without the property reads as the default.
 * Setters clamp to the header's limits, and TwipsPerPixel turns twips into device pixels.
 */
#include "render/richtext/rtfformat.h"

#include <QFont>
#include <QStringList>
#include <cmath>

// The ids follow QTextFormat::UserProperty in sequence, which keeps them apart from Qt's own
// property ids.
const int RtfFormat::LedColorIndexProperty = QTextFormat::UserProperty + 0x4C00;
const int RtfFormat::CharSpacingProperty = QTextFormat::UserProperty + 0x4C01;
const int RtfFormat::FontCharsetProperty = QTextFormat::UserProperty + 0x4C02;
const int RtfFormat::LineSpacingProperty = QTextFormat::UserProperty + 0x4C03;
const int RtfFormat::LineSpacingMultipleProperty = QTextFormat::UserProperty + 0x4C04;
const int RtfFormat::SpaceBeforeProperty = QTextFormat::UserProperty + 0x4C05;
const int RtfFormat::SpaceAfterProperty = QTextFormat::UserProperty + 0x4C06;
const int RtfFormat::FirstIndentProperty = QTextFormat::UserProperty + 0x4C07;
const int RtfFormat::LeftIndentProperty = QTextFormat::UserProperty + 0x4C08;
const int RtfFormat::DoubleUnderlineProperty = QTextFormat::UserProperty + 0x4C09;

namespace {

int DistanceProperty(RtfFormat::TParagraphDistance Which)
{
    switch (Which) {
    case RtfFormat::TParagraphDistance::SpaceBefore:
        return RtfFormat::SpaceBeforeProperty;
    case RtfFormat::TParagraphDistance::SpaceAfter:
        return RtfFormat::SpaceAfterProperty;
    case RtfFormat::TParagraphDistance::FirstIndent:
        return RtfFormat::FirstIndentProperty;
    case RtfFormat::TParagraphDistance::LeftIndent:
        break;
    }
    // LeftIndent is returned after the switch, so every path, including an out-of-range enum,
    // yields a property.
    return RtfFormat::LeftIndentProperty;
}

// Qt's own property that shows the distance in a QTextDocument layout.
int QtDistanceProperty(RtfFormat::TParagraphDistance Which)
{
    switch (Which) {
    case RtfFormat::TParagraphDistance::SpaceBefore:
        return QTextFormat::BlockTopMargin;
    case RtfFormat::TParagraphDistance::SpaceAfter:
        return QTextFormat::BlockBottomMargin;
    case RtfFormat::TParagraphDistance::FirstIndent:
        return QTextFormat::TextIndent;
    case RtfFormat::TParagraphDistance::LeftIndent:
        break;
    }
    return QTextFormat::BlockLeftMargin;
}

} // namespace

quint8 RtfFormat::LedColorIndex(const QTextCharFormat& Format)
{
    if (!Format.hasProperty(LedColorIndexProperty))
        return 0;
    // A missing property reads as 0. A stored int outside 0..255 is clamped, so it cannot wrap
    // when narrowed to quint8.
    return quint8(qBound(0, Format.intProperty(LedColorIndexProperty), 255));
}

void RtfFormat::SetLedColorIndex(QTextCharFormat& Format, quint8 Index)
{
    // Index 0 is kept as no property at all, which matches what LedColorIndex reads back for an
    // absent one.
    if (Index == 0)
        Format.clearProperty(LedColorIndexProperty);
    else
        Format.setProperty(LedColorIndexProperty, int(Index));
}

int RtfFormat::CharSpacingTwips(const QTextCharFormat& Format)
{
    return Format.hasProperty(CharSpacingProperty) ? Format.intProperty(CharSpacingProperty) : 0;
}

void RtfFormat::SetCharSpacingTwips(QTextCharFormat& Format, int Twips)
{
    // The value is clamped first. Zero removes the Qt letter spacing too, so a reset format draws
    // with no extra spacing.
    Twips = qBound(-MaxSpacingTwips, Twips, MaxSpacingTwips);
    if (Twips == 0) {
        Format.clearProperty(CharSpacingProperty);
        Format.clearProperty(QTextFormat::FontLetterSpacing);
        Format.clearProperty(QTextFormat::FontLetterSpacingType);
        return;
    }
    Format.setProperty(CharSpacingProperty, Twips);
    // Qt's absolute letter spacing is in pixels of the paint device (96 dpi here).
    Format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // Fractional pixels are kept: the spacing is Twips / TwipsPerPixel, not rounded.
    Format.setFontLetterSpacing(qreal(Twips) / TwipsPerPixel);
}

bool RtfFormat::DoubleUnderline(const QTextCharFormat& Format)
{
    return Format.boolProperty(DoubleUnderlineProperty);
}

void RtfFormat::SetDoubleUnderline(QTextCharFormat& Format, bool Double)
{
    if (Double)
        Format.setProperty(DoubleUnderlineProperty, true);
    else
        Format.clearProperty(DoubleUnderlineProperty);
    // The plain underline follows Double, so turning double underline off also removes a single
    // underline. Set a single underline after this call.
    Format.setFontUnderline(Double);
}

int RtfFormat::FontCharset(const QTextCharFormat& Format)
{
    // -1 means no charset was recorded, which is distinct from charset 0.
    return Format.hasProperty(FontCharsetProperty) ? Format.intProperty(FontCharsetProperty) : -1;
}

void RtfFormat::SetFontCharset(QTextCharFormat& Format, int Charset)
{
    // Out-of-range values clear the charset rather than being clamped.
    if (Charset < 0 || Charset > 255)
        Format.clearProperty(FontCharsetProperty);
    else
        Format.setProperty(FontCharsetProperty, Charset);
}

QString RtfFormat::FontName(const QTextCharFormat& Format)
{
    // The family list is preferred; the older single FontFamily property serves formats that have
    // no list.
    const QStringList Families = Format.fontFamilies().toStringList();
    if (!Families.isEmpty())
        return Families.first();
    return Format.stringProperty(QTextFormat::FontFamily);
}

void RtfFormat::SetFontName(QTextCharFormat& Format, const QString& Name)
{
    // Both properties are written, so readers of either one see the same name.
    Format.setFontFamilies(QStringList{Name});
    Format.setProperty(QTextFormat::FontFamily, Name);
}

int RtfFormat::FontHalfPoints(const QTextCharFormat& Format)
{
    if (!Format.hasProperty(QTextFormat::FontPointSize))
        return 0;
    // A missing size gives 0. Otherwise the size is rounded to the nearest half point, e.g. 10.5
    // pt gives 21.
    return int(std::lround(Format.fontPointSize() * 2.0));
}

void RtfFormat::SetFontHalfPoints(QTextCharFormat& Format, int HalfPoints)
{
    // Odd half points give half-point sizes, e.g. 21 gives 10.5 pt, after clamping to
    // MinHalfPoints..MaxHalfPoints.
    Format.setFontPointSize(qBound(MinHalfPoints, HalfPoints, MaxHalfPoints) / 2.0);
}

int RtfFormat::LineSpacingTwips(const QTextBlockFormat& Format)
{
    return Format.hasProperty(LineSpacingProperty) ? Format.intProperty(LineSpacingProperty) : 0;
}

bool RtfFormat::LineSpacingMultiple(const QTextBlockFormat& Format)
{
    return Format.boolProperty(LineSpacingMultipleProperty);
}

void RtfFormat::SetLineSpacing(QTextBlockFormat& Format, int Twips, bool Multiple)
{
    // The sign carries meaning: negative means exact, positive means at least. Zero restores
    // single spacing on the Qt side as well.
    Twips = qBound(-MaxSpacingTwips, Twips, MaxSpacingTwips);
    if (Twips == 0) {
        Format.clearProperty(LineSpacingProperty);
        Format.clearProperty(LineSpacingMultipleProperty);
        Format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        return;
    }
    Format.setProperty(LineSpacingProperty, Twips);
    if (Multiple) {
        Format.setProperty(LineSpacingMultipleProperty, true);
        // N / 240 lines, as a percentage of the single line height.
        Format.setLineHeight(std::abs(Twips) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else {
        Format.clearProperty(LineSpacingMultipleProperty);
        const qreal Pixels = qreal(std::abs(Twips)) / TwipsPerPixel;
        // For example, -300 twips becomes a FixedHeight of 300 / TwipsPerPixel pixels, and +300 a
        // MinimumHeight of the same size.
        Format.setLineHeight(Pixels, Twips < 0 ? QTextBlockFormat::FixedHeight : QTextBlockFormat::MinimumHeight);
    }
}

int RtfFormat::ExactLineSpacingTwips(const QTextBlockFormat& Format)
{
    const int Twips = LineSpacingTwips(Format);
    // The value is nonzero only for negative, non-multiple spacing, e.g. -300 gives 300, while 300
    // or any multiple gives 0.
    return Twips < 0 && !LineSpacingMultiple(Format) ? -Twips : 0;
}

int RtfFormat::ParagraphTwips(const QTextBlockFormat& Format, TParagraphDistance Which)
{
    const int Property = DistanceProperty(Which);
    return Format.hasProperty(Property) ? Format.intProperty(Property) : 0;
}

void RtfFormat::SetParagraphTwips(QTextBlockFormat& Format, TParagraphDistance Which, int Twips)
{
    const bool Space = Which == TParagraphDistance::SpaceBefore || Which == TParagraphDistance::SpaceAfter;
    // Spaces are never negative: a negative space clamps to 0 and is then cleared. Indents may be
    // negative, as in a hanging first line.
    Twips = qBound(Space ? 0 : -MaxSpacingTwips, Twips, MaxSpacingTwips);
    if (Twips == 0) {
        Format.clearProperty(DistanceProperty(Which));
        Format.clearProperty(QtDistanceProperty(Which));
        return;
    }
    Format.setProperty(DistanceProperty(Which), Twips);
    // The Qt copy is in pixels, so QTextDocument lays out the same distance.
    Format.setProperty(QtDistanceProperty(Which), qreal(Twips) / TwipsPerPixel);
}
