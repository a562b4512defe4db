/*
 * Edits a grid table in a dialog. A TTableEditModel (FModel) holds the table, its selection and an
 * undo stack, and a TTableGridModel shows it in a QTableView. Two tool bars of actions call the
 * model's setters for the selection, and the model's TableChanged and SelectionChanged signals
 * rebuild the view's spans, sizes and line colour and the tool bar state; FSyncing keeps the
 * view's and the model's selections from feeding each other. A workbook is imported directly when
 * it is .xlsx; other formats first go through an asynchronous TOfficeConverter run on a copy in a
 * temporary folder, and then a sheet and a range are picked in a TTableSizeDialog. Callers set the
 * palette, the colour mode, the total width and the table before exec, and read Table() after it
 * is accepted.
 */
#include "ui/editors/tableeditordialog.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"
#include "render/office/officeconverter.h"
#include "render/office/xlsxreader.h"
#include "ui/controls/filedialogfilter.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/controls/windowfit.h"
#include "ui/editors/tablegridmodel.h"
#include "ui/editors/tablesizedialog.h"
#include "ui/app/formtranslator.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// One name serves as the dialog's object name, the language section for its texts and the
// translator's section.
const QString Section = QStringLiteral("TfrmExcelGridDlg");
// Two minutes in milliseconds, the limit given to each converter run.
constexpr int ConversionTimeLimitMs = 120000;
constexpr int BorderPictureSize = 24;

// The picture of border preset Item: the cell lines of a 2 x 2 block in grey
// and the lines the preset draws in black (item 0: none).
QIcon BorderPicture(int Item)
{
    using TLine = TTableEditModel::TBorderLine;
    // The preset pictures are 24 by 24 pixels on white, with the dotted grid at 3, 12 and 20 in
    // both directions.
    QPixmap Picture(BorderPictureSize, BorderPictureSize);
    Picture.fill(Qt::white);
    QPainter Painter(&Picture);
    constexpr int Low = 3, Mid = 12, High = 20;
    Painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
    for (int At : {Low, Mid, High}) {
        Painter.drawLine(Low, At, High, At);
        Painter.drawLine(At, Low, At, High);
    }
    // The preset holds one line kind for each outer edge and one kind for all inner lines.
    const TTableEditModel::TBorderPreset& Preset = TTableEditModel::BorderPreset(Item);
    const auto Draw = [&Painter](TLine Line, bool Horizontal, int At) {
        // Keep and Default draw nothing, so the picture shows only what the preset actually sets.
        if (Line == TLine::Keep || Line == TLine::Default)
            return;
        const auto Stroke = [&](int Offset, int Width) {
            Painter.setPen(QPen(Qt::black, Width));
            if (Horizontal)
                Painter.drawLine(Low, At + Offset, High, At + Offset);
            else
                Painter.drawLine(At + Offset, Low, At + Offset, High);
        };
        // A double line is two 1-pixel strokes one pixel either side: the top edge at 3 is drawn
        // at 2 and at 4.
        if (Line == TLine::Double) {
            Stroke(-1, 1);
            Stroke(1, 1);
        } else {
            // Thick is 2 pixels wide and every other drawn kind is 1.
            Stroke(0, Line == TLine::Thick ? 2 : 1);
        }
    };
    Draw(Preset.Left, false, Low);
    Draw(Preset.Right, false, High);
    Draw(Preset.Top, true, Low);
    Draw(Preset.Bottom, true, High);
    // The inner kind goes on both middle lines, the vertical one and the horizontal one.
    Draw(Preset.Inner, false, Mid);
    Draw(Preset.Inner, true, Mid);
    return QIcon(Picture);
}

} // namespace

