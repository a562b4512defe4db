// The first column of a report list follows its widest caption.
#include "ui/controls/listviewhelper.h"

#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ListViewHelper, FirstColumnFollowsCaptionsOrViewWidth)
{
    QTreeWidget Tree;
    Tree.resize(300, 200);
    Tree.setColumnCount(2);
    Tree.setColumnWidth(0, 5);
    ListViewHelper::AutoSizeListViewColumn(&Tree);
    EXPECT_EQ(Tree.columnWidth(0), 300 - 8);

    const QStringList Captions{QStringLiteral("1"), QStringLiteral("a much longer caption"), QStringLiteral("mid")};
    for (const QString& Caption : Captions)
        new QTreeWidgetItem(&Tree, QStringList{Caption, QStringLiteral("wider second column text ignored")});
    ListViewHelper::AutoSizeListViewColumn(&Tree);
    const QFontMetrics Metrics(Tree.font());
    EXPECT_EQ(Tree.columnWidth(0), Metrics.horizontalAdvance(Captions[1]) + 16);
}

TEST(ListViewHelper, TableViewsAndViewsWithoutColumns)
{
    QStandardItemModel Model(0, 0);
    QTableView Table;
    Table.setModel(&Model);
    Table.resize(250, 100);
    ListViewHelper::AutoSizeListViewColumn(&Table); // no columns: nothing, no crash
    ListViewHelper::AutoSizeListViewColumn(nullptr);

    Model.setColumnCount(3);
    Model.appendRow({new QStandardItem(QStringLiteral("row caption")), new QStandardItem(QStringLiteral("x"))});
    ListViewHelper::AutoSizeListViewColumn(&Table);
    EXPECT_EQ(Table.columnWidth(0), QFontMetrics(Table.font()).horizontalAdvance(QStringLiteral("row caption")) + 16);
}
