// Reading the cells of a workbook's sheet, on a workbook the test writes with
// minizip: shared and inline strings, numbers, booleans, used ranges, and
// files that are no workbook.
#include "render/tables/tableeditmodel.h"
#include "render/office/xlsxreader.h"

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

// Row numbers and references are bounded by the format's limits: the last
// cell it allows opens, anything past it makes the sheet damaged instead of
// running the row or column count past an int.
TEST_F(XlsxReaderTest, UsedRangeStopsAtTheSheetsLimits)
{
    const auto Sheet = [](const QByteArray& Rows) {
        return "<worksheet><sheetData>" + Rows + "</sheetData></worksheet>";
    };
    struct TCase
    {
        const char* Rows;
        int UsedRows; // 0: the sheet is refused
        int UsedColumns;
    };
    const TCase Cases[] = {
        {R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)", 1048576, 16384},
        {R"(<row r="1048575"/><row><c><v>1</v></c></row>)", 1048576, 1},
        {R"(<row r="2147483647"><c><v>1</v></c></row>)", 0, 0},
        {R"(<row r="2147483646"/><row/><row><c><v>1</v></c></row>)", 0, 0},
        {R"(<row r="1048576"/><row><c><v>1</v></c></row>)", 0, 0},
        {R"(<row><c r="A2147483648"><v>1</v></c></row>)", 0, 0},
        {R"(<row><c r="A99999999999999999999"><v>1</v></c></row>)", 0, 0},
        {R"(<row><c r="XFE1"><v>1</v></c></row>)", 0, 0},
        {R"(<row><c r="ZZZZZZZZZZZZ1"><v>1</v></c></row>)", 0, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Rows);
        const QString Name = Dir.filePath(QStringLiteral("limits.xlsx"));
        QFile::remove(Name);
        ASSERT_TRUE(WriteZip(Name, {{QStringLiteral("xl/workbook.xml"), Workbook},
                                    {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                                    {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                                    {QStringLiteral("xl/worksheets/sheet2.xml"), Sheet(Case.Rows)}}));
        const TXlsxReader Reader(Name);
        if (Case.UsedRows == 0) {
            EXPECT_THROW(Reader.UsedRange(1), EXlsxError);
            continue;
        }
        const TXlsxReader::TUsedRange Range = Reader.UsedRange(1);
        EXPECT_EQ(Range.Rows, Case.UsedRows);
        EXPECT_EQ(Range.Columns, Case.UsedColumns);
    }
}

} // namespace
