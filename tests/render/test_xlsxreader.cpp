// Reading the cells of a workbook's sheet, on a workbook the test writes with
// minizip: shared and inline strings, numbers, booleans, used ranges, files
// that are no workbook, and workbooks beyond the reader's bounds.
#include "render/tables/tableeditmodel.h"
#include "render/office/xlsxreader.h"
#include "common/config/xmlhandler.h"

#include "support/deepnesting.h"
#include "support/freshprocess.h"
#include "support/largezipdirectory.h"
#include "support/memorycap.h"
#include "support/xlsxfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// A sheet is read once for both its used range and its texts.
TEST_F(XlsxReaderTest, ReadsSheetsUsedRangeAndTexts)
{
    const TXlsxReader Reader(File);
    EXPECT_EQ(Reader.SheetNames(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Prices")}));
    const TXlsxReader::TSheet Empty = Reader.ReadSheet(0);
    EXPECT_EQ(Empty.Range.Rows, 0);
    EXPECT_TRUE(Empty.Texts.isEmpty());
    const TXlsxReader::TSheet Prices = Reader.ReadSheet(1);
    EXPECT_EQ(Prices.Range.Rows, 5);
    EXPECT_EQ(Prices.Range.Columns, 3);

    const QList<QStringList> Texts = Prices.Texts;
    const QList<QStringList> Expected{
        {QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Fresh")},
        {QStringLiteral("苹果 "), QStringLiteral("3.5"), QStringLiteral("TRUE")},
        {QString(), QString(), QString()},
        {QStringLiteral("4"), QStringLiteral("8"), QString()},
        {QString(), QString(), QStringLiteral("9")},
    };
    EXPECT_EQ(Texts, Expected);
    EXPECT_EQ(Prices.TopLeft(5, 3), Expected);
    // Cut to the counts asked for; empty texts beyond the used range.
    EXPECT_EQ(Prices.TopLeft(1, 2), (QList<QStringList>{{QStringLiteral("Item"), QStringLiteral("Price")}}));
    EXPECT_EQ(Empty.TopLeft(1, 2), (QList<QStringList>{{QString(), QString()}}));
    EXPECT_THROW(Reader.ReadSheet(2), EArgumentOutOfRange);
}

TEST_F(XlsxReaderTest, ImportOfTwoRowsOfFiveGivesATwoByThreeTable)
{
    const TXlsxReader Reader(File);
    TTableEditModel Model;
    ASSERT_TRUE(Model.ImportTexts(Reader.ReadSheet(1).TopLeft(2, 3)));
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
    EXPECT_THROW(Reader.ReadSheet(1), EXlsxError);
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
            EXPECT_THROW(Reader.ReadSheet(1), EXlsxError);
            continue;
        }
        const TXlsxReader::TSheet Sheet = Reader.ReadSheet(1);
        EXPECT_EQ(Sheet.Range.Rows, Case.UsedRows);
        EXPECT_EQ(Sheet.Range.Columns, Case.UsedColumns);
        // The texts are kept as far as the kept limits only.
        ASSERT_EQ(Sheet.Texts.size(), std::min(Case.UsedRows, TXlsxReader::MaxKeptRows));
        EXPECT_EQ(Sheet.Texts.first().size(), std::min(Case.UsedColumns, TXlsxReader::MaxKeptColumns));
    }
}

// Workbooks made small by compression whose parts nest elements deeper than
// the bound, name more sheets, strings, cells or elements than the bounds,
// unpack beyond the part limit or have a zip directory beyond its bound:
// each is refused, when opened or when its sheet is read, with the reason
// the user is told. In a process of its own with a cap on its memory, which
// a reader that builds what it reads without a bound runs into.
TEST(XlsxReaderBounds, AWorkbookBeyondABoundIsRefusedWithItsReason)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_BOUNDED_WORKBOOK")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_BOUNDED_WORKBOOK", QStringLiteral("1"),
                                       QStringLiteral("XlsxReaderBounds.AWorkbookBeyondABoundIsRefusedWithItsReason"));
        return;
    }
    MemoryCap::Apply();
    const auto Repeated = [](const QByteArray& AUnit, qint64 ACount) {
        QByteArray Text;
        Text.reserve(qsizetype(AUnit.size() * ACount));
        for (qint64 I = 0; I < ACount; ++I)
            Text += AUnit;
        return Text;
    };
    const auto Sheet = [](const QByteArray& AInside) {
        return "<worksheet><sheetData>" + AInside + "</sheetData></worksheet>";
    };
    enum class TWhen { Open, Sheet };
    struct TCase
    {
        const char* Name;
        QString Part; // empty: the directory grows
        std::function<QByteArray()> Bytes;
        TWhen When;
        QString Reason;
    };
    const QString Strings = QStringLiteral("xl/sharedStrings.xml");
    const QString Prices = QStringLiteral("xl/worksheets/sheet2.xml");
    const QString Named = QStringLiteral("工作表“Prices”");
    // Each case is just past its bound: a part nests one level deeper than
    // TXmlHandler::KMaxDepth (DeepNesting::Document(ARoot, N) nests N + 1
    // deep, inside the elements around it), a count is one more than its
    // bound. The parts are made as each case comes: the largest (beyond the
    // part limit) takes 64 MB.
    constexpr int KDeep = TXmlHandler::KMaxDepth;
    const TCase Cases[] = {
        {"a sheet nested deep", Prices, [] { return DeepNesting::Document("worksheet", KDeep); }, TWhen::Sheet,
         Named + QStringLiteral("的元素嵌套超过 64 层")},
        {"a cell's inline string nested deep", Prices,
         [&] {
             // worksheet, sheetData, row, c and is around it.
             return Sheet(R"(<row><c t="inlineStr"><is>)" + DeepNesting::Document("t", KDeep - 5) + "</is></c></row>");
         },
         TWhen::Sheet, Named + QStringLiteral("的元素嵌套超过 64 层")},
        {"shared strings nested deep", Strings, [] { return DeepNesting::Document("sst", KDeep); }, TWhen::Open,
         QStringLiteral("共享字符串的元素嵌套超过 64 层")},
        {"a string item nested deep", Strings,
         [] { return "<sst><si>" + DeepNesting::Document("t", KDeep - 2) + "</si></sst>"; }, TWhen::Open,
         QStringLiteral("共享字符串的元素嵌套超过 64 层")},
        {"the sheet list nested deep", QStringLiteral("xl/workbook.xml"),
         [] { return DeepNesting::Document("workbook", KDeep); }, TWhen::Open,
         QStringLiteral("工作表列表的元素嵌套超过 64 层")},
        {"the relations nested deep", QStringLiteral("xl/_rels/workbook.xml.rels"),
         [] { return DeepNesting::Document("Relationships", KDeep); }, TWhen::Open,
         QStringLiteral("工作簿的关系的元素嵌套超过 64 层")},
        {"10001 sheets", QStringLiteral("xl/workbook.xml"),
         [&] { return "<workbook xmlns:r=\"r\"><sheets>" + Repeated(R"(<sheet name="S" r:id="rId1"/>)", 10001) + "</sheets></workbook>"; },
         TWhen::Open, QStringLiteral("它有超过 10000 个工作表")},
        {"1048577 shared strings", Strings, [&] { return "<sst>" + Repeated("<si/>", 1048577) + "</sst>"; },
         TWhen::Open, QStringLiteral("它有超过 1048576 个共享字符串")},
        {"1048577 cells", Prices, [&] { return Sheet("<row>" + Repeated(R"(<c r="A1"/>)", 1048577) + "</row>"); },
         TWhen::Sheet, Named + QStringLiteral("有超过 1048576 个单元格")},
        {"3145729 elements beside the cells", Prices,
         [&] { return "<worksheet>" + Repeated("<x/>", 3145729) + "</worksheet>"; }, TWhen::Sheet,
         Named + QStringLiteral("含有超过 3145728 个元素")},
        {"a sheet larger than the part limit", Prices,
         [&] { return Sheet(QByteArray(TXlsxReader::MaxPartSize, ' ')); }, TWhen::Sheet,
         Named + QStringLiteral("解压后大于 %1 字节").arg(TXlsxReader::MaxPartSize)},
        {"a sheet name of 256 characters", QStringLiteral("xl/workbook.xml"),
         [] { return R"(<workbook xmlns:r="r"><sheets><sheet name=")" + QByteArray(256, 'n') + R"(" r:id="rId1"/></sheets></workbook>)"; },
         TWhen::Open, QStringLiteral("它的工作表名称超过 255 个字符")},
        {"a zip directory past 16 MB", QString(), {}, TWhen::Open, QStringLiteral("它的 zip 目录大于 16777216 字节")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("bounds.xlsx"));
        if (Case.Part.isEmpty()) {
            const QList<QPair<QByteArray, QByteArray>> Stored{{"xl/workbook.xml", Workbook},
                                                              {"xl/_rels/workbook.xml.rels", Relations},
                                                              {"xl/sharedStrings.xml", SharedStrings},
                                                              {"xl/worksheets/sheet1.xml", EmptySheet},
                                                              {"xl/worksheets/sheet2.xml", PriceSheet}};
            // Fillers of 65535 bytes each, one more than the bound holds.
            const int Fillers = int(TXlsxReader::MaxDirectorySize / 65535) + 1;
            ASSERT_TRUE(LargeZipDirectory::Write(Name, Stored, {Fillers, LargeZipDirectory::TLongField::Comment, 65535}));
        } else {
            ASSERT_TRUE(WritePriceWorkbookWith(Name, Case.Part, Case.Bytes()));
            ASSERT_LT(QFileInfo(Name).size(), 1024 * 1024);
        }
        try {
            const TXlsxReader Reader(Name);
            ASSERT_EQ(Case.When, TWhen::Sheet) << "opened";
            Reader.ReadSheet(1);
            ADD_FAILURE() << "the sheet was read";
        } catch (const EXlsxError& Error) {
            EXPECT_EQ(Error.Reason().toStdString(), Case.Reason.toStdString()) << Error.Message().toStdString();
        }
    }
}

} // namespace
