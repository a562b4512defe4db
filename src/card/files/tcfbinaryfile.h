// "ALL.TCF": the dot-matrix font a card draws variable texts with: the ASCII
// set's 128 glyph descriptors followed by the glyphs' rows. Glyphs are
// rasterised from a system font without anti-aliasing, each row B bytes with
// the leftmost dot in the most significant bit; for the card models that
// read rows as words, the bytes of each row are exchanged in pairs.
#pragma once

#include "card/files/binaryfilebase.h"
#include "card/files/fieldoverflow.h"
#include "render/clocks/clockmaker.h"

#include <QImage>

class QPainter;

class TCFBinaryFile : public BinaryFileBase
{
public:
    static constexpr int AsciiGlyphCount = 128;
    static constexpr int GlyphTableOffset = 16;

    // The font of AFontName and AFontSize (points) for a card of model
    // ACardModel; the glyph cell is measured from "8" with AMeasure (the
    // system's text measuring when not given).
    TCFBinaryFile(const QString& AFontName, int AFontSize, const QString& ACardModel,
                  const ClockMaker::TMeasureFunction& AMeasure = {});

    // The card name of the file.
    static QString FileName() { return QStringLiteral("ALL.TCF"); }
    // False for the models whose glyph rows are read as swapped byte pairs.
    static bool KeepsRowBytes(const QString& ACardModel);
    // The rows of one glyph picture: a dot is on where the pixel is not
    // opaque black; ABytesPerRow bytes per row, column 8j in bit 7 of byte j;
    // byte pairs exchanged unless AKeepRowBytes.
    static QByteArray PackGlyphRows(const QImage& AGlyph, int ABytesPerRow, bool AKeepRowBytes);
    // Character ACode (0 to 127, control characters and the space too)
    // drawn white on black from the top left of a CellWidth x Height cell,
    // packed as its rows; a control character's rows are blank.
    QByteArray RasteriseAscii(int ACode) const;

    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    int CellWidth() const { return FCellWidth; }
    int Height() const { return FHeight; }
    int BytesPerRow() const { return FCellWidth / 8; }
    // The font size and glyph sizes the file's byte fields cannot hold
    // (written as 255); the build refuses a font that has any.
    const TFieldOverflows& Overflows() const { return FOverflows; }

protected:
    // Draws character ACode in white from the top left of the cell with the
    // file's font, nothing for a control character; APainter draws on the
    // opaque black cell without anti-aliasing.
    virtual void DrawGlyph(QPainter& APainter, int ACode) const;

    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    QString FFontName;
    int FFontSize = 0;
    int FCharWidth = 0;
    int FCharHeight = 0;
    int FCellWidth = 0;
    int FHeight = 0;
    bool FKeepRowBytes = true;
    TFieldOverflows FOverflows;
};