TTableEditorDialog::TTableEditorDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(Section);
    setWindowTitle(QStringLiteral("Excel表格编辑器"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(1060, 600); // both tool bars in full, where the screen has room (showEvent)

    auto* Layout = new QVBoxLayout(this);
    // The tool bars are built first: the Action lookups further down, and the pickers that
    // TableChanged uses, must already exist.
    BuildToolBars();

    // The grid model wraps FModel and does not copy it, so both show the same table.
    FGridModel = new TTableGridModel(FModel, this);
    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("cxSpreadSheet"));
    FGrid->setModel(FGridModel);
    FGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FGrid->verticalHeader()->setFixedWidth(40);
    // A column or row takes, by hand, exactly the sizes the table keeps, in
    // dots (one pixel each), and shows the size the table has.
    FGrid->horizontalHeader()->setMinimumSectionSize(1);
    FGrid->horizontalHeader()->setMaximumSectionSize(TGridTable::MaxColumnWidth);
    FGrid->verticalHeader()->setMinimumSectionSize(1);
    FGrid->verticalHeader()->setMaximumSectionSize(TGridTable::MaxRowHeight);
    // The mouse events of a header reach its viewport, so the filter goes there and not on the
    // header itself.
    for (QHeaderView* Header : {FGrid->horizontalHeader(), FGrid->verticalHeader()})
        Header->viewport()->installEventFilter(this);
    // sectionResized also fires when TableChanged sets widths from the table; only while a mouse
    // button is held on a header does it count as an edit.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Column, int, int Width) {
        if (FSizingByHand)
            FModel.SetColumnWidth(Column, Width);
    });
    connect(FGrid->verticalHeader(), &QHeaderView::sectionResized, this, [this](int Row, int, int Height) {
        if (FSizingByHand)
            FModel.SetRowHeight(Row, Height);
    });
    FGrid->setStyleSheet(QStringLiteral("QTableView { gridline-color: red; selection-background-color: blue; }"));
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TTableEditorDialog::ViewSelectionChanged);
    // The modelReset handler pushes the model's selection into the view again.
    connect(FGridModel, &QAbstractItemModel::modelReset, this, [this] {
        // A new shape gives the view a new selection model state; keep ours.
        ModelSelectionChanged();
    });

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The tool bars built in BuildToolBars are direct children; they sit above the grid, and the
    // grid takes all the height that is left over.
    for (QToolBar* Bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        Layout->addWidget(Bar);
    Layout->addWidget(FGrid, 1);
    Layout->addWidget(Buttons);

    connect(&FModel, &TTableEditModel::TableChanged, this, &TTableEditorDialog::TableChanged);
    connect(&FModel, &TTableEditModel::SelectionChanged, this, &TTableEditorDialog::ModelSelectionChanged);
    // Undo and redo follow the stack, but they start disabled because the stack only signals a
    // change.
    QUndoStack& Stack = FModel.UndoStack();
    connect(&Stack, &QUndoStack::canUndoChanged, Action(QStringLiteral("actGridUndo")), &QAction::setEnabled);
    connect(&Stack, &QUndoStack::canRedoChanged, Action(QStringLiteral("actGridRedo")), &QAction::setEnabled);
    Action(QStringLiteral("actGridUndo"))->setEnabled(false);
    Action(QStringLiteral("actGridRedo"))->setEnabled(false);
    // Fills the view and the tool bars from the model before the caller sets a table.
    TableChanged();
    // Translation comes last, once every named widget and action exists.
    TFormTranslator::SetSection(this, Section);
    TFormTranslator().TranslateForm(this);
}

TTableEditorDialog::~TTableEditorDialog() = default;

void TTableEditorDialog::showEvent(QShowEvent* Event)
{
    // Only a show made by the program shrinks the dialog to the room on screen; a show that comes
    // back from the window system keeps the size the user gave it.
    if (!Event->spontaneous())
        resize(size().boundedTo(WindowFit::ClientRoom(this)));
    QDialog::showEvent(Event);
    WindowFit::MoveInside(this);
}

bool TTableEditorDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    // The sizes a header gets while the mouse is down on it (a dragged edge,
    // a double-clicked one) are the user's; all others are the dialog's own.
    // Letting go ends the drag: the next one is a history step of its own.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    // A double click on an edge fits the section to its content, which counts as the user's size
    // too.
    case QEvent::MouseButtonDblClick: FSizingByHand = true; break;
    case QEvent::MouseButtonRelease:
        FSizingByHand = false;
        // Every release ends the step, also one that resized nothing.
        FModel.EndSizing();
        break;
    default: break;
    }
    // The events are passed on and never eaten, so the header still resizes.
    return QDialog::eventFilter(Watched, Event);
}

QString TTableEditorDialog::Text(const QString& Key, const QString& Default) const
{
    // Looks Key up in this dialog's section, with Default when the language has no entry.
    return GLanguageHandler()->GetText(Section, Key, Default);
}

