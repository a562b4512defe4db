/*
 * Runs one headless LibreOffice conversion per run, either through the event loop (Start, the
 * QProcess finished and errorOccurred signals, and a single-shot timer for the time limit) or by
 * blocking waits under a deadline (RunAndWait). Both ways begin with Prepare, which resets the
 * run's state, deletes a stale output file, picks the program and builds the QProcess. EndedResult
 * judges an attempt by its exit status and a non-empty output file, and KeepAttempt logs each
 * attempt and decides the one retry allowed on a new profile. A process-wide hook guarded by a
 * mutex lets tests replace the program and its arguments. Complete is the single end of an
 * asynchronous run: it records the result, hands the process to deleteLater and emits Finished.
 */
#include "render/office/officeconverter.h"

#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <mutex>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// How much of the converter's own output is kept for the log.
constexpr int KDiagnosticChars = 1000;
// How long a killed converter gets to be reaped.
constexpr int KReapMs = 5000;

// State of the test hook, shared by every converter on every thread; while Set is true,
// FindProgram and Prepare use Program and Arguments instead of the real look-up. Every access
// locks Mutex.
struct TProgramHook
{
    std::mutex Mutex;
    bool Set = false;
    QString Program;
    QStringList Arguments;
};

// A function-local static, so the hook is built on first use, and that construction is thread-safe
// under the language rules.
TProgramHook& Hook()
{
    static TProgramHook H;
    return H;
}

// Short texts that begin the diagnostics; the return after the switch is reached only by a value
// outside the enumeration.
QString ResultText(TOfficeConverter::TResult Result)
{
    switch (Result)
    {
    case TOfficeConverter::crNone: return QStringLiteral("not run");
    case TOfficeConverter::crOk: return QStringLiteral("converted");
    case TOfficeConverter::crConverterMissing: return QStringLiteral("the converter is not installed");
    case TOfficeConverter::crFailedToStart: return QStringLiteral("the converter did not start");
    case TOfficeConverter::crTimedOut: return QStringLiteral("the converter was stopped at the time limit");
    case TOfficeConverter::crFailed: return QStringLiteral("the converter wrote no output");
    case TOfficeConverter::crCancelled: return QStringLiteral("the conversion was cancelled");
    }
    return {};
}

// Milliseconds left before Deadline, for the QProcess waits (at least 0).
int RemainingMs(const QDeadlineTimer& Deadline)
{
    // The upper bound of one day keeps the value within int before the cast, e.g. a remaining
    // 3000000000 ms becomes 86400000; a negative remaining time becomes 0.
    return int(std::clamp<qint64>(Deadline.remainingTime(), 0, 24LL * 3600 * 1000));
}

} // namespace

QString TOfficeConverter::FindProgram()
{
    {
        TProgramHook& H = Hook();
        const std::lock_guard Lock(H.Mutex);
        // The lock is held only while the hook is read. An absolute hook path must be an
        // executable regular file, a relative name is searched on the path, and an empty name
        // counts as missing.
        if (H.Set)
        {
            if (QFileInfo(H.Program).isAbsolute())
            {
                const QFileInfo Info(H.Program);
                return Info.isFile() && Info.isExecutable() ? H.Program : QString();
            }
            return H.Program.isEmpty() ? QString() : QStandardPaths::findExecutable(H.Program);
        }
    }
    // soffice is tried first; libreoffice is only looked for when soffice is not found.
    QString Program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (Program.isEmpty())
        Program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return Program;
}

QString TOfficeConverter::GetMissingText()
{
    // The key and the built-in text are both handed to the language handler.
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.OfficeConverterMissing"),
                                          QStringLiteral("未安装文档转换程序（LibreOffice），无法显示Word、Excel和网页文档。"));
}

QStringList TOfficeConverter::MakeArguments(const TRequest& Request)
{
    QStringList Arguments;
    // The profile folder is passed as a fully encoded file URL, so a path with spaces or non-ASCII
    // characters stays one argument; the flags that follow keep the converter windowless and stop
    // it from restoring documents or checking locks.
    Arguments << QStringLiteral("-env:UserInstallation=")
                     + QUrl::fromLocalFile(QFileInfo(Request.ProfileFolder).absoluteFilePath()).toString(QUrl::FullyEncoded)
              << QStringLiteral("--headless") << QStringLiteral("--invisible") << QStringLiteral("--nologo")
              << QStringLiteral("--norestore") << QStringLiteral("--nolockcheck");
    if (!Request.InputFilter.isEmpty())
        Arguments << QStringLiteral("--infilter=") + Request.InputFilter;
    // An absolute input path begins with "/", so no file name is ever taken for an option.
    Arguments << QStringLiteral("--convert-to") << Request.Format << QStringLiteral("--outdir")
              << QFileInfo(Request.OutputFolder).absoluteFilePath() << QFileInfo(Request.InputFile).absoluteFilePath();
    return Arguments;
}

