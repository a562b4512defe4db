// The one place that decides where the program keeps its files.
//
// The files the program ships and only reads ("Languages", "Help", the card
// model table and the other files of "config", the tools of "bin") lie in
// the program folder, beside the executable. What the program writes for
// the user ("config" with configs.xml and the colony files, "Project",
// "logs", "ScanSets", the language selection) lives in the data folder: the
// user's data folder ($XDG_DATA_HOME/ledsign, ~/.local/share/ledsign), so
// that cleaning or replacing the program's folder loses nothing, unless a
// file named "portable" lies beside the executable: that copy keeps its data
// beside itself.
#pragma once

#include <QString>

class AppPaths
{
public:
    // The data folder, ending in "/". Decided on first use.
    static QString DataFolder();
    // Data folder + Name + "/".
    static QString Folder(const QString& Name);
    static QString LogFolder() { return Folder(QStringLiteral("logs")); }

    // The folder of the shipped files, ending in "/": the executable's folder
    // unless SetAppFolder named another.
    static QString ProgramFolder();
    // Program folder + Name + "/".
    static QString ProgramSubfolder(const QString& Name);
    // The folder of the running executable, ending in "/".
    static QString ExecutableFolder();

    // The name of the file beside the executable that makes a portable copy.
    static QString PortableMarkerName() { return QStringLiteral("portable"); }
    // The user's data folder of the program, ending in "/":
    // $XDG_DATA_HOME/ledsign/ (~/.local/share/ledsign/ when unset).
    static QString UserDataFolder();
    // The data folder of a program whose executable lies in ExeFolder:
    // ExeFolder itself when it holds the portable marker, else UserDataFolder().
    static QString ResolveDataFolder(const QString& ExeFolder);

    // Uses Folder (created when missing) as both the program folder and the
    // data folder from now on, as a portable copy there would; for tests and
    // tools that give the program a folder of their own.
    static void SetAppFolder(const QString& Folder);
    // The same with a program folder and a data folder of their own.
    static void SetFolders(const QString& ProgramFolder, const QString& DataFolder);
    // Copies every file under Source's subfolders into Dest that Dest does not have yet.
    static void SeedFolder(const QString& Source, const QString& Dest);

    static QString WithSlash(const QString& Folder);
};
