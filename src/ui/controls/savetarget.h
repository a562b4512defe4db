// The file a save writes, and the question before it replaces one. A save
// dialog asks about the name as the user typed it; the default extension,
// added after the dialog closed, names another file, which is asked about
// here, so that the question always covers the name that is written. Every
// command that writes into a name or a folder the user chose goes through
// this before it writes.
#pragma once

#include <QString>

class QWidget;

class SaveTarget
{
public:
    SaveTarget() = delete;

    // The name to write for AChosen, what a save dialog returned (empty:
    // cancelled, which gives empty). A name that ends in AExtension (with its
    // dot, ".ledprj"; letter case aside) is the one the dialog asked about
    // and is returned as it is, without a second question. Otherwise
    // AExtension is added and, when something of that name exists, the user
    // is asked whether to replace it (MayReplace); No gives empty.
    static QString FromDialog(QWidget* AParent, const QString& AChosen, const QString& AExtension,
                              const QString& ACaption);

    // True when nothing is called AFileName (not even a link to nothing:
    // TSafeFileWriter::NameTaken), or when the user answers Yes to the question that names it; the question
    // offers No first.
    static bool MayReplace(QWidget* AParent, const QString& AFileName, const QString& ACaption);
};
