#include "render/richtext/regiontextdrawer.h"

#include "common/text/font.h"
#include "render/clocks/clockmaker.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

// One piece of a line and the colour it is drawn in.
struct TPiece
{
    QString Text;
    QColor Color;
    int Width = 0;
};

// One line: its pieces one after another, and its width in dots.
struct TLine
{
    std::vector<TPiece> Pieces;
    int Width = 0;
    bool Empty = true; // no character but tabs
};

QColor ToQColor(const TLedColor& AColor)
{
    return QColor::fromRgba(AColor.GetArgb());
}

// The width of a piece: its advance with the italic overhang; a piece that
// is only blanks still takes its advance.
int PieceWidth(const QString& AText, const TFont& AFont)
{
    return AText.isEmpty() ? 0 : std::max(ClockMaker::MeasureTextFont(AText, AFont).width(), 0);
}

} // namespace

void RegionTextDrawer::DrawText(TLedBitmap& ABitmap, const QString& AText, const TColorLists& AColorLists,
                                bool AMultiLine, int ASpacing, const TFont& AFont)
{
    if (ABitmap.IsNull())
        return;
    const int BitmapWidth = ABitmap.GetWidth();
    const int BitmapHeight = ABitmap.GetHeight();
    const QFont Font = AFont.ToQFont();
    const QFontMetrics Metrics(Font);
    // A font that reports no height is taken as high as the bitmap.
    const int LineHeight = Metrics.height() > 0 ? Metrics.height() : BitmapHeight;
    const int Ascent = Metrics.height() > 0 ? Metrics.ascent() : BitmapHeight;

    // Split into lines and pieces, choosing each piece's colour as the
    // colour lists give it; where they give none the last colour stays.
    // Line feeds and carriage returns end lines; a carriage return and line
    // feed pair ends one.
    QString Text = AText;
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList LineTexts = Text.split(QLatin1Char('\n'));
    QColor Current = ToQColor(TLedColor::Create(AFont.Color));
    std::vector<TLine> Lines;
    Lines.reserve(LineTexts.size());
    for (int J = 0; J < LineTexts.size(); ++J) {
        const TLedColorList* Colors = J < AColorLists.Count() ? AColorLists[J] : nullptr;
        const QStringList PieceTexts = LineTexts[J].split(QLatin1Char('\t'));
        TLine Line;
        for (int K = 0; K < PieceTexts.size(); ++K) {
            if (Colors && K < Colors->size())
                Current = ToQColor(Colors->at(K));
            TPiece Piece{PieceTexts[K], Current, PieceWidth(PieceTexts[K], AFont)};
            Line.Width += Piece.Width;
            Line.Empty = Line.Empty && PieceTexts[K].isEmpty();
            Line.Pieces.push_back(std::move(Piece));
        }
        Lines.push_back(std::move(Line));
    }

    QPainter Painter(&ABitmap.Image());
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::TextAntialiasing, TFont::Smoothing());
    Painter.setFont(Font);
    const auto DrawLine = [&](const TLine& ALine, int AX, int AY) {
        int X = AX;
        for (const TPiece& Piece : ALine.Pieces) {
            if (!Piece.Text.isEmpty()) {
                Painter.setPen(Piece.Color);
                Painter.drawText(QPoint(X, AY + Ascent), Piece.Text);
            }
            X += Piece.Width;
        }
    };

    const int Count = int(Lines.size());
    if (AMultiLine) {
        // Empty lines take no room: the block is its lines with text.
        const int Filled = int(std::count_if(Lines.begin(), Lines.end(), [](const TLine& L) { return !L.Empty; }));
        const int BlockHeight = Filled * LineHeight + std::max(Filled - 1, 0) * ASpacing;
        int Y = (BitmapHeight - BlockHeight) / 2;
        for (const TLine& Line : Lines) {
            if (Line.Empty)
                continue;
            DrawLine(Line, (BitmapWidth - Line.Width) / 2, Y);
            Y += LineHeight + ASpacing;
        }
    } else {
        int RowWidth = (Count - 1) * ASpacing;
        for (const TLine& Line : Lines)
            RowWidth += Line.Width;
        int X = (BitmapWidth - RowWidth) / 2;
        const int Y = (BitmapHeight - LineHeight) / 2;
        for (const TLine& Line : Lines) {
            DrawLine(Line, X, Y);
            X += Line.Width + ASpacing;
        }
    }
}
