// The table editor the user interface installs for the core (ITableEditor):
// each edit shows a TTableEditorDialog modally over the active window.
#pragma once

#include "render/tables/itableeditor.h"

class TTableEditor : public ITableEditor
{
public:
    bool EditTable(TGridTable& Table, const TTableEditRequest& Request) override;
};
