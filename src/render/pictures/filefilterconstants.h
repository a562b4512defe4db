// The file patterns of the open dialogs, indexed by the kind number of a
// picture-region item, and the test that picks a document's kind (Excel
// workbook, HTML page, otherwise Word document) from its file name.
#pragma once

#include <QString>
#include <QStringList>

// Item kinds whose patterns decide how an Office document is opened.
inline constexpr int FileFilterPatternCount = 10;
inline constexpr int FileFilterExcelIndex = 6;
inline constexpr int FileFilterHtmlIndex = 9;

// The pattern string of item kind Index ("*.xls;*.xlsx;" for 6); the empty
// text for a kind without patterns and for an Index outside 0..9.
QString FileFilterPatterns(int Index);

// The extensions of item kind Index in lower case without "*." ("xls",
// "xlsx"), in table order, each once; empty outside 0..9.
QStringList FileFilterExtensions(int Index);

// True when the extension of FileName (the text after its last ".", in any
// case) is one of the extensions of item kind Index as a whole: "A.XLS" and
// "b.xlsx" are kind 6, "c.ls", "d.xlsm", "e.docx.bak" and a name without an
// extension are not. Folders in FileName are ignored.
bool FileMatchesFilter(const QString& FileName, int Index);
