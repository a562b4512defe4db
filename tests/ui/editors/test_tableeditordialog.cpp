// The table editor dialog: its tool bars edit the selection through the
// document and its history, an edit ends in the table file only after OK, an
// import of a file that cannot be read or without a converter leaves the
// table alone and tells the user, a file to be converted goes as a copy,
// a column or row dragged to a new size keeps it in the table, and the
// dialog fits a small screen.
#include "ui/editors/tableeditordialog.h"

#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "render/tables/gridctrllib.h"
#include "render/office/officeconverter.h"
#include "render/office/xlsxreader.h"
#include "ui/editors/tableeditor.h"
#include "ui/editors/tablesizedialog.h"

#include "support/deepnesting.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/unprivilegedfiles.h"
#include "support/xlsxfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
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

// Imports AFile into ADialog and waits until the import has finished (a
// conversion ends when it ends); the sheet dialog, once it opens, is
// answered with the second sheet and its first two rows. Returns what the
// dialog said of the import.
QList<bool> ImportAnsweringTheSheetDialog(TTableEditorDialog& ADialog, const QString& AFile)
{
    QList<bool> Finished;
    QEventLoop Loop;
    QObject::connect(&ADialog, &TTableEditorDialog::ImportFinished, &Loop, [&](bool Imported) {
        Finished.append(Imported);
        Loop.quit();
    });
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&Answer] {
        auto* Sheets = qobject_cast<TTableSizeDialog*>(QApplication::activeModalWidget());
        if (!Sheets)
            return;
        Answer.stop();
        Sheets->SetSheetIndex(1);
        Sheets->SetCounts(2, Sheets->Columns());
        Sheets->accept();
    });
    Answer.start(10);
    ADialog.ImportFile(AFile);
    if (Finished.isEmpty())
        Loop.exec();
    return Finished;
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

