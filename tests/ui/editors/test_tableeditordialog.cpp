// The table editor dialog: its tool bars edit the selection through the
// document and its history, an edit ends in the table file only after OK, and
// an import without a converter leaves the table alone and tells the user,
// a column or row dragged to a new size keeps it in the table, and the
// dialog fits a small screen.
#include "ui/editors/tableeditordialog.h"

#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "render/tables/gridctrllib.h"
#include "render/office/officeconverter.h"
#include "ui/editors/tableeditor.h"
#include "ui/editors/tablesizedialog.h"

#include "support/freshprocess.h"
#include "support/xlsxfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(TableEditorDialog, ToolBarEditsTheSelectionAndUndoRestoresIt)
{
    TTableEditorDialog Dialog;
    TGridTable Table(3, 3);
    Table.Cell(0, 0).Font.Italic = true;
    Dialog.SetTable(Table);
    Dialog.Model().SetSelection({0, 0, 1, 1});
    // The view follows the document's selection.
    EXPECT_EQ(Dialog.Grid()->selectionModel()->selectedIndexes().size(), 4);

    Dialog.Action(QStringLiteral("actFontBold"))->trigger();
    Dialog.Action(QStringLiteral("actGridMerger"))->trigger();
    EXPECT_TRUE(Dialog.Table().GetCell(0, 0).Font.Bold);
    EXPECT_TRUE(Dialog.Table().GetCell(0, 0).Font.Italic);
    EXPECT_EQ(Dialog.Grid()->rowSpan(0, 0), 2);
    EXPECT_EQ(Dialog.Grid()->columnSpan(0, 0), 2);

    Dialog.Action(QStringLiteral("actGridUndo"))->trigger();
    EXPECT_EQ(Dialog.Grid()->rowSpan(0, 0), 1);
    Dialog.Action(QStringLiteral("actGridUndo"))->trigger();
    EXPECT_EQ(Dialog.Table(), Table);
    EXPECT_FALSE(Dialog.Action(QStringLiteral("actGridUndo"))->isEnabled());
    EXPECT_FALSE(Dialog.Action(QStringLiteral("actFontBold"))->isChecked());

    Dialog.Action(QStringLiteral("actGridRedo"))->trigger();
    EXPECT_TRUE(Dialog.Action(QStringLiteral("actFontBold"))->isChecked());

    Dialog.SetTotalWidth(200);
    Dialog.Action(QStringLiteral("actGridEqual"))->trigger();
    EXPECT_EQ(Dialog.Grid()->columnWidth(2), 66);
}

// Edits through the bridge with the installed editor; the dialog, once
// shown, gets a text typed into a cell and is closed with OK or Cancel.
TEST(TableEditorDialog, OnlyOkWritesTheTableFile)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ITableEditor::Install(std::make_shared<TTableEditor>());
    for (const bool Accept : {false, true}) {
        const QString File = Dir.filePath(Accept ? QStringLiteral("ok.cgr") : QStringLiteral("cancel.cgr"));
        QTimer::singleShot(0, [Accept] {
            auto* Dialog = qobject_cast<TTableEditorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(Dialog, nullptr);
            Dialog->Model().SetCellText(1, 1, QStringLiteral("typed"));
            Accept ? Dialog->accept() : Dialog->reject();
        });
        EXPECT_EQ(TGridCtrlLib::ShowGridDialog(File, QString(), 2, false, 200), Accept);
        ASSERT_EQ(QFile::exists(File), Accept);
        if (Accept) {
            TGridTable Saved;
            Saved.LoadFromFile(File);
            EXPECT_EQ(Saved.GetCell(1, 1).Text, QStringLiteral("typed"));
        }
    }
    ITableEditor::Install(nullptr);
}

// Imports the workbook's second sheet, choosing Rows of its rows in the sheet
// dialog (Cancel when Rows is 0); Shown receives the counts the dialog offered.
void AnswerSheetDialog(int Rows, QSize* Shown)
{
    QTimer::singleShot(0, [Rows, Shown] {
        auto* Dialog = qobject_cast<TTableSizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Dialog->SetSheetIndex(1);
        *Shown = QSize(Dialog->Columns(), Dialog->Rows());
        if (Rows == 0) {
            Dialog->reject();
            return;
        }
        Dialog->SetCounts(Rows, Dialog->Columns());
        Dialog->accept();
    });
}

