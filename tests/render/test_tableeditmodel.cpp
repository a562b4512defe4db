// The table editor's document: style changes on a selection, borders, merging,
// rows and columns, sizes, and its undo history.
#include "render/tables/tableeditmodel.h"

#include "common/colour/signcolorconstants.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using TEdges = std::array<TGridEdgeStyle, 4>; // left, top, right, bottom

// Packs the four edge styles in the same left, top, right, bottom order as TEdges, so a cell's
// whole border is checked with one EXPECT_EQ and printed in full when it fails.
TEdges EdgesOf(const TGridCell& Cell)
{
    return {Cell.LeftEdge, Cell.TopEdge, Cell.RightEdge, Cell.BottomEdge};
}

// Each cell starts with a different single style flag. Turning Bold on for the whole selection
// must set that one flag in every cell and leave the others as they were. A model that copied one
// cell's font onto the selection would fail the checks below.
TEST(TableEditModel, BoldOnMixedSelectionKeepsOtherStyles)
{
    TGridTable Table(2, 2);
    Table.Cell(0, 0).Font.Italic = true;
    Table.Cell(0, 1).Font.Bold = true;
    Table.Cell(1, 0).Font.Underline = true;
    Table.Cell(1, 1).Font.StrikeOut = true;
    TTableEditModel Model;
    Model.SetTable(Table);
    Model.SelectAll();

    Model.SetFontStyle(TGridFontStyle::Bold, true);

    const TGridTable& T = Model.Table();
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 2; ++C)
            EXPECT_TRUE(T.GetCell(R, C).Font.Bold) << R << "," << C;
    EXPECT_TRUE(T.GetCell(0, 0).Font.Italic);
    EXPECT_TRUE(T.GetCell(1, 0).Font.Underline);
    EXPECT_TRUE(T.GetCell(1, 1).Font.StrikeOut);
    // Cell (0, 1) had only Bold, so Italic from cell (0, 0) must not have spread to it.
    EXPECT_FALSE(T.GetCell(0, 1).Font.Italic);

    // Clearing Italic works per flag as well: it clears Italic in (0, 0) and keeps the Bold just
    // set.
    Model.SetFontStyle(TGridFontStyle::Italic, false);
    EXPECT_FALSE(Model.Table().GetCell(0, 0).Font.Italic);
    EXPECT_TRUE(Model.Table().GetCell(0, 0).Font.Bold);
}

TEST(TableEditModel, BorderFiveThenZeroOnThreeByThree)
{
    TTableEditModel Model;
    Model.SetTable(TGridTable(4, 4));
    // A selection gives its first and last row and column, both inclusive: {0, 0, 2, 2} covers
    // rows 0..2 and columns 0..2, and leaves row 3 and column 3 outside.
    Model.SetSelection({0, 0, 2, 2});

    Model.ApplyBorder(5);

    const TGridTable& T = Model.Table();
    constexpr auto Thin = TGridEdgeStyle::Thin;
    constexpr auto None = TGridEdgeStyle::None;
    // Every line of the 3 x 3 block is drawn once: each cell owns its left
    // and top line, the last column and row also their right and bottom one.
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 3; ++C) {
            const TEdges Expected{Thin, Thin, C == 2 ? Thin : None, R == 2 ? Thin : None};
            EXPECT_EQ(EdgesOf(T.GetCell(R, C)), Expected) << R << "," << C;
            // Item 5 also sets the edge colour of each cell it touches to palette entry 2.
            EXPECT_EQ(T.GetCell(R, C).EdgeColor, GetExcelColor(2));
        }
    // Cell (3, 3) lies outside the selection and keeps the bare edges of a default cell.
    EXPECT_EQ(EdgesOf(T.GetCell(3, 3)), (TEdges{None, None, None, None}));

    // With the same selection, item 0 clears every line item 5 drew. The cells outside the block
    // had no lines to begin with, so the whole 4 x 4 table ends bare.
    Model.ApplyBorder(0);
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C)
            EXPECT_EQ(EdgesOf(Model.Table().GetCell(R, C)), (TEdges{None, None, None, None})) << R << "," << C;
}

