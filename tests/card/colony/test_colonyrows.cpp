/*
 * Tests how TColonyManager turns a colony card's fields into a row of column texts, numbers and
 * indexes added rows, refuses a duplicate id when an index is given, and gives empty scan-set text
 * outside the list. Also tests that TColonyPostBinaryFilesInfo keeps its file names and sizes
 * parallel. MakeCard gives each test a card with fixed fields, from which the expected columns are
 * written.
 */
#include "card/colony/colonymanager.h"
#include "card/colony/colonypostbinaryfilesinfo.h"
#include "common/core/ledexception.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TColonyCardInfo> MakeCard(const QString& Id)
{
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->Id = Id;
    Card->Name = QStringLiteral("Stop ") + Id;
    Card->Model = QStringLiteral("M4S");
    Card->Width = 12800;
    Card->Height = 64;
    Card->BrightValue = 7;
    // -1 lies outside the scan-set list, which ScanSetOutsideTheListIsEmpty shows gives an empty
    // text.
    Card->ScanSetIndex = -1;
    return Card;
}

TEST(ColonyRows, ColumnTextsFollowTheTerminal)
{
    struct Case
    {
        int Bright, Timing;
        QString BrightText, TimingText;
    };
    // The program's own texts (no language file loaded).
    const QList<Case> Cases = {
        {-1, 0, QStringLiteral("自动调节亮度"), QStringLiteral("未启用。")},
        {7, 1, QStringLiteral("手动调节亮度：7级"), QStringLiteral("已启用")},
        {0, -1, QStringLiteral("手动调节亮度：0级"), QStringLiteral("已启用")},
    };
    // Brightness -1 reads as automatic and any other value as manual with its level, 0 included.
    // Timing 0 is not enabled, while both 1 and -1 read as enabled.
    for (const Case& C : Cases) {
        auto Card = MakeCard("a");
        Card->BrightValue = C.Bright;
        Card->IsTimingSwitchScreen = C.Timing;
        TColonyCardRow Row;
        TColonyManager::UpdateCardRow(Row, *Card);
        EXPECT_EQ(Row.Columns[TColonyCardRow::ColBrightness], C.BrightText) << C.Bright;
        EXPECT_EQ(Row.Columns[TColonyCardRow::ColTimingSwitch], C.TimingText) << C.Timing;
    }
}

TEST(ColonyRows, ScanSetOutsideTheListIsEmpty)
{
    // The indexes tried are below the list, exactly one past its last entry (the count), and far
    // beyond; each gives an empty text.
    for (int Index : {-1, GSystemConfigHandler()->ScanSets().GetScanSetCount(), 100000})
        EXPECT_EQ(TColonyManager::ScanSetText(TScanSetInfo(), Index), QString()) << Index;
}

TEST(ColonyRows, AddNumbersRowsAndIndexesThem)
{
    auto First = MakeCard("a");
    auto Second = MakeCard("b");
    QList<TColonyCardRow> Rows;
    QHash<QString, TColonyCardInfo*> Cards;
    QHash<QString, int> RowIndex;
    QStringList Ids;
    // AddCardRow returns the new row's index, and its last argument sets the row's Checked flag.
    EXPECT_EQ(TColonyManager::AddCardRow(Rows, *First, &Cards, &RowIndex, &Ids, true), 0);
    EXPECT_EQ(TColonyManager::AddCardRow(Rows, *Second, &Cards, &RowIndex, &Ids, false), 1);

    // The number column is the row index plus one, so the second row shows "2". Name, id, model,
    // width, height and brightness 7 come from MakeCard, and the timing text is the not-enabled
    // one.
    const QStringList Expected = {"2", "", "Stop b", "b", "", "M4S", "12800", "64", "", "手动调节亮度：7级",
                                  "未启用。", ""};
    EXPECT_EQ(Rows[1].Columns, Expected);
    EXPECT_TRUE(Rows[0].Checked);
    EXPECT_FALSE(Rows[1].Checked);
    EXPECT_EQ(Ids, (QStringList{"a", "b"}));
    EXPECT_EQ(Cards.value("b"), Second.get());
    EXPECT_EQ(RowIndex.value("b"), 1);

    // Update keeps number and online status, and clears the operation column.
    Rows[1].Columns[TColonyCardRow::ColOnline] = QStringLiteral("online");
    Rows[1].Columns[TColonyCardRow::ColOperation] = QStringLiteral("done");
    // The width changes so the update is seen to re-read the card rather than keep the old column.
    Second->Width = 96;
    TColonyManager::UpdateCardRow(Rows[1], *Second);
    EXPECT_EQ(Rows[1].Columns[TColonyCardRow::ColNumber], "2");
    EXPECT_EQ(Rows[1].Columns[TColonyCardRow::ColOnline], "online");
    EXPECT_EQ(Rows[1].Columns[TColonyCardRow::ColWidth], "96");
    EXPECT_EQ(Rows[1].Columns[TColonyCardRow::ColOperation], "");
}

TEST(ColonyRows, DuplicateIdIsRefusedWhole)
{
    auto First = MakeCard("a");
    auto Again = MakeCard("a");
    QList<TColonyCardRow> Rows;
    QHash<QString, int> RowIndex;
    QStringList Ids;
    TColonyManager::AddCardRow(Rows, *First, nullptr, &RowIndex, &Ids, false);
    // With an index given, a second "a" throws ELedException and adds nothing to Rows or Ids.
    EXPECT_THROW(TColonyManager::AddCardRow(Rows, *Again, nullptr, &RowIndex, &Ids, false), ELedException);
    EXPECT_EQ(Rows.size(), 1);
    EXPECT_EQ(Ids, QStringList{"a"});
    // Without an index a second row of the same id is fine.
    TColonyManager::AddCardRow(Rows, *Again, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(Rows.size(), 2);
}

TEST(ColonyRecords, FilesStayParallel)
{
    TColonyPostBinaryFilesInfo Files;
    Files.AddFile(QStringLiteral("ALL.ccf"), QByteArray(10, 'c'));
    Files.AddFile(QStringLiteral("ALL.pcf"), QByteArray(3, 'p'));
    EXPECT_EQ(Files.FileCount(), 2);
    // Each AddFile records the byte size of its data, in the order added.
    EXPECT_EQ(Files.FileSizes, (QList<qint32>{10, 3}));
    Files.FileNames.append(QStringLiteral("stray"));
    // A name without a matching size breaks the parallel lists, and FileCount then reports -1
    // instead of a count.
    EXPECT_EQ(Files.FileCount(), -1);
}

} // namespace