// The built-in text doubles as the tooltip; the name registers the action in FActions, which
// Action() and ModelSelectionChanged look it up by.
QAction* TTableEditorDialog::AddAction(const QString& Name, const QString& ADesigned, bool Checkable)
{
    auto* Action = new QAction(ADesigned, this);
    Action->setObjectName(Name);
    Action->setToolTip(Action->text());
    Action->setCheckable(Checkable);
    FActions.insert(Name, Action);
    return Action;
}

void TTableEditorDialog::BuildToolBars()
{
    // Tool bar 1: font, size, styles, alignment, word break, merge, borders.
    auto* Bar1 = new QToolBar(this);
    Bar1->setObjectName(QStringLiteral("ToolBar1"));
    Bar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FFontBox = new QComboBox(Bar1);
    FFontBox->setObjectName(QStringLiteral("cmbFont"));
    // The font box is editable, but a name only reaches the model when it is activated; focus then
    // goes back to the grid so typing continues in the cells.
    FFontBox->setEditable(true);
    FFontBox->addItems(QFontDatabase::families());
    FFontBox->setCurrentText(QStringLiteral("Tahoma"));
    FFontBox->setMinimumContentsLength(12);
    connect(FFontBox, &QComboBox::textActivated, this, [this](const QString& Name) {
        FModel.SetFontName(Name);
        FGrid->setFocus();
    });
    Bar1->addWidget(FFontBox);
    FSizeBox = new QComboBox(Bar1);
    FSizeBox->setObjectName(QStringLiteral("cmbSize"));
    FSizeBox->setEditable(true);
    FSizeBox->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                        QStringLiteral("20 "), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    FSizeBox->setCurrentText(QStringLiteral("10"));
    // Only digits and spaces can be typed as a size.
    FSizeBox->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), FSizeBox));
    // The size goes to the model as text, exactly as typed or picked.
    connect(FSizeBox, &QComboBox::textActivated, this, [this](const QString& Size) {
        FModel.SetFontSize(Size);
        FGrid->setFocus();
    });
    Bar1->addWidget(FSizeBox);

    const struct
    {
        const char* Name;
        const char16_t* Default;
        TGridFontStyle Style;
    } Styles[] = {{"actFontBold", u"加粗", TGridFontStyle::Bold},
                  {"actFontItalic", u"斜体", TGridFontStyle::Italic},
                  {"actFontULine", u"下划线", TGridFontStyle::Underline},
                  {"actFontStrike", u"删除线", TGridFontStyle::StrikeOut}};
    for (const auto& S : Styles) {
        QAction* A = AddAction(QLatin1String(S.Name), QString::fromUtf16(S.Default), true);
        // Style is copied out, because S refers to a local array that is gone once the connection
        // fires.
        const TGridFontStyle Style = S.Style;
        // The checked state decides whether the style is set or cleared on the selection.
        connect(A, &QAction::triggered, this, [this, Style](bool On) { FModel.SetFontStyle(Style, On); });
        Bar1->addAction(A);
    }
    Bar1->addSeparator();

    // A QActionGroup is exclusive by default, so only one of the three horizontal alignments is
    // checked at a time.
    auto* HorzGroup = new QActionGroup(this);
    const struct
    {
        const char* Name;
        const char16_t* Default;
        TGridHorzAlign Align;
    } Horz[] = {{"actHLeft", u"水平居左", TGridHorzAlign::Left},
                {"actHCenter", u"水平居中", TGridHorzAlign::Center},
                {"actHRight", u"水平居右", TGridHorzAlign::Right}};
    for (const auto& H : Horz) {
        QAction* A = AddAction(QLatin1String(H.Name), QString::fromUtf16(H.Default), true);
        HorzGroup->addAction(A);
        const TGridHorzAlign Align = H.Align;
        connect(A, &QAction::triggered, this, [this, Align] { FModel.SetHorzAlign(Align); });
        Bar1->addAction(A);
    }
    // The vertical alignments form their own exclusive group, apart from the horizontal ones.
    auto* VertGroup = new QActionGroup(this);
    const struct
    {
        const char* Name;
        const char16_t* Default;
        TGridVertAlign Align;
    } Vert[] = {{"actVTop", u"垂直居上", TGridVertAlign::Top},
                {"actVCenter", u"垂直居中", TGridVertAlign::Center},
                {"actVBottom", u"垂直居下", TGridVertAlign::Bottom}};
    for (const auto& V : Vert) {
        QAction* A = AddAction(QLatin1String(V.Name), QString::fromUtf16(V.Default), true);
        VertGroup->addAction(A);
        const TGridVertAlign Align = V.Align;
        connect(A, &QAction::triggered, this, [this, Align] { FModel.SetVertAlign(Align); });
        Bar1->addAction(A);
    }
    QAction* Wrap = AddAction(QStringLiteral("actWordBreak"), QStringLiteral("自动换行"), true);
    connect(Wrap, &QAction::triggered, this, [this](bool On) { FModel.SetWordWrap(On); });
    Bar1->addAction(Wrap);
    Bar1->addSeparator();
    // Merge and split act on the model's current selection, not on the view's.
    QAction* Merge = AddAction(QStringLiteral("actGridMerger"), QStringLiteral("合并单元格"));
    connect(Merge, &QAction::triggered, this, [this] { FModel.MergeSelection(); });
    Bar1->addAction(Merge);
    QAction* Split = AddAction(QStringLiteral("actGridSplit"), QStringLiteral("拆分单元格"));
    connect(Split, &QAction::triggered, this, [this] { FModel.SplitSelection(); });
    Bar1->addAction(Split);
    auto* BorderButton = new QToolButton(Bar1);
    BorderButton->setObjectName(QStringLiteral("ToolButtonBorderStyle"));
    QAction* Border = AddAction(QStringLiteral("actBorderStyle"), QStringLiteral("设置边框"));
    // The button shows the border action, and InstantPopup makes a click open the preset menu.
    BorderButton->setDefaultAction(Border);
    BuildBorderMenu(BorderButton);
    Bar1->addWidget(BorderButton);

    // Tool bar 2: import, rows and columns, colours, history, sizes.
    auto* Bar2 = new QToolBar(this);
    Bar2->setObjectName(QStringLiteral("ToolBar2"));
    Bar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A helper for plain, non-checkable actions on bar 2; each one runs Run when triggered.
    const auto Add = [this, Bar2](const QString& Name, const QString& Default, std::function<void()> Run) {
        QAction* A = AddAction(Name, Default);
        connect(A, &QAction::triggered, this, std::move(Run));
        Bar2->addAction(A);
    };
    Add(QStringLiteral("actLoadFiles"), QStringLiteral("打开"), [this] { LoadFilesClicked(); });
    Add(QStringLiteral("actGridIRow"), QStringLiteral("增加行"), [this] { FModel.InsertRows(); });
    Add(QStringLiteral("actGridDRow"), QStringLiteral("删除行"), [this] { FModel.DeleteRows(); });
    Add(QStringLiteral("actGridICol"), QStringLiteral("增加列"),
        [this] { FModel.InsertColumns(); });
    Add(QStringLiteral("actGridDCol"), QStringLiteral("删除列"),
        [this] { FModel.DeleteColumns(); });
    Add(QStringLiteral("actGridShow"), QStringLiteral("显示行列"),
        [this] { ShowRowsAndColumnsClicked(); });
    Add(QStringLiteral("actGridClear"), QStringLiteral("清空"), [this] { FModel.Clear(); });
    Bar2->addSeparator();
    // The colour pickers go on bar 2 with their tooltip as built-in text; each Changed sends the
    // picked colour's Color to the model.
    const auto Picker = [Bar2](const QString& Name, const QString& Default) {
        auto* P = new TLedColorPickerButton(Bar2);
        P->setObjectName(Name);
        P->setToolTip(Default);
        Bar2->addWidget(P);
        return P;
    };
    FFontColor = Picker(QStringLiteral("LedColorPickerFont"), QStringLiteral("前景色"));
    FBackColor = Picker(QStringLiteral("LedColorPickerGrid"), QStringLiteral("背景色"));
    FLineColor = Picker(QStringLiteral("LedColorPickerLine"), QStringLiteral("表格线颜色"));
    connect(FFontColor, &TLedColorPickerButton::Changed, this, [this] { FModel.SetTextColor(FFontColor->Color().Color); });
    connect(FBackColor, &TLedColorPickerButton::Changed, this, [this] { FModel.SetBackColor(FBackColor->Color().Color); });
    connect(FLineColor, &TLedColorPickerButton::Changed, this,
            [this] { FModel.SetGridLineColor(FLineColor->Color().Color); });
    Bar2->addSeparator();
    Add(QStringLiteral("actGridUndo"), QStringLiteral("后退"), [this] { FModel.UndoStack().undo(); });
    Add(QStringLiteral("actGridRedo"), QStringLiteral("前进"), [this] { FModel.UndoStack().redo(); });
    Add(QStringLiteral("actAdjustHeight"), QStringLiteral("自动调整行高"),
        [this] { FModel.FitRowHeights(); });
    Add(QStringLiteral("actGridEqual"), QStringLiteral("自动适应列宽"),
        [this] { FModel.EqualColumnWidths(FTotalWidth); });
    Add(QStringLiteral("actGridSelectAll"), QStringLiteral("全选"), [this] { FModel.SelectAll(); });
}

