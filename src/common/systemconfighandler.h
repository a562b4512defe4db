// The program's folders and the system-wide settings kept in
// "config/configs.xml": the start-up defaults of new screens and the last
// project file. It also builds new file names in the project folder, knows
// the program's version and relays short status codes to the main window.
//
// Every operation except PostStatus runs on the user-interface thread. Each
// configuration operation loads "configs.xml", works on it and, when it
// writes, replaces the file as a whole so that a failed write keeps the old one.
#pragma once

#include <QDomDocument>
#include <QObject>
#include <QString>

class TSystemConfigHandler : public QObject
{
    Q_OBJECT

public:
    explicit TSystemConfigHandler(QObject* Parent = nullptr);

    // Creates the project folder (when no override is set) and the tool
    // folder, and writes "configs.xml" with the default settings when it is
    // missing or unreadable (an unreadable file is kept as "configs.xml.bad").
    // An existing readable file is not touched. False only when "configs.xml"
    // can be neither read nor created; a folder that cannot be created is not
    // a failure.
    bool Init();

    // Folders, each ending in "/".
    QString GetAppFolder() const;
    // The override when it is set, else program folder + "Project/".
    QString GetProjectFolder() const;
    QString GetConfigFolder() const;
    QString GetBinFolder() const;
    // Program folder + "Project/Default.ledprj"; it does not follow the override.
    QString GetDefaultProjectFile() const;
    // The full path of "configs.xml".
    QString GetConfigFileName() const;

    // The folder that replaces the default project folder while it is not
    // blank. The setter stores it with "/" separators and a trailing "/";
    // a blank folder clears the override.
    QString GetProjectFolderOverride() const { return FProjectFolderOverride; }
    void SetProjectFolderOverride(const QString& Folder);

    // Project folder + "item" + the millisecond tick count + ".rtf" (".cgr"),
    // with "_1", "_2", ... added before the extension when a file of that
    // name exists already. The file itself is not created.
    QString NewRtfFileName() const;
    QString NewCgrFileName() const;
    // A path in the project folder, named after the file name of Source, at
    // which no file exists yet: the plain name, else "name_1.ext",
    // "name_2.ext", ...; empty when Source has no file name.
    QString GetUniqueProjectFileName(const QString& Source) const;

    // A relative Path as an absolute one in the project folder; an absolute
    // or empty Path unchanged.
    QString MakeAbsolutePath(const QString& Path) const;
    // Path without a leading project folder (compared case-insensitively);
    // unchanged when it does not begin with it.
    QString MakeRelativePath(const QString& Path) const;

    // The text of "ParametersMode" / Key; Default when the file, the element
    // or a text value is missing, or the file cannot be read.
    QString GetParametersModeValue(const QString& Key, const QString& Default) const;

    // The last project file. An absolute stored path is returned as stored
    // (whether or not the file exists) and its folder becomes the project
    // folder override. A relative one is taken from the default project
    // folder and returned only when that file exists; its folder part becomes
    // the override (none for a bare file name). Empty when nothing is stored.
    QString GetLastProjectFileName();
    // Stores Path, creating "configs.xml" and its elements as needed and
    // keeping everything else in the file. False when the file could not be
    // read or written; the file then stays as it was.
    bool SetLastProjectFileName(const QString& Path);

    // The program's version text.
    static QString GetFileVersion();

    // Announces a status code to the main window through StatusPosted and
    // returns at once. Safe from any thread: receivers on another thread are
    // reached through a queued connection.
    void PostStatus(int Code);
    // The status bar text of Code, in the current language. IsError is set
    // for the codes shown in red (3 and 5). Code 0 gives an empty text (clear
    // the panel); a code that is not a status code gives an empty text with
    // Known false (the panel stays as it is).
    static QString GetStatusText(int Code, bool* IsError = nullptr, bool* Known = nullptr);

    // The filter of the project open and save dialogs, in the form the file
    // dialogs take: the description followed by "(*.ledprj)".
    QString GetProjectFileFilter() const;
    // The largest size the font-size lists offer.
    static constexpr int GetMaxFontSize() { return 500; }

Q_SIGNALS:
    void StatusPosted(int Code);

private:
    // Loads "configs.xml" into Doc; false when it is missing or not well-formed XML.
    bool LoadConfigs(QDomDocument& Doc) const;
    // Writes Doc to "configs.xml" as a whole (UTF-8, indented); false when the
    // write fails, and the old file then stays as it was.
    bool SaveConfigs(QDomDocument& Doc) const;
    QString NewItemFileName(const QString& Extension) const;

    QString FProjectFolderOverride;
};

// The one instance, created on first use; never null.
TSystemConfigHandler* GSystemConfigHandler();
