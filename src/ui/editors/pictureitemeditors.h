// Opens the editors of a picture region's items, each modally, and lets the
// region show the result afterwards: the rich-text editor on a rich-text item
// or for a new one (optionally made from a Word or WPS document), and the
// picture editor on a picture item, whose saved picture (a file of the
// project's, the user's own picture left as it was) the item then shows.
// The picture option frame and the main window (double click on a region's
// control) open items through here.
//
// Runs on the user-interface thread.
#pragma once

#include <QString>

class QWidget;
class TPictureRegionInfo;

class TPictureItemEditors
{
public:
    // Edits the current item of ARegion when it is a rich-text or a picture
    // item whose file exists; the editors' colours follow the region's screen. False when there is nothing to edit (no
    // current item, another kind, or a missing file).
    static bool EditCurrentItem(QWidget* AParent, TPictureRegionInfo& ARegion);
    // The rich-text editor in new-item mode, converting ADocument (empty:
    // none) into the text when it shows. True when a new item was added.
    static bool NewRtfItem(QWidget* AParent, TPictureRegionInfo& ARegion, const QString& ADocument = QString());
};