void TTableEditorDialog::BuildBorderMenu(QToolButton* Button)
{
    auto* Menu = new QMenu(Button);
    Menu->setObjectName(QStringLiteral("pmBorders"));
    // Each menu item carries only its preset picture, and a click applies preset Item to the
    // selection.
    for (int Item = 0; Item < TTableEditModel::BorderPresetCount; ++Item) {
        QAction* A = Menu->addAction(BorderPicture(Item), QString());
        A->setObjectName(QStringLiteral("mnuBorders%1").arg(Item));
        connect(A, &QAction::triggered, this, [this, Item] { FModel.ApplyBorder(Item); });
    }
    Button->setMenu(Menu);
    Button->setPopupMode(QToolButton::InstantPopup);
}

void TTableEditorDialog::SetTable(const TGridTable& Table)
{
    FModel.SetTable(Table);
    // The line picker is not driven by the current cell, so it is set from the table here.
    FLineColor->SetPlainColor(Table.GetGridLineColor());
}

void TTableEditorDialog::SetFullColor(bool Value)
{
    for (TLedColorPickerButton* P : {FFontColor, FBackColor, FLineColor}) {
        P->SetFullColor(Value);
        P->SetPaletteMode(P->PaletteMode()); // the plain palette again, after the patterns
    }
    // A new palette changes what the pickers can show, so they are refreshed from the current cell
    // and the table.
    ModelSelectionChanged();
    FLineColor->SetPlainColor(FModel.Table().GetGridLineColor());
}

