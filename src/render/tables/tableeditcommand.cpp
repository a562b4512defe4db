#include "render/tables/tableeditcommand.h"

TTableEditCommand::TTableEditCommand(TTableEditModel& Model, const TGridTable& Before,
                                     const TGridSelection& SelectionBefore, const TGridTable& After,
                                     const TGridSelection& SelectionAfter, int MergeId, int MergeRound)
    : FModel(Model)
    , FBefore(Before)
    , FAfter(After)
    , FSelectionBefore(SelectionBefore)
    , FSelectionAfter(SelectionAfter)
    , FMergeId(MergeId)
    , FMergeRound(MergeRound)
{
}

bool TTableEditCommand::mergeWith(const QUndoCommand* Other)
{
    // The history merges only steps of the same id (never -1); of those,
    // only the steps of one round.
    const auto* Next = static_cast<const TTableEditCommand*>(Other);
    if (Next->FMergeRound != FMergeRound)
        return false;
    FAfter = Next->FAfter;
    FSelectionAfter = Next->FSelectionAfter;
    // Back where it started: no step at all.
    setObsolete(FAfter == FBefore);
    return true;
}

void TTableEditCommand::undo()
{
    FModel.Restore(FBefore, FSelectionBefore);
}

void TTableEditCommand::redo()
{
    FModel.Restore(FAfter, FSelectionAfter);
}
