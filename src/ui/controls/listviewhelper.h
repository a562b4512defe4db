// Column sizing shared by the program's report lists (tree views without
// branches and table views): the first column follows its captions.
#pragma once

class QAbstractItemView;

class ListViewHelper
{
public:
    ListViewHelper() = delete;

    // Nothing when the view has no model or no columns; without rows the
    // first column gets the view's width - 8 pixels; otherwise the width of
    // the widest caption of the first column in the view's font + 16 pixels.
    // Views other than tree and table views are left alone.
    static void AutoSizeListViewColumn(QAbstractItemView* AView);
};
