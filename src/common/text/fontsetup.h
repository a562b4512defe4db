// Windows face names that projects use ("宋体", "黑体", "Arial" and others)
// resolve to installed fonts through a fontconfig alias file shipped with the
// program ("fonts/fonts.conf" beside the executable).
#pragma once

#include <QString>
#include <future>

class FontSetup
{
public:
    // Points fontconfig at the shipped alias file. Must run before the
    // application object is created; a FONTCONFIG_FILE already set by the
    // user is kept. Returns whether the alias file was found.
    static bool InstallFontAliases(const QString& ProgramFolder);
    // The folder of the running executable, found without an application object.
    static QString ExecutableFolderFromProcess(const char* Argv0);
    // Fills the font database (fontconfig's families, its configuration and
    // the match of the application's font) on a worker thread, so that the
    // first text the user-interface thread measures finds it ready; the font
    // database is thread-safe, and each thread keeps its own font engines.
    // Call once the application object exists; the future must be waited
    // for (or destroyed, which waits) before that object ends.
    static std::future<void> LoadFontDatabaseAhead();
};
