#include "model/project/projecthandler.h"

#include "common/serveevents.h"
#include "common/apppaths.h"
#include "common/languagehandler.h"
#include "common/ledexception.h"
#include "common/loghandler.h"
#include "model/storage/dm.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace {

QString ReasonOf(const std::exception& AError)
{
    if (const auto* Led = dynamic_cast<const ELedException*>(&AError))
        return Led->Message();
    return QString::fromUtf8(AError.what());
}

// The folder of AFileName with its trailing "/".
QString FolderOf(const QString& AFileName)
{
    return AppPaths::WithSlash(QFileInfo(AFileName).absolutePath());
}

QString SaveFailText(const QString& AFolder)
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")) +
           QStringLiteral("\r\n>>") + AFolder;
}

QString OpenFailText()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.OpenProjectFail"), QStringLiteral("打开工程失败！"));
}

// A path beside ATarget at which no file exists, for writing a new project
// before it replaces ATarget.
QString NewSiblingName(const QString& ATarget)
{
    const QFileInfo Info(ATarget);
    const QString Stem = AppPaths::WithSlash(Info.absolutePath()) + QLatin1Char('.') + Info.fileName();
    for (;;) {
        const QString Name =
            Stem + QStringLiteral(".%1.saving").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(Name))
            return Name;
    }
}

std::filesystem::path FileSystemPath(const QString& AFileName)
{
    return std::filesystem::path(AFileName.toStdU16String());
}

// Writes every screen of AScreens under a new ScreenInfo ID, in list order.
// The IDs are taken once per table and counted on in memory.
void WriteScreens(TProjectDatabase& ADb, const TLedFactoryList& AScreens)
{
    const TProjectDatabase::TIdCounting Counting = ADb.CountIds();
    for (TLedFactory* Screen : AScreens) {
        ServeEventsWithoutInput();
        Screen->SaveToDatabase(ADb, ADb.GetNextId(QStringLiteral("ScreenInfo")), false);
    }
}

// The open project file is emptied and written again in one transaction.
void SaveIntoOpenFile(const TLedFactoryList& AScreens)
{
    TProjectDatabase& Db = dm().Database();
    TSqlTransaction Transaction = Db.Transaction();
    if (!dm().ClearTables())
        throw ELedException(QStringLiteral("The project tables could not be emptied."));
    WriteScreens(Db, AScreens);
    Transaction.Commit();
}

