/*
 * Holds a fixed table of file patterns, one per item kind, and derives everything else from it.
 * FileFilterExtensions splits a kind's patterns into lower-case extensions, and FileMatchesFilter
 * compares a file name's last suffix against that list.
 */
#include "render/pictures/filefilterconstants.h"

#include <QFileInfo>

#include <array>

namespace {

// Entries 0 and 3 are empty, so those kinds yield no extensions and match no file.
const std::array<const char*, FileFilterPatternCount> KPatterns = {
    "",
    "*.bmp;*.jpg;*.png;",
    "*.gif;",
    "",
    "*.flv;*.mpeg;*.mpg;*.mp4;*.asf;*.dat;*.mpga;*.avi;*.mov;*.ra;*.rm;*.rmvb;*.wmv;*.swf;*.vob;*.flv;*.swf;*.ts;",
    "*.rtf;*.doc;*.docx;",
    "*.xls;*.xlsx;",
    "*.txt;",
    "*.mid;*.rmi;*.midi;*.wav;*.snd;*.au;*.wma;*.wmx;*.asx;*.mp2;*.mp3;*.mid;*.rmi;*.midi;*.wav;*.snd;*.au;*.wma;*.wmx;"
    "*.asx;*.mp2;*.mp3;",
    "*.htm;*.html;*.mht;",
};

} // namespace

QString FileFilterPatterns(int Index)
{
    if (Index < 0 || Index >= FileFilterPatternCount)
        return {};
    return QString::fromLatin1(KPatterns[size_t(Index)]);
}

QStringList FileFilterExtensions(int Index)
{
    QStringList Extensions;
    const QStringList Patterns = FileFilterPatterns(Index).split(u';', Qt::SkipEmptyParts);
    for (const QString& Pattern : Patterns)
    {
        // Only a "*." pattern gives an extension ("*.XLS" becomes "xls"). A pattern listed twice,
        // such as "*.flv", is added once because of the contains check below.
        const QString Extension = Pattern.startsWith(QLatin1String("*.")) ? Pattern.mid(2).toLower() : QString();
        if (!Extension.isEmpty() && !Extensions.contains(Extension))
            Extensions.append(Extension);
    }
    return Extensions;
}

bool FileMatchesFilter(const QString& FileName, int Index)
{
    // QFileInfo::suffix is the text after the last "." of the name part only.
    const QString Extension = QFileInfo(FileName).suffix().toLower();
    // A name with no suffix gives an empty Extension, which is refused here before the list is
    // searched.
    return !Extension.isEmpty() && FileFilterExtensions(Index).contains(Extension);
}
