/*
 * Holds a flat table of card rows for a view. Each row has an id, one text per column and a check
 * state shown only in the number column. The named helpers add, remove and change rows and emit
 * the model signals a view needs. A view's setData goes through SetChecked, so a check made by the
 * user and one set by code both emit CheckChanged. Ids let callers find a row again with RowOf,
 * and headings are stored apart from the rows.
 */
#include "ui/colony/colonycardlistmodel.h"

TColonyCardListModel::TColonyCardListModel(QStringList AHeadings, QObject* Parent)
    : QAbstractTableModel(Parent), FHeadings(std::move(AHeadings))
{
}

int TColonyCardListModel::rowCount(const QModelIndex& Parent) const
{
    // A flat list: only the invisible root has rows.
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TColonyCardListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TColonyCardListModel::data(const QModelIndex& Index, int Role) const
{
    // Out-of-range indexes give an empty value instead of reading past the rows.
    if (!Index.isValid() || Index.row() >= rowCount() || Index.column() >= ColumnCount)
        return {};
    const TRow& Row = FRows[size_t(Index.row())];
    if (Role == Qt::DisplayRole)
        return Row.Texts.value(Index.column());
    if (Role == Qt::CheckStateRole && Index.column() == ColNumber)
        return Row.Checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant TColonyCardListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
        return FHeadings.value(Section);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool TColonyCardListModel::setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value, int Role)
{
    if (Orientation != Qt::Horizontal || (Role != Qt::EditRole && Role != Qt::DisplayRole) || Section < 0 ||
        Section >= ColumnCount)
        return false;
    // Pads the headings so that a section past the stored list can be set: setting section 3 when
    // two headings exist first appends two empty ones.
    while (FHeadings.size() <= Section)
        FHeadings.append(QString());
    FHeadings[Section] = Value.toString();
    Q_EMIT headerDataChanged(Qt::Horizontal, Section, Section);
    return true;
}

Qt::ItemFlags TColonyCardListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() == ColNumber)
        Flags |= Qt::ItemIsUserCheckable;
    return Flags;
}

bool TColonyCardListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Role != Qt::CheckStateRole || Index.column() != ColNumber)
        return false;
    // Any value other than Qt::Checked, partially checked included, unticks the row.
    SetChecked(Index.row(), Value.toInt() == Qt::Checked);
    return true;
}

void TColonyCardListModel::SetHeadings(const QStringList& AHeadings)
{
    FHeadings = AHeadings;
    // Signals every column even when the new list is shorter; missing names show as empty.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int TColonyCardListModel::AppendRow(const QString& AId, const QStringList& ATexts, bool AChecked)
{
    const int Row = rowCount();
    beginInsertRows(QModelIndex(), Row, Row);
    TRow New;
    New.Id = AId;
    New.Texts.reserve(ColumnCount);
    // The first text is the 1-based row number at the time of appending, so the fourth row gets
    // "4". Each column from ColOnline up takes ATexts[Column - ColOnline], and missing entries
    // become empty strings.
    New.Texts << QString::number(Row + 1);
    for (int Column = ColOnline; Column < ColumnCount; ++Column)
        New.Texts << ATexts.value(Column - ColOnline);
    New.Checked = AChecked;
    FRows.push_back(std::move(New));
    endInsertRows();
    return Row;
}

void TColonyCardListModel::RemoveRow(int ARow)
{
    if (ARow < 0 || ARow >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), ARow, ARow);
    FRows.erase(FRows.begin() + ARow);
    endRemoveRows();
}

void TColonyCardListModel::Clear()
{
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void TColonyCardListModel::SetRowId(int ARow, const QString& AId)
{
    // No bounds check is made here: ARow must be an existing row.
    FRows[size_t(ARow)].Id = AId;
}

int TColonyCardListModel::RowOf(const QString& AId) const
{
    // A linear scan that returns the first row with that id, or -1 when no row has it.
    for (size_t Row = 0; Row < FRows.size(); ++Row)
        if (FRows[Row].Id == AId)
            return int(Row);
    return -1;
}

QString TColonyCardListModel::Cell(int ARow, int AColumn) const
{
    if (ARow < 0 || ARow >= rowCount())
        return {};
    return FRows[size_t(ARow)].Texts.value(AColumn);
}

void TColonyCardListModel::SetCell(int ARow, int AColumn, const QString& AText)
{
    if (ARow < 0 || ARow >= rowCount() || AColumn < 0 || AColumn >= ColumnCount)
        return;
    FRows[size_t(ARow)].Texts[AColumn] = AText;
    const QModelIndex Cell = index(ARow, AColumn);
    Q_EMIT dataChanged(Cell, Cell, {Qt::DisplayRole});
}

void TColonyCardListModel::SetColumn(int AColumn, const QString& AText)
{
    for (int Row = 0; Row < rowCount(); ++Row)
        SetCell(Row, AColumn, AText);
}

void TColonyCardListModel::SetChecked(int ARow, bool AChecked)
{
    // An unchanged state returns early, so both signals fire only on a real change, once per
    // changed row in SetAllChecked.
    if (ARow < 0 || ARow >= rowCount() || FRows[size_t(ARow)].Checked == AChecked)
        return;
    FRows[size_t(ARow)].Checked = AChecked;
    const QModelIndex Cell = index(ARow, ColNumber);
    Q_EMIT dataChanged(Cell, Cell, {Qt::CheckStateRole});
    Q_EMIT CheckChanged(ARow, AChecked);
}

void TColonyCardListModel::SetAllChecked(bool AChecked)
{
    for (int Row = 0; Row < rowCount(); ++Row)
        SetChecked(Row, AChecked);
}

std::vector<int> TColonyCardListModel::CheckedRows() const
{
    std::vector<int> Rows;
    for (size_t Row = 0; Row < FRows.size(); ++Row)
        if (FRows[Row].Checked)
            Rows.push_back(int(Row));
    return Rows;
}

bool TColonyCardListModel::AllChecked() const
{
    for (const TRow& Row : FRows)
        if (!Row.Checked)
            return false;
    // An empty list counts as not all checked.
    return !FRows.empty();
}
