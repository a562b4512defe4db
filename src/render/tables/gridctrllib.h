// The table editor bridge: runs the table editor for one table item of a
// picture region and hands the picture of the edited table to the region,
// which keeps it as the item's picture file (the table file's name followed
// by ".bmp").
//
// The editor dialog belongs to the user interface, which installs it as an
// ITableEditor; the bridge reads the table file (TGridTable), lets the editor
// change the table, stores it back and draws it (TGridTableRenderer). Without
// an installed editor every edit is reported as cancelled.
//
// Threads: the user-interface thread (the editor is modal). A second edit
// asked for while one runs (from the handler, or from events processed while
// the dialog is open) shows nothing and answers true.
#pragma once

#include "common/graphics/ledbitmap.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// Receives the picture of an edited table, with the dots to cut from its left
// and top (always 0 here) and two values the bridge passes as 0.
using TGridBitmapHandler = std::function<void(const TLedBitmap& Bitmap, int Left, int Top, int A, int B)>;

class TGridCtrlLib
{
public:
    // True: the table layer (table file, renderer, editor interface) is part
    // of the program. Whether an editor is installed is a separate matter.
    static bool Available();

    // Stores the handler that receives the picture of the next edited table,
    // with Instance, an identifying pointer of its owner (the picture region
    // that asks). The handler stays set until the next call or until its
    // owner releases it.
    static void SetBitmapHandler(TGridBitmapHandler Handler, const void* Instance);
    // Clears the handler when Instance set it; an owner calls it before it is
    // destroyed so that no later edit calls into a freed object.
    static void ReleaseBitmapHandler(const void* Instance);

    // Runs the installed editor on TableFile: a missing or empty file starts
    // a new table (TGridTable's defaults). True only when the user accepted
    // and the table has been written to TableFile; the handler (when set) has
    // then received the table's picture. False, with no file changed and no
    // picture delivered, when no editor is installed, the user cancelled or
    // TableFile is empty. While another edit runs it shows nothing, changes
    // nothing and answers true at once. Throws EGridTableError
    // when TableFile is damaged (before the editor is shown), when the edited
    // table cannot be written (the old file stays), or when its picture cannot
    // be made; exceptions of the handler pass through.
    // TotalWidth is the width in dots the editor spreads the columns over
    // (the region's width).
    static bool ShowGridDialog(const QString& TableFile, const QString& LanguageFile, quint8 ColorMode, bool Flag,
                               int TotalWidth = 0);

    // The picture of the table last stored by ShowGridDialog, as a new bitmap
    // the caller owns; an empty bitmap (IsNull) before any.
    static TLedBitmap GetCurrentGridBitmap();
};
