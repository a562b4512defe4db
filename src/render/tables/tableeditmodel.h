// The table editor's document without widgets: the table being edited, the
// selection rectangle, and every edit the editor's tool bars make, each one a
// step of an undo history (QUndoStack). Style changes apply to every cell of
// the selection rectangle; the dialog of the user interface only forwards its
// buttons here and redraws on TableChanged.
//
// Threads: the user-interface thread.
#pragma once

#include "render/tables/gridtable.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>
#include <functional>

// The selection rectangle in cells, inclusive.
struct TGridSelection
{
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;

    bool operator==(const TGridSelection& Other) const = default;
};

enum class TGridFontStyle { Bold, Italic, Underline, StrikeOut };

class TTableEditModel : public QObject
{
    Q_OBJECT

public:
    // Edge style of one line of a border preset; Keep leaves the line alone.
    enum class TBorderLine { Keep, Default, Thin, Thick, Double };
    struct TBorderPreset
    {
        TBorderLine Left, Top, Right, Bottom, Inner;
    };
    static constexpr int BorderPresetCount = 12;
    // The border presets of the border menu, item 0..11.
    static const TBorderPreset& BorderPreset(int Item);

    static constexpr int UndoLimit = 100;

    explicit TTableEditModel(QObject* Parent = nullptr);

    const TGridTable& Table() const { return FTable; }
    // Replaces the table without a history step and clears the history (the
    // table the editor opens with).
    void SetTable(const TGridTable& Table);
    QUndoStack& UndoStack() { return FUndoStack; }

    TGridSelection Selection() const { return FSelection; }
    // Clamped into the grid; corners may be given in any order.
    void SetSelection(const TGridSelection& Selection);
    void SelectAll();
    // The top-left cell of the selection, whose style the tool bars show.
    const TGridCell& CurrentCell() const;

    // Cell styles of the selection. Each is one history step, made only when
    // something changes.
    void SetFontName(const QString& Name);
    // Text is a whole number of points after trimming, 1..MaxFontSize; false
    // (nothing changes) otherwise.
    bool SetFontSize(const QString& Text);
    // Sets or clears one style; the cells' other styles stay.
    void SetFontStyle(TGridFontStyle Style, bool On);
    void SetHorzAlign(TGridHorzAlign Align);
    void SetVertAlign(TGridVertAlign Align);
    void SetWordWrap(bool On);
    // The colour becomes the palette colour of the 56-colour spreadsheet
    // palette equal to it, or else the nearest one.
    void SetTextColor(TColor Color);
    void SetBackColor(TColor Color);
    void SetGridLineColor(TColor Color);
    void SetCellText(int Row, int Column, const QString& Text);
    // Applies border preset Item (0..11) to the selection: its outer lines,
    // and the lines between its rows and columns; lines the preset keeps stay.
    // Item 0 clears every edge of the selected cells. Out of range: nothing.
    void ApplyBorder(int Item);

    // Merges the selection into one cell (false when it is one cell or cuts
    // through a merged cell reaching outside); splits every merged cell met
    // by the selection (false when there is none).
    bool MergeSelection();
    bool SplitSelection();

    // Inserts as many rows (columns) as the selection has before its first
    // one; deletes the selected rows (columns). False when the table would
    // grow past its limits or lose all its rows (columns).
    bool InsertRows();
    bool DeleteRows();
    bool InsertColumns();
    bool DeleteColumns();
    // Every cell becomes a default cell and merged cells are split; sizes stay.
    void Clear();

    // The width of Column in dots (the height of Row), clamped into
    // 1..MaxColumnWidth (1..MaxRowHeight). Sizes given to one column (row)
    // one after another, as while its edge is dragged, are one history step
    // until EndSizing. False when the index is out of range or nothing
    // changes.
    bool SetColumnWidth(int Column, int Width);
    bool SetRowHeight(int Row, int Height);
    // Ends the sizing under way (the mouse let go of a dragged edge): the
    // next size given is a history step of its own.
    void EndSizing() { ++FSizingRound; }
    // Every column gets the width TotalWidth / column count, cut to a whole
    // number (at least 1, at most MaxColumnWidth); false when TotalWidth < 1.
    bool EqualColumnWidths(int TotalWidth);
    // Each row gets the height its tallest one-row cell needs for its text in
    // its font (at least the font's line height plus the grid line).
    void FitRowHeights();

    // The shown rows and columns count one header row and column besides the
    // table's own: rows + 1, columns + 1. Setting them sizes the table to one
    // less (each at least 1); false when out of the table's limits.
    int ShownRowCount() const { return FTable.GetRowCount() + 1; }
    int ShownColumnCount() const { return FTable.GetColumnCount() + 1; }
    bool SetShownCounts(int ShownRows, int ShownColumns);

    // Replaces the table by a new one of Texts.size() rows and the longest
    // row's count of columns holding these texts (an imported sheet); one
    // history step. False (the table unchanged) when Texts is empty or too
    // large.
    bool ImportTexts(const QList<QStringList>& Texts);

Q_SIGNALS:
    void TableChanged();
    void SelectionChanged();

private:
    friend class TTableEditCommand;
    // Applies Change to a copy of the table and, when the copy differs, makes
    // it a history step. True when a step was made.
    // MergeId: see TTableEditCommand; its merge round is the sizing's.
    bool Modify(const std::function<void(TGridTable&)>& Change, const TGridSelection& SelectionAfter, int MergeId = -1);
    bool Modify(const std::function<void(TGridTable&)>& Change) { return Modify(Change, FSelection); }
    void ForEachSelected(TGridTable& Table, const std::function<void(TGridCell&)>& Change) const;
    // Called by the history: the table and selection of one side of a step.
    void Restore(const TGridTable& Table, const TGridSelection& Selection);
    static TGridSelection Clamped(const TGridSelection& Selection, const TGridTable& Table);

    TGridTable FTable;
    TGridSelection FSelection;
    QUndoStack FUndoStack;
    // Counts the ended sizings; the merge round of size steps.
    int FSizingRound = 0;
};