// Every edge starts Thick, so any line a preset leaves alone still reads K. Traced from the table
// below: item 1 gives only (1, 1) a Double bottom. Item 2 puts a Thin line on top of (0, 0). Item
// 6 puts a Thin line on the left of (0, 0). Item 8 draws Thin lines on all four outer sides. Item
// 10 draws a Thin top and a Double bottom.
TEST(TableEditModel, BorderPresetsKeepLinesTheyDoNotName)
{
    struct TCase
    {
        // The preset index passed to ApplyBorder.
        int Item;
        TEdges TopLeft;     // cell (0, 0) of a 2 x 2 selection
        TEdges BottomRight; // cell (1, 1)
    };
    constexpr auto K = TGridEdgeStyle::Thick; // the starting edges, kept where the preset keeps
    constexpr auto Th = TGridEdgeStyle::Thin;
    constexpr auto D = TGridEdgeStyle::Double;
    const TCase Cases[] = {
        {1, {K, K, K, K}, {K, K, K, D}},
        {2, {K, Th, K, K}, {K, K, K, K}},
        {6, {Th, K, K, K}, {K, K, K, K}},
        {8, {Th, Th, K, K}, {K, K, Th, Th}},
        {10, {K, Th, K, K}, {K, K, K, D}},
    };
    for (const TCase& Case : Cases) {
        // Each case builds a fresh table and model, so no edges or history carry over from the
        // case before.
        TGridTable Table(2, 2);
        for (int R = 0; R < 2; ++R)
            for (int C = 0; C < 2; ++C) {
                TGridCell& Cell = Table.Cell(R, C);
                Cell.LeftEdge = Cell.TopEdge = Cell.RightEdge = Cell.BottomEdge = K;
            }
        TTableEditModel Model;
        Model.SetTable(Table);
        Model.SelectAll();
        Model.ApplyBorder(Case.Item);
        EXPECT_EQ(EdgesOf(Model.Table().GetCell(0, 0)), Case.TopLeft) << "item " << Case.Item;
        EXPECT_EQ(EdgesOf(Model.Table().GetCell(1, 1)), Case.BottomRight) << "item " << Case.Item;
    }
}

// The given total is divided by the column count and the remainder is dropped: 200 / 3 = 66, which
// leaves 2 dots unused.
TEST(TableEditModel, EqualColumnWidthsCutTheQuotient)
{
    TTableEditModel Model;
    Model.SetTable(TGridTable(2, 3));
    ASSERT_TRUE(Model.EqualColumnWidths(200));
    for (int C = 0; C < 3; ++C)
        EXPECT_EQ(Model.Table().GetColumnWidth(C), 66);
    // A total of 0 is refused. A total of 2 gives 2 / 3 = 0 per column, which is raised to the
    // 1-dot minimum.
    EXPECT_FALSE(Model.EqualColumnWidths(0));
    EXPECT_TRUE(Model.EqualColumnWidths(2)); // below one dot per column: 1
    EXPECT_EQ(Model.Table().GetColumnWidth(0), 1);
}

// Sizes given to one column or row one after another (a dragged edge) are
// one history step, and none when they end where they began; sizes beyond
// what the table keeps are clamped.
TEST(TableEditModel, SizesOfOneColumnOrRowInARowAreOneStep)
{
    TTableEditModel Model;
    const TGridTable Table(2, 3);
    Model.SetTable(Table);
    for (int Width : {70, 80, 90})
        EXPECT_TRUE(Model.SetColumnWidth(1, Width));
    // Three widths for column 1 given one after another merge into a single step that ends at 90.
    EXPECT_EQ(Model.UndoStack().count(), 1);
    // A row is a different target, so this is step 2. The column width after it therefore starts
    // step 3 rather than joining step 1.
    EXPECT_TRUE(Model.SetRowHeight(0, 30));
    EXPECT_TRUE(Model.SetColumnWidth(1, TGridTable::MaxColumnWidth + 1));
    // MaxColumnWidth + 1 is clamped to MaxColumnWidth, and a row height of 0 is raised to 1. Row 1
    // differs from row 0, so that height is step 4.
    EXPECT_EQ(Model.Table().GetColumnWidth(1), TGridTable::MaxColumnWidth);
    EXPECT_TRUE(Model.SetRowHeight(1, 0));
    EXPECT_EQ(Model.Table().GetRowHeight(1), 1);
    EXPECT_EQ(Model.UndoStack().count(), 4);
    // Column 3 of a 3-column table and row -1 are out of range. Both return false and add no step.
    EXPECT_FALSE(Model.SetColumnWidth(3, 50));
    EXPECT_FALSE(Model.SetRowHeight(-1, 50));

    // The first two undos remove the row-1 height and the clamped width. Column 1 is then back at
    // 90, where the merged drag ended.
    Model.UndoStack().undo();
    Model.UndoStack().undo();
    EXPECT_EQ(Model.Table().GetColumnWidth(1), 90);
    // Two more undos remove the row-0 height and the merged drag, which restores the starting
    // table exactly.
    Model.UndoStack().undo();
    Model.UndoStack().undo();
    EXPECT_EQ(Model.Table(), Table);

    // Dragged out and back: nothing to undo.
    Model.SetTable(Table);
    // Out to 100 and back to the starting width within one sizing leaves a step with no change,
    // and no step stays on the stack.
    Model.SetColumnWidth(0, 100);
    Model.SetColumnWidth(0, Table.GetColumnWidth(0));
    EXPECT_EQ(Model.UndoStack().count(), 0);
}

