// The filters of the program's file dialogs. The language file writes a
// filter as "text|patterns|text|patterns..." with the patterns of one entry
// separated by ";" (a caption may name its patterns itself, as in
// "RTF文件(*.rtf)"); Qt's file dialogs take "text (p1 p2);;text (p3)".
#pragma once

#include <QString>

class FileDialogFilter
{
public:
    FileDialogFilter() = delete;

    // AFilter in Qt's form: each pattern also in lower case (file systems
    // here tell case apart) and each named once, a caption's own
    // "(patterns)" dropped. A caption without patterns after it is left out;
    // an empty AFilter gives an empty text.
    static QString FromLanguageFilter(const QString& AFilter);
};
