/*
 * Edits a TGridTable with a rectangular selection and an undo history. Every change runs through
 * Modify, which applies it to a copy and pushes a TTableEditCommand only when the copy differs.
 * The command's redo and undo call Restore, which installs a table and selection and emits the
 * signals. Selections are always normalised and clamped by Clamped. Style setters reach each
 * selected anchor through ForEachSelected, and border presets go through SetEdge. Width and height
 * changes carry merge ids, so repeated changes to one column or row in one sizing round become one
 * step.
 */
#include "render/tables/tableeditmodel.h"

#include "common/colour/signcolorconstants.h"
#include "render/tables/tableeditcommand.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>

namespace {

using TLine = TTableEditModel::TBorderLine;

// The palette entry equal to Color, or else the nearest one (squared distance
// of the three channels).
TColor PaletteColor(TColor Color)
{
    // Masks off the top byte, so both the lookup and the distance use only the three colour
    // channels.
    Color &= 0x00FFFFFFu;
    if (IndexOfExcelColor(Color) >= 0)
        return Color;
    const TColorDynArray& Table = GetExcelColorTable();
    // With an empty palette the masked Color is returned unchanged.
    TColor Best = Table.isEmpty() ? Color : Table.first();
    long long BestDistance = LLONG_MAX;
    for (const TColor Entry : Table) {
        long long Distance = 0;
        // Shifts 0, 8 and 16 read the three channels. For example, 0x000010 against 0x000013
        // differs by 3 in one channel, giving a distance of 9.
        for (int Shift = 0; Shift <= 16; Shift += 8) {
            const long long D = int((Entry >> Shift) & 0xFF) - int((Color >> Shift) & 0xFF);
            Distance += D * D;
        }
        // The strict comparison keeps the earlier entry on a tie.
        if (Distance < BestDistance) {
            BestDistance = Distance;
            Best = Entry;
        }
    }
    return Best;
}

// Keep and Default have no drawn style and map to None.
TGridEdgeStyle EdgeStyle(TLine Line)
{
    switch (Line) {
    case TLine::Thin: return TGridEdgeStyle::Thin;
    case TLine::Thick: return TGridEdgeStyle::Thick;
    case TLine::Double: return TGridEdgeStyle::Double;
    default: return TGridEdgeStyle::None;
    }
}

enum class TSide { Left, Top, Right, Bottom };

// Sets the edge of the cell (merged or not) covering (Row, Column) on Side,
// when that side of the merged cell lies on the line; the edge colour is
// palette entry 2.
void SetEdge(TGridTable& Table, int Row, int Column, TSide Side, TGridEdgeStyle Style)
{
    const TGridSpan Span = Table.GetSpan(Row, Column);
    switch (Side) {
    // A side is only set where the merged cell's own side lies. For a span over columns 2..4, a
    // Left request at column 3 returns here because 2 ≠ 3.
    case TSide::Left: if (Span.Column != Column) return; break;
    case TSide::Top: if (Span.Row != Row) return; break;
    case TSide::Right: if (Span.Column + Span.ColumnSpan - 1 != Column) return; break;
    case TSide::Bottom: if (Span.Row + Span.RowSpan - 1 != Row) return; break;
    }
    // The edge is stored on the span's anchor cell, which carries the merged cell's style.
    TGridCell& Cell = Table.Cell(Span.Row, Span.Column);
    switch (Side) {
    case TSide::Left: Cell.LeftEdge = Style; break;
    case TSide::Top: Cell.TopEdge = Style; break;
    case TSide::Right: Cell.RightEdge = Style; break;
    case TSide::Bottom: Cell.BottomEdge = Style; break;
    }
    Cell.EdgeColor = GetExcelColor(2);
}

} // namespace

