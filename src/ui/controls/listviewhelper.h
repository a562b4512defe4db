// Column sizing shared by the program's report lists (tree views without
// branches and table views): the first column follows its captions, and
// no column is narrower than its title.
#pragma once

class QAbstractItemView;
class QTableView;

class ListViewHelper
{
public:
    ListViewHelper() = delete;

    // Nothing when the view has no model or no columns; without rows the
    // first column gets the view's width - 8 pixels; otherwise the width of
    // the widest caption of the first column in the view's font + 16 pixels.
    // Views other than tree and table views are left alone.
    static void AutoSizeListViewColumn(QAbstractItemView* AView);
    // Widens every shown column of AView that is narrower than its title
    // needs; wider columns stay as they are. Nothing without a model.
    static void WidenColumnsToTitles(QTableView* AView);
};
