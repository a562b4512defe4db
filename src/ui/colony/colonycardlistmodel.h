// The rows of a terminal list: one row per terminal with a check box on its
// first column (the row number), the texts of the other columns and the
// terminal's id, by which the window finds the row again. The texts are
// filled by the caller; the model only keeps and shows them.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

class TColonyCardListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns of the colony window's list.
    enum TColumn
    {
        ColNumber,
        ColOnline,
        ColScreenName,
        ColDeviceId,
        ColDeviceName,
        ColModel,
        ColWidth,
        ColHeight,
        ColScanSet,
        ColBrightness,
        ColTiming,
        ColStatus,
        ColumnCount
    };

    // AHeadings: one heading per column (missing ones stay empty).
    explicit TColonyCardListModel(QStringList AHeadings, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // A column heading (the form translation sets them by this).
    bool setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

    void SetHeadings(const QStringList& AHeadings);
    // Appends a row for terminal AId; its number (1-based) is the row count
    // after adding. ATexts fill the columns from ColOnline on.
    int AppendRow(const QString& AId, const QStringList& ATexts, bool AChecked);
    void RemoveRow(int ARow);
    void Clear();

    const QString& RowId(int ARow) const { return FRows[size_t(ARow)].Id; }
    void SetRowId(int ARow, const QString& AId);
    // The row of terminal AId, -1 when there is none.
    int RowOf(const QString& AId) const;
    QString Cell(int ARow, int AColumn) const;
    void SetCell(int ARow, int AColumn, const QString& AText);
    // Sets AColumn's text of every row.
    void SetColumn(int AColumn, const QString& AText);

    bool IsChecked(int ARow) const { return FRows[size_t(ARow)].Checked; }
    void SetChecked(int ARow, bool AChecked);
    void SetAllChecked(bool AChecked);
    // The checked rows in row order.
    std::vector<int> CheckedRows() const;
    bool AllChecked() const;

Q_SIGNALS:
    // A row's check box changed (by the user or by SetChecked).
    void CheckChanged(int Row, bool Checked);

private:
    struct TRow
    {
        QString Id;
        QStringList Texts; // ColumnCount texts
        bool Checked = false;
    };

    QStringList FHeadings;
    std::vector<TRow> FRows;
};
