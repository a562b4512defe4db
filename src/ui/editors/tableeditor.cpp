/*
 * Lets the core edit a grid table through a modal TTableEditorDialog: the request's colour mode
 * and total width set up the dialog, and the table is written back only when the user accepts.
 */
#include "ui/editors/tableeditor.h"

#include "render/tables/gridtable.h"
#include "ui/editors/tableeditordialog.h"

#include <QApplication>

bool TTableEditor::EditTable(TGridTable& Table, const TTableEditRequest& Request)
{
    // The dialog is parented to whichever window is active, so it opens over it.
    TTableEditorDialog Dialog(QApplication::activeWindow());
    Dialog.SetPaletteMode(Request.ColorMode);
    // Full-colour screens offer the 56 colours of the spreadsheet palette.
    Dialog.SetFullColor(Request.ColorMode >= 2 && Request.ColorMode != 255);
    Dialog.SetTotalWidth(Request.TotalWidth);
    Dialog.SetTable(Table);
    // On cancel the caller's table stays exactly as it was.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Table = Dialog.Table();
    return true;
}
