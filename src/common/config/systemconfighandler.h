// The program's folders and the system-wide settings kept in
// "config/configs.xml": the start-up defaults of new screens, the last project
// file and the key of the project files, with the scan settings in a
// catalogue of their own (ScanSets). It also builds new file names in the
// project folder and knows the program's version.
//
// Every operation except the readers of the scan-setting list runs on the
// user-interface thread. Each configuration operation loads "configs.xml",
// works on it and, when it writes, replaces the file as a whole so that a
// failed write keeps the old one.
#pragma once

#include "common/config/scansetcatalogue.h"

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TSystemConfigHandler : public QObject
{
    Q_OBJECT

public:
    explicit TSystemConfigHandler(QObject* Parent = nullptr);

    // Creates the project folder (when no override is set) and, in a
    // portable copy, the tool folder, and writes "configs.xml" with the
    // default settings when it is missing or unreadable (an unreadable file
    // is kept as "configs.xml.bad", or ".bad2", ... beside earlier copies;
    // what is no regular file, as a folder, a device or a named pipe, is
    // never read and is moved to that name).
    // An existing readable file is not touched. Then builds the scan-setting
    // list (ScanSets().LoadScanSetInfos). False only when "configs.xml" can be neither
    // read nor created; a folder that cannot be created is not a failure.
    bool Init();
    // After Init: the path of the kept copy ("configs.xml.bad", ...) when Init
    // replaced a damaged "configs.xml", or one that is no regular file, by
    // the defaults; empty otherwise.
    const QString& DamagedConfigCopy() const { return FDamagedConfigCopy; }
    // What the user is told of a damaged settings file that was replaced
    // by the defaults and kept as ACopy.
    static QString DamagedFileNotice(const QString& ACopy);

    // Folders, each ending in "/" (see AppPaths for where they lie).
    // The program folder: the shipped files, beside the executable.
    QString GetAppFolder() const;
    // The data folder: what the program writes for the user.
    QString GetDataFolder() const;
    // The override when it is set, else data folder + "Project/".
    QString GetProjectFolder() const;
    // Data folder + "config/": configs.xml, the colony files, the splash picture.
    QString GetConfigFolder() const;
    // Program folder + "config/": the shipped files the program only reads
    // (the card model table, the card model notes, pictures).
    QString GetProgramConfigFolder() const;
    // Program folder + "bin/": the external tools.
    QString GetBinFolder() const;
    // Data folder + "Project/Default.ledprj"; it does not follow the override.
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
    // Where the tick count of new item file names comes from: the monotonic
    // clock (milliseconds since system start, kept to 32 bits) unless a
    // source is set here; an empty source goes back to the clock.
    using TTickSource = std::function<quint32()>;
    void SetTickSource(TTickSource Source) { FTickSource = std::move(Source); }
    // A path in the project folder, named after the file name of Source, at
    // which no file exists yet: the plain name, else "name_1.ext",
    // "name_2.ext", ...; empty when Source has no file name.
    QString GetUniqueProjectFileName(const QString& Source) const;

    // A relative Path as an absolute one in the project folder; an absolute
    // or empty Path unchanged.
    QString MakeAbsolutePath(const QString& Path) const;
    // Path, cleaned, without the leading project folder when it begins with
    // that folder exactly (letter case counts where the file system tells
    // letter cases apart); Path unchanged when it does not.
    QString MakeRelativePath(const QString& Path) const;
    // As MakeRelativePath, for the folder AFolder (absolute) in place of the
    // project folder; Path unchanged for an empty AFolder.
    static QString MakeRelativeTo(const QString& AFolder, const QString& Path);
    // Whether Path names a file of the project folder: a relative path, or
    // an absolute one that MakeRelativePath shortens.
    bool IsInProjectFolder(const QString& Path) const;

    // The text of "ParametersMode" / Key; Default when the file, the element
    // or a text value is missing, or the file cannot be read. The file is
    // parsed again only when its bytes changed (a project open makes the
    // defaults of every screen it reads).
    QString GetParametersModeValue(const QString& Key, const QString& Default) const;

    // The last project file. An absolute stored path is returned as stored
    // (whether or not the file exists). A relative one is taken from the
    // default project folder and returned only when that file exists. Empty
    // when nothing is stored. The project folder is left alone: it follows
    // the project that is then open (TProjectDocument::SetFileName).
    QString GetLastProjectFileName();
    // The last project file and the project key as GetLastProjectFileName
    // and GetProjectKey give them now, read without writing anything
    // (start-up derives that file's key ahead
    // while the configuration is not yet initialised). Both empty when the
    // file is missing or unreadable.
    struct TLastProject
    {
        QString FileName;
        QString ProjectKey;
    };
    TLastProject PeekLastProject() const;
    // Stores Path, creating "configs.xml" and its elements as needed and
    // keeping everything else in the file. False when the file could not be
    // read or written, or the user made it read-only; the file then stays as
    // it was, the failure is logged and LastProjectNotKept says why.
    bool SetLastProjectFileName(const QString& Path);

    // The passphrase that keys the project database files: the text of
    // "SystemParams" / "ProjectKey". When the element is missing or empty the
    // program's default key is written there (creating "configs.xml" when
    // there is none) and returned; an unreadable file, and one the user made
    // read-only, is not rewritten and the default is returned. Never logged.
    QString GetProjectKey();

    // The program's version text.
    static QString GetFileVersion();

    // The filter of the project open and save dialogs, in the form the file
    // dialogs take: the description followed by "(*.ledprj)".
    QString GetProjectFileFilter() const;
    // The largest size the font-size lists offer.
    static constexpr int GetMaxFontSize() { return 500; }

    // The scan settings of "configs.xml" and of the scan-setting folders
    // (Init loads them). Never null; lives as long as this handler.
    TScanSetCatalogue& ScanSets() { return FScanSets; }
    const TScanSetCatalogue& ScanSets() const { return FScanSets; }

Q_SIGNALS:
    // The last project could not be recorded, so the next start will not
    // open it: AWhy, in the user's words, names "configs.xml" and the
    // reason (it cannot be read, or cannot be written). Emitted at every
    // failed SetLastProjectFileName; the user interface decides how often
    // to tell it.
    void LastProjectNotKept(const QString& AWhy);

private:
    // The catalogue reads and writes the scan settings in "configs.xml".
    friend class TScanSetCatalogue;

    // Loads "configs.xml" into Doc; false when it is missing, no regular
    // file, too large, not well-formed XML or nested deeper than
    // TXmlHandler::KMaxDepth (AError, when given, then says why).
    bool LoadConfigs(QDomDocument& Doc, QString* AError = nullptr) const;
    // The last project named in Doc, as GetLastProjectFileName returns it.
    static QString LastProjectIn(const QDomDocument& Doc);
    // The project key stored in Doc (the default for one too long to be
    // ours); empty when none is stored.
    static QString StoredProjectKey(const QDomDocument& Doc);
    // Loads configs.xml, or starts a document with its root element when the
    // file does not exist; false when an existing file cannot be read
    // (AWhy, when given, then says so in the user's words, naming the file).
    bool LoadOrCreateConfigs(QDomDocument& Doc, QString* AWhy = nullptr) const;
    // The "SystemParams" element of Doc, appended when missing.
    static QDomElement SystemParams(QDomDocument& Doc);
    // Whether a "configs.xml" the user made read-only is written over: only
    // by the defaults that replace a damaged file, which is kept aside first.
    enum class TReadOnlyFile { Refused, Replaced };
    // Writes Doc to "configs.xml" as a whole (UTF-8, indented); false when the
    // write fails, and the old file then stays as it was (AWhy, when given,
    // then says why in the user's words, naming the file). A file the user
    // made read-only fails it unless AReadOnly says it is replaced.
    bool SaveConfigs(QDomDocument& Doc, QString* AWhy = nullptr,
                     TReadOnlyFile AReadOnly = TReadOnlyFile::Refused) const;
    QString NewItemFileName(const QString& Extension) const;
    // Writes "configs.xml" with the default settings, keeping a file that is
    // there as "configs.xml.bad" (".bad2", ... when that name is taken), whose
    // name AKeptCopy then gets (empty when there was none); false when it
    // cannot be written.
    bool WriteDefaultConfigs(QString& AKeptCopy) const;

    QString FProjectFolderOverride;
    QString FDamagedConfigCopy;
    TTickSource FTickSource;

    // The "ParametersMode" values of configs.xml as last parsed, by key (a
    // null text for a key whose element holds elements), with the name and
    // the bytes of the file they came from.
    struct TParametersModeValues
    {
        QString FileName;
        QByteArray Content;
        bool Valid = false;
        QHash<QString, QString> Values;
    };
    mutable TParametersModeValues FParametersMode;
    // Screens' defaults may be made on worker threads too.
    mutable QMutex FParametersModeLock;

    TScanSetCatalogue FScanSets{*this};
};

// The one instance, created on first use; never null.
TSystemConfigHandler* GSystemConfigHandler();
