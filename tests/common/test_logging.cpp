/*
 * Checks the two text logs. TLogHandler queues lines stamped "[date time.ms]text" with CR LF, and
 * TLogThread writes them to one file per day in the log folder. Dbg opens its own timestamped
 * ".app.log" file, and Dbg::PurgeOldLogs removes logs older than seven days, which TLogSession
 * also does as it starts both logs for its lifetime. TextLogTest and DiagnosticLogTest give each
 * test its own TTempAppFolder and stop the logs in TearDown; LogThreadTest drives TLogThread
 * directly with a day clock held in an atomic, so a test can move midnight. SplitLines, TextOf and
 * StampOf parse what was written, failing on a missing CR LF or a malformed stamp.
 */
#include "common/config/apppaths.h"
#include "common/log/dbg.h"
#include "common/log/loghandler.h"
#include "common/log/logsession.h"
#include "common/log/logthread.h"
#include "support/daylogs.h"
#include "support/entrykind.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// setFileTime works only on an open file, so the file is opened first. The result is false when
// either the open or the time change fails.
bool SetLastWrite(const QString& Path, const QDateTime& When)
{
    QFile File(Path);
    return File.open(QIODevice::ReadWrite) && File.setFileTime(When, QFileDevice::FileModificationTime);
}

// The lines of a log, each without its CR LF; fails when a line lacks it.
QStringList SplitLines(const QByteArray& Bytes)
{
    QStringList Lines;
    const QString Text = QString::fromUtf8(Bytes);
    // An empty log gives no lines and skips the CR LF check.
    if (Text.isEmpty())
        return Lines;
    EXPECT_TRUE(Text.endsWith(QStringLiteral("\r\n")));
    Lines = Text.split(QStringLiteral("\r\n"));
    // Splitting text that ends in CR LF leaves one empty part after it: "a\r\nb\r\n" gives a, b
    // and an empty string, which is dropped.
    Lines.removeLast();
    for (const QString& Line : Lines)
        EXPECT_FALSE(Line.contains(QLatin1Char('\n'))) << Line.toStdString();
    return Lines;
}

// Group 1 is the timestamp to the millisecond; group 2 is all text after the closing bracket.
const QRegularExpression KStamp(QStringLiteral(R"(^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\](.*)$)"));

// The text after the timestamp; fails when the stamp is malformed.
QString TextOf(const QString& Line)
{
    const QRegularExpressionMatch M = KStamp.match(Line);
    EXPECT_TRUE(M.hasMatch()) << Line.toStdString();
    // On a malformed line captured(2) is empty, so the caller's comparison fails as well.
    return M.captured(2);
}

QString StampOf(const QString& Line)
{
    // No check here: a malformed line gives an empty stamp.
    return KStamp.match(Line).captured(1);
}

// A log folder of its own and a guarantee that the text log is stopped again
// whatever the test does.
class TextLogTest : public ::testing::Test
{
protected:
    // Both logs are stopped after every test, so one that fails midway leaves nothing running into
    // the next. Stop with nothing running does nothing.
    void TearDown() override
    {
        TLogHandler::Stop();
        Dbg::Stop();
    }
    QString LogFolder() const { return AppPaths::LogFolder(); }
    QString TodayFile() const
    {
        // The day file is the date as yyyyMMdd plus ".log", joined straight onto LogFolder(),
        // which ends with its separator.
        return LogFolder() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    }

    TTempAppFolder FApp;
};

} // namespace

TEST(LogLineFormat, TimestampTextAndCrLf)
{
    const struct
    {
        QDateTime At;
        QString Text;
        QByteArray Expected;
    } Cases[] = {
        {QDateTime(QDate(2014, 12, 29), QTime(8, 30, 5, 7)), QStringLiteral("send 01 02"),
         "[2014-12-29 08:30:05.007]send 01 02\r\n"},
        {QDateTime(QDate(2014, 1, 2), QTime(23, 59, 59, 999)), QString(), "[2014-01-02 23:59:59.999]\r\n"},
        {QDateTime(QDate(2020, 6, 1), QTime(0, 0, 0, 0)), QStringLiteral(" 无效"),
         QByteArray("[2020-06-01 00:00:00.000] ") + QStringLiteral("无效").toUtf8() + "\r\n"},
    };
    // The stamp is zero-padded, so 7 ms appears as ".007". The text follows the bracket with no
    // separator, in UTF-8 and with its leading space kept; empty text still gives a stamp and CR
    // LF.
    for (const auto& Case : Cases)
        EXPECT_EQ(TLogHandler::FormatLine(Case.At, Case.Text), Case.Expected);
}