// Once the sizing ends (the mouse lets go of a dragged edge), the next size
// of the same column or row is a step of its own, also after an undo.
TEST(TableEditModel, SizesAfterTheSizingEndedAreANewStep)
{
    using TSetter = bool (TTableEditModel::*)(int, int);
    using TGetter = int (TGridTable::*)(int) const;
    const struct
    {
        const char* Name;
        TSetter Set;
        TGetter Get;
    } Cases[] = {
        {"column", &TTableEditModel::SetColumnWidth, &TGridTable::GetColumnWidth},
        {"row", &TTableEditModel::SetRowHeight, &TGridTable::GetRowHeight},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTableEditModel Model;
        const TGridTable Table(2, 3);
        Model.SetTable(Table);
        // Start is the table's own default size, so the test does not depend on its value.
        const int Start = (Table.*Case.Get)(1);
        for (const int Size : {Start + 30, Start + 62})
            EXPECT_TRUE((Model.*Case.Set)(1, Size));
        // EndSizing closes the running step, so the next two sizes form a second step ending at
        // Start + 122.
        Model.EndSizing();
        for (const int Size : {Start + 90, Start + 122})
            EXPECT_TRUE((Model.*Case.Set)(1, Size));
        Model.EndSizing();
        EXPECT_EQ(Model.UndoStack().count(), 2);
        Model.UndoStack().undo();
        // Undoing the second step returns the size to where the first step ended, Start + 62.
        EXPECT_EQ((Model.Table().*Case.Get)(1), Start + 62);

        // A new sizing after the undo does not continue the step below it.
        EXPECT_TRUE((Model.*Case.Set)(1, Start + 70));
        // The new size replaces the undone step instead of joining the first one. The count stays
        // 2, and undoing it returns to Start + 62 again.
        EXPECT_EQ(Model.UndoStack().count(), 2);
        Model.UndoStack().undo();
        EXPECT_EQ((Model.Table().*Case.Get)(1), Start + 62);
        Model.UndoStack().undo();
        EXPECT_EQ(Model.Table(), Table);
    }
}

TEST(TableEditModel, ShownRowsAndColumnsCountTheHeader)
{
    TTableEditModel Model;
    Model.SetTable(TGridTable(3, 3));
    // The shown row count is one more than the table's rows: 3 rows show as 4.
    EXPECT_EQ(Model.ShownRowCount(), 4);
    // The dialog shows the counts less one; 10 entered shows 11 rows.
    ASSERT_TRUE(Model.SetShownCounts(10 + 1, 3 + 1));
    EXPECT_EQ(Model.ShownRowCount(), 11);
    EXPECT_EQ(Model.Table().GetRowCount(), 10);
    EXPECT_EQ(Model.ShownColumnCount(), 4);
    // A shown row count of 1 would leave zero table rows. It is refused and the counts stay as
    // they were.
    EXPECT_FALSE(Model.SetShownCounts(1, 4));
    EXPECT_EQ(Model.ShownRowCount(), 11);
}

