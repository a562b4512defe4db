// One step of the table editor's history: the table and selection before and
// after an edit, restored whole on undo and redo. Steps of one merge id (not
// -1) and one merge round that follow each other become one step: the first
// one's before and the last one's after. A new round (the next drag of an
// edge) starts a new step even for the same id.
#pragma once

#include "render/tables/tableeditmodel.h"

#include <QUndoCommand>

class TTableEditCommand : public QUndoCommand
{
public:
    TTableEditCommand(TTableEditModel& Model, const TGridTable& Before, const TGridSelection& SelectionBefore,
                      const TGridTable& After, const TGridSelection& SelectionAfter, int MergeId = -1,
                      int MergeRound = 0);

    void undo() override;
    void redo() override;
    int id() const override { return FMergeId; }
    bool mergeWith(const QUndoCommand* Other) override;

private:
    TTableEditModel& FModel;
    TGridTable FBefore;
    TGridTable FAfter;
    TGridSelection FSelectionBefore;
    TGridSelection FSelectionAfter;
    int FMergeId;
    int FMergeRound;
};