void TTableEditorDialog::SetPaletteMode(quint8 Mode)
{
    for (TLedColorPickerButton* P : {FFontColor, FBackColor, FLineColor}) {
        // The colour mode and the palette mode get the same value.
        P->SetColorMode(Mode);
        P->SetPaletteMode(Mode);
    }
    ModelSelectionChanged();
    FLineColor->SetPlainColor(FModel.Table().GetGridLineColor());
}

void TTableEditorDialog::SetLineColor(TColor Color)
{
    FLineColor->SetPlainColor(Color);
    // The line colour is part of the table, so a copy with the new colour is loaded whole.
    TGridTable Table = FModel.Table();
    Table.SetGridLineColor(Color);
    FModel.SetTable(Table);
}

void TTableEditorDialog::TableChanged()
{
    const TGridTable& Table = FModel.Table();
    // Spans are cleared and set again on the anchor cell of each merged block only. A block over
    // rows 1 to 2 and columns 3 to 5 answers Row 1, Column 3, RowSpan 2, ColumnSpan 3 for all six
    // cells, and only (1, 3) calls setSpan.
    FGrid->clearSpans();
    for (int R = 0; R < Table.GetRowCount(); ++R)
        for (int C = 0; C < Table.GetColumnCount(); ++C) {
            const TGridSpan Span = Table.GetSpan(R, C);
            if (Span.Row == R && Span.Column == C && (Span.RowSpan > 1 || Span.ColumnSpan > 1))
                FGrid->setSpan(R, C, Span.RowSpan, Span.ColumnSpan);
        }
    // The sizes in the table are dots, shown as one pixel each.
    for (int C = 0; C < Table.GetColumnCount(); ++C)
        FGrid->setColumnWidth(C, Table.GetColumnWidth(C));
    for (int R = 0; R < Table.GetRowCount(); ++R)
        FGrid->setRowHeight(R, Table.GetRowHeight(R));
    // The colour keeps red in the low byte, then green, then blue: 0x0000FF is red and 0xFF0000 is
    // blue.
    const QColor Line(Table.GetGridLineColor() & 0xFF, (Table.GetGridLineColor() >> 8) & 0xFF,
                      (Table.GetGridLineColor() >> 16) & 0xFF);
    // A new style sheet polishes the grid again: only for a new colour (not
    // at every step of a dragged edge).
    const QString Sheet =
        QStringLiteral("QTableView { gridline-color: %1; selection-background-color: blue; }").arg(Line.name());
    if (FGrid->styleSheet() != Sheet)
        FGrid->setStyleSheet(Sheet);
    // This also runs when nothing in the selection changed, because the current cell's format may
    // have.
    ModelSelectionChanged();
}