TEST(TableEditModel, UndoAndRedoOfMerge)
{
    TGridTable Table(3, 3);
    Table.Cell(0, 0).Text = QStringLiteral("a");
    Table.Cell(1, 1).Text = QStringLiteral("b");
    TTableEditModel Model;
    Model.SetTable(Table);
    Model.SetSelection({0, 0, 1, 1});

    // The selection covers rows and columns 0..1, which becomes one 2 x 2 span anchored at (0, 0).
    // Every covered cell, (1, 1) included, reports that span.
    ASSERT_TRUE(Model.MergeSelection());
    const TGridTable Merged = Model.Table();
    EXPECT_EQ(Merged.GetSpan(1, 1), (TGridSpan{0, 0, 2, 2}));
    // The covered cell's text "b" is dropped; only the anchor's "a" stays.
    EXPECT_TRUE(Merged.GetCell(1, 1).Text.isEmpty());

    // A single undo restores the table exactly, "b" included, and leaves nothing more to undo.
    // Redo brings back the same merged table.
    Model.UndoStack().undo();
    EXPECT_EQ(Model.Table(), Table);
    EXPECT_EQ(Model.Table().GetCell(1, 1).Text, QStringLiteral("b"));
    EXPECT_FALSE(Model.UndoStack().canUndo());

    Model.UndoStack().redo();
    EXPECT_EQ(Model.Table(), Merged);

    ASSERT_TRUE(Model.SplitSelection());
    EXPECT_EQ(Model.Table().GetSpan(1, 1), (TGridSpan{1, 1, 1, 1}));
    EXPECT_FALSE(Model.SplitSelection()); // nothing merged any more: no step
    // The two steps are the merge, redone, and the split; the refused second split added none.
    EXPECT_EQ(Model.UndoStack().count(), 2);
}

TEST(TableEditModel, FontSizeTakesOnlyWholeNumbers)
{
    const struct
    {
        const char* Text;
        bool Taken;
        int Size;
    } Cases[] = {{" 14 ", true, 14}, {"", false, 10}, {"12a", false, 10}, {"0", false, 10}, {"501", false, 10}};
    for (const auto& Case : Cases) {
        TTableEditModel Model;
        EXPECT_EQ(Model.SetFontSize(QString::fromLatin1(Case.Text)), Case.Taken) << Case.Text;
        EXPECT_EQ(Model.Table().GetCell(0, 0).Font.Size, Case.Size) << Case.Text;
        EXPECT_EQ(Model.UndoStack().count(), Case.Taken ? 1 : 0);
    }
}

TEST(TableEditModel, ColoursBecomePaletteColours)
{
    TTableEditModel Model;
    // A colour that is already in the palette is stored unchanged.
    Model.SetTextColor(GetExcelColor(5));
    EXPECT_EQ(Model.Table().GetCell(0, 0).Font.Color, GetExcelColor(5));
    Model.SetBackColor(0x0000FE); // not in the palette: nearest entry, red
    EXPECT_EQ(Model.Table().GetCell(0, 0).BackColor, TColor(0x0000FF));
}

