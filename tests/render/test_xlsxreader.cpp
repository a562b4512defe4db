// Reading the cells of a workbook's sheet, on a workbook this test writes
// with minizip: shared and inline strings, numbers, booleans, used ranges,
// and files that are no workbook.
#include "render/tableeditmodel.h"
#include "render/xlsxreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <minizip/zip.h>

namespace {

// Writes a zip of the given parts (name, contents); true on success.
bool WriteZip(const QString& FileName, const QList<QPair<QString, QByteArray>>& Parts)
{
    zipFile Zip = zipOpen64(QFile::encodeName(FileName).constData(), APPEND_STATUS_CREATE);
    if (!Zip)
        return false;
    bool Ok = true;
    for (const auto& [Name, Bytes] : Parts) {
        zip_fileinfo Info{};
        Ok = Ok && zipOpenNewFileInZip64(Zip, Name.toUtf8().constData(), &Info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        Ok = Ok && zipWriteInFileInZip(Zip, Bytes.constData(), unsigned(Bytes.size())) == ZIP_OK;
        Ok = Ok && zipCloseFileInZip(Zip) == ZIP_OK;
    }
    return zipClose(Zip, nullptr) == ZIP_OK && Ok;
}

const QByteArray Workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
 <sheets><sheet name="Empty" sheetId="1" r:id="rId1"/><sheet name="Prices" sheetId="2" r:id="rId2"/></sheets>
</workbook>)";

const QByteArray Relations = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId2" Type="worksheet" Target="worksheets/sheet2.xml"/>
 <Relationship Id="rId1" Type="worksheet" Target="/xl/worksheets/sheet1.xml"/>
</Relationships>)";

const QByteArray SharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
 <si><t>Item</t></si>
 <si><r><t>Pr</t></r><r><rPr><b/></rPr><t>ice</t></r><rPh><t>x</t></rPh></si>
 <si><t xml:space="preserve">苹果 </t></si>
</sst>)";

const QByteArray EmptySheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";

// 5 rows by 3 columns; row 4 has its cells without references.
const QByteArray PriceSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
 <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Fresh</t></is></c></row>
 <row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>3.5</v></c><c r="C2" t="b"><v>1</v></c></row>
 <row r="3"><c r="A3" s="1"/></row>
 <row><c><v>4</v></c><c t="str"><f>A4*2</f><v>8</v></c></row>
 <row r="5"><c r="C5"><v>9</v></c></row>
</sheetData></worksheet>)";

class XlsxReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("prices.xlsx"));
        ASSERT_TRUE(WriteZip(File, {{QStringLiteral("xl/workbook.xml"), Workbook},
                                    {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                                    {QStringLiteral("xl/sharedStrings.xml"), SharedStrings},
                                    {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                                    {QStringLiteral("xl/worksheets/sheet2.xml"), PriceSheet}}));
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
