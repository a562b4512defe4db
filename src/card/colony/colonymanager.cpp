/*
 * Builds and refreshes the plain rows of the colony's terminal lists from terminal records, and
 * turns the records' numbers into texts in the current language. AddCardRow checks for a duplicate
 * Id, appends a row and, when the caller passes them, records it in the caller's id list and
 * lookup tables. UpdateCardRow rewrites the columns taken from the record. The three text helpers
 * fill the brightness, timed-switch and scan-set columns.
 */
#include "card/colony/colonymanager.h"

#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"

namespace {

// Every text of this file is looked up in this language section.
const QString KSection = QStringLiteral("TDlgUsbForm");

TLanguageHandler* Language()
{
    return GLanguageHandler();
}

} // namespace

int TColonyManager::AddCardRow(QList<TColonyCardRow>& Rows, TColonyCardInfo& Card,
                               QHash<QString, TColonyCardInfo*>* Cards, QHash<QString, int>* RowIndex,
                               QStringList* Ids, bool Checked)
{
    // Checked before anything changes, so a refused row leaves no trace.
    if ((Cards && Cards->contains(Card.Id)) || (RowIndex && RowIndex->contains(Card.Id)))
        throw ELedException(QStringLiteral("Duplicates not allowed"));

    TColonyCardRow Row;
    Row.Id = Card.Id;
    // The number is the row count once this row is in, so the third row added gets "3"; it is set
    // only here, and UpdateCardRow leaves it alone.
    Row.Columns[TColonyCardRow::ColNumber] = QString::number(Rows.size() + 1);
    UpdateCardRow(Row, Card);
    Row.Checked = Checked;
    Rows.append(Row);
    const int Index = int(Rows.size()) - 1;

    // The optional tables are filled only after the row is in Rows, each under Card.Id. Cards
    // keeps a pointer to Card, so Card must outlive any use of that table.
    if (Ids)
        Ids->append(Card.Id);
    if (Cards)
        Cards->insert(Card.Id, &Card);
    if (RowIndex)
        RowIndex->insert(Card.Id, Index);
    return Index;
}

void TColonyManager::UpdateCardRow(TColonyCardRow& Row, const TColonyCardInfo& Card)
{
    Row.Id = Card.Id;
    QStringList& C = Row.Columns;
    C[TColonyCardRow::ColScreenName] = Card.Name;
    C[TColonyCardRow::ColId] = Card.Id;
    C[TColonyCardRow::ColCardName] = Card.CardName;
    C[TColonyCardRow::ColModel] = Card.Model;
    C[TColonyCardRow::ColWidth] = QString::number(Card.Width);
    C[TColonyCardRow::ColHeight] = QString::number(Card.Height);
    C[TColonyCardRow::ColScanSet] = ScanSetText(Card.ScanSet, Card.ScanSetIndex);
    C[TColonyCardRow::ColBrightness] = BrightnessText(Card.BrightValue);
    C[TColonyCardRow::ColTimingSwitch] = TimingSwitchText(Card.IsTimingSwitchScreen);
    // After a refresh the row shows no command status until one is set again.
    C[TColonyCardRow::ColOperation].clear();
}

QString TColonyManager::BrightnessText(int BrightValue)
{
    // A negative value means automatic brightness; any other value, 0 included, is shown as a
    // manual level.
    if (BrightValue < 0)
        return Language()->GetText(KSection, QStringLiteral("Messages.AutoAlertLight"), QStringLiteral("自动调节亮度"));
    return Language()->GetTextFmt(KSection, QStringLiteral("Messages.ManualAlertLight"),
                                  QStringLiteral("手动调节亮度：%d级"), {BrightValue});
}

QString TColonyManager::TimingSwitchText(int IsTimingSwitchScreen)
{
    if (IsTimingSwitchScreen == 0)
        return Language()->GetText(KSection, QStringLiteral("Messages.MonitorTimeOnOffDisabled"),
                                   QStringLiteral("未启用。"));
    // The terminal record holds no on and off times, so the text is shown
    // up to its first placeholder, without the separator before it.
    QString Text = Language()->GetText(KSection, QStringLiteral("Messages.MonitorTimeOnOffEnabled"),
                                       QStringLiteral("已启用，%s-%s"));
    // For a text such as "Enabled, %s-%s", the cut leaves "Enabled, " and the loop then drops the
    // trailing space and comma, giving "Enabled". A text with no '%' only loses its trailing
    // spaces and punctuation.
    const qsizetype Placeholder = Text.indexOf(QLatin1Char('%'));
    if (Placeholder >= 0)
        Text.truncate(Placeholder);
    while (!Text.isEmpty() && (Text.back().isSpace() || Text.back().isPunct()))
        Text.chop(1);
    return Text;
}

QString TColonyManager::ScanSetText(const TScanSetInfo& BoardType, int ScanSetIndex)
{
    // The list is taken once, so IndexIn and at() work on the same list.
    const TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QList<TScanSetInfo> List = ScanSets.GetScanSetList();
    // A negative index means the board type is not in the list, and the column is then left empty.
    const qint32 Index = TScanSetInfo::IndexIn(List, BoardType, ScanSetIndex);
    return Index < 0 ? QString() : ScanSets.GetScanSetDisplayName(List.at(Index));
}