const TTableEditModel::TBorderPreset& TTableEditModel::BorderPreset(int Item)
{
    static const TBorderPreset Presets[BorderPresetCount] = {
        {TLine::Default, TLine::Default, TLine::Default, TLine::Default, TLine::Default},
        {TLine::Keep, TLine::Keep, TLine::Keep, TLine::Double, TLine::Keep},
        {TLine::Keep, TLine::Thin, TLine::Keep, TLine::Thick, TLine::Keep},
        {TLine::Keep, TLine::Keep, TLine::Keep, TLine::Thin, TLine::Keep},
        {TLine::Keep, TLine::Keep, TLine::Keep, TLine::Thick, TLine::Keep},
        {TLine::Thin, TLine::Thin, TLine::Thin, TLine::Thin, TLine::Thin},
        {TLine::Thin, TLine::Keep, TLine::Keep, TLine::Keep, TLine::Keep},
        {TLine::Keep, TLine::Thin, TLine::Keep, TLine::Thin, TLine::Keep},
        {TLine::Thin, TLine::Thin, TLine::Thin, TLine::Thin, TLine::Keep},
        {TLine::Keep, TLine::Keep, TLine::Thin, TLine::Keep, TLine::Keep},
        {TLine::Keep, TLine::Thin, TLine::Keep, TLine::Double, TLine::Keep},
        {TLine::Thick, TLine::Thick, TLine::Thick, TLine::Thick, TLine::Keep},
    };
    // Out-of-range items are clamped to the first or last preset.
    return Presets[std::clamp(Item, 0, BorderPresetCount - 1)];
}

TTableEditModel::TTableEditModel(QObject* Parent) : QObject(Parent)
{
    FUndoStack.setUndoLimit(UndoLimit);
}

void TTableEditModel::SetTable(const TGridTable& Table)
{
    // Clearing the history keeps old steps from restoring tables of another file. The selection is
    // kept but clamped to the new size.
    FUndoStack.clear();
    FTable = Table;
    FSelection = Clamped(FSelection, FTable);
    Q_EMIT TableChanged();
    Q_EMIT SelectionChanged();
}

TGridSelection TTableEditModel::Clamped(const TGridSelection& Selection, const TGridTable& Table)
{
    // Reversed corners are swapped before clamping. Top 5 with Bottom 2 in a 4-row table gives Top
    // 2, Bottom 3.
    const int LastRow = Table.GetRowCount() - 1, LastColumn = Table.GetColumnCount() - 1;
    TGridSelection S;
    S.Top = std::clamp(std::min(Selection.Top, Selection.Bottom), 0, LastRow);
    S.Bottom = std::clamp(std::max(Selection.Top, Selection.Bottom), 0, LastRow);
    S.Left = std::clamp(std::min(Selection.Left, Selection.Right), 0, LastColumn);
    S.Right = std::clamp(std::max(Selection.Left, Selection.Right), 0, LastColumn);
    return S;
}

void TTableEditModel::SetSelection(const TGridSelection& Selection)
{
    const TGridSelection S = Clamped(Selection, FTable);
    if (S == FSelection)
        return;
    FSelection = S;
    Q_EMIT SelectionChanged();
}

void TTableEditModel::SelectAll()
{
    SetSelection(TGridSelection{0, 0, FTable.GetRowCount() - 1, FTable.GetColumnCount() - 1});
}

const TGridCell& TTableEditModel::CurrentCell() const
{
    // The style shown is that of the span covering the selection's top-left cell, so a selection
    // starting inside a merged cell reports that merged cell.
    const TGridSpan Span = FTable.GetSpan(FSelection.Top, FSelection.Left);
    return FTable.GetCell(Span.Row, Span.Column);
}

bool TTableEditModel::Modify(const std::function<void(TGridTable&)>& Change, const TGridSelection& SelectionAfter,
                             int MergeId)
{
    TGridTable After = FTable;
    Change(After);
    // An edit that changes nothing leaves no step in the history and returns false.
    if (After == FTable)
        return false;
    // Pushing runs the step's redo, which installs the new table.
    FUndoStack.push(
        new TTableEditCommand(*this, FTable, FSelection, After, Clamped(SelectionAfter, After), MergeId, FSizingRound));
    return true;
}

void TTableEditModel::Restore(const TGridTable& Table, const TGridSelection& Selection)
{
    FTable = Table;
    const TGridSelection S = Clamped(Selection, FTable);
    // TableChanged is emitted on every restore, SelectionChanged only when the clamped selection
    // differs.
    const bool SelectionMoved = !(S == FSelection);
    FSelection = S;
    Q_EMIT TableChanged();
    if (SelectionMoved)
        Q_EMIT SelectionChanged();
}