TEST(TableEditModel, RowsAndColumnsInsertAndDeleteAroundMergedCells)
{
    // A 4 x 4 table with a merged block over rows 1..2 and columns 1..2.
    struct TCase
    {
        const char* Name;
        TGridSelection Selection;
        bool (TTableEditModel::*Edit)();
        int Rows, Columns;
        TGridSpan Span; // where the merged block went
    };
    // New rows or columns go in at the selection's first row or column, as many as it covers.
    // Traced: one row at row 2, inside the block, stretches the span to 3 rows. Two rows at row 0
    // push the block down to row 3. Deleting row 1 leaves a 1 x 2 span with its text. A column at
    // column 2 widens the span to 3. Deleting column 0 moves the block to column 0.
    const TCase Cases[] = {
        {"insert rows inside", {2, 0, 2, 0}, &TTableEditModel::InsertRows, 5, 4, {1, 1, 3, 2}},
        {"insert rows above", {0, 0, 1, 0}, &TTableEditModel::InsertRows, 6, 4, {3, 1, 2, 2}},
        {"delete a row of it", {1, 0, 1, 3}, &TTableEditModel::DeleteRows, 3, 4, {1, 1, 1, 2}},
        {"insert a column inside", {0, 2, 0, 2}, &TTableEditModel::InsertColumns, 4, 5, {1, 1, 2, 3}},
        {"delete columns before", {0, 0, 0, 0}, &TTableEditModel::DeleteColumns, 4, 3, {1, 0, 2, 2}},
    };
    for (const TCase& Case : Cases) {
        TGridTable Table(4, 4);
        Table.Cell(1, 1).Text = QStringLiteral("m");
        Table.SetRowHeight(3, 30);
        // The merge is set up on the table before the model sees it, so every case starts from the
        // same merged block.
        ASSERT_TRUE(Table.Merge({1, 1, 2, 2}));
        TTableEditModel Model;
        Model.SetTable(Table);
        Model.SetSelection(Case.Selection);
        ASSERT_TRUE((Model.*Case.Edit)()) << Case.Name;
        const TGridTable& T = Model.Table();
        EXPECT_EQ(T.GetRowCount(), Case.Rows) << Case.Name;
        EXPECT_EQ(T.GetColumnCount(), Case.Columns) << Case.Name;
        EXPECT_EQ(T.GetSpan(Case.Span.Row, Case.Span.Column), Case.Span) << Case.Name;
        EXPECT_EQ(T.GetCell(Case.Span.Row, Case.Span.Column).Text, QStringLiteral("m")) << Case.Name;
        EXPECT_EQ(T.GetRowHeight(T.GetRowCount() - 1), 30) << Case.Name; // sizes move with their rows
    }

    TTableEditModel Model;
    Model.SetTable(TGridTable(2, 2));
    Model.SelectAll();
    // Deleting every row or every column of the table is refused and records no step.
    EXPECT_FALSE(Model.DeleteRows());
    EXPECT_FALSE(Model.DeleteColumns());
    EXPECT_EQ(Model.UndoStack().count(), 0);
}

TEST(TableEditModel, ImportReplacesTheTableInOneStep)
{
    TGridTable Table(3, 3);
    Table.Cell(2, 2).Text = QStringLiteral("old");
    TTableEditModel Model;
    Model.SetTable(Table);
    // An empty list is refused and leaves the table as it was.
    EXPECT_FALSE(Model.ImportTexts({}));
    EXPECT_EQ(Model.Table(), Table);

    // Rows of different lengths are accepted: the table takes the row count (2) and the longest
    // row's length (2), and cell (1, 1) has no text.
    ASSERT_TRUE(Model.ImportTexts({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}}));
    EXPECT_EQ(Model.Table().GetRowCount(), 2);
    EXPECT_EQ(Model.Table().GetColumnCount(), 2);
    EXPECT_EQ(Model.Table().GetCell(1, 0).Text, QStringLiteral("c"));
    // One undo restores the old 3 x 3 table, its "old" text included.
    Model.UndoStack().undo();
    EXPECT_EQ(Model.Table(), Table);
}

} // namespace

namespace {

TEST(TableEditModel, RowHeightsFitTheirTextAndClearKeepsTheSizes)
{
    TGridTable Table(2, 2);
    Table.Cell(0, 0).Text = QStringLiteral("one\ntwo\nthree");
    Table.Cell(0, 1).Font.Bold = true;
    // The bold cell spans rows 0..1 and is counted for neither row. Row 1 therefore holds only an
    // empty default cell and a covered cell.
    ASSERT_TRUE(Table.Merge({0, 1, 2, 1})); // spans two rows: not counted for either
    TTableEditModel Model;
    Model.SetTable(Table);

    Model.FitRowHeights();
    // Line is the line height of the default cell font, the unit the fitted heights are checked
    // against.
    const int Line = QFontMetrics(TGridCell().Font.ToQFont()).height();
    EXPECT_GE(Model.Table().GetRowHeight(0), 3 * Line);
    // An empty row gets exactly one line plus a grid line's width above and below.
    EXPECT_EQ(Model.Table().GetRowHeight(1), Line + 2 * Model.Table().GetGridLineWidth());

    const int Fitted = Model.Table().GetRowHeight(0);
    // Clear resets every cell to a default cell and splits the merge, so (1, 1) reports its own 1
    // x 1 span again. Row heights are kept, including the fitted one.
    Model.Clear();
    EXPECT_EQ(Model.Table().GetCell(0, 0), TGridCell());
    EXPECT_EQ(Model.Table().GetSpan(1, 1), (TGridSpan{1, 1, 1, 1}));
    EXPECT_EQ(Model.Table().GetRowHeight(0), Fitted);
}

} // namespace
