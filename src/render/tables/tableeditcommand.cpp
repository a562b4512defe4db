#include "render/tables/tableeditcommand.h"

TTableEditCommand::TTableEditCommand(TTableEditModel& Model, const TGridTable& Before,
                                     const TGridSelection& SelectionBefore, const TGridTable& After,
                                     const TGridSelection& SelectionAfter)
    : FModel(Model), FBefore(Before), FAfter(After), FSelectionBefore(SelectionBefore),
      FSelectionAfter(SelectionAfter)
{
}

void TTableEditCommand::undo()
{
    FModel.Restore(FBefore, FSelectionBefore);
}

void TTableEditCommand::redo()
{
    FModel.Restore(FAfter, FSelectionAfter);
}
