// A small workbook for tests of the sheet import, written with minizip: sheet
// "Empty" and sheet "Prices" of 5 rows by 3 columns with shared and inline
// strings, numbers, a boolean, a formula result and cells without references.
#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <minizip/zip.h>

namespace XlsxFixture {

// Writes a zip of the given parts (name, contents); true on success.
inline bool WriteZip(const QString& FileName, const QList<QPair<QString, QByteArray>>& Parts)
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

inline const QByteArray Workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
 <sheets><sheet name="Empty" sheetId="1" r:id="rId1"/><sheet name="Prices" sheetId="2" r:id="rId2"/></sheets>
</workbook>)";

inline const QByteArray Relations = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId2" Type="worksheet" Target="worksheets/sheet2.xml"/>
 <Relationship Id="rId1" Type="worksheet" Target="/xl/worksheets/sheet1.xml"/>
</Relationships>)";

inline const QByteArray SharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
 <si><t>Item</t></si>
 <si><r><t>Pr</t></r><r><rPr><b/></rPr><t>ice</t></r><rPh><t>x</t></rPh></si>
 <si><t xml:space="preserve">苹果 </t></si>
</sst>)";

inline const QByteArray EmptySheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";

// 5 rows by 3 columns; row 4 has its cells without references.
inline const QByteArray PriceSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
 <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Fresh</t></is></c></row>
 <row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>3.5</v></c><c r="C2" t="b"><v>1</v></c></row>
 <row r="3"><c r="A3" s="1"/></row>
 <row><c><v>4</v></c><c t="str"><f>A4*2</f><v>8</v></c></row>
 <row r="5"><c r="C5"><v>9</v></c></row>
</sheetData></worksheet>)";

// Writes the whole workbook; true on success.
inline bool WritePriceWorkbook(const QString& FileName)
{
    return WriteZip(FileName, {{QStringLiteral("xl/workbook.xml"), Workbook},
                               {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                               {QStringLiteral("xl/sharedStrings.xml"), SharedStrings},
                               {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                               {QStringLiteral("xl/worksheets/sheet2.xml"), PriceSheet}});
}

// Writes the whole workbook with the part APart holding ABytes in place of
// its own; true on success.
inline bool WritePriceWorkbookWith(const QString& FileName, const QString& APart, const QByteArray& ABytes)
{
    QList<QPair<QString, QByteArray>> Parts{{QStringLiteral("xl/workbook.xml"), Workbook},
                                            {QStringLiteral("xl/_rels/workbook.xml.rels"), Relations},
                                            {QStringLiteral("xl/sharedStrings.xml"), SharedStrings},
                                            {QStringLiteral("xl/worksheets/sheet1.xml"), EmptySheet},
                                            {QStringLiteral("xl/worksheets/sheet2.xml"), PriceSheet}};
    for (auto& [Part, Bytes] : Parts)
        if (Part == APart)
            Bytes = ABytes;
    return WriteZip(FileName, Parts);
}

} // namespace XlsxFixture
