// The page set-up of a document before its pages are drawn, done on the
// document in the converter's flat XML form (a flat text document ".fodt" or
// spreadsheet ".fods" that the converter has just written):
//
// - a text document gets pages of a given size in points with no margins, so
//   that its text flows in pages of the region's proportions, and text set
//   explicitly to black becomes red (black text would vanish on the sign);
// - a spreadsheet prints its active sheet only, as one page without margins,
//   headers or footers, with the cell grid when the sheet shows it, so that
//   the printed page holds the used cells as one picture.
//
// Everything else in the document is copied unchanged, character for
// character. The element and attribute names are matched with the prefixes
// the converter writes ("style:", "fo:", "table:", "config:").
#pragma once

#include <QByteArray>
#include <QString>

class TOfficePageSetup
{
public:
    // Size of the page a spreadsheet is printed on, in points (each side);
    // a used range larger than this is scaled down to fit.
    static constexpr int SheetPagePoints = 2000;

    // Sets every page layout of the text document Xml to WidthPoints x
    // HeightPoints (each at least 1) with zero margins and makes explicitly
    // black text red. False (Xml unchanged, Error set) when Xml is not
    // well-formed XML.
    static bool SetUpTextPages(QByteArray& Xml, int WidthPoints, int HeightPoints, QString& Error);

    // Sets the spreadsheet Xml up to print its active sheet (the first sheet
    // when the settings name none that exists) as one page; see above. False
    // (Xml unchanged, Error set) when Xml is not well-formed XML.
    static bool SetUpSheetPage(QByteArray& Xml, QString& Error);
};
