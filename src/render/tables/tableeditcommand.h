// One step of the table editor's history: the table and selection before and
// after an edit, restored whole on undo and redo.
#pragma once

#include "render/tables/tableeditmodel.h"

#include <QUndoCommand>

class TTableEditCommand : public QUndoCommand
{
public:
    TTableEditCommand(TTableEditModel& Model, const TGridTable& Before,
                      const TGridSelection& SelectionBefore, const TGridTable& After,
                      const TGridSelection& SelectionAfter);

    void undo() override;
    void redo() override;

private:
    TTableEditModel& FModel;
    TGridTable FBefore;
    TGridTable FAfter;
    TGridSelection FSelectionBefore;
    TGridSelection FSelectionAfter;
};
