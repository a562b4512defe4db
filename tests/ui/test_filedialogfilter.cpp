// The language file's filters in the form Qt's file dialogs take.
#include "ui/controls/filedialogfilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilter, LanguageFiltersBecomeQtFilters)
{
    struct TCase
    {
        const char* Filter;
        const char* Expected;
    };
    const TCase Cases[] = {
        // The caption's own patterns are dropped; upper-case ones gain their
        // lower-case twins, lower-case ones stay single.
        {"图片文件(*.BMP;*.JPG)|*.BMP;*.JPG", "图片文件 (*.BMP *.bmp *.JPG *.jpg)"},
        {"RTF文件(*.rtf)|*.rtf", "RTF文件 (*.rtf)"},
        {"Word文档(*.doc;*.docx)|*.doc;*.docx|WPS文字|*.wps", "Word文档 (*.doc *.docx);;WPS文字 (*.wps)"},
        // Spaces and empty patterns are left out; a caption without patterns too.
        {" Tables | *.xls ; ;*.XLS |Orphan", "Tables (*.xls *.XLS)"},
        {"", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(FileDialogFilter::FromLanguageFilter(QString::fromUtf8(Case.Filter)),
                  QString::fromUtf8(Case.Expected))
            << Case.Filter;
}

} // namespace