TEST_F(TextLogTest, LinesKeepCallOrderAndEmptyTextGivesALine)
{
    TLogHandler::Start();
    ASSERT_TRUE(TLogHandler::IsRunning());
    // Far more lines than milliseconds pass: many share a timestamp.
    const int Count = 2000;
    for (int I = 0; I < Count; ++I)
        TLogHandler::Log(QString::number(I));
    TLogHandler::Log(QString());
    // Stop must leave every queued line in the file, since the file is read right after.
    TLogHandler::Stop();
    EXPECT_FALSE(TLogHandler::IsRunning());

    const QStringList Lines = SplitLines(ReadDayLogs(LogFolder()));
    // Count numbered lines plus the one empty line.
    ASSERT_EQ(Lines.size(), Count + 1);
    QString PreviousStamp;
    for (int I = 0; I < Count; ++I) {
        EXPECT_EQ(TextOf(Lines[I]), QString::number(I));
        // Stamps are fixed-width and zero-padded with the largest unit first, so comparing them as
        // strings orders them in time. The empty first PreviousStamp sorts before any stamp.
        EXPECT_LE(PreviousStamp, StampOf(Lines[I]));
        PreviousStamp = StampOf(Lines[I]);
    }
    EXPECT_TRUE(KStamp.match(Lines.last()).hasMatch());
    EXPECT_EQ(TextOf(Lines.last()), QString());
    EXPECT_EQ(Lines.last().size(), 25); // "[yyyy-mm-dd hh:mm:ss.zzz]" only
}

TEST_F(TextLogTest, EveryLineFromSeveralThreadsArrivesByStop)
{
    TLogHandler::Start();
    const int Threads = 8;
    const int PerThread = 1500;
    std::vector<std::thread> Workers;
    for (int T = 0; T < Threads; ++T)
        Workers.emplace_back([T] {
            for (int I = 0; I < PerThread; ++I)
                TLogHandler::Log(QStringLiteral("t%1 %2").arg(T).arg(I));
        });
    // 8 threads of 1500 calls give 12000 lines. Lines of different threads may interleave in any
    // way, so only each thread's own order is checked.
    for (std::thread& W : Workers)
        W.join();
    // Stop right after the last call: whatever is still queued must be written.
    TLogHandler::Stop();

    const QStringList Lines = SplitLines(ReadDayLogs(LogFolder()));
    ASSERT_EQ(Lines.size(), Threads * PerThread);
    std::vector<int> Next(Threads, 0);
    for (const QString& Line : Lines) {
        const QStringList Parts = TextOf(Line).split(QLatin1Char(' '));
        ASSERT_EQ(Parts.size(), 2);
        // A text such as "t3 41" splits into "t3" and "41"; mid(1) drops the "t" to leave the
        // thread index.
        const int T = Parts[0].mid(1).toInt();
        ASSERT_TRUE(T >= 0 && T < Threads);
        // Each thread's lines keep that thread's call order.
        EXPECT_EQ(Parts[1].toInt(), Next[T]++);
    }
}

TEST_F(TextLogTest, LogWhileNotRunningIsDroppedSafely)
{
    TLogHandler::Log(QStringLiteral("before"));
    TLogHandler::Stop(); // stop without start is harmless
    TLogHandler::Start();
    TLogHandler::Start(); // a second start changes nothing
    TLogHandler::Log(QStringLiteral("during"));
    TLogHandler::Stop();
    TLogHandler::Log(QStringLiteral("after"));
    TLogHandler::Stop();

    const QStringList Lines = SplitLines(ReadDayLogs(LogFolder()));
    // Only "during" falls between a Start and a Stop; the calls before and after are dropped.
    ASSERT_EQ(Lines.size(), 1);
    EXPECT_EQ(TextOf(Lines[0]), QStringLiteral("during"));
}

