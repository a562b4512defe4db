/*
 * Draws a TGridTable into a TLedBitmap in three passes over one QPainter: backgrounds, then grid
 * lines, then each cell's edges and text. Each later pass paints over the earlier ones. The prefix
 * sums X and Y give the first dot of every column and row. Only a merged cell's anchor, the cell
 * where its span starts, draws, so each merged cell is painted once. The file-local helpers turn a
 * cell's colours, edge styles and alignment into QColor values, dot strips and Qt text flags.
 */
#include "render/tables/gridtablerenderer.h"

#include "common/text/font.h"
#include "render/tables/gridtable.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace {

QColor ToQColor(TColor Color)
{
    // TLedColor::Create yields an Argb value that QColor::fromRgba reads as 0xAARRGGBB.
    return QColor::fromRgba(TLedColor::Create(Color).Argb);
}

// Dots an edge takes inside its cell.
int EdgeDots(TGridEdgeStyle Style)
{
    switch (Style) {
    case TGridEdgeStyle::Thin: return 1;
    case TGridEdgeStyle::Thick: return 2;
    case TGridEdgeStyle::Double: return 3;
    case TGridEdgeStyle::None: break;
    }
    return 0;
}

// Strips of dots (as offsets into an edge EdgeDots long) that an edge fills.
QList<QPair<int, int>> EdgeStrips(TGridEdgeStyle Style)
{
    switch (Style) {
    case TGridEdgeStyle::Thin: return {{0, 1}};
    case TGridEdgeStyle::Thick: return {{0, 2}};
    // Double uses two 1-dot strips at offsets 0 and 2. Offset 1 stays unpainted, so the grid line
    // or background shows between them.
    case TGridEdgeStyle::Double: return {{0, 1}, {2, 1}};
    case TGridEdgeStyle::None: break;
    }
    return {};
}

// Left and top strips count their offset from the rect's near side, right and bottom ones inward
// from its far side. With R at x 10..29, a Thick right edge (offset 0, 2 dots) fills x 28..29.
void DrawEdges(QPainter& Painter, const QRect& R, const TGridCell& Cell)
{
    const QColor Color = ToQColor(Cell.EdgeColor);
    for (const auto& [Offset, Dots] : EdgeStrips(Cell.LeftEdge))
        Painter.fillRect(QRect(R.left() + Offset, R.top(), Dots, R.height()), Color);
    for (const auto& [Offset, Dots] : EdgeStrips(Cell.RightEdge))
        Painter.fillRect(QRect(R.right() + 1 - Offset - Dots, R.top(), Dots, R.height()), Color);
    for (const auto& [Offset, Dots] : EdgeStrips(Cell.TopEdge))
        Painter.fillRect(QRect(R.left(), R.top() + Offset, R.width(), Dots), Color);
    for (const auto& [Offset, Dots] : EdgeStrips(Cell.BottomEdge))
        Painter.fillRect(QRect(R.left(), R.bottom() + 1 - Offset - Dots, R.width(), Dots), Color);
}

// Builds one horizontal and one vertical alignment flag, plus word wrap when the cell asks for it,
// for QPainter::drawText.
int TextFlags(const TGridCell& Cell)
{
    int Flags = 0;
    switch (Cell.HorzAlign) {
    case TGridHorzAlign::Left: Flags |= Qt::AlignLeft; break;
    case TGridHorzAlign::Center: Flags |= Qt::AlignHCenter; break;
    case TGridHorzAlign::Right: Flags |= Qt::AlignRight; break;
    }
    switch (Cell.VertAlign) {
    case TGridVertAlign::Top: Flags |= Qt::AlignTop; break;
    case TGridVertAlign::Center: Flags |= Qt::AlignVCenter; break;
    case TGridVertAlign::Bottom: Flags |= Qt::AlignBottom; break;
    }
    if (Cell.WordWrap)
        Flags |= Qt::TextWordWrap;
    return Flags;
}

} // namespace