// A workbook whose name holds no regular file, a file too large (of any
// workbook format) or one that is no zip is refused at once, before
// anything is read, copied or converted: the
// user is told why, naming the file, and the table stays as it was. A sound
// workbook beside them imports. In a process of its own with a bounded wait
// and a cap on its memory: an import that waits on the pipe fails the test.
TEST(TableEditorDialog, AWorkbookThatIsNoRegularFileTooLargeOrNoZipIsRefusedWithItsReason)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_WORKBOOK")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_WORKBOOK", QStringLiteral("1"),
            QStringLiteral("TableEditorDialog.AWorkbookThatIsNoRegularFileTooLargeOrNoZipIsRefusedWithItsReason"));
        return;
    }
    MemoryCap::Apply();
    auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    // A converter that writes nothing: a workbook to be converted is refused
    // before it starts.
    TOfficeConverter::SetProgramForTesting(QStringLiteral("true"));
    enum class TKind { Pipe, Folder, Dangling, TooLarge, NoZip, Workbook };
    const struct
    {
        const char* Name;
        const char* File;
        TKind Kind;
        QString Reason; // empty: it imports
    } Cases[] = {
        {"a named pipe", "book.xlsx", TKind::Pipe, QStringLiteral("它不是普通文件（而是设备、管道或套接字）")},
        {"a named pipe to be converted", "book.xls", TKind::Pipe, QStringLiteral("它不是普通文件（而是设备、管道或套接字）")},
        {"a folder", "book.xlsx", TKind::Folder, QStringLiteral("它是文件夹")},
        {"a link to nothing", "book.xlsx", TKind::Dangling, QStringLiteral("它是一个链接，链接指向的文件不存在")},
        {"a file one byte too large", "book.xlsx", TKind::TooLarge,
         QStringLiteral("它大于 %1 字节").arg(TXlsxReader::MaxWorkbookSize)},
        // Refused before it is copied for the converter.
        {"an .xls one byte too large", "book.xls", TKind::TooLarge,
         QStringLiteral("它大于 %1 字节").arg(TXlsxReader::MaxWorkbookSize)},
        {"an .et one byte too large", "book.et", TKind::TooLarge,
         QStringLiteral("它大于 %1 字节").arg(TXlsxReader::MaxWorkbookSize)},
        {"an .ods one byte too large", "book.ods", TKind::TooLarge,
         QStringLiteral("它大于 %1 字节").arg(TXlsxReader::MaxWorkbookSize)},
        {"a text", "book.xlsx", TKind::NoZip, QStringLiteral("它不是 .xlsx 工作簿（zip 文件）")},
        {"a workbook", "book.xlsx", TKind::Workbook, QString()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QString File = Dir.filePath(QLatin1String(Case.File));
        switch (Case.Kind) {
        case TKind::Pipe:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, File));
            break;
        case TKind::Folder:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Folder, File));
            break;
        case TKind::Dangling:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, File));
            break;
        case TKind::TooLarge: {
            // Sparse: it takes no room on the disk.
            QFile Large(File);
            ASSERT_TRUE(Large.open(QIODevice::WriteOnly));
            ASSERT_TRUE(Large.resize(TXlsxReader::MaxWorkbookSize + 1));
            break;
        }
        case TKind::NoZip: {
            QFile Text(File);
            ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
            Text.write("Item,Price\n");
            break;
        }
        case TKind::Workbook:
            ASSERT_TRUE(XlsxFixture::WritePriceWorkbook(File));
            break;
        }
        TTableEditorDialog Dialog;
        TGridTable Table(2, 2);
        Table.Cell(0, 0).Text = QStringLiteral("kept");
        Dialog.SetTable(Table);
        QList<bool> Finished;
        QObject::connect(&Dialog, &TTableEditorDialog::ImportFinished,
                         [&Finished](bool Imported) { Finished.append(Imported); });
        Boxes->ClearRequests();
        QSize Shown;
        if (Case.Reason.isEmpty())
            AnswerSheetDialog(2, &Shown);

        Dialog.ImportFile(File);

        if (Case.Reason.isEmpty()) {
            EXPECT_EQ(Finished, QList<bool>{true});
            EXPECT_TRUE(Boxes->Requests().isEmpty());
            EXPECT_EQ(Dialog.Table().GetCell(1, 0).Text, QStringLiteral("苹果 "));
            continue;
        }
        EXPECT_EQ(Finished, QList<bool>{false});
        EXPECT_EQ(Dialog.Table(), Table);
        ASSERT_EQ(Boxes->Requests().size(), 1);
        EXPECT_EQ(Boxes->Requests().first().Icon, TMessageBoxIcon::Warning);
        const QString Told = Boxes->Requests().first().Text;
        EXPECT_TRUE(Told.startsWith(QStringLiteral("无法导入该表格文件。\r\n无法读取“") + QDir::toNativeSeparators(File) +
                                    QStringLiteral("”：") + Case.Reason))
            << Told.toStdString();
    }
    TOfficeConverter::ResetProgramForTesting();
    MessageBoxes::Install(nullptr);
}

