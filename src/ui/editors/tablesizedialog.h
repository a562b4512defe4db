// The small dialog of the table editor that asks for a row and a column count:
// the shown rows and columns, or, with a list of worksheets, which sheet of a
// workbook to import and how many of its rows and columns. Choosing a sheet
// asks SheetRange for its used range, which becomes both the maximum and the
// value of the two counts.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;

class TTableSizeDialog : public QDialog
{
    Q_OBJECT

public:
    // The used range of sheet Index as QSize(columns, rows); counts below 1
    // count as 1.
    using TSheetRange = std::function<QSize(int Index)>;

    // Without Sheets: the shown rows and columns dialog. With Sheets: the
    // sheet chooser of an import, the first sheet chosen.
    explicit TTableSizeDialog(QWidget* Parent, const QStringList& Sheets = {}, TSheetRange SheetRange = {});

    int Rows() const;
    int Columns() const;
    void SetCounts(int Rows, int Columns);
    int SheetIndex() const;
    void SetSheetIndex(int Index);

private:
    void SheetChanged();

    QComboBox* FSheets = nullptr;
    QSpinBox* FRows = nullptr;
    QSpinBox* FColumns = nullptr;
    TSheetRange FSheetRange;
};
