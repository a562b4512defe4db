// Fills the rows of the colony's terminal lists. A row is plain data (the
// texts of its columns and its check state); a list view shows it.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TColonyCardInfo;
struct TScanSetInfo;

// One terminal row: Columns[0] is the caption, then one text per column.
struct TColonyCardRow
{
    enum TColumn {
        ColNumber,        // 1-based row number when the row was added
        ColOnline,        // online status
        ColScreenName,
        ColId,
        ColCardName,
        ColModel,
        ColWidth,
        ColHeight,
        ColScanSet,       // display name of the scan setting
        ColBrightness,
        ColTimingSwitch,
        ColOperation,     // the last command's status
        ColumnCount
    };

    QString Id;
    QStringList Columns = QStringList(ColumnCount, QString());
    bool Checked = false;
};

class TColonyManager
{
public:
    TColonyManager() = delete;

    // Appends a row for Card to Rows, filled as UpdateCardRow does, with its
    // number and empty online and operation columns, checked as Checked.
    // When given, Card's Id is appended to Ids, Card is indexed in Cards and
    // the row's index in RowIndex, both under its Id. Throws ELedException
    // ("Duplicates not allowed") when Cards or RowIndex holds the Id already;
    // nothing is changed then. Returns the new row's index.
    static int AddCardRow(QList<TColonyCardRow>& Rows, TColonyCardInfo& Card,
                          QHash<QString, TColonyCardInfo*>* Cards, QHash<QString, int>* RowIndex,
                          QStringList* Ids, bool Checked);
    // Rewrites the columns from the screen name to the timed switch from
    // Card and empties the operation column; number and online status stay.
    static void UpdateCardRow(TColonyCardRow& Row, const TColonyCardInfo& Card);

    // The texts of single columns, in the current language.
    static QString BrightnessText(int BrightValue);
    static QString TimingSwitchText(int IsTimingSwitchScreen);
    // The display name of the board type BoardType, last seen at
    // ScanSetIndex, where the list holds it now (TScanSetInfo::IndexIn);
    // empty when the list holds it nowhere.
    static QString ScanSetText(const TScanSetInfo& BoardType, int ScanSetIndex);
};