void TTableEditorDialog::ModelSelectionChanged()
{
    // The tool bars show the top-left cell of the selection.
    const TGridCell& Cell = FModel.CurrentCell();
    // The pickers, the font boxes and the checkable actions all follow the current cell.
    FFontColor->SetPlainColor(Cell.Font.Color);
    FBackColor->SetPlainColor(Cell.BackColor);
    FFontBox->setCurrentText(Cell.Font.Name);
    FSizeBox->setCurrentText(QString::number(Cell.Font.Size));
    Action(QStringLiteral("actFontBold"))->setChecked(Cell.Font.Bold);
    Action(QStringLiteral("actFontItalic"))->setChecked(Cell.Font.Italic);
    Action(QStringLiteral("actFontULine"))->setChecked(Cell.Font.Underline);
    Action(QStringLiteral("actFontStrike"))->setChecked(Cell.Font.StrikeOut);
    Action(QStringLiteral("actWordBreak"))->setChecked(Cell.WordWrap);
    Action(QStringLiteral("actHLeft"))->setChecked(Cell.HorzAlign == TGridHorzAlign::Left);
    Action(QStringLiteral("actHCenter"))->setChecked(Cell.HorzAlign == TGridHorzAlign::Center);
    Action(QStringLiteral("actHRight"))->setChecked(Cell.HorzAlign == TGridHorzAlign::Right);
    Action(QStringLiteral("actVTop"))->setChecked(Cell.VertAlign == TGridVertAlign::Top);
    Action(QStringLiteral("actVCenter"))->setChecked(Cell.VertAlign == TGridVertAlign::Center);
    Action(QStringLiteral("actVBottom"))->setChecked(Cell.VertAlign == TGridVertAlign::Bottom);

    // A change that started in the view stops here: the tool bars are updated, but the view is not
    // selected again.
    if (FSyncing)
        return;
    // The view follows a selection made by the document (select all, undo).
    const TGridSelection S = FModel.Selection();
    // The model's rectangle from Top, Left to Bottom, Right becomes the view's; the current index
    // moves to its corner without changing the selection.
    const QItemSelection Wanted(FGridModel->index(S.Top, S.Left), FGridModel->index(S.Bottom, S.Right));
    // FSyncing stops the view's selectionChanged from sending this same selection back to the
    // model.
    FSyncing = true;
    FGrid->selectionModel()->select(Wanted, QItemSelectionModel::ClearAndSelect);
    FGrid->selectionModel()->setCurrentIndex(FGridModel->index(S.Top, S.Left), QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

void TTableEditorDialog::ViewSelectionChanged()
{
    if (FSyncing)
        return;
    // An empty view selection leaves the model's selection as it was.
    const QModelIndexList Selected = FGrid->selectionModel()->selectedIndexes();
    if (Selected.isEmpty())
        return;
    // The bounding box of the selected cells: cells (2, 1) and (4, 3) give Top 2, Left 1, Bottom 4
    // and Right 3.
    TGridSelection S{INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex& Index : Selected) {
        S.Top = std::min(S.Top, Index.row());
        S.Left = std::min(S.Left, Index.column());
        S.Bottom = std::max(S.Bottom, Index.row());
        S.Right = std::max(S.Right, Index.column());
    }
    // While FSyncing is set, the model's SelectionChanged updates the tool bars but does not
    // reselect the view.
    FSyncing = true;
    FModel.SetSelection(S);
    FSyncing = false;
}

void TTableEditorDialog::ShowRowsAndColumnsClicked()
{
    TTableSizeDialog Dialog(this);
    // The size dialog works with one less than the model's counts: 11 shown rows appear as 10, and
    // 10 entered becomes 11.
    Dialog.SetCounts(FModel.ShownRowCount() - 1, FModel.ShownColumnCount() - 1);
    if (Dialog.exec() == QDialog::Accepted)
        FModel.SetShownCounts(Dialog.Rows() + 1, Dialog.Columns() + 1);
}

void TTableEditorDialog::LoadFilesClicked()
{
    // The spreadsheet filter comes from the shared messages and ODS is added to it; a cancelled
    // file dialog returns an empty name and nothing is imported.
    const QString Filter = FileDialogFilter::FromLanguageFilter(
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFilterExcel"),
                                       QStringLiteral("Excel文档(*.xls;*.xlsx)|*.xls;*.xlsx|WPS表格|*.et")) +
        QLatin1Char('|') + Text(QStringLiteral("FilterOds"), QStringLiteral("OpenDocument 表格")) +
        QStringLiteral("|*.ods"));
    const QString File =
        QFileDialog::getOpenFileName(this, Action(QStringLiteral("actLoadFiles"))->text(), QString(), Filter);
    if (!File.isEmpty())
        ImportFile(File);
}

bool TTableEditorDialog::IsImporting() const
{
    // A converter that is made once stays, so only its running state tells whether an import is
    // underway.
    return FConverter && FConverter->IsRunning();
}

void TTableEditorDialog::ImportFile(const QString& FileName)
{
    // While a conversion runs, a new import is ignored and ImportFinished is not emitted.
    if (IsImporting())
        return;
    // The user's file name is kept for the messages and for ConversionFinished, which shows it in
    // place of the converter's output name.
    FImportedFileName = FileName;
    const QFileInfo Info(FileName);
    // .xlsx is read here on this thread, and ImportFinished is emitted before this returns.
    if (Info.suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        Q_EMIT ImportFinished(ImportWorkbook(FileName, Info.fileName()));
        return;
    }
    // Without a converter, any other format is refused with a warning.
    if (!TOfficeConverter::IsInstalled()) {
        ShowWarningBox(this,
                       Text(QStringLiteral("Messages.NoConverter"),
                            QStringLiteral("没有安装文档转换程序（LibreOffice），只能导入 .xlsx 文件。")),
                       windowTitle());
        Q_EMIT ImportFinished(false);
        return;
    }
    // The converter is given a copy in a folder of the import's own, never
    // the user's file: what the name holds is read once, by the copy, and
    // only as a regular file opened without waiting. A named pipe there is
    // refused at once instead of holding the converter to its time limit,
    // and a workbook larger than an .xlsx may be before anything is copied
    // (the copy is made on this thread).
    const TRegularFileReader::TResult Source = TRegularFileReader::Check(FileName, TXlsxReader::MaxWorkbookSize);
    if (!Source.IsRead()) {
        // The reader's reason is both the logged detail and the reason the user is told.
        ShowImportError(Source.Reason, Source.Reason);
        Q_EMIT ImportFinished(false);
        return;
    }
    // Each import gets a new temporary folder holding in, out and the converter's profile;
    // resetting it deletes the folder and everything in it.
    FConversionFolder = std::make_unique<QTemporaryDir>();
    const QDir Work(FConversionFolder->path());
    Work.mkpath(QStringLiteral("in"));
    Work.mkpath(QStringLiteral("out"));
    QString Input;
    try {
        Input = TOfficeConverter::CopyInput(FileName, Work.filePath(QStringLiteral("in")), QStringLiteral("workbook"),
                                            TXlsxReader::MaxWorkbookSize);
    } catch (const EFileWriteError& Error) {
        // The work folder is dropped before the error is shown, since no conversion will run.
        FConversionFolder.reset();
        // The copy names what failed and why: the workbook that cannot be
        // read, or the work folder that cannot be written.
        ShowImportError(Error.Message(), QString(), Error.Message());
        Q_EMIT ImportFinished(false);
        return;
    }
    TOfficeConverter::TRequest Request;
    Request.InputFile = Input;
    Request.Format = QStringLiteral("xlsx");
    Request.OutputFolder = Work.filePath(QStringLiteral("out"));
    Request.ProfileFolder = Work.filePath(QStringLiteral("profile"));
    // The converter and its connection are made once, so a run reports to ConversionFinished only
    // once.
    if (!FConverter) {
        FConverter = std::make_unique<TOfficeConverter>();
        connect(FConverter.get(), &TOfficeConverter::Finished, this, &TTableEditorDialog::ConversionFinished);
    }
    // Loading stays disabled until ConversionFinished.
    Action(QStringLiteral("actLoadFiles"))->setEnabled(false);
    FConverter->Start(Request, ConversionTimeLimitMs);
}

void TTableEditorDialog::ConversionFinished()
{
    Action(QStringLiteral("actLoadFiles"))->setEnabled(true);
    bool Imported = false;
    // The converted workbook is read under the name of the user's file.
    if (FConverter->GetResult() == TOfficeConverter::crOk)
        Imported = ImportWorkbook(FConverter->GetOutputFile(), QFileInfo(FImportedFileName).fileName());
    else
        ShowImportError(QString());
    // The folder is deleted only after the output has been read.
    FConversionFolder.reset();
    Q_EMIT ImportFinished(Imported);
}

bool TTableEditorDialog::ImportWorkbook(const QString& XlsxFile, const QString& ShownName)
{
    try {
        const TXlsxReader Reader(XlsxFile);
        // The sheet chosen is read once, in one pass: the dialog offers its
        // used range and the import takes its texts. A sheet that cannot be
        // read ends the dialog and the import is refused with its reason.
        int ReadIndex = -1;
        TXlsxReader::TSheet Read;
        std::exception_ptr SheetFault;
        TTableSizeDialog* Asking = nullptr;
        const auto SheetRange = [&](int Index) {
            if (Index != ReadIndex && !SheetFault) {
                try {
                    Read = Reader.ReadSheet(Index);
                    ReadIndex = Index;
                } catch (const ELedException&) {
                    SheetFault = std::current_exception();
                    // A failure while the dialog is open closes it, and the error is thrown again
                    // after exec.
                    if (Asking)
                        Asking->reject();
                }
            }
            // After a fault the dialog is given a 1 by 1 range, so it can still finish until it is
            // closed.
            return SheetFault ? QSize(1, 1) : QSize(Read.Range.Columns, Read.Range.Rows);
        };
        TTableSizeDialog Dialog(this, Reader.SheetNames(), SheetRange);
        // The dialog may read a sheet while it is being built; a failure there is thrown before it
        // is shown.
        if (SheetFault)
            std::rethrow_exception(SheetFault);
        // Asking is set only once the dialog is fully built, so a failure during construction
        // never rejects it.
        Asking = &Dialog;
        Dialog.setWindowTitle(Dialog.windowTitle() + QStringLiteral(" - ") + ShownName);
        const int Answer = Dialog.exec();
        if (SheetFault)
            std::rethrow_exception(SheetFault);
        if (Answer != QDialog::Accepted)
            return false;
        // A sheet is read again only when the one picked differs from the last one read.
        if (Dialog.SheetIndex() != ReadIndex)
            SheetRange(Dialog.SheetIndex());
        if (SheetFault)
            std::rethrow_exception(SheetFault);
        // Only the top-left Rows by Columns block of the sheet is imported.
        return FModel.ImportTexts(Read.TopLeft(Dialog.Rows(), Dialog.Columns()));
    } catch (const EXlsxError& E) {
        // Why the file cannot be read is told of the user's own file; of the
        // converter's output only what the workbook holds, which it took
        // from the user's.
        const bool Told = XlsxFile == FImportedFileName || E.Subject() == EXlsxError::TSubject::Content;
        ShowImportError(E.Message(), Told ? E.Reason() : QString());
        return false;
    } catch (const ELedException& E) {
        ShowImportError(E.Message());
        return false;
    }
}

void TTableEditorDialog::ShowImportError(const QString& Detail, const QString& AReason, const QString& AWhy)
{
    // The cause goes to the log; the user sees the translated message, and
    // why the file cannot be read where that is known.
    TLogHandler::Log(QStringLiteral("Table editor: import of %1 failed: %2")
                         .arg(QDir::toNativeSeparators(FImportedFileName),
                              Detail.isEmpty() && FConverter ? FConverter->GetDiagnostics() : Detail));
    QString Told = Text(QStringLiteral("Messages.ImportFailed"), QStringLiteral("无法导入该表格文件。"));
    // The reader's text for the user's file and the extra cause each go on a line of their own
    // below the message.
    if (!AReason.isEmpty())
        Told += QStringLiteral("\r\n") + TRegularFileReader::CannotReadText(FImportedFileName, AReason);
    if (!AWhy.isEmpty())
        Told += QStringLiteral("\r\n") + AWhy;
    ShowWarningBox(this, Told, windowTitle());
}
