// The table editor: a grid of the table's cells under two tool bars (font,
// size, styles, alignment, word break, merge and split, borders; import, rows
// and columns, shown rows and columns, clear, the font, background and grid
// line colours, undo and redo, row heights, equal column widths, select all)
// and OK / Cancel; a column's width or a row's height is also dragged in the
// grid's headers. Every edit goes through the document (TTableEditModel) and
// is one step of its history. The caller reads Table() after OK; the dialog
// itself writes no file.
//
// Importing takes the cell texts of a worksheet: ".xlsx" workbooks are read
// directly, other workbooks (".xls", ".et", ".ods", at most
// TXlsxReader::MaxWorkbookSize bytes as an ".xlsx") are first converted to
// ".xlsx" by the document converter. The table changes only once the import
// has succeeded; without a converter the user is told and nothing changes.
#pragma once

#include "common/colour/ledcolor.h"
#include "render/tables/gridtable.h"
#include "render/tables/tableeditmodel.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QTableView;
class QTemporaryDir;
class QToolButton;
class TLedColorPickerButton;
class TOfficeConverter;
class TTableGridModel;

class TTableEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TTableEditorDialog(QWidget* Parent = nullptr);
    ~TTableEditorDialog() override;

    // The table edited; setting it clears the history.
    void SetTable(const TGridTable& Table);
    const TGridTable& Table() const { return FModel.Table(); }
    TTableEditModel& Model() { return FModel; }

    // The width in dots the columns are spread over by equal widths.
    void SetTotalWidth(int Width) { FTotalWidth = Width; }
    int TotalWidth() const { return FTotalWidth; }
    // Passed to the three colour pickers, which then offer the plain palette
    // of the screen's colour mode.
    void SetFullColor(bool Value);
    void SetPaletteMode(quint8 Mode);
    // The grid line colour of the table and its picker.
    void SetLineColor(TColor Color);

    // The tool bar actions by their component names ("actFontBold", ...).
    QAction* Action(const QString& Name) const { return FActions.value(Name); }
    QComboBox* FontBox() const { return FFontBox; }
    QComboBox* SizeBox() const { return FSizeBox; }
    QTableView* Grid() const { return FGrid; }

    // Imports a sheet of FileName (the import button's work after its file
    // dialog). Conversions run in the background; ImportFinished follows
    // every import that was started, with true when the table changed.
    void ImportFile(const QString& FileName);
    // True while a conversion for an import runs.
    bool IsImporting() const;

Q_SIGNALS:
    void ImportFinished(bool Imported);

protected:
    // Tells the sizes the user gives a column or row in the grid's headers
    // (which become the table's) from those the dialog gives them.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Before it is placed: no larger than the free area of its screen leaves
    // (the title bar and OK / Cancel on the screen); then moved inside it.
    void showEvent(QShowEvent* Event) override;

private:
    QAction* AddAction(const QString& Name, const QString& ADesigned, bool Checkable = false);
    void BuildToolBars();
    void BuildBorderMenu(QToolButton* Button);
    QString Text(const QString& Key, const QString& Default) const;

    void TableChanged();
    void ModelSelectionChanged();
    void ViewSelectionChanged();
    void LoadFilesClicked();
    void ShowRowsAndColumnsClicked();
    void ConversionFinished();
    // Reads the workbook, asks for the sheet and counts and imports (each
    // sheet chosen is read once, its used range and texts together); false
    // (the table unchanged) when the user cancelled or the file or the sheet
    // chosen is unreadable or beyond a bound of the reader (the user is told
    // why, and the sheet dialog closes).
    bool ImportWorkbook(const QString& XlsxFile, const QString& ShownName);
    // Tells the user that the import failed; with AReason (why the chosen
    // file cannot be read, in the user's words) naming the file and why, and
    // with AWhy (a whole sentence that names its file, as a failed copy
    // gives it) below. Detail goes to the log.
    void ShowImportError(const QString& Detail, const QString& AReason = QString(), const QString& AWhy = QString());

    TTableEditModel FModel;
    TTableGridModel* FGridModel = nullptr;
    QTableView* FGrid = nullptr;
    QComboBox* FFontBox = nullptr;
    QComboBox* FSizeBox = nullptr;
    TLedColorPickerButton* FFontColor = nullptr;
    TLedColorPickerButton* FBackColor = nullptr;
    TLedColorPickerButton* FLineColor = nullptr;
    QHash<QString, QAction*> FActions;
    int FTotalWidth = 0;
    bool FSyncing = false;
    bool FSizingByHand = false;

    std::unique_ptr<TOfficeConverter> FConverter;
    std::unique_ptr<QTemporaryDir> FConversionFolder;
    QString FImportedFileName;
};
