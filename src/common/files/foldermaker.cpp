/*
 * Makes missing folders and records them so they can be removed again. Make walks up from the
 * folder to the first name that is taken, then makes the missing ones outermost first, adding each
 * to FMade. RemoveMade undoes them in reverse order.
 */
#include "common/files/foldermaker.h"

#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFileInfo>

void TFolderMaker::Make(const QString& AFolder)
{
    if (FThere.contains(AFolder))
        return;
    // The folders of the path, outermost first, as far as they are missing.
    QStringList Missing;
    // Stops at the first taken name, or at the root, whose absolutePath is itself. For example,
    // for /a/b/c with only /a there, Missing becomes /a/b, /a/b/c.
    for (QString Folder = AFolder; !TSafeFileWriter::NameTaken(Folder); Folder = QFileInfo(Folder).absolutePath()) {
        Missing.prepend(Folder);
        if (QFileInfo(Folder).absolutePath() == Folder)
            break;
    }
    for (const QString& Folder : std::as_const(Missing)) {
        if (!QDir().mkdir(Folder)) {
            throw EFileWriteError(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FolderCannotBeMade"),
                                                                    QStringLiteral("无法创建文件夹“%s”"),
                                                                    {QDir::toNativeSeparators(Folder)}));
        }
        FMade << Folder;
    }
    FThere.insert(AFolder);
}

void TFolderMaker::RemoveMade()
{
    // Deepest first, so each parent is already empty when its turn comes; rmdir leaves a folder
    // that still holds something.
    for (auto It = FMade.crbegin(); It != FMade.crend(); ++It)
        QDir().rmdir(*It);
    FMade.clear();
    FThere.clear();
}
