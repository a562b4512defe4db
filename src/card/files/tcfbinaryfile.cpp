/*
 * Builds a card font file of AsciiGlyphCount glyphs of one size from a desktop font. The
 * constructor measures the cell once and fixes the body length. WriteBody writes a 6-byte head and
 * a 12-byte table entry per glyph, then each glyph's rows, drawn unsmoothed in white on opaque
 * black and packed one bit per dot. Because every glyph has the same size, each table offset is a
 * plain multiple of that size. Reading the file back raises an error.
 */
#include "card/files/tcfbinaryfile.h"

#include "card/files/acfbinaryfile.h"
#include "common/text/font.h"
#include "common/buffers/ibuffer.h"

#include <QPainter>

#include <algorithm>
#include <limits>

TCFBinaryFile::TCFBinaryFile(const QString& AFontName, int AFontSize, const QString& ACardModel,
                             const ClockMaker::TMeasureFunction& AMeasure)
    : BinaryFileBase("TCF"), FFontName(AFontName), FFontSize(AFontSize), FKeepRowBytes(KeepsRowBytes(ACardModel))
{
    TFont Font;
    Font.Name = AFontName;
    Font.Size = AFontSize;
    // The widest character of the sample gives the cell; its height the rows.
    for (const QChar C : QStringLiteral("8")) {
        const QSize Size = ClockMaker::MeasureText(QString(C), Font, 1, AMeasure);
        if (Size.width() > FCharWidth || FHeight == 0) {
            FCharWidth = Size.width();
            // The height is at least 1, so an empty measurement still gives each glyph one row.
            FCharHeight = FHeight = std::max(1, Size.height());
        }
    }
    // Rounds up to the next multiple of 16 with some room always left over: a width of 10 gives
    // 16, and a width of 16 gives 32.
    FCellWidth = (FCharWidth / 16 + 1) * 16;
    // Height and CharHeight are one value: it is named once.
    ACFBinaryFile::FitByte(FFontSize, "FontSize", FOverflows);
    ACFBinaryFile::FitByte(FCharHeight, "CharHeight", FOverflows);
    ACFBinaryFile::FitByte(FCharWidth, "CharWidth", FOverflows);
    ACFBinaryFile::FitByte(FCellWidth, "CellWidth", FOverflows);
    // The length is 6 head bytes, plus 12 table bytes per glyph, plus Height x BytesPerRow bytes
    // per glyph. It is computed in qint64 and clamped to the qint32 range.
    const qint64 Length = qint64(FHeight) * BytesPerRow() * AsciiGlyphCount + 12 * AsciiGlyphCount + 6;
    SetBodyLength(qint32(std::min<qint64>(Length, std::numeric_limits<qint32>::max())));
}

bool TCFBinaryFile::KeepsRowBytes(const QString& ACardModel)
{
    // For the models listed, the bytes of each row are swapped in pairs.
    static const QStringList Swapping = {"M4", "M8", "M16", "M32", "M6", "M8E", "M64E", "M16E", "M32E", "M6E"};
    return !Swapping.contains(ACardModel);
}

QByteArray TCFBinaryFile::PackGlyphRows(const QImage& AGlyph, int ABytesPerRow, bool AKeepRowBytes)
{
    const QImage Image = AGlyph.convertToFormat(QImage::Format_ARGB32);
    QByteArray Rows(qsizetype(Image.height()) * ABytesPerRow, '\0');
    for (int Y = 0; Y < Image.height(); ++Y) {
        char* Row = Rows.data() + qsizetype(Y) * ABytesPerRow;
        const auto* Pixels = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        // Columns beyond the row's bits are dropped. Any pixel that is not opaque black sets its
        // bit, most significant first: X 0 sets 0x80 of byte 0, and X 9 sets 0x40 of byte 1.
        for (int X = 0; X < std::min(Image.width(), ABytesPerRow * 8); ++X)
            if (Pixels[X] != 0xFF000000u)
                Row[X / 8] = char(quint8(Row[X / 8]) | (0x80 >> (X % 8)));
        if (!AKeepRowBytes)
            for (int J = 0; J + 1 < ABytesPerRow; J += 2)
                std::swap(Row[J], Row[J + 1]);
    }
    return Rows;
}

QByteArray TCFBinaryFile::RasteriseAscii(int ACode) const
{
    QImage Glyph(FCellWidth, FHeight, QImage::Format_ARGB32);
    // Opaque black is the "off" colour that PackGlyphRows tests for; DrawGlyph draws in white.
    Glyph.fill(0xFF000000u);
    {
        QPainter Painter(&Glyph);
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.setRenderHint(QPainter::TextAntialiasing, false);
        DrawGlyph(Painter, ACode);
    }
    return PackGlyphRows(Glyph, BytesPerRow(), FKeepRowBytes);
}

void TCFBinaryFile::DrawGlyph(QPainter& APainter, int ACode) const
{
    // Control codes have no glyph: their cells stay blank. Left to the font,
    // a face draws its missing-glyph box for them in some builds and nothing
    // in others, and the file would differ from build to build.
    if (!QChar::isPrint(char32_t(ACode)))
        return;
    // The card's font cells are one bit a dot: never smoothed, whatever the
    // editor's text smoothing.
    QFont Font = TFont::MakeQFont(FFontName, FFontSize);
    Font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    APainter.setFont(Font);
    APainter.setPen(QColor(255, 255, 255));
    APainter.drawText(QRect(0, 0, FCellWidth, FHeight), Qt::AlignLeft | Qt::AlignTop, QString(QChar(ACode)));
}

void TCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    ABuffer.PutByte(0);
    // One zero byte, the font size and the table offset make up the 6 head bytes that the
    // constructor's length counts.
    ABuffer.PutByte(ACFBinaryFile::FitByte(FFontSize, "FontSize"));
    ABuffer.PutInt32(GlyphTableOffset);
    const int GlyphSize = BytesPerRow() * FHeight;
    // Glyph data starts right after the table. Entry K points at GlyphsAt + K x GlyphSize, which
    // matches the order of the second loop.
    const int GlyphsAt = GlyphTableOffset + 12 * AsciiGlyphCount;
    for (int K = 0; K < AsciiGlyphCount; ++K) {
        ABuffer.PutInt32(GlyphsAt + K * GlyphSize);
        ABuffer.PutInt32(0);
        ABuffer.PutByte(ACFBinaryFile::FitByte(FHeight, "Height"));
        ABuffer.PutByte(ACFBinaryFile::FitByte(FCellWidth, "CellWidth"));
        ABuffer.PutByte(ACFBinaryFile::FitByte(FCharHeight, "CharHeight"));
        ABuffer.PutByte(ACFBinaryFile::FitByte(FCharWidth, "CharWidth"));
    }
    for (int K = 0; K < AsciiGlyphCount; ++K) {
        // Each glyph is rendered at write time, with K used as its character code.
        const QByteArray Rows = RasteriseAscii(K);
        ABuffer.PutBytes(Rows, 0, int(Rows.size()), false);
    }
}

void TCFBinaryFile::ReadBody(IBuffer&)
{
    // Raises an error, because this file is only ever written.
    RaiseNotImplemented();
}
