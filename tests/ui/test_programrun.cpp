// The built program, run as a user runs it: it ends cleanly after printing
// its version, and a run leaves its log written to the last line and its
// instance lock given up.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Program = QStringLiteral(LEDSIGN_PROGRAM);

struct TRun
{
    int ExitCode = -1;
    bool Crashed = true;
    QString Output;
    QString Errors;
};

// Runs the program with AArguments and its temporary folder in ATempFolder.
TRun RunProgram(const QStringList& AArguments, const QString& ATempFolder)
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(QStringLiteral("TMPDIR"), ATempFolder);
    Process.setProcessEnvironment(Environment);
    Process.start(Program, AArguments);
    TRun Run;
    if (!Process.waitForFinished(60000)) {
        Process.kill();
        Process.waitForFinished();
        return Run;
    }
    Run.ExitCode = Process.exitCode();
    Run.Crashed = Process.exitStatus() != QProcess::NormalExit;
    Run.Output = QString::fromLocal8Bit(Process.readAllStandardOutput());
    Run.Errors = QString::fromLocal8Bit(Process.readAllStandardError());
    return Run;
}

// The last line of the newest day log ("yyyyMMdd.log") beside the program.
QString LastLogLine()
{
    QDir Logs(QFileInfo(Program).absolutePath() + QStringLiteral("/logs"));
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

} // namespace

// The option is handled before any worker starts: the program ends while
// nothing else runs (no lock destroyed while held, no crash at exit).
TEST(ProgramRun, PrintsItsVersionAndEndsCleanly)
{
    QTemporaryDir Temp;
    ASSERT_TRUE(Temp.isValid());
    for (const char* Option : {"--version", "--help"}) {
        SCOPED_TRACE(Option);
        const TRun Run = RunProgram({QString::fromLatin1(Option)}, Temp.path());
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
    QTemporaryDir Temp;
    ASSERT_TRUE(Temp.isValid());
    const TRun Run = RunProgram({QStringLiteral("--quit-after"), QStringLiteral("1")}, Temp.path());
    EXPECT_FALSE(Run.Crashed);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
    EXPECT_TRUE(LastLogLine().endsWith(QStringLiteral("]ledsign stopped"))) << LastLogLine().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Temp.filePath(QStringLiteral("LEDSIGN_EDITOR_2012.lock"))));
    // The lock is not left behind either in any other form Qt uses for it.
    EXPECT_EQ(QDir(Temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << QDir(Temp.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
}
