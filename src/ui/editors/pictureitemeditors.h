// Opens the editors of a picture region's items, each modally, and lets the
// region show the result afterwards: the rich-text editor on a rich-text item
// or for a new one (optionally made from a Word or WPS document), and the
// picture editor on a picture item. The picture option frame and the main
// window (double click on a region's control) open items through here.
//
// Runs on the user-interface thread.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TPictureRegionInfo;

class TPictureItemEditors
{
public:
    // The screen's colour mode and grey level the editors' colours follow.
    struct TScreenColors
    {
        quint8 ColorMode = 0;
        quint8 ColorGrayed = 0;
    };

    // Edits the current item of ARegion when it is a rich-text or a picture
    // item whose file exists. False when there is nothing to edit (no
    // current item, another kind, or a missing file).
    static bool EditCurrentItem(QWidget* AParent, TPictureRegionInfo& ARegion, const TScreenColors& AColors);
    // The rich-text editor in new-item mode, converting ADocument (empty:
    // none) into the text when it shows. True when a new item was added.
    static bool NewRtfItem(QWidget* AParent, TPictureRegionInfo& ARegion, const TScreenColors& AColors,
                           const QString& ADocument = QString());
};