TEST(TableEditorDialog, ImportsTheChosenRowsOfAWorkbookSheet)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("prices.xlsx"));
    ASSERT_TRUE(XlsxFixture::WritePriceWorkbook(File));
    TTableEditorDialog Dialog;
    TGridTable Table(4, 4);
    Table.Cell(3, 3).Text = QStringLiteral("kept");
    Dialog.SetTable(Table);
    QList<bool> Finished;
    QObject::connect(&Dialog, &TTableEditorDialog::ImportFinished, [&Finished](bool Imported) { Finished.append(Imported); });

    QSize Shown;
    AnswerSheetDialog(0, &Shown);
    Dialog.ImportFile(File);
    EXPECT_EQ(Shown, QSize(3, 5)); // the used range of the chosen sheet
    EXPECT_EQ(Dialog.Table(), Table);

    AnswerSheetDialog(2, &Shown);
    Dialog.ImportFile(File);
    ASSERT_EQ(Finished, (QList<bool>{false, true}));
    ASSERT_EQ(Dialog.Table().GetRowCount(), 2);
    ASSERT_EQ(Dialog.Table().GetColumnCount(), 3);
    EXPECT_EQ(Dialog.Table().GetCell(1, 0).Text, QStringLiteral("苹果 "));
    EXPECT_EQ(Dialog.Model().ShownRowCount(), 3);
    EXPECT_EQ(Dialog.Model().ShownColumnCount(), 4);
}

TEST(TableEditorDialog, ImportWithoutConverterKeepsTheTable)
{
    auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    TOfficeConverter::SetProgramForTesting(QStringLiteral("/nonexistent/soffice"));
    TTableEditorDialog Dialog;
    TGridTable Table(2, 2);
    Table.Cell(0, 0).Text = QStringLiteral("kept");
    Dialog.SetTable(Table);
    QList<bool> Finished;
    QObject::connect(&Dialog, &TTableEditorDialog::ImportFinished, [&Finished](bool Imported) { Finished.append(Imported); });

    Dialog.ImportFile(QStringLiteral("/somewhere/book.xls"));

    EXPECT_EQ(Dialog.Table(), Table);
    ASSERT_EQ(Finished.size(), 1);
    EXPECT_FALSE(Finished.first());
    ASSERT_EQ(Boxes->Requests().size(), 1);
    EXPECT_EQ(Boxes->Requests().first().Icon, TMessageBoxIcon::Warning);
    TOfficeConverter::ResetProgramForTesting();
    MessageBoxes::Install(nullptr);
}

// Drags the far edge of section Index of Header (a column's right edge, a
// row's bottom edge) By pixels further, in steps as a hand does.
void DragSectionEdge(QHeaderView* Header, int Index, int By)
{
    const bool Horizontal = Header->orientation() == Qt::Horizontal;
    const int Edge = Header->sectionViewportPosition(Index) + Header->sectionSize(Index) - 1;
    const int Across = (Horizontal ? Header->height() : Header->width()) / 2;
    const auto Send = [&](QEvent::Type Type, int Along, Qt::MouseButtons Buttons) {
        const QPointF At = Horizontal ? QPointF(Along, Across) : QPointF(Across, Along);
        QMouseEvent Event(Type, At, Header->viewport()->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Header->viewport(), &Event);
    };
    Send(QEvent::MouseButtonPress, Edge, Qt::LeftButton);
    for (int Step = 1; Step <= 4; ++Step)
        Send(QEvent::MouseMove, Edge + By * Step / 4, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Edge + By, Qt::NoButton);
}

