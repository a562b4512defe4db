/*
 * Sizes the first column of report views to their captions and widens every shown column of a
 * table view to at least its header title.
 */
#include "ui/controls/listviewhelper.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

void ListViewHelper::AutoSizeListViewColumn(QAbstractItemView* AView)
{
    if (!AView || !AView->model())
        return;
    const QAbstractItemModel* Model = AView->model();
    const QModelIndex Root = AView->rootIndex();
    if (Model->columnCount(Root) == 0)
        return;
    int Width = 0;
    const int Rows = Model->rowCount(Root);
    // A view without rows gives the first column nearly the view's whole width; for example, a
    // 200-pixel view gives 192.
    if (Rows == 0) {
        Width = AView->width() - 8;
    } else {
        const QFontMetrics Metrics(AView->font());
        for (int Row = 0; Row < Rows; ++Row) {
            const QString Caption = Model->index(Row, 0, Root).data(Qt::DisplayRole).toString();
            Width = std::max(Width, Metrics.horizontalAdvance(Caption));
        }
        // Adds 16 pixels of room past the widest caption; for example, captions 50 and 80 pixels
        // wide give 96.
        Width += 16;
    }
    // This keeps a view narrower than 8 pixels from producing a negative width.
    Width = std::max(Width, 0);
    // setColumnWidth is not part of QAbstractItemView, so the concrete view type is needed.
    if (auto* Tree = qobject_cast<QTreeView*>(AView))
        Tree->setColumnWidth(0, Width);
    else if (auto* Table = qobject_cast<QTableView*>(AView))
        Table->setColumnWidth(0, Width);
}

void ListViewHelper::WidenColumnsToTitles(QTableView* AView)
{
    if (!AView || !AView->model())
        return;
    const QHeaderView* Header = AView->horizontalHeader();
    // Columns only ever widen: a 60-pixel column with an 85-pixel header hint becomes 85. Hidden
    // columns are left as they are.
    for (int Column = 0; Column < Header->count(); ++Column)
        if (!Header->isSectionHidden(Column))
            AView->setColumnWidth(Column, std::max(AView->columnWidth(Column), Header->sectionSizeHint(Column)));
}