// Changes the given Table, which is Modify's copy, using FSelection. A merged cell whose anchor
// lies outside the selection is left alone.
void TTableEditModel::ForEachSelected(TGridTable& Table, const std::function<void(TGridCell&)>& Change) const
{
    for (int R = FSelection.Top; R <= FSelection.Bottom; ++R)
        for (int C = FSelection.Left; C <= FSelection.Right; ++C) {
            // Only a merged cell's top-left cell carries its style.
            const TGridSpan Span = Table.GetSpan(R, C);
            if (Span.Row == R && Span.Column == C)
                Change(Table.Cell(R, C));
        }
}

void TTableEditModel::SetFontName(const QString& Name)
{
    const QString Trimmed = Name.trimmed();
    // Empty or over-long names are ignored without a step.
    if (Trimmed.isEmpty() || Trimmed.size() > TGridTable::MaxFontNameLength)
        return;
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.Font.Name = Trimmed; }); });
}

bool TTableEditModel::SetFontSize(const QString& Text)
{
    bool Ok = false;
    // Returns false for text that is not a number or is outside 1..MaxFontSize. It returns true
    // even when the size was already set.
    const int Size = Text.trimmed().toInt(&Ok);
    if (!Ok || Size < 1 || Size > TGridTable::MaxFontSize)
        return false;
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.Font.Size = Size; }); });
    return true;
}

void TTableEditModel::SetFontStyle(TGridFontStyle Style, bool On)
{
    Modify([&](TGridTable& T) {
        ForEachSelected(T, [&](TGridCell& Cell) {
            switch (Style) {
            case TGridFontStyle::Bold: Cell.Font.Bold = On; break;
            case TGridFontStyle::Italic: Cell.Font.Italic = On; break;
            case TGridFontStyle::Underline: Cell.Font.Underline = On; break;
            case TGridFontStyle::StrikeOut: Cell.Font.StrikeOut = On; break;
            }
        });
    });
}

void TTableEditModel::SetHorzAlign(TGridHorzAlign Align)
{
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.HorzAlign = Align; }); });
}

void TTableEditModel::SetVertAlign(TGridVertAlign Align)
{
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.VertAlign = Align; }); });
}

void TTableEditModel::SetWordWrap(bool On)
{
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.WordWrap = On; }); });
}

void TTableEditModel::SetTextColor(TColor Color)
{
    // Text and background colours are snapped to the palette before storing; the grid line colour
    // below is stored as given.
    const TColor Palette = PaletteColor(Color);
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.Font.Color = Palette; }); });
}

void TTableEditModel::SetBackColor(TColor Color)
{
    const TColor Palette = PaletteColor(Color);
    Modify([&](TGridTable& T) { ForEachSelected(T, [&](TGridCell& Cell) { Cell.BackColor = Palette; }); });
}

void TTableEditModel::SetGridLineColor(TColor Color)
{
    Modify([&](TGridTable& T) { T.SetGridLineColor(Color); });
}

void TTableEditModel::SetCellText(int Row, int Column, const QString& Text)
{
    // A cell outside the table is ignored. Otherwise the text, cut to MaxTextLength, goes to the
    // anchor of the span covering the cell.
    if (Row < 0 || Row >= FTable.GetRowCount() || Column < 0 || Column >= FTable.GetColumnCount())
        return;
    const QString Kept = Text.left(TGridTable::MaxTextLength);
    Modify([&](TGridTable& T) {
        const TGridSpan Span = T.GetSpan(Row, Column);
        T.Cell(Span.Row, Span.Column).Text = Kept;
    });
}

