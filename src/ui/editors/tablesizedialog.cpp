/*
 * Builds a row and column count dialog in two forms, chosen by whether Sheets is empty: a plain
 * form with two spin boxes, or an import form with a sheet combo box above them. In the import
 * form each change of sheet calls FSheetRange and caps both spin boxes at that sheet's used range,
 * clamped into the table's bounds. Widgets get object names so TFormTranslator can replace their
 * texts from the section named after the form.
 */
#include "ui/editors/tablesizedialog.h"

#include "render/tables/gridtable.h"
#include "ui/app/formtranslator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

TTableSizeDialog::TTableSizeDialog(QWidget* Parent, const QStringList& Sheets, TSheetRange SheetRange)
    : QDialog(Parent), FSheetRange(std::move(SheetRange))
{
    // The same name serves as the dialog's object name and as the translator's section, so each
    // form reads its own texts.
    const QString Section = Sheets.isEmpty() ? QStringLiteral("TfrmSHWRAC") : QStringLiteral("TfrmRowAndCol");
    setObjectName(Section);
    setWindowTitle(Sheets.isEmpty() ? QStringLiteral("设置显示行列数") : QStringLiteral("打开"));
    const auto Label = [this](const char* AName, const QString& ADesigned) {
        auto* Result = new QLabel(ADesigned, this);
        Result->setObjectName(QString::fromLatin1(AName));
        return Result;
    };
    auto* Layout = new QFormLayout(this);
    // SetFixedSize makes the dialog exactly as large as its rows need, so it grows by the sheet
    // row in the import form and cannot be resized by the user.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!Sheets.isEmpty()) {
        FSheets = new QComboBox(this);
        FSheets->setObjectName(QStringLiteral("cmbSheet"));
        FSheets->addItems(Sheets);
        Layout->addRow(Label("lblSheet", QStringLiteral("工作表：")), FSheets);
    }
    FRows = new QSpinBox(this);
    FRows->setObjectName(QStringLiteral("edtRow"));
    // The range starts at the table's bounds; in the import form SheetChanged later narrows the
    // maximum to the chosen sheet.
    FRows->setRange(1, TGridTable::MaxRows);
    FColumns = new QSpinBox(this);
    FColumns->setObjectName(QStringLiteral("edtCol"));
    FColumns->setRange(1, TGridTable::MaxColumns);
    Layout->addRow(Label("lblRow", QStringLiteral("行数：")), FRows);
    Layout->addRow(Label("lblCol", QStringLiteral("列数：")), FColumns);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addRow(Buttons);
    // The connection is made after addItems, so the first sheet's selection is never delivered as
    // a signal; calling SheetChanged here fills the counts for it, which would otherwise stay at
    // 1.
    if (FSheets) {
        connect(FSheets, &QComboBox::currentIndexChanged, this, &TTableSizeDialog::SheetChanged);
        SheetChanged();
    }
    // Translation runs last so that the texts of every widget created above are replaced.
    TFormTranslator::SetSection(this, Section);
    TFormTranslator().TranslateForm(this);
}

void TTableSizeDialog::SheetChanged()
{
    // Nothing happens in the plain form, without a range function, or while no sheet is chosen
    // (index -1).
    if (!FSheets || !FSheetRange || FSheets->currentIndex() < 0)
        return;
    // QSize is (columns, rows), so height is the row count; e.g. QSize(0, 5) becomes 5 rows and 1
    // column after clamping, unless the table's bounds are smaller.
    const QSize Range = FSheetRange(FSheets->currentIndex());
    const int Rows = std::clamp(Range.height(), 1, TGridTable::MaxRows);
    const int Columns = std::clamp(Range.width(), 1, TGridTable::MaxColumns);
    // The maximum is set before the value, so a value above the old maximum is not cut down to it;
    // the user may choose fewer rows or columns than the sheet has, never more.
    FRows->setMaximum(Rows);
    FRows->setValue(Rows);
    FColumns->setMaximum(Columns);
    FColumns->setValue(Columns);
}

int TTableSizeDialog::Rows() const
{
    return FRows->value();
}

int TTableSizeDialog::Columns() const
{
    return FColumns->value();
}

void TTableSizeDialog::SetCounts(int Rows, int Columns)
{
    // QSpinBox clamps values outside its range, so in the import form counts above the sheet's
    // range become that range.
    FRows->setValue(Rows);
    FColumns->setValue(Columns);
}

int TTableSizeDialog::SheetIndex() const
{
    // Returns -1 in the plain form, which has no sheet box.
    return FSheets ? FSheets->currentIndex() : -1;
}

void TTableSizeDialog::SetSheetIndex(int Index)
{
    // Ignored in the plain form; in the import form a changed index fires SheetChanged, which
    // resets both counts to the new sheet's range, so SetCounts must follow SetSheetIndex.
    if (FSheets)
        FSheets->setCurrentIndex(Index);
}