TEST_F(TextLogTest, ExistingDayFileIsAppendedAndEachRunAddsItsLines)
{
    QDir().mkpath(LogFolder());
    // The old line has no stamp and is compared whole. Start appends to the day's file rather than
    // replacing it, and each run adds its line after the last.
    WriteFile(TodayFile(), "earlier\r\n");
    for (const QString& Text : {QStringLiteral("run 1"), QStringLiteral("run 2")}) {
        TLogHandler::Start();
        TLogHandler::Log(Text);
        TLogHandler::Stop();
    }
    const QStringList Lines = SplitLines(ReadDayLogs(LogFolder()));
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_EQ(Lines[0], QStringLiteral("earlier"));
    EXPECT_EQ(TextOf(Lines[1]), QStringLiteral("run 1"));
    EXPECT_EQ(TextOf(Lines[2]), QStringLiteral("run 2"));
}

TEST_F(TextLogTest, SessionRunsBothLogsAndWritesQueuedLinesAtItsEnd)
{
    QString DbgPath;
    {
        // The session starts both logs when constructed and stops both when its scope ends. By
        // then all 500 queued lines must be in the file.
        TLogSession Session;
        EXPECT_TRUE(TLogHandler::IsRunning());
        EXPECT_TRUE(Dbg::IsEnabled());
        // The path is taken while the session still runs.
        DbgPath = Dbg::FilePath();
        for (int I = 0; I < 500; ++I)
            TLogHandler::Log(QStringLiteral("line %1").arg(I));
    }
    EXPECT_FALSE(TLogHandler::IsRunning());
    EXPECT_FALSE(Dbg::IsEnabled());
    EXPECT_EQ(SplitLines(ReadDayLogs(LogFolder())).size(), 500);
    EXPECT_TRUE(QFileInfo::exists(DbgPath));
}

// The writer itself, with a day clock the test controls.
class LogThreadTest : public ::testing::Test
{
protected:
    QString Folder() const { return FApp.Path() + QStringLiteral("logs/"); }
    // Each call reads FDay afresh, so a test moves midnight by storing a new day. FDay is atomic
    // because the writer thread calls the clock while the test thread may change it.
    TLogThread::TDayClock Clock()
    {
        return [this] { return QDate::fromJulianDay(FDay.load()); };
    }

    TTempAppFolder FApp;
    std::atomic<qint64> FDay {QDate(2014, 12, 29).toJulianDay()};
};

TEST_F(LogThreadTest, LineWrittenAfterMidnightGoesToTheNewDaysFile)
{
    TLogThread Thread(Folder(), Clock());
    // Queued on the old day (and stamped so), written on the new one.
    Thread.Add("[2014-12-29 23:59:59.999]late\r\n");
    // The day moves before Start, so a line queued on the old day is written under the new one.
    // The clock at write time, not the line's stamp, picks the file.
    FDay = QDate(2014, 12, 30).toJulianDay();
    Thread.Start();
    Thread.Stop();

    EXPECT_EQ(ReadFile(Folder() + QStringLiteral("20141229.log")), QByteArray());
    EXPECT_EQ(ReadFile(Folder() + QStringLiteral("20141230.log")), QByteArray("[2014-12-29 23:59:59.999]late\r\n"));
    // FilePath names the file the thread last chose.
    EXPECT_EQ(Thread.FilePath(), Folder() + QStringLiteral("20141230.log"));
}

TEST_F(LogThreadTest, QueuedLinesAreWrittenAtStopStartedOrNot)
{
    for (const bool Started : {true, false}) {
        SCOPED_TRACE(Started);
        const QString Path = Folder() + QStringLiteral("20141229.log");
        // Both passes use the same day file, so it is removed first.
        QFile::remove(Path);
        TLogThread Thread(Folder(), Clock());
        QByteArray Expected;
        for (int I = 0; I < 3000; ++I) {
            const QByteArray Line = "line " + QByteArray::number(I) + "\r\n";
            Thread.Add(Line);
            Expected += Line;
        }
        // Without Start, Stop still writes all 3000 queued lines itself; the second Stop adds
        // nothing.
        if (Started)
            Thread.Start();
        Thread.Stop();
        Thread.Add("too late\r\n"); // dropped, no crash
        Thread.Stop();
        EXPECT_EQ(ReadFile(Path), Expected);
    }
}