// A workbook of another format goes to the converter as a copy in a folder
// of the import's own, never under the user's name: what the name holds is
// read once, as a regular file, by the copy. The fake converter here takes
// an .xlsx under another name and notes the file it was given.
TEST(TableEditorDialog, AWorkbookToBeConvertedIsHandedToTheConverterAsACopy)
{
    QTemporaryDir Dir;
    const QString Given = Dir.filePath(QStringLiteral("given.txt"));
    const QString Converter = Dir.filePath(QStringLiteral("convert.sh"));
    {
        QFile Script(Converter);
        ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
        Script.write("#!/bin/sh\n"
                     "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                     "printf %s \"$1\" > '" + QFile::encodeName(Given) + "'\n"
                     "name=$(basename \"$1\")\n"
                     "cp \"$1\" \"$out/${name%.*}.xlsx\"\n");
        Script.close();
        ASSERT_TRUE(Script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    TOfficeConverter::SetProgramForTesting(Converter);
    const QString File = Dir.filePath(QStringLiteral("book.xls"));
    ASSERT_TRUE(XlsxFixture::WritePriceWorkbook(File));
    TTableEditorDialog Dialog;
    Dialog.SetTable(TGridTable(2, 2));
    const QList<bool> Finished = ImportAnsweringTheSheetDialog(Dialog, File);

    ASSERT_EQ(Finished, QList<bool>{true});
    EXPECT_EQ(Dialog.Table().GetCell(1, 0).Text, QStringLiteral("苹果 "));
    QFile Note(Given);
    ASSERT_TRUE(Note.open(QIODevice::ReadOnly));
    const QString Input = QFile::decodeName(Note.readAll());
    EXPECT_FALSE(Input.isEmpty());
    EXPECT_NE(Input.toStdString(), File.toStdString());
    EXPECT_FALSE(Input.startsWith(Dir.path())) << Input.toStdString();
    TOfficeConverter::ResetProgramForTesting();
}

// Writes an .xlsx copy of the converter's input beside it, under the name
// the converter gives its output; returns the converter's path.
QString WriteCopyingConverter(const QTemporaryDir& ADir)
{
    const QString Converter = ADir.filePath(QStringLiteral("convert.sh"));
    QFile Script(Converter);
    if (!Script.open(QIODevice::WriteOnly))
        return QString();
    Script.write("#!/bin/sh\n"
                 "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                 "name=$(basename \"$1\")\n"
                 "cp \"$1\" \"$out/${name%.*}.xlsx\"\n");
    Script.close();
    Script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return Converter;
}

// A workbook the user may only read (a read-only file, as on a CD) is
// copied for the converter all the same and imports; one the user may not
// read is refused, and the user is told why, not only that it failed. As an
// ordinary user: root reads and writes files whatever their modes.
TEST(TableEditorDialog, AReadOnlyWorkbookToBeConvertedImportsAndAnUnreadableOneSaysWhy)
{
    auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    QTemporaryDir Dir;
    // The converter and the workbooks are reached by an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFileDevice::Permissions(0x7755)));
    const QString Converter = WriteCopyingConverter(Dir);
    ASSERT_TRUE(QFile::setPermissions(Converter, QFileDevice::Permissions(0x7555)));
    TOfficeConverter::SetProgramForTesting(Converter);
    const struct
    {
        const char* Name;
        QFileDevice::Permissions Mode;
        bool Imports;
    } Cases[] = {
        {"read-only", QFileDevice::Permissions(0x4444), true},
        {"unreadable", QFileDevice::Permissions(0x2000), false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Dir.filePath(QStringLiteral("%1.xls").arg(QLatin1String(Case.Name)));
        ASSERT_TRUE(XlsxFixture::WritePriceWorkbook(File));
        ASSERT_TRUE(QFile::setPermissions(File, Case.Mode));
        TTableEditorDialog Dialog;
        Dialog.SetTable(TGridTable(2, 2));
        Boxes->ClearRequests();
        QList<bool> Finished;
        {
            const TUnprivilegedFiles Unprivileged;
            Finished = ImportAnsweringTheSheetDialog(Dialog, File);
        }
        ASSERT_EQ(Finished, QList<bool>{Case.Imports});
        if (Case.Imports) {
            EXPECT_TRUE(Boxes->Requests().isEmpty());
            EXPECT_EQ(Dialog.Table().GetCell(1, 0).Text, QStringLiteral("苹果 "));
            continue;
        }
        ASSERT_EQ(Boxes->Requests().size(), 1);
        const QString Told = Boxes->Requests().first().Text;
        EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(File))) << Told.toStdString();
        EXPECT_TRUE(Told.contains(QStringLiteral("没有读取它的权限"))) << Told.toStdString();
    }
    TOfficeConverter::ResetProgramForTesting();
    MessageBoxes::Install(nullptr);
}

// A workbook beyond one of the reader's bounds (elements nested too deep in
// its first sheet or its shared strings, too many sheets or strings) is
// refused before any sheet is offered, and one whose sheet chosen in the
// sheet dialog is beyond them when it is chosen: the user is told why,
// naming the file, also when the workbook came through the converter, and
// the table stays as it was.
TEST(TableEditorDialog, AWorkbookBeyondABoundIsRefusedWithItsReason)
{
    auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    QTemporaryDir Dir;
    TOfficeConverter::SetProgramForTesting(WriteCopyingConverter(Dir));
    const auto Repeated = [](const QByteArray& AUnit, int ACount) {
        QByteArray Text;
        for (int I = 0; I < ACount; ++I)
            Text += AUnit;
        return Text;
    };
    const QString DeepSheet = QStringLiteral("工作表“Empty”的元素嵌套超过 64 层");
    const struct
    {
        const char* Name;
        const char* File;
        QString Part;
        QByteArray Bytes;
        QString Reason;
        // The sheet dialog is offered and the second sheet chosen in it.
        bool ChooseSecond = false;
    } Cases[] = {
        {"a first sheet nested deep", "book.xlsx", QStringLiteral("xl/worksheets/sheet1.xml"),
         DeepNesting::Document("worksheet", 100000), DeepSheet},
        {"a converted first sheet nested deep", "book.ods", QStringLiteral("xl/worksheets/sheet1.xml"),
         DeepNesting::Document("worksheet", 100000), DeepSheet},
        {"shared strings nested deep", "book.xlsx", QStringLiteral("xl/sharedStrings.xml"),
         DeepNesting::Document("sst", 100000), QStringLiteral("共享字符串的元素嵌套超过 64 层")},
        {"10001 sheets", "book.xlsx", QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"r\"><sheets>" + Repeated(R"(<sheet name="S" r:id="rId1"/>)", 10001) + "</sheets></workbook>",
         QStringLiteral("它有超过 10000 个工作表")},
        {"1048577 shared strings", "book.xlsx", QStringLiteral("xl/sharedStrings.xml"),
         "<sst>" + Repeated("<si/>", 1048577) + "</sst>", QStringLiteral("它有超过 1048576 个共享字符串")},
        {"a second sheet nested deep, chosen", "book.xlsx", QStringLiteral("xl/worksheets/sheet2.xml"),
         DeepNesting::Document("worksheet", 100000), QStringLiteral("工作表“Prices”的元素嵌套超过 64 层"), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Dir.filePath(QLatin1String(Case.File));
        QFile::remove(File);
        ASSERT_TRUE(XlsxFixture::WritePriceWorkbookWith(File, Case.Part, Case.Bytes));
        TTableEditorDialog Dialog;
        TGridTable Table(2, 2);
        Table.Cell(0, 0).Text = QStringLiteral("kept");
        Dialog.SetTable(Table);
        QList<bool> Finished;
        QEventLoop Loop;
        QObject::connect(&Dialog, &TTableEditorDialog::ImportFinished, [&](bool Imported) {
            Finished.append(Imported);
            Loop.quit();
        });
        // A sheet dialog, where one is offered, is noted and cancelled, or
        // the second sheet is chosen in it.
        bool Offered = false;
        QTimer Answer;
        QObject::connect(&Answer, &QTimer::timeout, [&Offered, &Case] {
            if (auto* Sheets = qobject_cast<TTableSizeDialog*>(QApplication::activeModalWidget())) {
                const bool Choose = Case.ChooseSecond && !Offered;
                Offered = true;
                if (Choose)
                    Sheets->SetSheetIndex(1);
                else
                    Sheets->reject();
            }
        });
        Answer.start(10);
        Boxes->ClearRequests();

        Dialog.ImportFile(File);
        if (Finished.isEmpty())
            Loop.exec();

        EXPECT_EQ(Offered, Case.ChooseSecond);
        EXPECT_EQ(Finished, QList<bool>{false});
        EXPECT_EQ(Dialog.Table(), Table);
        ASSERT_EQ(Boxes->Requests().size(), 1);
        EXPECT_EQ(Boxes->Requests().first().Text, QStringLiteral("无法导入该表格文件。\r\n无法读取“") +
                                                      QDir::toNativeSeparators(File) + QStringLiteral("”：") +
                                                      Case.Reason);
    }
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
