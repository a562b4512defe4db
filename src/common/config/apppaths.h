// The one place that decides where the program keeps its files: "config",
// "Project", "logs", "Languages", "Help" and the rest. They live beside the
// executable; when that folder is not writable (an installed copy), the same
// layout lives under the user's data folder, seeded from the installed files.
#pragma once

#include <QString>

class AppPaths
{
public:
    // The program folder, ending in "/". Decided on first use.
    static QString AppFolder();
    // Program folder + Name + "/".
    static QString Folder(const QString& Name);
    static QString LogFolder() { return Folder(QStringLiteral("logs")); }
    // The folder of the running executable, ending in "/".
    static QString ExecutableFolder();

    // Uses Folder (created when missing) as the program folder from now on;
    // for tests and for start-up code that has decided already.
    static void SetAppFolder(const QString& Folder);
    // Makes the decision described above and returns the chosen folder.
    static QString Resolve();
    // Copies every file under Source into Dest that Dest does not have yet.
    static void SeedFolder(const QString& Source, const QString& Dest);

    static QString WithSlash(const QString& Folder);
};
