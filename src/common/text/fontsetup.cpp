/*
 * Prepares fonts at start-up. InstallFontAliases points fontconfig at the shipped alias file
 * through FONTCONFIG_FILE before the application object exists. ExecutableFolderFromProcess finds
 * the folder that this needs without an application object. LoadFontDatabaseAhead fills the font
 * database on a worker thread afterwards.
 */
#include "common/text/fontsetup.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

bool FontSetup::InstallFontAliases(const QString& ProgramFolder)
{
    const QString Conf = QDir(ProgramFolder).filePath(QStringLiteral("fonts/fonts.conf"));
    if (!QFileInfo::exists(Conf))
        return false;
    // An unset variable and an empty one both count as free, so only a non-empty user setting is
    // kept.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", QFile::encodeName(QFileInfo(Conf).absoluteFilePath()));
    return true;
}

QString FontSetup::ExecutableFolderFromProcess(const char* Argv0)
{
    // On Linux this link resolves to the running executable with its symbolic links followed.
    // Without it, argv[0] is taken relative to the current directory.
    const QFileInfo Self(QStringLiteral("/proc/self/exe"));
    if (Self.exists())
        return QFileInfo(Self.canonicalFilePath()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(Argv0 ? Argv0 : "")).absolutePath();
}

std::future<void> FontSetup::LoadFontDatabaseAhead()
{
    return std::async(std::launch::async, [] {
        QFontDatabase::families();
        // Resolves the application's font through fontconfig once; the
        // resolved family is kept in the shared database.
        QFontMetrics(QGuiApplication::font()).height();
    });
}