TEST_F(LogThreadTest, CreatesOnlyTheLastFolderLevel)
{
    {
        // Folder() does not exist yet, and the thread creates this last level. Ending the scope
        // writes the queued line.
        TLogThread Thread(Folder(), Clock());
        Thread.Start();
        Thread.Add("x\r\n");
    }
    EXPECT_EQ(ReadFile(Folder() + QStringLiteral("20141229.log")), QByteArray("x\r\n"));

    // A missing parent is not created: the lines are lost, quietly.
    const QString Deep = FApp.Path() + QStringLiteral("missing/logs/");
    {
        TLogThread Thread(Deep, Clock());
        Thread.Start();
        Thread.Add("y\r\n");
    }
    // With its parent missing, the folder is not made and nothing is thrown.
    EXPECT_FALSE(QFileInfo::exists(Deep));
}

TEST_F(LogThreadTest, OpensTheFileOnceTheFolderIsBack)
{
    QDir(Folder()).removeRecursively();
    const QString Missing = FApp.Path() + QStringLiteral("later/logs/");
    TLogThread Thread(Missing, Clock());
    // The thread starts while even the parent is missing, and the parent appears only afterwards.
    // The write at Stop still creates "logs" and the file, so a failed first open does not end the
    // log.
    Thread.Start();
    QDir().mkpath(FApp.Path() + QStringLiteral("later"));
    Thread.Add("back\r\n");
    Thread.Stop();
    EXPECT_EQ(ReadFile(Missing + QStringLiteral("20141229.log")), QByteArray("back\r\n"));
}

class DiagnosticLogTest : public ::testing::Test
{
protected:
    void TearDown() override { Dbg::Stop(); }

    TTempAppFolder FApp;
};

TEST_F(DiagnosticLogTest, PurgeRemovesLogsOlderThanSevenDays)
{
    const QString Folder = AppPaths::LogFolder();
    QDir().mkpath(Folder);
    // A folder named like a log, to show that only files are removed.
    QDir().mkpath(Folder + QStringLiteral("folder.log"));
    // Whole seconds, so a file system that keeps coarse times still holds them exactly.
    const QDateTime Now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const struct
    {
        const char* Name;
        QDateTime Written;
        bool Kept;
    } Cases[] = {
        {"20140101.log", Now.addDays(-30), false},
        {"20140102-080000.app.log", Now.addDays(-8), false},
        {"old.LOG", Now.addDays(-7).addSecs(-1), false},
        {"20140103.log", Now.addDays(-7), true}, // exactly seven days
        {"20140104-080000.app.log", Now.addDays(-7), true},
        {"20140105.log", Now.addDays(-6), true},
        {"recent.app.log", Now, true},
        {"notes.txt", Now.addDays(-30), true}, // not a log
    };
    for (const auto& Case : Cases) {
        WriteFile(Folder + QLatin1String(Case.Name), "x");
        ASSERT_TRUE(SetLastWrite(Folder + QLatin1String(Case.Name), Case.Written)) << Case.Name;
    }

    // Three files go: 30 days old, 8 days old, and 7 days plus one second. A file exactly 7 days
    // old stays, ".LOG" counts as ".log", and files not ending in ".log" stay at any age.
    EXPECT_EQ(Dbg::PurgeOldLogs(Folder, Now), 3);
    for (const auto& Case : Cases)
        EXPECT_EQ(QFileInfo::exists(Folder + QLatin1String(Case.Name)), Case.Kept) << Case.Name;
    EXPECT_TRUE(QFileInfo(Folder + QStringLiteral("folder.log")).isDir());
    // A folder that does not exist purges nothing and returns 0.
    EXPECT_EQ(Dbg::PurgeOldLogs(FApp.Path() + QStringLiteral("none/"), Now), 0);
}