// The project is written into a new file beside AFileName through a
// connection of its own, which then replaces AFileName and becomes the open
// project. On failure the open project is as it was and AFileName untouched.
void SaveIntoNewFile(const TLedFactoryList& AScreens, const QString& AFileName)
{
    const QString Temporary = NewSiblingName(AFileName);
    try {
        {
            std::unique_ptr<TSqlConnection> Connection = dm().OpenProjectFile(Temporary);
            TProjectDatabase Db(*Connection);
            TSqlTransaction Transaction = Db.Transaction();
            WriteScreens(Db, AScreens);
            Transaction.Commit();
        }
        // A journal left beside the old file by a crash belongs to the old
        // content; SQLite would play it back into the new file.
        QFile::remove(AFileName + QStringLiteral("-journal"));
        // The open project's connection lets go of the file it replaces.
        if (AFileName == dm().DatabaseFileName())
            dm().AdoptConnection(nullptr);
        std::error_code Code;
        std::filesystem::rename(FileSystemPath(Temporary), FileSystemPath(AFileName), Code);
        if (Code)
            throw ELedException(QStringLiteral("The new file cannot replace \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(AFileName), QString::fromLocal8Bit(Code.message())));
    } catch (...) {
        QFile::remove(Temporary);
        QFile::remove(Temporary + QStringLiteral("-journal"));
        throw;
    }
    // The saved file becomes the open project; it was written and committed
    // just now, so it is not checked page by page again.
    dm().OpenWrittenFile(AFileName);
}

} // namespace

void TProjectHandler::SaveProject(TLedFactoryList& AScreens, const QString& AFileName)
{
    const QString Folder = FolderOf(AFileName);
    if (!QDir().mkpath(Folder)) {
        throw ELedException(
            GLanguageHandler()->GetMessage(QStringLiteral("Comm.CreateDirFail"), QStringLiteral("创建目录失败！")) +
            QStringLiteral("\r\n>>") + Folder);
    }
    try {
        if (AFileName.isEmpty())
            throw ELedException(QStringLiteral("No project file name was given."));
        if (AFileName == dm().DatabaseFileName())
            SaveIntoOpenFile(AScreens);
        else
            SaveIntoNewFile(AScreens, AFileName);
    } catch (const std::exception& Error) {
        TLogHandler::Log(QStringLiteral("Project: saving \"%1\" failed: %2")
                             .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Error)));
        throw ELedException(SaveFailText(Folder));
    }
    // The rows are committed; now each region's post-save work.
    for (TLedFactory* Screen : AScreens) {
        try {
            Screen->AfterSave();
        } catch (const std::exception& Error) {
            TLogHandler::Log(QStringLiteral("Project: after saving \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Error)));
        }
    }
}

void TProjectHandler::OpenProject(TLedFactoryList& AScreens, const QString& AFileName)
{
    if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile()) {
        TLogHandler::Log(QStringLiteral("Project: \"%1\" does not exist").arg(QDir::toNativeSeparators(AFileName)));
        throw ELedException(OpenFailText());
    }
    // The file is read through a connection of its own, which becomes the
    // open project only when the whole project could be read; the open file
    // itself is read through the open connection.
    std::unique_ptr<TSqlConnection> Connection;
    if (AFileName != dm().DatabaseFileName()) {
        try {
            Connection = dm().OpenProjectFile(AFileName);
        } catch (const std::exception& Failure) {
            TLogHandler::Log(QStringLiteral("Project: %1").arg(ReasonOf(Failure)));
            throw ELedException(OpenFailText());
        }
    }
    std::optional<TProjectDatabase> Own;
    if (Connection)
        Own.emplace(*Connection);
    TProjectDatabase& Db = Connection ? *Own : dm().Database();

    std::vector<std::unique_ptr<TLedFactory>> Screens;
    try {
        // One transaction for the whole read: SQLite keeps its lock and page
        // cache between the many statements, and the removal of clone rows
        // is kept only when the whole file could be read.
        TSqlTransaction Transaction = Db.Transaction();
        QList<qint32> ScreenIds;
        {
            TSqlStatement Query = Db.Query(QStringLiteral("select ID from ScreenInfo order by ID"));
            while (Query.Step())
                ScreenIds.append(Query.Int(QStringLiteral("ID")));
        }
        for (const qint32 ScreenId : ScreenIds) {
            ServeEventsWithoutInput();
            auto Screen = std::make_unique<TLedFactory>(AScreens.ViewOwner());
            Screen->SetID(ScreenId);
            Screen->LoadFromDatabase(Db, ScreenId);
            if (Screen->MonitorInfo()->IsClone()) {
                // A copy made for a group send: its rows are dropped now.
                Screen->DeleteFromDatabase(Db, ScreenId);
                continue;
            }
            Screens.push_back(std::move(Screen));
        }
        Transaction.Commit();
    } catch (const std::exception& Failure) {
        TLogHandler::Log(QStringLiteral("Project: reading \"%1\" failed: %2")
                             .arg(QDir::toNativeSeparators(AFileName), ReasonOf(Failure)));
        throw ELedException(OpenFailText());
    }
    Own.reset();
    if (Connection)
        dm().AdoptConnection(std::move(Connection));
    for (auto& Screen : Screens)
        AScreens.Add(Screen.release());
}

TProjectHandler* GetProjectHandler()
{
    static TProjectHandler Handler;
    return &Handler;
}
