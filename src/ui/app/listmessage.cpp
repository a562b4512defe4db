#include "ui/app/listmessage.h"

#include "common/core/common.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QRegularExpression>

namespace {

// The text lines of one item, whichever line breaks it holds.
QStringList LinesOf(const QString& AItem)
{
    static const QRegularExpression Break(QStringLiteral("\r\n|\r|\n"));
    return AItem.split(Break);
}

QString MoreText(const char* AKey, const char* ADefault, const QVariantList& ACounts)
{
    return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QString::fromLatin1(AKey),
                                          QString::fromUtf8(ADefault), ACounts);
}

// The line under a list that was cut: AItemsLeft items left out, and when
// the last item shown was cut, ALinesLeft of its lines.
QString CountLine(TListMessage::TOf AOf, int AItemsLeft, int ALinesLeft)
{
    const bool Files = AOf == TListMessage::TOf::Files;
    if (ALinesLeft == 0)
        return Files ? MoreText("Messages.ReplaceFilesMore", "……另有 %d 个文件", {AItemsLeft})
                     : MoreText("Messages.ListItemsMore", "……另有 %d 项", {AItemsLeft});
    if (AItemsLeft == 0)
        return MoreText("Messages.ListLinesMore", "……此项另有 %d 行", {ALinesLeft});
    return Files ? MoreText("Messages.ListLinesAndFilesMore", "……此项另有 %d 行，另有 %d 个文件", {ALinesLeft, AItemsLeft})
                 : MoreText("Messages.ListLinesAndItemsMore", "……此项另有 %d 行，另有 %d 项", {ALinesLeft, AItemsLeft});
}

} // namespace

QStringList TListMessage::FirstLines(const QStringList& AItems, TOf AOf)
{
    QStringList Shown;
    qsizetype Whole = 0;
    int LinesLeft = 0;
    for (; Whole < AItems.size(); ++Whole) {
        const QStringList Lines = LinesOf(AItems[Whole]);
        if (Shown.size() + Lines.size() <= LinesAtMost) {
            Shown << Lines;
            continue;
        }
        // An item no message could show whole shows what still fits; a
        // shorter one waits for the log with the items after it.
        const qsizetype Free = LinesAtMost - Shown.size();
        if (Lines.size() > LinesAtMost && Free > 0) {
            Shown << Lines.mid(0, Free);
            LinesLeft = int(Lines.size() - Free);
            ++Whole;
        }
        break;
    }
    const int ItemsLeft = int(AItems.size() - Whole);
    if (ItemsLeft > 0 || LinesLeft > 0)
        Shown << CountLine(AOf, ItemsLeft, LinesLeft);
    return Shown;
}

QString TListMessage::Text(const QString& AHeading, const QStringList& AItems, TOf AOf)
{
    if (AItems.isEmpty())
        return {};
    QStringList Shown = FirstLines(AItems, AOf);
    QStringList All = AItems;
    if (!AHeading.isEmpty()) {
        Shown.prepend(AHeading);
        All.prepend(AHeading);
    }
    // Whole items are shown in order while they fit, so something is left
    // out exactly when the list is taller than a message shows.
    qsizetype Lines = 0;
    for (const QString& Item : AItems)
        Lines += LinesOf(Item).size();
    if (Lines > LinesAtMost)
        TLogHandler::Log(All.join(QStringLiteral("\r\n")));
    return Shown.join(QStringLiteral("\r\n"));
}

void TListMessage::WarnWithLines(QObject* AOwner, const QString& ACaption, const QString& AHeading,
                                 const QStringList& AItems, TOf AOf)
{
    if (AItems.isEmpty())
        return;
    ShowWarningBox(AOwner, Text(AHeading, AItems, AOf), ACaption);
}
