// The table editor's table as Qt item views see it: one item per cell with
// its text, font, colours and alignment. Covered cells of a merged cell show
// nothing; the view spans the merged cells itself. Editing an item's text
// makes a history step of the editor's document.
#pragma once

#include <QAbstractTableModel>

class TTableEditModel;

class TTableGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Model is not owned and must outlive this.
    explicit TTableGridModel(TTableEditModel& Model, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    void TableChanged();

    TTableEditModel& FModel;
    int FRows = 0;
    int FColumns = 0;
};
