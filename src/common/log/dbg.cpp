#include "common/log/dbg.h"

#include "common/config/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <mutex>

namespace {

// Guards GFile; every line is written and flushed under it.
std::mutex GDbgLock;
std::unique_ptr<QFile> GFile;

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
    int Deleted = 0;
    const QFileInfoList Entries = Dir.entryInfoList({QStringLiteral("*.log")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& Entry : Entries) {
        const QDateTime Written = Entry.lastModified();
        if (Written.isValid() && Written.addDays(7) < Now && QFile::remove(Entry.absoluteFilePath()))
            ++Deleted;
    }
    return Deleted;
}

bool Dbg::Start()
{
    std::lock_guard Lock(GDbgLock);
    if (GFile)
        return true;
    const QString Folder = AppPaths::LogFolder();
    const QDateTime Now = QDateTime::currentDateTime();
    PurgeOldLogs(Folder, Now);
    if (!QFileInfo(Folder).isDir())
        QDir().mkpath(Folder);
    auto File = std::make_unique<QFile>(Folder + Now.toString(QStringLiteral("yyyyMMdd-hhmmss"))
                                        + QStringLiteral(".app.log"));
    // A second start within the same second continues the same file.
    if (!File->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    GFile = std::move(File);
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
    return GFile ? GFile->fileName() : QString();
}

void Dbg::LogString(const QString& Name, const QString& Value)
{
    WriteLine(Name, Value);
}

void Dbg::LogInteger(const QString& Name, int Value)
{
    WriteLine(Name, QString::number(Value));
}