TLedBitmap TGridTableRenderer::Render(const TGridTable& Table)
{
    // CheckValid gives an empty string for a drawable table; any other text is wrapped into the
    // thrown message.
    const QString Fault = Table.CheckValid();
    if (!Fault.isEmpty())
        throw EGridTableError(QStringLiteral("The table cannot be drawn: %1.").arg(Fault));

    const int Rows = Table.GetRowCount(), Columns = Table.GetColumnCount();
    // X[c] is the first dot of column c and X[Columns] is the total width. For example, widths 10
    // and 20 give X = {0, 10, 30}.
    QList<int> X(Columns + 1, 0), Y(Rows + 1, 0);
    for (int C = 0; C < Columns; ++C)
        X[C + 1] = X[C] + Table.GetColumnWidth(C);
    for (int R = 0; R < Rows; ++R)
        Y[R + 1] = Y[R] + Table.GetRowHeight(R);
    const int Line = Table.GetGridLineWidth();

    TLedBitmap Bitmap(X[Columns], Y[Rows]);
    Bitmap.Clear(0xFF000000u);
    QPainter Painter(&Bitmap.Image());
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // Fills are never anti-aliased, so lines and edges cover whole dots; only text follows
    // TFont::Smoothing().
    Painter.setRenderHint(QPainter::TextAntialiasing, TFont::Smoothing());

    // QRect takes inclusive corners here, so the far corner is one less than the next boundary. A
    // span at column 1 with X = {0, 10, 30} covers x 10..29.
    const auto SpanRect = [&](const TGridSpan& S) {
        return QRect(QPoint(X[S.Column], Y[S.Row]),
                     QPoint(X[S.Column + S.ColumnSpan] - 1, Y[S.Row + S.RowSpan] - 1));
    };
    // Only anchors draw, so a merged cell's background, edges and text are painted once.
    const auto IsAnchor = [&](int R, int C) {
        const TGridSpan S = Table.GetSpan(R, C);
        return S.Row == R && S.Column == C;
    };

    // Backgrounds, each merged cell as one.
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < Columns; ++C)
            if (IsAnchor(R, C))
                Painter.fillRect(SpanRect(Table.GetSpan(R, C)), ToQColor(Table.GetCell(R, C).BackColor));

    // Grid lines, one segment per cell side, left out between the cells of a
    // merged cell. A vertical segment covers its row's full height and a
    // horizontal one its column's full width, so crossings are always filled.
    if (Line > 0) {
        const QColor LineColor = ToQColor(Table.GetGridLineColor());
        for (int R = 0; R < Rows; ++R)
            for (int K = 0; K <= Columns; ++K) {
                // An inner boundary is skipped when the cells on both sides share one span. The
                // outer boundaries K = 0 and K = Columns are always drawn.
                if (K > 0 && K < Columns && Table.GetSpan(R, K - 1) == Table.GetSpan(R, K))
                    continue;
                const int Left = K < Columns ? X[K] : X[Columns] - Line;
                Painter.fillRect(QRect(Left, Y[R], Line, Y[R + 1] - Y[R]), LineColor);
            }
        for (int C = 0; C < Columns; ++C)
            for (int K = 0; K <= Rows; ++K) {
                if (K > 0 && K < Rows && Table.GetSpan(K - 1, C) == Table.GetSpan(K, C))
                    continue;
                // Rows use the same rule as columns: the bottom closing line takes the last Line
                // dots of the last row.
                const int Top = K < Rows ? Y[K] : Y[Rows] - Line;
                Painter.fillRect(QRect(X[C], Top, X[C + 1] - X[C], Line), LineColor);
            }
    }

    // Edges and text of each cell.
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < Columns; ++C) {
            if (!IsAnchor(R, C))
                continue;
            const TGridSpan Span = Table.GetSpan(R, C);
            const TGridCell& Cell = Table.GetCell(R, C);
            const QRect Whole = SpanRect(Span);
            // Without this, the clip left by the previous cell's text would cut off this cell's
            // edges.
            Painter.setClipping(false); // the previous cell's text clip
            DrawEdges(Painter, Whole, Cell);
            if (Cell.Text.isEmpty())
                continue;
            // Only cells on the right or bottom border hold a closing line on their far side. An
            // inner cell's far grid line lies on the next cell's first dots, so only its edge is
            // taken off there.
            const bool LastColumn = Span.Column + Span.ColumnSpan == Columns;
            const bool LastRow = Span.Row + Span.RowSpan == Rows;
            const QRect Inside = Whole.adjusted(qMax(Line, EdgeDots(Cell.LeftEdge)),
                                                qMax(Line, EdgeDots(Cell.TopEdge)),
                                                -qMax(LastColumn ? Line : 0, EdgeDots(Cell.RightEdge)),
                                                -qMax(LastRow ? Line : 0, EdgeDots(Cell.BottomEdge)));
            // A cell too small for its lines and edges gets no text.
            if (Inside.width() <= 0 || Inside.height() <= 0)
                continue;
            QString Text = Cell.Text;
            // CR LF must be replaced before lone CR; otherwise it would become two line breaks.
            Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Clipping keeps overflowing text off the neighbouring cells and the lines.
            Painter.setClipRect(Inside);
            Painter.setFont(Cell.Font.ToQFont());
            Painter.setPen(ToQColor(Cell.Font.Color));
            Painter.drawText(Inside, TextFlags(Cell), Text);
        }
    // The painter is ended before Bitmap is returned, so it no longer holds Bitmap.Image().
    Painter.end();
    return Bitmap;
}