TEST_F(DiagnosticLogTest, ALogSessionPurgesOldLogsBesideItsStart)
{
    const QString Folder = AppPaths::LogFolder();
    QDir().mkpath(Folder);
    WriteFile(Folder + QStringLiteral("20140101.log"), "x");
    // Nine days old, past the seven-day limit.
    ASSERT_TRUE(SetLastWrite(Folder + QStringLiteral("20140101.log"), QDateTime::currentDateTime().addDays(-9)));
    QString Opened;
    {
        TLogSession Session;
        Opened = Dbg::FilePath();
    }
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("20140101.log")));
    EXPECT_TRUE(QFileInfo::exists(Opened));
}

TEST_F(DiagnosticLogTest, StartOpensItsOwnFile)
{
    const QString Folder = AppPaths::LogFolder();
    QDir().mkpath(Folder);
    // To the second, as the file's name keeps it.
    QDateTime Before = QDateTime::currentDateTime();
    // At hh:mm:05.700, Before becomes hh:mm:05, so a file named for second 05 still compares no
    // earlier than Before.
    Before.setTime(QTime(Before.time().hour(), Before.time().minute(), Before.time().second()));
    ASSERT_TRUE(Dbg::Start());
    const QDateTime After = QDateTime::currentDateTime();
    const QFileInfo File(Dbg::FilePath());
    // The file lies directly in the log folder.
    EXPECT_EQ(File.absolutePath() + QLatin1Char('/'), QFileInfo(Folder).absoluteFilePath());
    const QRegularExpression Pattern(QStringLiteral(R"(^(\d{8}-\d{6})\.app\.log$)"));
    const QRegularExpressionMatch M = Pattern.match(File.fileName());
    ASSERT_TRUE(M.hasMatch()) << File.fileName().toStdString();
    const QDateTime Started = QDateTime::fromString(M.captured(1), QStringLiteral("yyyyMMdd-hhmmss"));
    // When it started, however long the start took.
    EXPECT_GE(Started, Before) << M.captured(1).toStdString();
    EXPECT_LE(Started, After) << M.captured(1).toStdString();
}

TEST_F(DiagnosticLogTest, StartCreatesTheFolderWithItsParents)
{
    ASSERT_TRUE(QDir(FApp.Path()).removeRecursively());
    // Unlike TLogThread, which makes only the last folder level, Dbg::Start makes the whole path
    // even after the app folder itself was removed.
    ASSERT_TRUE(Dbg::Start());
    EXPECT_TRUE(QFileInfo(AppPaths::LogFolder()).isDir());
    EXPECT_TRUE(QFileInfo::exists(Dbg::FilePath()));
}

TEST_F(DiagnosticLogTest, OneLinePerCallFromAnyThread)
{
    Dbg::LogString(QStringLiteral("before"), QStringLiteral("start")); // dropped
    ASSERT_TRUE(Dbg::Start());
    const QString Path = Dbg::FilePath();
    // The CR LF inside the value is written as the four characters \r\n, so one call stays one
    // line.
    Dbg::LogString(QStringLiteral("Cell"), QStringLiteral("a\r\nb"));
    Dbg::LogInteger(QStringLiteral("Row"), -12);
    std::vector<std::thread> Workers;
    for (int T = 0; T < 4; ++T)
        Workers.emplace_back([] {
            for (int I = 0; I < 200; ++I)
                Dbg::LogInteger(QStringLiteral("Count"), I);
        });
    for (std::thread& W : Workers)
        W.join();
    Dbg::Stop();
    Dbg::LogString(QStringLiteral("after"), QStringLiteral("stop")); // dropped

    const QStringList Lines = SplitLines(ReadFile(Path));
    // Two single calls plus 4 × 200 from the workers; the calls before Start and after Stop add
    // nothing.
    ASSERT_EQ(Lines.size(), 2 + 4 * 200);
    // A line's text is a space, the name, " = " and the value.
    EXPECT_EQ(TextOf(Lines[0]), QStringLiteral(" Cell = a\\r\\nb"));
    EXPECT_EQ(TextOf(Lines[1]), QStringLiteral(" Row = -12"));
    for (int I = 2; I < Lines.size(); ++I)
        EXPECT_TRUE(TextOf(Lines[I]).startsWith(QStringLiteral(" Count = ")));
}

