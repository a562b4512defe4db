#include "common/log/dbg.h"

#include "common/config/apppaths.h"
#include "common/files/regularfileappender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

// Guards GFile and GFileName; every line is written and flushed under it.
std::mutex GDbgLock;
std::unique_ptr<QFile> GFile;
// The name GFile was opened under (it is opened on a handle).
QString GFileName;

void WriteLine(const QString& Name, const QString& Value)
{
    QString Shown = Value;
    Shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const QString Line = QLatin1Char('[')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                         + QStringLiteral("] ") + Name + QStringLiteral(" = ") + Shown + QStringLiteral("\r\n");
    const QByteArray Bytes = Line.toUtf8();
    std::lock_guard Lock(GDbgLock);
    if (!GFile)
        return;
    GFile->write(Bytes);
    GFile->flush();
}

} // namespace

int Dbg::PurgeOldLogs(const QString& Folder, const QDateTime& Now)
{
    const QDir Dir(Folder);
    if (!Dir.exists())
        return 0;
    // Compared as instants: converting each file's time to local time costs
    // more than reading it.
    const std::chrono::system_clock::time_point Limit{std::chrono::milliseconds(Now.addDays(-7).toMSecsSinceEpoch())};
    int Deleted = 0;
    // Unsorted and matched by suffix: a name filter is compiled to a regular
    // expression and a sorted listing compares every name.
    const QStringList Names = Dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& Name : Names) {
        if (!Name.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
            continue;
        const std::filesystem::path Path(QFile::encodeName(Dir.filePath(Name)).toStdString());
        std::error_code Failed;
        const auto Written = std::filesystem::last_write_time(Path, Failed);
        if (Failed || std::chrono::file_clock::to_sys(Written) >= Limit)
            continue;
        if (std::filesystem::remove(Path, Failed))
            ++Deleted;
    }
    return Deleted;
}

bool Dbg::Start()
{
    return Start(QDateTime::currentDateTime());
}

bool Dbg::Start(const QDateTime& ANow)
{
    TRegularFileAppender::TResult Opened;
    QString FileName;
    {
        std::lock_guard Lock(GDbgLock);
        if (GFile)
            return true;
        const QString Folder = AppPaths::LogFolder();
        if (!QFileInfo(Folder).isDir())
            QDir().mkpath(Folder);
        FileName = Folder + ANow.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".app.log");
        auto File = std::make_unique<QFile>();
        // A second start within the same second continues the same file;
        // what is no regular file under its name is set aside, never opened.
        Opened = TRegularFileAppender::Open(FileName, *File);
        if (!Opened.Opened)
            return false;
        GFile = std::move(File);
        GFileName = FileName;
    }
    if (!Opened.SetAsideAs.isEmpty())
        LogString(QStringLiteral("SetAside"), QStringLiteral("%1 was no regular file (%2); it is kept as %3")
                                                  .arg(FileName, Opened.Reason, Opened.SetAsideAs));
    return true;
}

void Dbg::Stop()
{
    std::lock_guard Lock(GDbgLock);
    GFile.reset();
}

bool Dbg::IsEnabled()
{
    std::lock_guard Lock(GDbgLock);
    return GFile != nullptr;
}

QString Dbg::FilePath()
{
    std::lock_guard Lock(GDbgLock);
    return GFile ? GFileName : QString();
}

void Dbg::LogString(const QString& Name, const QString& Value)
{
    WriteLine(Name, Value);
}

void Dbg::LogInteger(const QString& Name, int Value)
{
    WriteLine(Name, QString::number(Value));
}
