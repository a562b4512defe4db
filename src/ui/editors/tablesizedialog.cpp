#include "ui/editors/tablesizedialog.h"

#include "common/languagehandler.h"
#include "render/gridtable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

QString Text(const QString& Section, const QString& Key, const QString& Default)
{
    return GLanguageHandler()->GetText(Section, Key, Default);
}

} // namespace

TTableSizeDialog::TTableSizeDialog(QWidget* Parent, const QStringList& Sheets, TSheetRange SheetRange)
    : QDialog(Parent), FSheetRange(std::move(SheetRange))
{
    const QString Section = Sheets.isEmpty() ? QStringLiteral("TfrmSHWRAC") : QStringLiteral("TfrmRowAndCol");
    setObjectName(Section);
    setWindowTitle(Sheets.isEmpty() ? GLanguageHandler()->GetFormCaption(Section, QStringLiteral("设置显示行列数"))
                                    : GLanguageHandler()->GetFormCaption(Section, QStringLiteral("打开")));
    auto* Layout = new QFormLayout(this);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!Sheets.isEmpty()) {
        FSheets = new QComboBox(this);
        FSheets->setObjectName(QStringLiteral("cmbSheet"));
        FSheets->addItems(Sheets);
        Layout->addRow(Text(Section, QStringLiteral("lblSheet"), QStringLiteral("工作表：")), FSheets);
    }
    FRows = new QSpinBox(this);
    FRows->setObjectName(QStringLiteral("edtRow"));
    FRows->setRange(1, TGridTable::MaxRows);
    FColumns = new QSpinBox(this);
    FColumns->setObjectName(QStringLiteral("edtCol"));
    FColumns->setRange(1, TGridTable::MaxColumns);
    Layout->addRow(Text(Section, QStringLiteral("lblRow"), QStringLiteral("行数：")), FRows);
    Layout->addRow(Text(Section, QStringLiteral("lblCol"), QStringLiteral("列数：")), FColumns);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    Buttons->button(QDialogButtonBox::Ok)->setText(Text(Section, QStringLiteral("btnOK"), QStringLiteral("确定")));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(Text(Section, QStringLiteral("btnCancel"), QStringLiteral("取消")));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addRow(Buttons);
    if (FSheets) {
        connect(FSheets, &QComboBox::currentIndexChanged, this, &TTableSizeDialog::SheetChanged);
        SheetChanged();
    }
}

void TTableSizeDialog::SheetChanged()
{
    if (!FSheets || !FSheetRange || FSheets->currentIndex() < 0)
        return;
    const QSize Range = FSheetRange(FSheets->currentIndex());
    const int Rows = std::clamp(Range.height(), 1, TGridTable::MaxRows);
    const int Columns = std::clamp(Range.width(), 1, TGridTable::MaxColumns);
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
    FRows->setValue(Rows);
    FColumns->setValue(Columns);
}

int TTableSizeDialog::SheetIndex() const
{
    return FSheets ? FSheets->currentIndex() : -1;
}

void TTableSizeDialog::SetSheetIndex(int Index)
{
    if (FSheets)
        FSheets->setCurrentIndex(Index);
}
