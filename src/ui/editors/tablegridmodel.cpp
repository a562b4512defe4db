/*
 * Presents the editor's document (TTableEditModel) to Qt item views as a flat table. It keeps only
 * the row and column counts it last reported, reads each cell's text, font, colours and alignment
 * from the document on every data() call, and sends text edits back as SetCellText calls. When the
 * document signals TableChanged, an unchanged shape is reported as one dataChanged over the whole
 * grid and a new shape as a model reset. Views therefore never see counts that disagree with FRows
 * and FColumns.
 */
#include "ui/editors/tablegridmodel.h"

#include "render/tables/tableeditmodel.h"

#include <QColor>
#include <QFont>

namespace {

// TColor keeps red in its low byte, green in the next and blue in the third, and the byte above is
// dropped; e.g. 0x00FF8000 gives QColor(0x00, 0x80, 0xFF).
QColor ToQColor(TColor Color)
{
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

} // namespace

// FRows and FColumns start from the document's shape, so the first rowCount and columnCount agree
// with it before any change signal arrives.
TTableGridModel::TTableGridModel(TTableEditModel& Model, QObject* Parent)
    : QAbstractTableModel(Parent), FModel(Model), FRows(Model.Table().GetRowCount()),
      FColumns(Model.Table().GetColumnCount())
{
    connect(&FModel, &TTableEditModel::TableChanged, this, &TTableGridModel::TableChanged);
}

void TTableGridModel::TableChanged()
{
    const TGridTable& Table = FModel.Table();
    // With the same shape, one dataChanged from the top left to the bottom right cell repaints
    // every item and keeps the views' selection and scroll position.
    if (Table.GetRowCount() == FRows && Table.GetColumnCount() == FColumns) {
        Q_EMIT dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
        return;
    }
    // The document has already changed; the views only learn the new shape.
    beginResetModel();
    FRows = Table.GetRowCount();
    FColumns = Table.GetColumnCount();
    endResetModel();
}

int TTableGridModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FRows;
}

int TTableGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FColumns;
}

QVariant TTableGridModel::data(const QModelIndex& Index, int Role) const
{
    const TGridTable& Table = FModel.Table();
    // The index is checked against the document rather than FRows and FColumns, so a view asking
    // between a document change and the reset gets an empty value instead of reading outside the
    // table.
    if (!Index.isValid() || Index.row() >= Table.GetRowCount() || Index.column() >= Table.GetColumnCount())
        return {};
    // Only the cell named by the span's Row and Column answers; every other cell the span covers
    // returns nothing for every role.
    const TGridSpan Span = Table.GetSpan(Index.row(), Index.column());
    if (Span.Row != Index.row() || Span.Column != Index.column())
        return {};
    const TGridCell& Cell = Table.GetCell(Index.row(), Index.column());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Cell.Text;
    case Qt::FontRole:
        return Cell.Font.ToQFont();
    case Qt::ForegroundRole:
        return ToQColor(Cell.Font.Color);
    case Qt::BackgroundRole:
        return ToQColor(Cell.BackColor);
    case Qt::TextAlignmentRole: {
        // The horizontal and vertical flags are ORed together; e.g. Right and Bottom give
        // Qt::AlignRight | Qt::AlignBottom.
        Qt::Alignment Align;
        switch (Cell.HorzAlign) {
        case TGridHorzAlign::Left: Align |= Qt::AlignLeft; break;
        case TGridHorzAlign::Center: Align |= Qt::AlignHCenter; break;
        case TGridHorzAlign::Right: Align |= Qt::AlignRight; break;
        }
        switch (Cell.VertAlign) {
        case TGridVertAlign::Top: Align |= Qt::AlignTop; break;
        case TGridVertAlign::Center: Align |= Qt::AlignVCenter; break;
        case TGridVertAlign::Bottom: Align |= Qt::AlignBottom; break;
        }
        return QVariant::fromValue(Align);
    }
    default:
        return {};
    }
}

bool TTableGridModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    // Only EditRole writes, and each accepted edit becomes one SetCellText call on the document;
    // no dataChanged is emitted here, so repainting is left to the document's TableChanged.
    if (!Index.isValid() || Role != Qt::EditRole)
        return false;
    FModel.SetCellText(Index.row(), Index.column(), Value.toString());
    return true;
}

Qt::ItemFlags TTableGridModel::flags(const QModelIndex& Index) const
{
    // Every valid index is selectable and editable, including cells covered by a merge.
    if (!Index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
