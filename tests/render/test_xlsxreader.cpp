// Reading the cells of a workbook's sheet, on a workbook the test writes with
// minizip: shared and inline strings, numbers, booleans, used ranges, and
// files that are no workbook.
#include "render/tableeditmodel.h"
#include "render/xlsxreader.h"

#include "support/xlsxfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace XlsxFixture;

class XlsxReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("prices.xlsx"));
        ASSERT_TRUE(WritePriceWorkbook(File));
    }

    QTemporaryDir Dir;
    QString File;
};

TEST_F(XlsxReaderTest, ReadsSheetsUsedRangeAndTexts)
{
    const TXlsxReader Reader(File);
    EXPECT_EQ(Reader.SheetNames(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Prices")}));
    EXPECT_EQ(Reader.UsedRange(0).Rows, 0);
    EXPECT_EQ(Reader.UsedRange(1).Rows, 5);
    EXPECT_EQ(Reader.UsedRange(1).Columns, 3);

    const QList<QStringList> Texts = Reader.ReadTexts(1, 5, 3);
    const QList<QStringList> Expected{
        {QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Fresh")},
        {QStringLiteral("苹果 "), QStringLiteral("3.5"), QStringLiteral("TRUE")},
        {QString(), QString(), QString()},
        {QStringLiteral("4"), QStringLiteral("8"), QString()},
        {QString(), QString(), QStringLiteral("9")},
    };
    EXPECT_EQ(Texts, Expected);
    EXPECT_THROW(Reader.UsedRange(2), EArgumentOutOfRange);
}

TEST_F(XlsxReaderTest, ImportOfTwoRowsOfFiveGivesATwoByThreeTable)
{
    const TXlsxReader Reader(File);
    TTableEditModel Model;
    ASSERT_TRUE(Model.ImportTexts(Reader.ReadTexts(1, 2, 3)));
    const TGridTable& T = Model.Table();
    ASSERT_EQ(T.GetRowCount(), 2);
    ASSERT_EQ(T.GetColumnCount(), 3);
    EXPECT_EQ(T.GetCell(0, 1).Text, QStringLiteral("Price"));
    EXPECT_EQ(T.GetCell(1, 2).Text, QStringLiteral("TRUE"));
    EXPECT_EQ(Model.ShownRowCount(), 3);
    EXPECT_EQ(Model.ShownColumnCount(), 4);
}

TEST_F(XlsxReaderTest, RefusesFilesThatAreNoWorkbook)
{
    const QString Text = Dir.filePath(QStringLiteral("text.xlsx"));
    QFile F(Text);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("not a zip");
    F.close();
    const QString NoWorkbook = Dir.filePath(QStringLiteral("other.xlsx"));
    ASSERT_TRUE(WriteZip(NoWorkbook, {{QStringLiteral("a.txt"), QByteArray("a")}}));
    const QString BadString = Dir.filePath(QStringLiteral("bad.xlsx"));
    ASSERT_TRUE(WriteZip(BadString, {{QStringLiteral("xl/workbook.xml"), Workbook},
                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                                     {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                                     {QStringLiteral("xl/worksheets/sheet2.xml"), PriceSheet}}));

    for (const QString& Name : {Text, NoWorkbook, Dir.filePath(QStringLiteral("missing.xlsx"))})
        EXPECT_THROW(TXlsxReader{Name}, EXlsxError) << Name.toStdString();
    const TXlsxReader Reader(BadString); // opens; its sheet names a missing shared string
    EXPECT_THROW(Reader.ReadTexts(1, 1, 1), EXlsxError);
}

} // namespace
