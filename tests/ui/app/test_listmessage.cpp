// A message that lists items shows at most ten lines of the list, counted as
// text lines (an item may hold several), and says how many items are left
// out; the day's log has every line.
#include "ui/app/listmessage.h"

#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "support/daylogs.h"
#include "support/englishtexts.h"
#include "support/messagelines.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TOf = TListMessage::TOf;

// AItems items of ALines lines each, the lines broken by ABreak: the first
// line names the item ("Screen 3:"), the others what it left out.
QStringList Items(int AItems, int ALines, const QString& ABreak = QStringLiteral("\n"))
{
    // Each item is one string whose lines are joined by ABreak, so the cases can check that \n,
    // \r\n and \r each count as a line break; Items(3, 2) gives three two-line items.
    QStringList Result;
    for (int I = 1; I <= AItems; ++I) {
        QStringList Lines{QStringLiteral("Screen %1:").arg(I)};
        // L runs from 1 to ALines - 1, so an item has ALines lines in all, its heading included;
        // ALines of 1 gives the heading alone.
        for (int L = 1; L < ALines; ++L)
            Lines << QStringLiteral("Program 1 / Picture (screen%1-moved%2.png)").arg(I).arg(L);
        Result << Lines.join(ABreak);
    }
    return Result;
}

// The expected count line, looked up under TMainForm by AKey with ADefault as its default text and
// filled in order from ACounts, so it follows whichever language is active.
QString More(const char* AKey, const char* ADefault, const QVariantList& ACounts)
{
    return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QString::fromLatin1(AKey),
                                          QString::fromUtf8(ADefault), ACounts);
}

TEST(ListMessage, ShowsWholeItemsWithinTenLinesAndCountsTheOthers)
{
    TTempAppFolder Folder;
    // Whole items are shown while they fit in ten lines: 12 items of 4 lines show 2 items (8
    // lines) and count 10 more. An item taller than ten lines is cut: 2 + 15 + 1 lines show the 2
    // and 8 of the 15, leaving 7 lines of it and 1 item.
    const struct
    {
        const char* Name;
        QStringList Items;
        TOf Of;
        int Shown; // lines of the whole list the message shows
        QString CountLine;
    } Cases[] = {
        {"a batch send of 12 screens each leaving out 3 pictures", Items(12, 4), TOf::Items, 8,
         More("Messages.ListItemsMore", "……另有 %d 项", {10})},
        {"a dozen terminals with content left out, broken by CR LF", Items(12, 3, QStringLiteral("\r\n")), TOf::Items,
         9, More("Messages.ListItemsMore", "……另有 %d 项", {9})},
        {"a dozen items broken by CR", Items(12, 2, QStringLiteral("\r")), TOf::Items, 10,
         More("Messages.ListItemsMore", "……另有 %d 项", {7})},
        {"a dozen files, one a line", Items(12, 1), TOf::Files, 10,
         More("Messages.ReplaceFilesMore", "……另有 %d 个文件", {2})},
        {"ten lines exactly", Items(5, 2), TOf::Items, 10, QString()},
        {"one screen leaving out 40 pictures", Items(1, 41), TOf::Items, 10,
         More("Messages.ListLinesMore", "……此项另有 %d 行", {31})},
        {"a short item, one taller than ten lines, one more",
         Items(1, 2) + Items(1, 15, QStringLiteral("\r\n")) + Items(1, 1), TOf::Items, 10,
         More("Messages.ListLinesAndItemsMore", "……此项另有 %d 行，另有 %d 项", {7, 1})},
        {"a file whose reason is taller than ten lines, and two files more", Items(1, 12) + Items(2, 1), TOf::Files,
         10, More("Messages.ListLinesAndFilesMore", "……此项另有 %d 行，另有 %d 个文件", {2, 2})},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // All holds every text line of the list, the lines the message is cut from and the ones
        // the log must hold.
        const QStringList All = MessageLines(Case.Items.join(QLatin1Char('\n')));
        QStringList Expected = All.mid(0, Case.Shown);
        if (!Case.CountLine.isEmpty())
            Expected << Case.CountLine;
        EXPECT_EQ(TListMessage::FirstLines(Case.Items, Case.Of).join(u'|').toStdString(), Expected.join(u'|').toStdString());

        // The day logs are removed before logging starts, so the text read back afterwards holds
        // only what this case wrote.
        RemoveDayLogs();
        TLogHandler::Start();
        const QString Text = TListMessage::Text(QStringLiteral("Heading"), Case.Items, Case.Of);
        TLogHandler::Stop();
        EXPECT_EQ(MessageLines(Text).join(u'|').toStdString(), (QStringLiteral("Heading|") + Expected.join(u'|')).toStdString());
        const QString Log = QString::fromUtf8(ReadDayLogs());
        // Each line of the list is in the log exactly when the message left some out; for "ten
        // lines exactly" nothing is logged.
        for (const QString& Line : All)
            EXPECT_EQ(Log.contains(Line), !Case.CountLine.isEmpty()) << Line.toStdString();
    }
}

TEST(ListMessage, TheCountLinesHaveTheirEnglishTexts)
{
    TEnglishTexts English;
    // One 41-line item leaves only lines out; with one more item after it, the count line also
    // names files or items, depending on TOf.
    for (const QString& Line : {TListMessage::FirstLines(Items(1, 41)).last(),
                                TListMessage::FirstLines(Items(1, 41) + Items(1, 1), TOf::Files).last(),
                                TListMessage::FirstLines(Items(1, 41) + Items(1, 1), TOf::Items).last()})
        EXPECT_TRUE(Line.startsWith(QStringLiteral("... ")) && Line.contains(QStringLiteral("more"))) << Line.toStdString();
}

} // namespace
