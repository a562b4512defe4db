/*
 * Turns the name a save dialog returned into the name to write, and asks before an existing file
 * of that name is replaced.
 */
#include "ui/controls/savetarget.h"

#include "common/core/common.h"
#include "common/core/messageboxes.h"
#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QWidget>

QString SaveTarget::FromDialog(QWidget* AParent, const QString& AChosen, const QString& AExtension,
                               const QString& ACaption)
{
    if (AChosen.isEmpty() || AChosen.endsWith(AExtension, Qt::CaseInsensitive))
        return AChosen;
    // For example, "report" with ".ledprj" gives "report.ledprj", which the dialog never asked
    // about, so it is checked here.
    const QString Name = AChosen + AExtension;
    return MayReplace(AParent, Name, ACaption) ? Name : QString();
}

bool SaveTarget::MayReplace(QWidget* AParent, const QString& AFileName, const QString& ACaption)
{
    if (!TSafeFileWriter::NameTaken(AFileName))
        return true;
    // The prompt text is looked up by key, with a built-in text, and the path is filled in with
    // native separators.
    const QString Question = GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.FileReplacePrompt"), QStringLiteral("%s 已存在。要替换它吗？"),
        {QDir::toNativeSeparators(AFileName)});
    return ShowQuestionBox(AParent, Question, ACaption) == idYes;
}