// A log whose file name holds no regular file (a named pipe, whose opening
// waits for a reader; a link to a device, which takes lines without end; a
// folder; a link to nothing) never opens it: the name is set aside as
// ".bad", and a new file takes the lines and names the kept one. The cases
// run in a process of their own with a bounded wait and a cap on its
// memory: an open that waits fails the test.
TEST(LogFiles, ALogNameThatHoldsNoRegularFileIsSetAside)
{
    // In the normal run the variable is unset, so this starts a fresh process with it set, running
    // only this test, and expects that run to pass. The cases below run only in that child.
    if (!qEnvironmentVariableIsSet("LEDSIGN_LOG_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_LOG_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("LogFiles.ALogNameThatHoldsNoRegularFileIsSetAside"));
        return;
    }
    // Reached only in the child, so the memory cap binds that process alone.
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        std::function<bool(const QString&)> Make;
    } Entries[] = {
        {"a named pipe", [](const QString& APath) { return MakeOddEntry(TOddEntry::Pipe, APath); }},
        {"a link to /dev/zero", [](const QString& APath) { return MakeOddEntry(TOddEntry::Device, APath); }},
        {"a link to /dev/null", [](const QString& APath) { return QFile::link(QStringLiteral("/dev/null"), APath); }},
        {"a folder", [](const QString& APath) { return MakeOddEntry(TOddEntry::Folder, APath); }},
        {"a link to nothing", [](const QString& APath) { return MakeOddEntry(TOddEntry::Dangling, APath); }},
    };
    // Its date picks the day file's name, and Dbg::Start(At) names its file from date and time,
    // matching each entry's File.
    const QDateTime At(QDate(2014, 12, 29), QTime(8, 30, 5));
    const struct
    {
        const char* Name;
        const char* File;            // in the log folder
        std::function<void()> Write; // writes "a line"
    } Logs[] = {
        {"the day log", "20141229.log",
         [&At] {
             // The thread is destroyed as the lambda ends, which writes the queued line, as in
             // CreatesOnlyTheLastFolderLevel.
             TLogThread Thread(AppPaths::LogFolder(), [&At] { return At.date(); });
             Thread.Start();
             Thread.Add("a line\r\n");
         }},
        {"the diagnostic log", "20141229-083005.app.log",
         [&At] {
             EXPECT_TRUE(Dbg::Start(At));
             Dbg::LogString(QStringLiteral("Cell"), QStringLiteral("a line"));
             Dbg::Stop();
         }},
    };
    // Each of the two logs meets each of the five entries, giving ten cases, each in a fresh
    // TTempAppFolder.
    for (const auto& Log : Logs) {
        for (const auto& Entry : Entries) {
            SCOPED_TRACE(std::string(Log.Name) + ", " + Entry.Name);
            TTempAppFolder App;
            const QString Name = AppPaths::LogFolder() + QLatin1String(Log.File);
            ASSERT_TRUE(QDir().mkpath(AppPaths::LogFolder()));
            ASSERT_TRUE(Entry.Make(Name));
            // The kind is taken before writing, so the ".bad" entry can be shown to be the same
            // thing moved aside.
            const std::string Kind = EntryKind(Name);

            Log.Write();
            EXPECT_EQ(EntryKind(Name + QStringLiteral(".bad")), Kind);
            // The name now holds a regular file, not a link. That file takes the line and names
            // the ".bad" entry.
            EXPECT_TRUE(QFileInfo(Name).isFile() && !QFileInfo(Name).isSymLink()) << EntryKind(Name);
            const QString Written = QString::fromUtf8(ReadFile(Name));
            EXPECT_TRUE(Written.contains(QStringLiteral("a line"))) << Written.toStdString();
            EXPECT_TRUE(Written.contains(Name + QStringLiteral(".bad"))) << Written.toStdString();
        }
    }
}
