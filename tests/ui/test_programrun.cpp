// The built program, run as a user runs it: it ends cleanly after printing
// its version, a run leaves its log written to the last line and its
// instance lock given up, and it keeps what it writes in the user's data
// folder, not beside itself. Each run gets user folders of its own (home,
// data, configuration, cache, temporary files), so a test run never shares
// or changes the user's configuration, projects and logs. A run that does
// not end within a minute is ended, and one that fills its memory fails at
// once.
#include "common/config/apppaths.h"
#include "common/config/inifile.h"
#include "support/entrykind.h"
#include "support/memorycap.h"
#include "support/oddentries.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(LEDSIGN_PROGRAM);

// The user folders of one run, in a temporary folder.
class TUserFolders
{
public:
    TUserFolders()
    {
        for (const char* Name : {"home", "data", "config", "cache", "tmp"})
            QDir().mkpath(FRoot.filePath(QString::fromLatin1(Name)));
    }
    bool IsValid() const { return FRoot.isValid(); }
    QString Path(const char* AName) const { return FRoot.filePath(QString::fromLatin1(AName)); }
    // Where the program keeps its data with these folders.
    QString DataFolder() const { return Path("data") + QStringLiteral("/ledsign/"); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QStringLiteral("HOME"), Path("home"));
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        Environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path("cache"));
        Environment.insert(QStringLiteral("TMPDIR"), Path("tmp"));
        // Without a session bus no keyring answers: the passwords a run keeps
        // go to the file in its own configuration folder, never to the user's keyring.
        Environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return Environment;
    }

private:
    QTemporaryDir FRoot;
};

struct TRun
{
    int ExitCode = -1;
    bool Crashed = true;
    QString Output;
    QString Errors;
};

// Runs the program (AProgram) with AArguments in AFolders; with
// AAddressSpace (bytes) its address space is capped as well.
TRun RunProgram(const QStringList& AArguments, const TUserFolders& AFolders, qint64 AAddressSpace = 0,
                const QString& AProgram = Program)
{
    QProcess Process;
    Process.setProcessEnvironment(AFolders.Environment());
    Process.setChildProcessModifier([AAddressSpace] {
        MemoryCap::Apply();
        if (AAddressSpace > 0)
            MemoryCap::ApplyAddressSpace(AAddressSpace);
    });
    Process.start(AProgram, AArguments);
    TRun Run;
    // No bound of its own: a busy machine may run it slowly, and a run that
    // hangs is stopped by CTest's timeout.
    if (!Process.waitForFinished(-1))
        return Run;
    Run.ExitCode = Process.exitCode();
    Run.Crashed = Process.exitStatus() != QProcess::NormalExit;
    Run.Output = QString::fromLocal8Bit(Process.readAllStandardOutput());
    Run.Errors = QString::fromLocal8Bit(Process.readAllStandardError());
    return Run;
}

// A portable copy of the built program in a folder of its own: the
// executable (linked where the file system allows, else copied), the files
// of the folders shipped beside it, its modules, and the marker that makes
// its folder its data folder as well. It starts in Chinese, the program's
// own language, whatever the system's: the product picture shows only then.
class TPortableCopy
{
public:
    TPortableCopy()
    {
        const QFileInfo Built(Program);
        const QString Executable = Folder() + Built.fileName();
        if (::link(QFile::encodeName(Program).constData(), QFile::encodeName(Executable).constData()) != 0)
            QFile::copy(Program, Executable);
        AppPaths::SeedFolder(Built.absolutePath(), FDir.path());
        for (const QFileInfo& Module : QDir(Built.absolutePath()).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            QFile::link(Module.absoluteFilePath(), Folder() + Module.fileName());
        QFile Marker(Folder() + AppPaths::PortableMarkerName());
        Marker.open(QIODevice::WriteOnly);
        TIniFile(Folder() + QStringLiteral("Languages/Languages.ini"))
            .WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 1);
    }
    bool IsValid() const
    {
        return QFileInfo(Executable()).isExecutable() && QFileInfo::exists(Folder() + AppPaths::PortableMarkerName());
    }
    // Its folder, ending in "/": the program folder and the data folder.
    QString Folder() const { return FDir.path() + QLatin1Char('/'); }
    QString Executable() const { return Folder() + QFileInfo(Program).fileName(); }

private:
    QTemporaryDir FDir;
};