QString TOfficeConverter::OutputFileOf(const TRequest& Request)
{
    // The extension is the part of Format before the first colon, so "pdf:writer_pdf_Export" gives
    // "pdf". A dot at position 0 does not start an extension: ".profile" keeps its whole name,
    // while "report.v2.docx" becomes "report.v2.pdf".
    const QString Extension = Request.Format.section(u':', 0, 0);
    const QString Name = QFileInfo(Request.InputFile).fileName();
    const qsizetype Dot = Name.lastIndexOf(u'.');
    const QString Base = Dot > 0 ? Name.left(Dot) : Name;
    return QDir(QFileInfo(Request.OutputFolder).absoluteFilePath()).filePath(Base + u'.' + Extension);
}

QString TOfficeConverter::CopyInput(const QString& AFileName, const QString& AFolder, const QString& ABaseName,
                                    qint64 AMaxBytes)
{
    QString Extension;
    // Only ASCII lower-case letters and digits of the lowered suffix survive, e.g. "Notes.DOCX"
    // gives "docx" and a suffix "tar-gz" gives "targz"; without any, the copy gets no dot at all.
    for (const QChar C : QFileInfo(AFileName).suffix().toLower())
        if ((C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9'))
            Extension += C;
    Extension.truncate(16);
    const QString Input = QDir(AFolder).filePath(ABaseName + (Extension.isEmpty() ? QString() : u'.' + Extension));
    TSafeFileWriter::CopyFile(AFileName, Input, AMaxBytes);
    return Input;
}

// Takes effect for every later FindProgram and Prepare call on any object and any thread.
void TOfficeConverter::SetProgramForTesting(const QString& Program, const QStringList& Arguments)
{
    TProgramHook& H = Hook();
    const std::lock_guard Lock(H.Mutex);
    H.Set = true;
    H.Program = Program;
    H.Arguments = Arguments;
}

void TOfficeConverter::ResetProgramForTesting()
{
    TProgramHook& H = Hook();
    const std::lock_guard Lock(H.Mutex);
    H.Set = false;
    H.Program.clear();
    H.Arguments.clear();
}

TOfficeConverter::TOfficeConverter(QObject* Parent) : QObject(Parent)
{
    // Single-shot, so the time limit fires at most once per start of the timer; the connection to
    // OnTimeLimit lasts for the object's life.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TOfficeConverter::OnTimeLimit);
}

TOfficeConverter::~TOfficeConverter()
{
    if (FProcess)
    {
        // Disconnected first so that the kill below cannot reach OnProcessFinished or Complete of
        // an object being destroyed, and no Finished is emitted; the wait reaps the process before
        // FProcess goes.
        FProcess->disconnect(this);
        if (FProcess->state() != QProcess::NotRunning)
        {
            KillGroup();
            FProcess->waitForFinished(KReapMs);
        }
    }
}

bool TOfficeConverter::IsRunning() const
{
    return FAsyncRunning;
}

bool TOfficeConverter::Prepare(const TRequest& Request)
{
    // Drops any process left from an earlier run and resets all per-run state, so every run starts
    // with zero attempts and empty diagnostics.
    FProcess.reset();
    FResult = crNone;
    FKillReason = crNone;
    FDiagnostics.clear();
    FAttemptTexts.clear();
    FAttempts = 0;
    const QDir Profile(QFileInfo(Request.ProfileFolder).absoluteFilePath());
    // The retry on crFailed depends on this: the profile counts as new only when it is missing or
    // has no entries at all, hidden and system ones included.
    FNewProfile = !Profile.exists() || Profile.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    FOutputFile = OutputFileOf(Request);
    // A file left from an earlier run must not pass for this run's output.
    QFile::remove(FOutputFile);

    const QString Program = FindProgram();
    if (Program.isEmpty())
    {
        FResult = crConverterMissing;
        FDiagnostics = ResultText(FResult);
        return false;
    }
    QStringList Arguments;
    {
        // The hook's arguments are copied under the lock; an empty list, hooked or not, falls back
        // to MakeArguments.
        TProgramHook& H = Hook();
        const std::lock_guard Lock(H.Mutex);
        if (H.Set)
            Arguments = H.Arguments;
    }
    if (Arguments.isEmpty())
        Arguments = MakeArguments(Request);

    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    FProcess->setArguments(Arguments);
    FProcess->setWorkingDirectory(QFileInfo(Request.OutputFolder).absoluteFilePath());
    // Merged channels put the converter's error output into the buffer that KeepAttempt reads for
    // the diagnostics; input from the null device leaves nothing to wait for.
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // The converter starts helper processes of its own: a session of its own
    // makes them one process group that a time-out kills as a whole.
    FProcess->setChildProcessModifier([] { ::setsid(); });
#endif
    return true;
}

void TOfficeConverter::KillGroup()
{
    if (!FProcess)
        return;
#ifdef Q_OS_UNIX
    // The negative id sends SIGKILL to the whole process group that the setsid in Prepare created;
    // FProcess->kill then targets the converter itself, which is all that happens on other
    // platforms.
    const qint64 Pid = FProcess->processId();
    if (Pid > 0)
        ::kill(-pid_t(Pid), SIGKILL);
#endif
    FProcess->kill();
}

void TOfficeConverter::Start(const TRequest& Request, int TimeLimitMs)
{
    if (FAsyncRunning)
        return;
    // Set before Prepare, so that the queued Complete of a missing program still finds the run
    // open and emits Finished.
    FAsyncRunning = true;
    if (!Prepare(Request))
    {
        QMetaObject::invokeMethod(this, [this] { Complete(FResult); }, Qt::QueuedConnection);
        return;
    }
    // Connected per run, since Prepare creates a new QProcess each time.
    connect(FProcess.get(), &QProcess::finished, this, &TOfficeConverter::OnProcessFinished);
    connect(FProcess.get(), &QProcess::errorOccurred, this, &TOfficeConverter::OnProcessError);
    // The timer is not restarted by StartAgain, so a retry gets only what is left of the limit.
    FTimer.start(std::max(1, TimeLimitMs));
    ++FAttempts;
    FProcess->start();
}

TOfficeConverter::TResult TOfficeConverter::RunAndWait(const TRequest& Request, int TimeLimitMs)
{
    if (FAsyncRunning)
        return crFailedToStart;
    // One deadline covers every attempt: with a 60000 ms limit and a first attempt of 40000 ms,
    // the retry gets the remaining 20000 ms.
    const QDeadlineTimer Deadline(std::max(1, TimeLimitMs));
    if (!Prepare(Request))
        return FResult;

    TResult Result = crNone;
    do
    {
        Result = crNone;
        // Removed before each attempt, so only this attempt's output is judged.
        QFile::remove(FOutputFile);
        ++FAttempts;
        FProcess->start();
        // A wait that ends without FailedToStart means the start was still pending at the
        // deadline, which counts as a time-out.
        if (!FProcess->waitForStarted(std::max(1, RemainingMs(Deadline))))
        {
            if (FProcess->error() == QProcess::FailedToStart)
                Result = crFailedToStart;
            else
                Result = crTimedOut;
        }
        else if (!FProcess->waitForFinished(std::max(1, RemainingMs(Deadline))))
            Result = crTimedOut;

        // The killed process is reaped before KeepAttempt reads its exit status and output.
        if (Result == crTimedOut)
        {
            KillGroup();
            FProcess->waitForFinished(KReapMs);
        }
        else if (Result == crNone)
            Result = EndedResult();
    } while (KeepAttempt(Result) && RemainingMs(Deadline) > 0);
    // At most two passes: KeepAttempt asks for another only after a failed first attempt on a new
    // profile, and the loop also needs time left.
    FResult = Result;
    FDiagnostics = ResultText(Result) + QStringLiteral("; ") + FAttemptTexts.join(QStringLiteral("; "));
    // A blocking run keeps no process once it has returned.
    FProcess.reset();
    return FResult;
}

TOfficeConverter::TResult TOfficeConverter::EndedResult() const
{
    // A normal exit with a non-zero exit code still counts as crOk when the output exists and is
    // not empty; a crash is crFailed even with output.
    const QFileInfo Output(FOutputFile);
    return FProcess->exitStatus() == QProcess::NormalExit && Output.isFile() && Output.size() > 0 ? crOk : crFailed;
}

bool TOfficeConverter::KeepAttempt(TResult Result)
{
    // Runs once per attempt after the process has stopped; readAll drains what the merged channels
    // buffered, and only its last 1000 characters are kept.
    QString Ending;
    if (Result == crFailedToStart)
        Ending = FProcess->errorString();
    else if (Result == crTimedOut || Result == crCancelled)
        Ending = QStringLiteral("stopped");
    else if (FProcess->exitStatus() == QProcess::CrashExit)
        Ending = QStringLiteral("crashed");
    else
        Ending = QStringLiteral("exit code %1").arg(FProcess->exitCode());
    const QString Output = QString::fromLocal8Bit(FProcess->readAll()).right(KDiagnosticChars).trimmed();
    FAttemptTexts << QStringLiteral("start %1: %2, output: %3")
                         .arg(FAttempts)
                         .arg(Ending, Output.isEmpty() ? QStringLiteral("(none)") : Output);
    // E.g. a first attempt on an empty profile that exits with code 0 and writes nothing:
    // crFailed, FNewProfile and FAttempts 1, so true; at FAttempts 2 it is always false.
    return Result == crFailed && FNewProfile && FAttempts == 1;
}

void TOfficeConverter::Cancel()
{
    // Only records the reason and kills; the result arrives through OnProcessFinished, which takes
    // FKillReason instead of judging the output.
    if (!FAsyncRunning || !FProcess)
        return;
    FKillReason = crCancelled;
    FTimer.stop();
    KillGroup();
}

void TOfficeConverter::OnTimeLimit()
{
    if (!FAsyncRunning || !FProcess)
        return;
    // Same path as Cancel, with the time-out as the reason.
    FKillReason = crTimedOut;
    KillGroup();
}

void TOfficeConverter::OnProcessError()
{
    // A program that cannot start never sends finished; the error may be
    // reported from inside QProcess::start, so the end is queued.
    if (FProcess && FProcess->error() == QProcess::FailedToStart && FProcess->state() == QProcess::NotRunning)
    {
        FTimer.stop();
        // The answer is not used: a start failure is never retried.
        KeepAttempt(crFailedToStart);
        QMetaObject::invokeMethod(this, [this] { Complete(crFailedToStart); }, Qt::QueuedConnection);
    }
}

void TOfficeConverter::OnProcessFinished()
{
    // A kill reason from Cancel or the timer wins over the exit status, so a killed run is never
    // judged by a partial output file.
    TResult Result = FKillReason;
    if (Result == crNone)
        Result = EndedResult();
    // QTimer::remainingTime is -1 for a stopped timer, so a retry also needs the timer still
    // running.
    if (KeepAttempt(Result) && FTimer.remainingTime() > 0)
    {
        // Not from inside the process's own signal.
        QMetaObject::invokeMethod(this, [this] { StartAgain(); }, Qt::QueuedConnection);
        return;
    }
    FTimer.stop();
    Complete(Result);
}

void TOfficeConverter::StartAgain()
{
    if (!FAsyncRunning || !FProcess)
        return;
    // Cancelled or timed out while nothing ran.
    if (FKillReason != crNone)
    {
        FTimer.stop();
        Complete(FKillReason);
        return;
    }
    // The same QProcess is started with the same program and arguments; the connections made in
    // Start still apply.
    QFile::remove(FOutputFile);
    ++FAttempts;
    FProcess->start();
}

void TOfficeConverter::Complete(TResult Result)
{
    // A second Complete, e.g. a queued one after the run has already ended, does nothing.
    if (!FAsyncRunning)
        return;
    FResult = Result;
    FDiagnostics = ResultText(Result);
    if (!FAttemptTexts.isEmpty())
        FDiagnostics += QStringLiteral("; ") + FAttemptTexts.join(QStringLiteral("; "));
    if (FProcess)
    {
        // Complete may run inside a signal of the process: it goes later.
        FProcess->disconnect(this);
        FProcess.release()->deleteLater();
    }
    // Cleared before Finished, so a receiver may start the next run from its slot.
    FAsyncRunning = false;
    Q_EMIT Finished();
}