void TTableEditModel::ApplyBorder(int Item)
{
    if (Item < 0 || Item >= BorderPresetCount)
        return;
    const TBorderPreset& Preset = BorderPreset(Item);
    const TGridSelection S = FSelection;
    Modify([&](TGridTable& T) {
        // Item 0 clears every side of every selected cell; SetEdge still skips sides inside merged
        // cells.
        if (Item == 0) {
            for (int R = S.Top; R <= S.Bottom; ++R)
                for (int C = S.Left; C <= S.Right; ++C)
                    for (TSide Side : {TSide::Left, TSide::Top, TSide::Right, TSide::Bottom})
                        SetEdge(T, R, C, Side, TGridEdgeStyle::None);
            return;
        }
        // Default styles are applied by item 0 only.
        const auto Applies = [](TLine Line) { return Line != TLine::Keep && Line != TLine::Default; };
        // Left and right presets apply to each selected row, top and bottom presets to each
        // selected column.
        for (int R = S.Top; R <= S.Bottom; ++R) {
            if (Applies(Preset.Left))
                SetEdge(T, R, S.Left, TSide::Left, EdgeStyle(Preset.Left));
            if (Applies(Preset.Right))
                SetEdge(T, R, S.Right, TSide::Right, EdgeStyle(Preset.Right));
        }
        for (int C = S.Left; C <= S.Right; ++C) {
            if (Applies(Preset.Top))
                SetEdge(T, S.Top, C, TSide::Top, EdgeStyle(Preset.Top));
            if (Applies(Preset.Bottom))
                SetEdge(T, S.Bottom, C, TSide::Bottom, EdgeStyle(Preset.Bottom));
        }
        if (Applies(Preset.Inner)) {
            // A line between two cells is kept by the later cell (its top or
            // left edge); the earlier cell's facing edge is cleared so that
            // the line is not drawn twice.
            for (int R = S.Top; R <= S.Bottom; ++R)
                for (int C = S.Left; C <= S.Right; ++C) {
                    if (R > S.Top) {
                        SetEdge(T, R, C, TSide::Top, EdgeStyle(Preset.Inner));
                        SetEdge(T, R - 1, C, TSide::Bottom, TGridEdgeStyle::None);
                    }
                    if (C > S.Left) {
                        SetEdge(T, R, C, TSide::Left, EdgeStyle(Preset.Inner));
                        SetEdge(T, R, C - 1, TSide::Right, TGridEdgeStyle::None);
                    }
                }
        }
    });
}

bool TTableEditModel::MergeSelection()
{
    const TGridSelection S = FSelection;
    const TGridSpan Span{S.Top, S.Left, S.Bottom - S.Top + 1, S.Right - S.Left + 1};
    // A single cell is not merged. When Merge fails and leaves the table unchanged, no step is
    // pushed.
    if (Span.RowSpan == 1 && Span.ColumnSpan == 1)
        return false;
    bool Merged = false;
    Modify([&](TGridTable& T) { Merged = T.Merge(Span); });
    return Merged;
}

bool TTableEditModel::SplitSelection()
{
    const TGridSelection S = FSelection;
    // Returns whether any selected cell was actually split.
    return Modify([&](TGridTable& T) {
        for (int R = S.Top; R <= S.Bottom; ++R)
            for (int C = S.Left; C <= S.Right; ++C)
                T.Split(R, C);
    });
}

bool TTableEditModel::InsertRows()
{
    // Inserts as many rows as are selected, above the selection's top row, and refuses when the
    // result would exceed MaxRows.
    const int Count = FSelection.Bottom - FSelection.Top + 1;
    if (Count > TGridTable::MaxRows - FTable.GetRowCount())
        return false;
    return Modify([&](TGridTable& T) { T.InsertRows(FSelection.Top, Count); });
}

bool TTableEditModel::DeleteRows()
{
    const int Count = FSelection.Bottom - FSelection.Top + 1;
    // Refuses to delete every row, so at least one remains.
    if (Count >= FTable.GetRowCount())
        return false;
    return Modify([&](TGridTable& T) { T.DeleteRows(FSelection.Top, Count); });
}

bool TTableEditModel::InsertColumns()
{
    const int Count = FSelection.Right - FSelection.Left + 1;
    if (Count > TGridTable::MaxColumns - FTable.GetColumnCount())
        return false;
    return Modify([&](TGridTable& T) { T.InsertColumns(FSelection.Left, Count); });
}

bool TTableEditModel::DeleteColumns()
{
    const int Count = FSelection.Right - FSelection.Left + 1;
    if (Count >= FTable.GetColumnCount())
        return false;
    return Modify([&](TGridTable& T) { T.DeleteColumns(FSelection.Left, Count); });
}

void TTableEditModel::Clear()
{
    // Splits every cell and resets its contents. The row and column counts and their sizes are not
    // touched here.
    Modify([](TGridTable& T) {
        for (int R = 0; R < T.GetRowCount(); ++R)
            for (int C = 0; C < T.GetColumnCount(); ++C) {
                T.Split(R, C);
                T.Cell(R, C) = TGridCell();
            }
    });
}