// A column's width or a row's height dragged in the grid becomes the table's
// (one history step per drag), stays when a cell is typed in and is what OK
// hands over; a drag stops at the largest size the table keeps.
TEST(TableEditorDialog, ADraggedColumnWidthOrRowHeightBecomesTheTables)
{
    TTableEditorDialog Dialog;
    const TGridTable Table(3, 3);
    Dialog.SetTable(Table);
    Dialog.show();
    QHeaderView* Columns = Dialog.Grid()->horizontalHeader();
    QHeaderView* Rows = Dialog.Grid()->verticalHeader();
    const int Width = Table.GetColumnWidth(1) + 40;
    const int Height = Table.GetRowHeight(0) + 10;
    DragSectionEdge(Columns, 1, 40);
    DragSectionEdge(Rows, 0, 10);
    EXPECT_EQ(Dialog.Table().GetColumnWidth(1), Width);
    EXPECT_EQ(Dialog.Table().GetRowHeight(0), Height);
    EXPECT_EQ(Dialog.Model().UndoStack().count(), 2);

    QAbstractItemModel* Cells = Dialog.Grid()->model();
    Cells->setData(Cells->index(2, 2), QStringLiteral("typed"));
    EXPECT_EQ(Dialog.Grid()->columnWidth(1), Width);
    EXPECT_EQ(Dialog.Grid()->rowHeight(0), Height);
    EXPECT_EQ(Dialog.Table().GetColumnWidth(1), Width);
    EXPECT_EQ(Dialog.Table().GetRowHeight(0), Height);

    // Undo takes back the text, the row and the column, the grid with them.
    for (int Step = 0; Step < 3; ++Step)
        Dialog.Action(QStringLiteral("actGridUndo"))->trigger();
    EXPECT_EQ(Dialog.Table(), Table);
    EXPECT_EQ(Dialog.Grid()->columnWidth(1), Table.GetColumnWidth(1));
    EXPECT_EQ(Dialog.Grid()->rowHeight(0), Table.GetRowHeight(0));

    DragSectionEdge(Columns, 0, TGridTable::MaxColumnWidth + 100);
    EXPECT_EQ(Dialog.Grid()->columnWidth(0), TGridTable::MaxColumnWidth);
    Dialog.accept();
    EXPECT_EQ(Dialog.Table().GetColumnWidth(0), TGridTable::MaxColumnWidth);
}

// Two drags of one column's (row's) edge, the mouse let go between them, are
// two history steps: one Undo takes back the second drag only.
TEST(TableEditorDialog, EachDragOfOneColumnOrRowIsAStepOfItsOwn)
{
    for (const Qt::Orientation Orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(Orientation == Qt::Horizontal ? "column" : "row");
        TTableEditorDialog Dialog;
        const TGridTable Table(3, 3);
        Dialog.SetTable(Table);
        Dialog.show();
        QTableView* Grid = Dialog.Grid();
        QHeaderView* Header = Orientation == Qt::Horizontal ? Grid->horizontalHeader() : Grid->verticalHeader();
        const auto TableSize = [&] {
            return Orientation == Qt::Horizontal ? Dialog.Table().GetColumnWidth(1) : Dialog.Table().GetRowHeight(1);
        };
        const int Start = TableSize();
        DragSectionEdge(Header, 1, 62);
        DragSectionEdge(Header, 1, 60);
        EXPECT_EQ(TableSize(), Start + 122);
        EXPECT_EQ(Dialog.Model().UndoStack().count(), 2);

        Dialog.Action(QStringLiteral("actGridUndo"))->trigger();
        EXPECT_EQ(TableSize(), Start + 62);
        EXPECT_EQ(Header->sectionSize(1), Start + 62);
        Dialog.Action(QStringLiteral("actGridUndo"))->trigger();
        EXPECT_EQ(Dialog.Table(), Table);
    }
}

// On a screen of 1024 x 600 the dialog opens whole on it, its title bar
// and its OK and Cancel buttons too. The case runs in a process of its own
// that has a screen of that size.
TEST(TableEditorDialog, FitsASmallScreen)
{
    const char* const SmallScreen = "LEDSIGN_TEST_SCREEN_SIZE";
    if (!qEnvironmentVariableIsSet(SmallScreen)) {
        FreshProcess::ExpectCasePasses(SmallScreen, QStringLiteral("1024x600"),
                                       QStringLiteral("TableEditorDialog.FitsASmallScreen"));
        return;
    }
    const QRect Free = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(Free.size(), QSize(1024, 600));
    QWidget Opener;
    Opener.resize(Free.size());
    Opener.show();
    TTableEditorDialog Dialog(&Opener);
    Dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(Free.contains(Dialog.frameGeometry())) << Dialog.frameGeometry().width() << "x"
                                                       << Dialog.frameGeometry().height();
    for (const char* Name : {"btnOK", "btnCancel"}) {
        const auto* Button = Dialog.findChild<QPushButton*>(QLatin1String(Name));
        ASSERT_NE(Button, nullptr) << Name;
        const QRect Shown(Button->mapToGlobal(QPoint(0, 0)), Button->size());
        EXPECT_TRUE(Free.contains(Shown)) << Name;
        EXPECT_TRUE(Dialog.geometry().contains(Shown)) << Name;
    }
}

} // namespace
