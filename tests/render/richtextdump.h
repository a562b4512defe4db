// A readable, canonical description of a rich-text document for tests: one
// line per paragraph with its format, then its runs (adjacent fragments of
// equal format joined) with every property the RTF engine keeps. Two
// documents are the same for the engine when their dumps are equal.
#pragma once

#include "render/richtext/rtfformat.h"

#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <ostream>
#include <utility>

// Failure messages of the rich-text tests show texts as UTF-8.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace RichTextDump {

// Builds one string of every character property the dump compares, in the order font name/charset,
// half-points, flags, colour, spacing and LED colour index, with " super" or " sub" added after
// the chained arguments. Two fragments count as the same format exactly when these strings are
// equal.
inline QString CharProps(const QTextCharFormat& F)
{
    // An unset foreground and one set to Qt::NoBrush both print as "auto", so the two dump the
    // same; a background is added as " bg#rrggbb" only when one is set.
    QString Color = QStringLiteral("auto");
    if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
        Color = F.foreground().color().name();
    if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush)
        Color += QStringLiteral(" bg") + F.background().color().name();
    // Each flag argument is either a leading-space marker or an empty string, so off flags leave
    // no gaps: a bold italic underlined fragment shows " B I U", and a plain one shows nothing
    // between "hp" and the colour. Weights of DemiBold and above count as bold.
    return QStringLiteral("%1/%2 %3hp%4%5%6%7 %8 sp%9 led%10")
        .arg(RtfFormat::FontName(F))
        .arg(RtfFormat::FontCharset(F))
        .arg(RtfFormat::FontHalfPoints(F))
        .arg(F.fontWeight() >= QFont::DemiBold ? " B" : "")
        .arg(F.fontItalic() ? " I" : "")
        .arg(F.fontUnderline() ? (RtfFormat::DoubleUnderline(F) ? " UU" : " U") : "")
        .arg(F.fontStrikeOut() ? " S" : "")
        .arg(Color)
        .arg(RtfFormat::CharSpacingTwips(F))
        .arg(RtfFormat::LedColorIndex(F))
        + (F.verticalAlignment() == QTextCharFormat::AlignSuperScript ? QStringLiteral(" super")
           : F.verticalAlignment() == QTextCharFormat::AlignSubScript ? QStringLiteral(" sub")
                                                                       : QString());
}

// Paragraph spaces and indents, only those that are set.
inline QString Distances(const QTextBlockFormat& B)
{
    using TDistance = RtfFormat::TParagraphDistance;
    QString Out;
    // The RTF control word each distance is printed under, in a fixed order so equal formats
    // always dump alike.
    const std::pair<const char*, TDistance> Names[] = {
        {"sb", TDistance::SpaceBefore}, {"sa", TDistance::SpaceAfter},
        {"fi", TDistance::FirstIndent}, {"li", TDistance::LeftIndent}};
    // The if-initialiser skips zero values, so a block with only SpaceBefore at 120 twips gives "
    // sb=120" and a block with no distances gives an empty string.
    for (const auto& [Name, Which] : Names)
        if (const int Twips = RtfFormat::ParagraphTwips(B, Which))
            Out += QStringLiteral(" %1=%2").arg(QLatin1String(Name)).arg(Twips);
    return Out;
}

// Line separators (breaks inside a paragraph) and tabs become "<br>" and "<tab>", so they can be
// read in failure messages; every other character is copied as it is.
inline QString Visible(const QString& Text)
{
    QString Out;
    for (const QChar C : Text) {
        if (C == QChar::LineSeparator)
            Out += QStringLiteral("<br>");
        else if (C == u'\t')
            Out += QStringLiteral("<tab>");
        else
            Out += C;
    }
    return Out;
}

// Each block gives one "P" line with alignment, line spacing and distances, followed by one
// indented line per run written as "  [text] props".
inline QString Dump(const QTextDocument& Document)
{
    QString Out;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        const QTextBlockFormat B = Block.blockFormat();
        // Only the horizontal alignment bits are kept, printed as an integer.
        Out += QStringLiteral("P align=%1 sl=%2%3").arg(int(B.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(RtfFormat::LineSpacingTwips(B))
                   .arg(RtfFormat::LineSpacingMultiple(B) ? " mult" : "")
               + Distances(B);
        // A block's length counts its separator, so a length of 1 means an empty paragraph. Such a
        // block has no fragments, so its block character format is dumped as mark{...} in place of
        // runs.
        if (Block.length() <= 1)
            Out += QStringLiteral(" mark{") + CharProps(Block.charFormat()) + u'}';
        Out += u'\n';
        QString RunText;
        QString RunProps;
        for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            const QString Props = CharProps(Fragment.charFormat());
            // A pending run is flushed only when the property string changes, so neighbouring
            // fragments that differ only in properties CharProps leaves out are joined into one
            // run.
            if (Props != RunProps && !RunText.isEmpty()) {
                Out += QStringLiteral("  [%1] %2\n").arg(Visible(RunText), RunProps);
                RunText.clear();
            }
            RunProps = Props;
            RunText += Fragment.text();
        }
        // Writes out the last run, which the loop itself leaves unflushed.
        if (!RunText.isEmpty())
            Out += QStringLiteral("  [%1] %2\n").arg(Visible(RunText), RunProps);
    }
    return Out;
}

} // namespace RichTextDump