bool TTableEditModel::SetColumnWidth(int Column, int Width)
{
    if (Column < 0 || Column >= FTable.GetColumnCount())
        return false;
    Width = std::clamp(Width, 1, TGridTable::MaxColumnWidth);
    // Even merge ids for columns, odd ones for rows.
    return Modify([&](TGridTable& T) { T.SetColumnWidth(Column, Width); }, FSelection, 2 * Column);
}

bool TTableEditModel::SetRowHeight(int Row, int Height)
{
    if (Row < 0 || Row >= FTable.GetRowCount())
        return false;
    Height = std::clamp(Height, 1, TGridTable::MaxRowHeight);
    return Modify([&](TGridTable& T) { T.SetRowHeight(Row, Height); }, FSelection, 2 * Row + 1);
}

bool TTableEditModel::EqualColumnWidths(int TotalWidth)
{
    if (TotalWidth < 1)
        return false;
    // Integer division leaves the remainder unused: 100 dots over 3 columns gives 33 each. Returns
    // true even if no width changed.
    const int Width = std::clamp(TotalWidth / FTable.GetColumnCount(), 1, TGridTable::MaxColumnWidth);
    Modify([&](TGridTable& T) {
        for (int C = 0; C < T.GetColumnCount(); ++C)
            T.SetColumnWidth(C, Width);
    });
    return true;
}

void TTableEditModel::FitRowHeights()
{
    Modify([](TGridTable& T) {
        const int Line = T.GetGridLineWidth();
        for (int R = 0; R < T.GetRowCount(); ++R) {
            int Height = 1;
            for (int C = 0; C < T.GetColumnCount(); ++C) {
                const TGridSpan Span = T.GetSpan(R, C);
                // Only anchors of cells one row high count; taller merged cells do not set any
                // single row's height.
                if (Span.Row != R || Span.Column != C || Span.RowSpan != 1)
                    continue;
                const TGridCell& Cell = T.GetCell(R, C);
                const QFontMetrics Metrics(Cell.Font.ToQFont());
                int Width = 0;
                for (int K = C; K < C + Span.ColumnSpan; ++K)
                    Width += T.GetColumnWidth(K);
                // The grid line lies inside the cell, so it is taken off the width available for
                // text.
                Width = std::max(1, Width - Line);
                // Even an empty cell asks for one line of its font.
                int TextHeight = Metrics.height();
                if (!Cell.Text.isEmpty()) {
                    const int Flags = Cell.WordWrap ? int(Qt::TextWordWrap) : 0;
                    TextHeight = std::max(TextHeight,
                                          Metrics.boundingRect(QRect(0, 0, Width, INT_MAX / 2), Flags, Cell.Text).height());
                }
                Height = std::max(Height, TextHeight + Line * 2);
            }
            T.SetRowHeight(R, std::min(Height, TGridTable::MaxRowHeight));
        }
    });
}

bool TTableEditModel::SetShownCounts(int ShownRows, int ShownColumns)
{
    // The shown counts are one more than the table's rows and columns, so 5 shown rows give a
    // table of 4.
    const int Rows = ShownRows - 1, Columns = ShownColumns - 1;
    if (Rows < 1 || Rows > TGridTable::MaxRows || Columns < 1 || Columns > TGridTable::MaxColumns)
        return false;
    Modify([&](TGridTable& T) { T.SetSize(Rows, Columns); });
    return true;
}

bool TTableEditModel::ImportTexts(const QList<QStringList>& Texts)
{
    // The longest row sets the column count; shorter rows leave their remaining cells empty.
    int Columns = 0;
    for (const QStringList& Row : Texts)
        Columns = std::max(Columns, int(Row.size()));
    if (Texts.isEmpty() || Texts.size() > TGridTable::MaxRows || Columns < 1 || Columns > TGridTable::MaxColumns)
        return false;
    // The imported table is built new; only the grid line colour is carried over.
    TGridTable Imported(int(Texts.size()), Columns);
    Imported.SetGridLineColor(FTable.GetGridLineColor());
    for (int R = 0; R < Texts.size(); ++R)
        for (int C = 0; C < Texts.at(R).size(); ++C)
            Imported.Cell(R, C).Text = Texts.at(R).at(C).left(TGridTable::MaxTextLength);
    // The selection resets to a default TGridSelection, which Modify clamps to the new table.
    Modify([&](TGridTable& T) { T = Imported; }, TGridSelection{});
    return true;
}
