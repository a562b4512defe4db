// Column maps: the insert text and its values come from the listed columns,
// and a row is read back with each column's fallback.
#include "model/storage/tablerows.h"

#include "support/tempappfolder.h"

#include <gtest/gtest.h>

namespace {

struct TItem
{
    QString Name = QStringLiteral("none");
    qint32 Count = 5;
    bool Flag = false;
    TColor Color = 0x123456;
    quint8 Kind = 0;

    static const TTableRows<TItem>& Rows()
    {
        using R = TTableRows<TItem>;
        static const R Map(QStringLiteral("Items"),
                           {R::Given(QStringLiteral("ID")),
                            R::Field(QStringLiteral("Count"), &TItem::Count, ColumnRead::IntInRange(0, 100, 7)),
                            R::Field(QStringLiteral("Name"), &TItem::Name), R::Fixed(QStringLiteral("Unused"), 0),
                            R::Field(QStringLiteral("Flag"), &TItem::Flag, ColumnRead::FlagOrKept()),
                            R::Field(QStringLiteral("Color"), &TItem::Color, ColumnRead::ColorOrKept()),
                            R::Given(QStringLiteral("Parent")),
                            R::Written(QStringLiteral("Kind"), [](const TItem& AItem) { return AItem.Kind; })});
        return Map;
    }
};

class TableRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FConnection.Open(FFolder.File(QStringLiteral("rows.db")), true);
        FConnection.ExecuteScript(QStringLiteral("create table Items (ID integer primary key, Name text,"
                                                 " Count integer, Unused integer, Flag integer, Color integer,"
                                                 " Parent integer, Kind integer)"));
    }

    // Loads the row of AId into AItem; false when there is no such row or
    // the map does not read it.
    bool Load(int AId, TItem& AItem)
    {
        TSqlStatement Query = FDb.Query(QStringLiteral("select * from Items where ID=?"), {AId});
        return Query.Step() && TItem::Rows().Load(Query, AItem);
    }

    TTempAppFolder FFolder;
    TSqlConnection FConnection;
    TProjectDatabase FDb {FConnection};
};

TEST_F(TableRows, WritesEveryListedColumnWithTheGivenValuesInTheirPlaces)
{
    EXPECT_EQ(
        TItem::Rows().InsertSql(),
        QStringLiteral("insert into Items (ID,Count,Name,Unused,Flag,Color,Parent,Kind) values(?,?,?,?,?,?,?,?)"));
    TItem Item;
    Item.Name = QStringLiteral("Sign");
    Item.Count = 42;
    Item.Flag = true;
    Item.Color = 0xFFFFFFFFu;
    Item.Kind = 200;
    TItem::Rows().Insert(FDb, Item, {3, 9});

    TSqlStatement Query = FDb.Query(QStringLiteral("select * from Items"));
    ASSERT_TRUE(Query.Step());
    EXPECT_EQ(Query.Int(QStringLiteral("ID")), 3);
    EXPECT_EQ(Query.Text(QStringLiteral("Name")), QStringLiteral("Sign"));
    EXPECT_EQ(Query.Int(QStringLiteral("Count")), 42);
    EXPECT_EQ(Query.Int(QStringLiteral("Unused")), 0);
    EXPECT_EQ(Query.Int(QStringLiteral("Flag")), 1);
    // Unsigned 32-bit values are written without wrapping.
    EXPECT_EQ(Query.Int64(QStringLiteral("Color")), qint64(0xFFFFFFFFu));
    EXPECT_EQ(Query.Int(QStringLiteral("Parent")), 9);
    EXPECT_EQ(Query.Int(QStringLiteral("Kind")), 200);

    TItem Read;
    ASSERT_TRUE(Load(3, Read));
    EXPECT_EQ(Read.Name, Item.Name);
    EXPECT_EQ(Read.Count, 42);
    EXPECT_TRUE(Read.Flag);
    EXPECT_EQ(Read.Color, 0xFFFFFFFFu);
    // Written only: the code next to the map reads it.
    EXPECT_EQ(Read.Kind, 0);

    // Given values that do not match the given columns write nothing.
    EXPECT_THROW(TItem::Rows().Insert(FDb, Item, {4}), ESqlError);
    EXPECT_THROW(TItem::Rows().Insert(FDb, Item, {4, 9, 1}), ESqlError);
    EXPECT_EQ(FDb.Query(QStringLiteral("select * from Items where ID=4")).Step(), false);
}

TEST_F(TableRows, UnreadableValuesFallBackAndARowWithoutARequiredColumnIsNotRead)
{
    // Each value: NULL, text that is no number, or beyond its range.
    FDb.Execute(QStringLiteral("insert into Items (ID,Name,Count,Flag,Color) values"
                               " (1,'a',NULL,'x',NULL), (2,'b','12abc',NULL,-1), (3,'c',500,2,'7')"));
    struct TCase
    {
        int Id;
        QString Name;
        qint32 Count;
        bool Flag;
        TColor Color;
    };
    const TCase Cases[] = {
        {1, QStringLiteral("a"), 7, true, 0xABCDEF},
        {2, QStringLiteral("b"), 7, true, 0xABCDEF},
        {3, QStringLiteral("c"), 100, true, 7},
    };
    for (const TCase& Case : Cases) {
        TItem Item;
        Item.Flag = true;
        Item.Color = 0xABCDEF;
        ASSERT_TRUE(Load(Case.Id, Item)) << Case.Id;
        EXPECT_EQ(Item.Name, Case.Name) << Case.Id;
        EXPECT_EQ(Item.Count, Case.Count) << Case.Id;
        EXPECT_EQ(Item.Flag, Case.Flag) << Case.Id;
        EXPECT_EQ(Item.Color, Case.Color) << Case.Id;
    }

    // An older table without Name and Count: Name has no fallback, so the
    // row is not read and the item keeps every value.
    FConnection.ExecuteScript(QStringLiteral("drop table Items; create table Items (ID integer primary key,"
                                             " Flag integer, Color integer); insert into Items values (1, 0, 0)"));
    FConnection.ClearStatementCache();
    TItem Item;
    Item.Flag = true;
    EXPECT_FALSE(Load(1, Item));
    EXPECT_EQ(Item.Count, 5);
    EXPECT_EQ(Item.Name, QStringLiteral("none"));
    EXPECT_TRUE(Item.Flag);
    EXPECT_EQ(Item.Color, 0x123456u);
    // Read in order, the columns before the missing one are read.
    TSqlStatement Query = FDb.Query(QStringLiteral("select * from Items where ID=1"));
    ASSERT_TRUE(Query.Step());
    EXPECT_THROW(TItem::Rows().LoadInOrder(Query, Item), ESqlError);
    EXPECT_EQ(Item.Count, 7);
    EXPECT_EQ(Item.Name, QStringLiteral("none"));
    EXPECT_TRUE(Item.Flag);
}

} // namespace
