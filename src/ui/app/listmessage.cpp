#include "ui/app/listmessage.h"

#include "common/core/common.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

QStringList TListMessage::FirstLines(const QStringList& ALines, TOf AOf)
{
    QStringList Lines = ALines.mid(0, LinesAtMost);
    if (ALines.size() > LinesAtMost) {
        const int More = int(ALines.size()) - LinesAtMost;
        Lines << (AOf == TOf::Files
                      ? GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ReplaceFilesMore"),
                                                       QStringLiteral("……另有 %d 个文件"), {More})
                      : GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QStringLiteral("Messages.ListItemsMore"),
                                                       QStringLiteral("……另有 %d 项"), {More}));
    }
    return Lines;
}

QString TListMessage::Text(const QString& AHeading, const QStringList& ALines, TOf AOf)
{
    if (ALines.isEmpty())
        return {};
    QStringList Shown = FirstLines(ALines, AOf);
    QStringList All = ALines;
    if (!AHeading.isEmpty()) {
        Shown.prepend(AHeading);
        All.prepend(AHeading);
    }
    if (ALines.size() > LinesAtMost)
        TLogHandler::Log(All.join(QStringLiteral("\r\n")));
    return Shown.join(QStringLiteral("\r\n"));
}

void TListMessage::WarnWithLines(QObject* AOwner, const QString& ACaption, const QString& AHeading,
                                 const QStringList& ALines, TOf AOf)
{
    if (ALines.isEmpty())
        return;
    ShowWarningBox(AOwner, Text(AHeading, ALines, AOf), ACaption);
}
