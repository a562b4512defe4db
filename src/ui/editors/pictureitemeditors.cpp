/*
 * Opens the editor that fits the current item of a picture region and, once it closes, has the
 * region take up what was edited. EditCurrentItem picks the rich-text dialog or the picture editor
 * from the item's kind. NewRtfItem opens the rich-text dialog in new-item mode and reports whether
 * any save added an item. Each editor runs modally on the stack, and the region is refreshed with
 * UpdateFromEditor after exec returns, whether or not anything was saved.
 */
#include "ui/editors/pictureitemeditors.h"

#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/formpicedit.h"

#include <QFileInfo>

bool TPictureItemEditors::EditCurrentItem(QWidget* AParent, TPictureRegionInfo& ARegion)
{
    // Nothing is opened when there is no current item or its file is gone; the caller gets false
    // and the region is left untouched.
    TRtfRegion* Item = ARegion.GetCurrentItem();
    if (!Item || !QFileInfo::exists(Item->GetFullFileName()))
        return false;
    const QString FileName = Item->GetFullFileName();
    switch (Item->RtfType()) {
    case TRtfRegion::TypeRtf: {
        TDlgRtfEditor Editor(AParent);
        // The rich-text dialog takes the region's colour mode and grey setting and the region
        // itself, so it edits with the screen's colours.
        Editor.SetColorMode(ARegion.GetColorMode());
        Editor.SetColorGrayed(ARegion.GetColorGrayed());
        Editor.SetRegionInfo(&ARegion);
        Editor.SetNewItem(false);
        // A text longer than the editor takes is not opened for editing
        // (the editor has said so): the item and its file stay as they are.
        if (Editor.LoadRtfFile(FileName) == TDlgRtfEditor::TLoad::TooLong)
            return false;
        Editor.exec();
        break;
    }
    case TRtfRegion::TypePicture: {
        TFormPicEdit Editor(AParent);
        // The editor saves into a file of the project's; the item shows it.
        Editor.SetOnSaved([&ARegion, Item](const QString& ASaved) {
            if (ASaved != Item->GetFullFileName())
                Item->TakeOwnFile(ASaved);
            ARegion.UpdateFromEditor(nullptr);
        });
        // The region's rectangle and colour mode, plus whether the item owns its file, go to the
        // picture editor; if it cannot open the file, false is returned and exec is never reached.
        if (!Editor.OpenForRegion(FileName, QRect(ARegion.GetX(), ARegion.GetY(), ARegion.GetWidth(), ARegion.GetHeight()),
                                  ARegion.GetColorMode(), Item->OwnsFile()))
            return false;
        Editor.exec();
        break;
    }
    // Item kinds other than rich text and picture are not editable here.
    default:
        return false;
    }
    // Runs after either editor closes, also on cancel, so the region always matches the item's
    // file afterwards.
    ARegion.UpdateFromEditor(nullptr);
    return true;
}

bool TPictureItemEditors::NewRtfItem(QWidget* AParent, TPictureRegionInfo& ARegion, const QString& ADocument)
{
    bool Added = false;
    TDlgRtfEditor Editor(AParent);
    Editor.SetColorMode(ARegion.GetColorMode());
    Editor.SetColorGrayed(ARegion.GetColorGrayed());
    Editor.SetRegionInfo(&ARegion);
    Editor.SetNewItem(true);
    Editor.SetDocumentFile(ADocument);
    // A dialog can save several times; Added turns true on the first save that added an item and
    // stays true after that.
    Editor.SetOnSaved([&Added](const QString&, bool AAdded) { Added = Added || AAdded; });
    Editor.exec();
    // Refreshed even when nothing was added, since saves to existing items may have happened.
    ARegion.UpdateFromEditor(nullptr);
    return Added;
}
