// The table editor as the core asks for it. The core has no widgets: the user
// interface installs its editor dialog at start-up; until then (and in
// programs and tests without a window) there is no editor and TGridCtrlLib
// reports every edit as cancelled.
//
// Install and Installed may be called from any thread; the editor is shown
// on the user-interface thread.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class TGridTable;

// What the editor is asked to edit, as the picture region passes it.
struct TTableEditRequest
{
    QString TableFile;    // full name of the table file (".cgr"); may not exist yet
    QString LanguageFile; // the loaded language file, for the dialog's texts
    quint8 ColorMode = 0; // the screen's colour mode: 0 single, 1 dual, 2 full colour
    bool Flag = false;    // the caller's flag, passed on as given (the picture region passes false)
    int TotalWidth = 0;   // dots the columns are spread over by "equal widths" (the region's width); 0: none given
};

class ITableEditor
{
public:
    virtual ~ITableEditor() = default;

    // Shows the editor modally on Table (read from Request.TableFile, or a
    // new table when that file is missing or empty). Returns true when the
    // user accepted: Table then holds the edited table, which the caller
    // stores and draws. False when the user cancelled; Table is then ignored.
    virtual bool EditTable(TGridTable& Table, const TTableEditRequest& Request) = 0;

    // Installs the editor used from now on; nullptr removes it.
    static void Install(std::shared_ptr<ITableEditor> Editor);
    // The installed editor, or nullptr.
    static std::shared_ptr<ITableEditor> Installed();
};
