// The documents that the office tests have LibreOffice convert, with the
// name and format of each conversion. They are kept in one place so that one
// set-up case converts them all before those tests start (see
// OfficeFixtures.EveryDocumentOfTheOfficeTestsConverts); each test then finds
// its conversion made.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace OfficeDocuments {

struct TDocument
{
    QString Name;      // the source's file name
    QByteArray Source; // its bytes
    QString Format;    // the converter format it is converted to
};

// A text document of AStyles (automatic paragraph styles) and AParagraphs.
inline QByteArray TextDocument(const QByteArray& AStyles, const QByteArray& AParagraphs)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
)" + AStyles + R"( </office:automatic-styles>
 <office:body><office:text>
)" + AParagraphs + R"( </office:text></office:body>
</office:document>
)";
}

// A spreadsheet whose one table "Prices" holds ARows.
inline QByteArray Spreadsheet(const QByteArray& ARows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Prices">
)" + ARows + R"(  </table:table>
 </office:spreadsheet></office:body>
</office:document>
)";
}

// Bold 18 pt paragraph styles: P1 plain, then styles that start a new page
// with the colour given (none: automatic).
inline QByteArray LetterStyles(const QList<QByteArray>& APageColours)
{
    QByteArray Styles = R"(  <style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-size="18pt" fo:font-weight="bold"/></style:style>
)";
    for (qsizetype I = 0; I < APageColours.size(); ++I) {
        const QByteArray Name = "P" + QByteArray::number(I + 2);
        const QByteArray Colour = APageColours[I].isEmpty() ? QByteArray() : " fo:color=\"" + APageColours[I] + '"';
        Styles += "  <style:style style:name=\"" + Name +
                  "\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
                  "<style:text-properties fo:font-size=\"18pt\" fo:font-weight=\"bold\"" + Colour +
                  "/></style:style>\n";
    }
    return Styles;
}

// "HI" on each of APages pages, in the paragraph styles LetterStyles makes.
inline QByteArray LetterParagraphs(int APages)
{
    QByteArray Paragraphs;
    for (int I = 1; I <= APages; ++I)
        Paragraphs += "  <text:p text:style-name=\"P" + QByteArray::number(I) + "\">HI</text:p>\n";
    return Paragraphs;
}

inline const QByteArray SheetFirstRow = R"(   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>AB</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>CD</text:p></table:table-cell>
   </table:table-row>
)";

// A Word document of three one-line pages (automatic, explicitly black and
// blue text).
inline const QByteArray ThreePageLetter = TextDocument(LetterStyles({"#000000", "#0000ff"}), LetterParagraphs(3));

// A workbook with three used cells in A1:B2.
inline const QByteArray PriceSheet = Spreadsheet(
    SheetFirstRow +
    R"(   <table:table-row><table:table-cell office:value-type="float" office:value="12"><text:p>12</text:p></table:table-cell></table:table-row>
)");

// A Word document of two one-line pages.
inline const QByteArray TwoPageLetter = TextDocument(LetterStyles({QByteArray()}), LetterParagraphs(2));

// A workbook of two cells.
inline const QByteArray TwoCellSheet = Spreadsheet(SheetFirstRow);

// A LibreOffice document with what a reader most often misses: a paragraph
// with spaces and indents, an East Asian run with its own font, size and
// style, superscript and subscript, a table, the paragraph after it and a
// bulleted list.
inline const QByteArray RtfSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
  <style:font-face style:name="SimHei" svg:font-family="SimHei"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:margin-left="0.5in"
   fo:text-indent="0.25in" fo:margin-top="0.1in" fo:margin-bottom="0.2in"/></style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties style:font-name="DejaVu Sans"
   fo:font-size="14pt" style:font-name-asian="SimHei" style:font-size-asian="18pt"
   style:font-weight-asian="bold" style:font-style-asian="italic"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1">Indented <text:span text:style-name="T1">Mix 中文粗体 end</text:span> x<text:span
   text:style-name="T2">2</text:span> H<text:span text:style-name="T3">2</text:span>O</text:p>
  <table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>A1</text:p></table:table-cell><table:table-cell><text:p>B1</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>A2</text:p></table:table-cell><table:table-cell><text:p>B2</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>After table</text:p>
  <text:list><text:list-item><text:p>first item</text:p></text:list-item><text:list-item><text:p>second item</text:p></text:list-item></text:list>
 </office:text></office:body>
</office:document>
)";


inline const TDocument LetterDocx{QStringLiteral("letter.fodt"), ThreePageLetter, QStringLiteral("docx")};
inline const TDocument LetterDoc{QStringLiteral("letter.fodt"), ThreePageLetter, QStringLiteral("doc")};
inline const TDocument PricesXlsx{QStringLiteral("prices.fods"), PriceSheet, QStringLiteral("xlsx")};
inline const TDocument TwoPageLetterDocx{QStringLiteral("letter.fodt"), TwoPageLetter, QStringLiteral("docx")};
inline const TDocument TwoCellSheetXls{QStringLiteral("prices.fods"), TwoCellSheet, QStringLiteral("xls")};
inline const TDocument Sample{QStringLiteral("sample.fodt"), RtfSample, QStringLiteral("rtf")};

// Every conversion the office tests use.
inline QList<TDocument> All()
{
    return {LetterDocx, LetterDoc, PricesXlsx, TwoPageLetterDocx, TwoCellSheetXls, Sample};
}

} // namespace OfficeDocuments