// The last line of the newest day log ("yyyyMMdd.log") in ALogFolder.
QString LastLogLine(const QString& ALogFolder)
{
    QDir Logs(ALogFolder);
    const QStringList Days =
        Logs.entryList({QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].log")}, QDir::Files, QDir::Name);
    if (Days.isEmpty())
        return QString();
    QFile Log(Logs.filePath(Days.last()));
    if (!Log.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> Lines = Log.readAll().trimmed().split('\n');
    return QString::fromUtf8(Lines.last());
}

// The text of every day log ("*.log") in ALogFolder.
QString AllLogs(const QString& ALogFolder)
{
    QString Log;
    for (const QFileInfo& Day : QDir(ALogFolder).entryInfoList({QStringLiteral("*.log")})) {
        QFile File(Day.filePath());
        if (File.open(QIODevice::ReadOnly))
            Log += QString::fromUtf8(File.readAll());
    }
    return Log;
}

// Every file and folder under AFolder with its size and time of change.
QMap<QString, QString> Snapshot(const QString& AFolder)
{
    QMap<QString, QString> Result;
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Info(It.next());
        Result.insert(Info.filePath(), QStringLiteral("%1 %2").arg(Info.size()).arg(
                                           Info.lastModified().toMSecsSinceEpoch()));
    }
    return Result;
}

} // namespace

// The option is handled before any worker starts: the program ends while
// nothing else runs (no lock destroyed while held, no crash at exit).
TEST(ProgramRun, PrintsItsVersionAndEndsCleanly)
{
    TUserFolders Folders;
    ASSERT_TRUE(Folders.IsValid());
    for (const char* Option : {"--version", "--help"}) {
        SCOPED_TRACE(Option);
        const TRun Run = RunProgram({QString::fromLatin1(Option)}, Folders);
        EXPECT_FALSE(Run.Crashed);
        EXPECT_EQ(Run.ExitCode, 0);
        EXPECT_TRUE(Run.Output.contains(QStringLiteral("ledsign"))) << Run.Output.toStdString();
        EXPECT_FALSE(Run.Errors.contains(QStringLiteral("QMutex"))) << Run.Errors.toStdString();
    }
}

// A whole run to its end: the last log line is written and the named lock
// of the running copy is gone, so the next start is not taken for a second copy.
TEST(ProgramRun, EndsWithItsLogWrittenAndItsLockGivenUp)
{
    TUserFolders Folders;
    ASSERT_TRUE(Folders.IsValid());
    const TRun Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
    EXPECT_FALSE(Run.Crashed);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
    const QString LastLine = LastLogLine(Folders.DataFolder() + QStringLiteral("logs"));
    EXPECT_TRUE(LastLine.endsWith(QStringLiteral("]ledsign stopped"))) << LastLine.toStdString();
    const QDir Temp(Folders.Path("tmp"));
    EXPECT_FALSE(QFileInfo::exists(Temp.filePath(QStringLiteral("LEDSIGN_EDITOR_2012.lock"))));
    // The lock is not left behind either in any other form Qt uses for it.
    EXPECT_EQ(Temp.entryList(QDir::Files | QDir::Hidden).size(), 0)
        << Temp.entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
}

// A first start writes its configuration, the default project and its logs
// into the user's data folder; the program's own folder and the real user's
// folders stay as they were.
TEST(ProgramRun, KeepsItsDataInTheUsersDataFolderNotBesideItself)
{
    TUserFolders Folders;
    ASSERT_TRUE(Folders.IsValid());
    const QString ProgramFolder = QFileInfo(Program).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(ProgramFolder + QStringLiteral("/portable")))
        << "the built program is marked as a portable copy";
    const QStringList Watched = {ProgramFolder, QDir::homePath() + QStringLiteral("/.local/share/ledsign"),
                                 QDir::homePath() + QStringLiteral("/.config/ledsign")};
    QList<QMap<QString, QString>> Before;
    for (const QString& Folder : Watched)
        Before.append(Snapshot(Folder));

    const TRun Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
    EXPECT_FALSE(Run.Crashed);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();

    for (const char* Written : {"config/configs.xml", "Project/Default.ledprj", "config/splash.png"})
        EXPECT_TRUE(QFileInfo(Folders.DataFolder() + QString::fromLatin1(Written)).isFile()) << Written;
    EXPECT_FALSE(LastLogLine(Folders.DataFolder() + QStringLiteral("logs")).isEmpty());
    for (qsizetype I = 0; I < Watched.size(); ++I) {
        SCOPED_TRACE(Watched[I].toStdString());
        EXPECT_EQ(Snapshot(Watched[I]), Before[I]);
    }
}

