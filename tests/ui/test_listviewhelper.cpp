// The first column of a report list follows its widest caption; no column
// is narrower than its title.
#include "ui/controls/listviewhelper.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Two cases on one tree. With no rows, column 0 fills the width the tree was resized to less 8
// (300 gives 292). With rows, it takes the widest caption's text advance plus 16, and column 1's
// longer text is not counted.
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
    // The second caption is the longest, so it alone sets the width.
    EXPECT_EQ(Tree.columnWidth(0), Metrics.horizontalAdvance(Captions[1]) + 16);
}

TEST(ListViewHelper, TableViewsAndViewsWithoutColumns)
{
    QStandardItemModel Model(0, 0);
    QTableView Table;
    Table.setModel(&Model);
    Table.resize(250, 100);
    // A model with zero columns and a null view both return without change or crash.
    ListViewHelper::AutoSizeListViewColumn(&Table); // no columns: nothing, no crash
    ListViewHelper::AutoSizeListViewColumn(nullptr);

    Model.setColumnCount(3);
    Model.appendRow({new QStandardItem(QStringLiteral("row caption")), new QStandardItem(QStringLiteral("x"))});
    ListViewHelper::AutoSizeListViewColumn(&Table);
    // Once rows exist, the table's width of 250 no longer matters; the caption's advance plus 16
    // does.
    EXPECT_EQ(Table.columnWidth(0), QFontMetrics(Table.font()).horizontalAdvance(QStringLiteral("row caption")) + 16);
}

// A column narrower than its title is widened to it; wider ones stay.
TEST(ListViewHelper, ColumnsAtLeastAsWideAsTheirTitles)
{
    QStandardItemModel Model(1, 3);
    Model.setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("A title of some length"), QStringLiteral("x")});
    QTableView Table;
    Table.setModel(&Model);
    // All three columns start at 10, narrower than any title's hint.
    for (int Column = 0; Column < 3; ++Column)
        Table.setColumnWidth(Column, 10);
    // Column 2 at 300 is already wider than its title "x", so it must stay 300.
    Table.setColumnWidth(2, 300);
    ListViewHelper::WidenColumnsToTitles(&Table);
    const QHeaderView* Header = Table.horizontalHeader();
    // A widened column takes exactly its header's size hint, with no margin added.
    EXPECT_EQ(Table.columnWidth(0), Header->sectionSizeHint(0));
    EXPECT_EQ(Table.columnWidth(1), Header->sectionSizeHint(1));
    EXPECT_GT(Table.columnWidth(1), Table.columnWidth(0));
    EXPECT_EQ(Table.columnWidth(2), 300);
    ListViewHelper::WidenColumnsToTitles(nullptr);
}
