// The .xlsx reader. An input whose first byte is 0 is the whole file (zip
// container included); any other input is the XML of the second sheet of an
// otherwise sound workbook, so that the fuzzer works on the sheet's rows and
// cells rather than on the zip container.
#include "render/office/xlsxreader.h"

#include "fuzzsupport.h"
#include "support/xlsxfixture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        Seed(QStringLiteral("sheet.xml"), "S" + XlsxFixture::PriceSheet);
        Seed(QStringLiteral("strings.xml"),
             "S<worksheet><sheetData><row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c t=\"b\"><v>1</v></c>"
             "<c r=\"C3\" t=\"inlineStr\"><is><r><t>a</t></r><rPh><t>x</t></rPh></is></c></row></sheetData></worksheet>");
        const QString Whole = FuzzSupport::ScratchFile({}, QStringLiteral(".xlsx"));
        XlsxFixture::WritePriceWorkbook(Whole);
        QFile File(Whole);
        if (File.open(QIODevice::ReadOnly))
            Seed(QStringLiteral("whole.xlsx"), QByteArray(1, '\0') + File.readAll());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const QByteArray Input = FuzzSupport::Bytes(Data + 1, Size - 1);
    QString File;
    if (Data[0] == 0) {
        File = FuzzSupport::ScratchFile(Input, QStringLiteral(".xlsx"));
    } else {
        File = FuzzSupport::ScratchFile({}, QStringLiteral(".xlsx"));
        QFile::remove(File);
        using namespace XlsxFixture;
        if (!WriteZip(File, {{QStringLiteral("xl/workbook.xml"), Workbook},
                             {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                             {QStringLiteral("xl/sharedStrings.xml"), SharedStrings},
                             {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                             {QStringLiteral("xl/worksheets/sheet2.xml"), Input}}))
            return 0;
    }
    try {
        const TXlsxReader Reader(File);
        for (int Index = 0; Index < Reader.SheetNames().size(); ++Index) {
            const TXlsxReader::TSheet Sheet = Reader.ReadSheet(Index);
            Sheet.TopLeft(Sheet.Range.Rows, Sheet.Range.Columns);
        }
    } catch (const EXlsxError&) {
    }
    return 0;
}