// A start whose password file was damaged since the last run: opening the
// last project reads it, and the damaged file is moved aside (named in the
// day's log) instead of being read through in silence.
TEST(ProgramRun, SetsADamagedPasswordFileAsideAtStart)
{
    TUserFolders Folders;
    ASSERT_TRUE(Folders.IsValid());
    // The first run makes the default project, the last project of the next.
    TRun Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
    const QString Secrets = Folders.Path("config") + QStringLiteral("/ledsign/secrets.json");
    const QByteArray Damaged("{\"gprs/");
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Secrets).absolutePath()));
        QFile File(Secrets);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Damaged);
    }

    Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
    EXPECT_FALSE(Run.Crashed);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
    QFile Kept(Secrets + QStringLiteral(".bad"));
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), Damaged);
    EXPECT_FALSE(QFileInfo::exists(Secrets));
    QString Log;
    for (const QFileInfo& Day : QDir(Folders.DataFolder() + QStringLiteral("logs")).entryInfoList({QStringLiteral("*.log")})) {
        QFile File(Day.filePath());
        if (File.open(QIODevice::ReadOnly))
            Log += QString::fromUtf8(File.readAll());
    }
    EXPECT_TRUE(Log.contains(Kept.fileName())) << Log.toStdString();
}

// A start whose password file is none the program can read (a folder, 3 MB
// of bytes, a link to an endless device, a named pipe) ends by itself. The
// first start has no password to keep: it saves its default project and
// leaves the name alone. The next one reads the passwords of that project:
// it moves the name aside and names it in the day's log.
TEST(ProgramRun, StartsOverAPasswordFileItCannotRead)
{
    enum class TKind { Folder, Large, Device, Pipe };
    const struct
    {
        const char* Name;
        TKind Kind;
    } Cases[] = {
        {"a folder", TKind::Folder},
        {"3 MB of bytes", TKind::Large},
        {"a link to an endless device", TKind::Device},
        {"a named pipe", TKind::Pipe},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TUserFolders Folders;
        ASSERT_TRUE(Folders.IsValid());
        const QString Secrets = Folders.Path("config") + QStringLiteral("/ledsign/secrets.json");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Secrets).absolutePath()));
        switch (Case.Kind) {
        case TKind::Folder:
            ASSERT_TRUE(QDir().mkpath(Secrets));
            break;
        case TKind::Large: {
            QFile File(Secrets);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            ASSERT_EQ(File.write(QByteArray(3 * 1024 * 1024, 'x')), 3 * 1024 * 1024);
            break;
        }
        case TKind::Device:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Secrets));
            break;
        case TKind::Pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(Secrets).constData(), 0600), 0);
            break;
        }
        const std::string Kind = EntryKind(Secrets);

        TRun Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
        EXPECT_FALSE(Run.Crashed);
        EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
        EXPECT_TRUE(QFileInfo(Folders.DataFolder() + QStringLiteral("Project/Default.ledprj")).isFile());
        EXPECT_EQ(EntryKind(Secrets), Kind);

        Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders);
        EXPECT_FALSE(Run.Crashed);
        EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
        EXPECT_EQ(EntryKind(Secrets), "missing");
        EXPECT_EQ(EntryKind(Secrets + QStringLiteral(".bad")), Kind);
        const QString Log = AllLogs(Folders.DataFolder() + QStringLiteral("logs"));
        EXPECT_TRUE(Log.contains(Secrets + QStringLiteral(".bad"))) << Log.toStdString();
    }
}

