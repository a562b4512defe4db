// Runs the document converter (LibreOffice without a window) once: one input
// file into one output format, written to an output folder, with a profile
// folder of its own (so that it never meets the user's running office suite)
// and a time limit, after which the converter and every process it started
// are killed. The program is started with an argument list, never through a
// shell.
//
// The run is asynchronous (Start, then the Finished signal, on the thread that
// owns the object, which needs an event loop) or blocking (RunAndWait, for
// worker threads; no event loop needed). One run at a time per object.
//
// A converter that sets up a new profile can end without writing anything
// (seen on the first start after installation); when the profile folder was
// missing or empty before the run and the run wrote nothing, the converter is
// started once more, within the same time limit, before the run counts as
// failed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class QProcess;

class TOfficeConverter : public QObject
{
    Q_OBJECT

public:
    enum TResult
    {
        crNone,             // not run yet, or running
        crOk,               // the output file exists and is not empty
        crConverterMissing, // no converter program installed
        crFailedToStart,
        crTimedOut,         // killed at the time limit
        crFailed,           // ended without the output file (or crashed), also when tried again
        crCancelled,        // killed by Cancel or destruction
    };

    struct TRequest
    {
        QString InputFile;    // absolute path
        QString Format;       // "pdf", "fodt", "fods", optionally ":FilterName"
        QString InputFilter;  // import filter name; empty lets the converter choose
        QString OutputFolder; // absolute path of an existing folder
        QString ProfileFolder; // absolute path; created by the converter when missing
    };

    // The converter program: "soffice" or else "libreoffice" on the search
    // path; the empty text when neither is installed.
    static QString FindProgram();
    static bool IsInstalled() { return !FindProgram().isEmpty(); }
    // The language text shown for documents while no converter is installed.
    static QString GetMissingText();
    // The arguments of a run of the converter for Request.
    static QStringList MakeArguments(const TRequest& Request);
    // The file the converter writes for Request: the input's name up to its
    // last ".", with the format's extension, in the output folder.
    static QString OutputFileOf(const TRequest& Request);
    // Copies AFileName into AFolder as ABaseName with the file's extension
    // reduced to at most 16 lower-case letters and digits, and returns the
    // copy's path: the converter works on a copy with a plain name, so that
    // no name of the user's can be taken for an option and no lock file
    // appears beside the user's file. Only a regular file of at most
    // AMaxBytes is read, opened without waiting (TSafeFileWriter::CopyFile):
    // a larger one is refused before anything is copied, and one that grows
    // past the bound is not copied beyond it. Throws EFileWriteError naming
    // the file and why when it cannot be copied.
    static QString CopyInput(const QString& AFileName, const QString& AFolder, const QString& ABaseName,
                             qint64 AMaxBytes);

    // Test hook: FindProgram answers Program (an absolute path, or a name
    // looked up on the search path; a program that does not exist counts as
    // missing). With Arguments not empty, every run starts Program with
    // exactly those arguments instead of the converter's. Reset restores the
    // real look-up.
    static void SetProgramForTesting(const QString& Program, const QStringList& Arguments = {});
    static void ResetProgramForTesting();

    explicit TOfficeConverter(QObject* Parent = nullptr);
    // Kills a run still going (with every process it started) and waits for it.
    ~TOfficeConverter() override;
    TOfficeConverter(const TOfficeConverter&) = delete;
    TOfficeConverter& operator=(const TOfficeConverter&) = delete;

    // Starts a run that ends with Finished (also when the program is missing
    // or does not start: then Finished is queued, never emitted from inside
    // Start). TimeLimitMs below 1 counts as 1. Ignored while a run is going.
    void Start(const TRequest& Request, int TimeLimitMs);
    // Runs the converter and returns when it has ended or was killed at the
    // time limit. Emits no signal. Not while an asynchronous run is going
    // (then crFailedToStart).
    TResult RunAndWait(const TRequest& Request, int TimeLimitMs);
    // Kills an asynchronous run; Finished follows with crCancelled.
    void Cancel();

    bool IsRunning() const;
    TResult GetResult() const { return FResult; }
    // The output file of the last run (see OutputFileOf).
    QString GetOutputFile() const { return FOutputFile; }
    // What happened, for the log: the result, and of each start of the
    // converter its exit code and the end of its output.
    QString GetDiagnostics() const { return FDiagnostics; }
    // How many times the converter was started for the last run (0 to 2).
    int GetAttempts() const { return FAttempts; }

Q_SIGNALS:
    void Finished();

private:
    bool Prepare(const TRequest& Request);
    // The result of an attempt that ended by itself.
    TResult EndedResult() const;
    // Keeps what the attempt that just ended said, for the diagnostics; true
    // when the attempt is to be made again (see above).
    bool KeepAttempt(TResult Result);
    void StartAgain();
    void KillGroup();
    void Complete(TResult Result);
    void OnProcessFinished();
    void OnProcessError();
    void OnTimeLimit();

    std::unique_ptr<QProcess> FProcess;
    QTimer FTimer;
    TResult FResult = crNone;
    TResult FKillReason = crNone;
    bool FAsyncRunning = false;
    bool FNewProfile = false;
    int FAttempts = 0;
    QString FOutputFile;
    QString FDiagnostics;
    QStringList FAttemptTexts;
};