// A start over a file of its data folder that is no regular file (a named
// pipe, whose opening waits for a writer; a link to an endless device)
// ends by itself and saves its default project. The settings file and
// today's log are set aside as a damaged file is (named in the day's log)
// and made again; the splash picture or its kept pixels are made again. In
// a portable copy the files shipped beside the program lie in the data
// folder too: a card model table there that is no regular file ends the
// start with the message of a table that does not load, the product
// picture and the banner are not shown. The endless device runs under a
// cap of 4 GB of address space. A run may start after midnight: the day's
// log is an odd entry under both days' names, and the one the run met is
// judged.
TEST(ProgramRun, StartsOverDataFilesThatAreNoRegularFiles)
{
    const auto DayLog = [](const QDate& ADay) {
        return QStringLiteral("logs/") + ADay.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    };
    const QDate Today = QDate::currentDate();
    const struct
    {
        QString File; // in the data folder
        TOddEntry Kind;
        int EarlierStarts;     // the starts before, which make the file
        bool SetAside;         // moved to File + ".bad"
        bool MadeAgain;        // a regular file takes the name again
        bool Portable = false; // in a portable copy
        bool Loads = true;     // false: ends with the message of a card model table that does not load
        QString Also = {};     // the same odd entry under this name too
    } Cases[] = {
        {QStringLiteral("config/configs.xml"), TOddEntry::Pipe, 0, true, true},
        {QStringLiteral("config/configs.xml"), TOddEntry::Device, 0, true, true},
        {QStringLiteral("config/splash.png"), TOddEntry::Pipe, 0, false, true},
        // The first start draws the picture, the second keeps its pixels.
        {QStringLiteral("config/splash.png.pixels"), TOddEntry::Pipe, 2, false, true},
        {QStringLiteral("Languages/Languages.ini"), TOddEntry::Pipe, 0, false, false},
        {DayLog(Today), TOddEntry::Pipe, 0, true, true, false, true, DayLog(Today.addDays(1))},
        {QStringLiteral("config/CardModels.dll"), TOddEntry::Pipe, 0, false, false, true, false},
        {QStringLiteral("config/CardModels.dll"), TOddEntry::Device, 0, false, false, true, false},
        {QStringLiteral("config/product.png"), TOddEntry::Pipe, 0, false, false, true},
        {QStringLiteral("config/banner.zip"), TOddEntry::Pipe, 0, false, false, true},
    };
    constexpr qint64 KAddressSpace = qint64(4) << 30;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File.toStdString() + (Case.Kind == TOddEntry::Pipe ? ", a named pipe" : ", a link to /dev/zero")
                     + (Case.Portable ? ", a portable copy" : ""));
        TUserFolders Folders;
        ASSERT_TRUE(Folders.IsValid());
        std::optional<TPortableCopy> Copy;
        if (Case.Portable) {
            Copy.emplace();
            ASSERT_TRUE(Copy->IsValid());
        }
        const QString Executable = Copy ? Copy->Executable() : Program;
        const QString DataFolder = Copy ? Copy->Folder() : Folders.DataFolder();
        const QString Name = DataFolder + Case.File;
        const QString Also = Case.Also.isEmpty() ? QString() : DataFolder + Case.Also;
        for (int Start = 0; Start < Case.EarlierStarts; ++Start)
            ASSERT_EQ(RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Folders, 0, Executable).ExitCode, 0);
        if (Case.EarlierStarts > 0) {
            ASSERT_TRUE(QFileInfo(Name).isFile());
        }
        // Made by the earlier starts, or shipped.
        QFile::remove(Name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Name).absolutePath()));
        ASSERT_TRUE(MakeOddEntry(Case.Kind, Name));
        if (!Also.isEmpty()) {
            ASSERT_TRUE(MakeOddEntry(Case.Kind, Also));
        }
        const std::string Kind = EntryKind(Name);

        const TRun Run =
            RunProgram({QStringLiteral("--quit-after"), QStringLiteral("4000")}, Folders, KAddressSpace, Executable);
        EXPECT_FALSE(Run.Crashed);
        // The name the run met: the first, unless the run met only the other.
        // A name it did not meet is still the odd entry; it goes before the
        // logs are read.
        QString Met = Name;
        const auto Untouched = [&Kind](const QString& AName) {
            return EntryKind(AName) == Kind && !QFileInfo::exists(AName + QStringLiteral(".bad"));
        };
        if (!Also.isEmpty() && Untouched(Name)) {
            QFile::remove(Name);
            Met = Also;
        } else if (!Also.isEmpty() && Untouched(Also)) {
            QFile::remove(Also);
        }
        const QString Log = AllLogs(DataFolder + QStringLiteral("logs"));
        if (Case.Loads) {
            EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
            EXPECT_TRUE(QFileInfo(DataFolder + QStringLiteral("Project/Default.ledprj")).isFile());
        } else {
            EXPECT_EQ(Run.ExitCode, 1) << Run.Errors.toStdString();
            EXPECT_TRUE(Log.contains(QStringLiteral("The card model table could not be loaded"))) << Log.toStdString();
        }
        if (Case.SetAside) {
            EXPECT_EQ(EntryKind(Met + QStringLiteral(".bad")), Kind);
            EXPECT_TRUE(Log.contains(Met + QStringLiteral(".bad"))) << Log.toStdString();
        }
        if (Case.MadeAgain) {
            EXPECT_TRUE(QFileInfo(Met).isFile()) << EntryKind(Met);
        }
    }
}
