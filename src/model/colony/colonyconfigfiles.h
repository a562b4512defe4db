// The GPRS colony's files in the configuration folder: "gcsettings.xml" (the
// colony settings), "gprsgroups.xml" (terminals and groups), "GprsFilters.dll"
// (the id filter records, a data file despite its name) and the element
// "ColonyClientInfo" of "configs.xml" (the client's login to the colony
// server). No password is written into these files: passwords go to the
// secret store, and a password found in an older file is taken over and
// dropped from the file at its next save.
//
// Readers and writers run on the user-interface thread. IsColonyCardName
// may be called from any thread.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "model/colony/gprsidfiltermanager.h"

#include <QDomDocument>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class GprsColonySettingsInfo;
class TGprsColonyCardGroupsInfo;
class TSecretStore;

class TColonyConfigFiles
{
public:
    // Files live in ConfigFolder; passwords go to Secrets (not owned; null:
    // the program's store as it is at each use, GSecretStore). Terminals
    // read from the group file take their GPRS link from ColonySettings (not
    // owned).
    TColonyConfigFiles(const QString& ConfigFolder, TSecretStore* Secrets, GprsColonySettingsInfo* ColonySettings);
    // The same with a folder looked up at each file operation.
    TColonyConfigFiles(std::function<QString()> ConfigFolder, TSecretStore* Secrets,
                       GprsColonySettingsInfo* ColonySettings);

    // The readers below set a damaged "gcsettings.xml" or "gprsgroups.xml"
    // (not well-formed, nested deeper than TXmlHandler::KMaxDepth, or too
    // large) aside as the same name + ".bad" (".bad2", ... when an earlier
    // copy has that name) and replace it by an empty document of its kind,
    // as start-up does with "configs.xml"; the copies made are listed by
    // TakeDamagedCopies until taken. A file that cannot be set aside is left
    // as it is and read as missing. A colony file that exists but cannot be
    // read as a file (a folder, no permission) is read as missing and named
    // by TakeNotices.

    // A file the user made read-only (TSafeFileWriter::RefuseReadOnly) is
    // not replaced by the saves below, which then fail naming the file and
    // why and write nothing (not the password either); only an empty
    // document that replaces a damaged file, kept aside first, is written
    // over it.

    // Another copy of the program may run on the same configuration folder.
    // The saves of "gcsettings.xml" and "gprsgroups.xml" below never write
    // over what another program wrote into the file since this object last
    // read it (its load) or saved it: such a save writes nothing (not the
    // password either) and fails with the reason "Comm.ColonyFileChanged",
    // naming the file. A file that was read as missing (or unreadable) and
    // holds something now counts as written, as does one read that is gone
    // now; before the first load any file is written.

    // Fills Settings from "gcsettings.xml": the six scalar values (a port
    // outside 0..65535 reads as 0) and, in place of the old entries, each font
    // entry whose Height and Size are both above 0. A missing or unreadable
    // file leaves Settings as it was.
    void LoadGprsColonySettings(GprsColonySettingsInfo& Settings) const;
    // Writes the scalar values, creating the file when missing and keeping
    // its other elements (the font list among them). False when the file
    // exists but cannot be read, was written by another program since (see
    // above), or cannot be written, or the password cannot be stored; AError
    // (when given) then gets the reason.
    bool SaveGprsColonySettings(const GprsColonySettingsInfo& Settings, QString* AError = nullptr) const;

    // Empties Groups' terminals and groups and fills them from "gprsgroups.xml".
    // A terminal of an older file, which names its board type by its place
    // alone, takes the board type at that place in the scan-setting list
    // (a place beyond the list, and a built-in entry, stay a place), and
    // the file is rewritten at once with that name beside the place, so
    // that a list changed later (a pair added before it) cannot move the
    // terminal to another board type, whether or not the terminals are
    // saved afterwards. The rewrite counts as this object's own write; it is
    // left out when another program wrote the file since the read. A file
    // that cannot be rewritten (one the user made read-only among them)
    // keeps its places, and TakeNotices tells it, once a file while this
    // object lives.
    void LoadColonyCardGroups(TGprsColonyCardGroupsInfo& Groups) const;
    // Rewrites both lists of "gprsgroups.xml" from Groups (other elements
    // stay), then reloads the terminal names. False when the file exists but
    // cannot be read, was written by another program since (see above), or
    // cannot be written; AError (when given) then gets the reason.
    bool SaveColonyCardGroups(const TGprsColonyCardGroupsInfo& Groups, QString* AError = nullptr);
    // The screen names of the group file's terminals, in file order.
    void LoadColonyCardNames();
    QStringList ColonyCardNames() const;
    // True when Name is a terminal's screen name, letter case ignored.
    bool IsColonyCardName(const QString& Name) const;
    // Renames every terminal whose screen name is OldName (exact
    // comparison) to NewName. The file is rewritten only then; false when no
    // terminal has that name or the file could not be written. It changes
    // the names of the file as it is now, whoever wrote it last; when that
    // is what the last load or save left, the rename counts as this
    // object's own write for the next save.
    bool RenameColonyCard(const QString& OldName, const QString& NewName);
    // Gives every terminal whose board type is the entry of "configs.xml"
    // named OldName (exact comparison) the name NewName. The file is
    // rewritten only then, as RenameColonyCard rewrites it; true when no
    // terminal names OldName (or there is no group file), false when the
    // file could not be read or written.
    bool RenameBoardType(const QString& OldName, const QString& NewName);

    // Replaces the filter list by the records of "GprsFilters.dll". The file
    // is taken only when its check byte matches and its record count fits
    // its length; otherwise the list stays empty.
    void LoadGprsIdFilters();
    const TGprsIdFilterManager& IdFilterManager() const { return FIdFilterManager; }

    // Fills the client login from "configs.xml" (element ColonyClientInfo).
    void LoadColonyClientInfo();
    // Writes the client login into "configs.xml"; nothing is written, and
    // false returned, when that file does not exist or cannot be written, or
    // the password cannot be stored; AError (when given) then gets the reason.
    bool SaveColonyClientInfo(QString* AError = nullptr);
    ColonyClientInfo& ColonyClient() { return FColonyClient; }

    // The kept copies of the files the readers replaced since the last
    // call, in the order they were made; the list is emptied.
    QStringList TakeDamagedCopies();
    // What the user is to be told of the files read since the last call,
    // one text each: the damaged files replaced (with their kept copies),
    // then the files that could not be read (each named once), then a group
    // file that could not be given the names of the board types its
    // terminals took by place (with the reason). The lists are emptied.
    QStringList TakeNotices();

    QString SettingsFileName() const;
    QString GroupsFileName() const;
    QString FiltersFileName() const;
    QString ConfigsFileName() const;

private:
    // What this object last read from or wrote into one of its files, to
    // tell whether another program has written the file since: the file's
    // name (the folder may be pointed elsewhere meanwhile) and that there
    // was no file (none, or none that could be read) or a hash of its bytes.
    struct TSeenContent
    {
        QString FileName;
        std::optional<QByteArray> Hash;
        // The file AFileName held ABytes (none: no file) when it was read or
        // written.
        void Note(const QString& AFileName, const std::optional<QByteArray>& ABytes);
        // Whether ABytes (none: no file), what AFileName holds now, is not
        // what was noted of it; never for a file nothing was noted of.
        bool Differs(const QString& AFileName, const std::optional<QByteArray>& ABytes) const;
    };

    // Loads FileName into Doc; false when it is missing or does not read as
    // a document (TXmlHandler::ParseDocument), with the reason in AError when
    // given. ABytes (when given) gets the bytes read, none when the file
    // could not be read.
    static bool LoadDocument(const QString& FileName, QDomDocument& Doc, QString* AError = nullptr,
                             std::optional<QByteArray>* ABytes = nullptr);
    // True when FileName exists and opens for reading as a regular file
    // (TRegularFileReader: nothing else under the name is opened); an
    // existing one that does not is added to the unreadable files.
    bool OpensForReading(const QString& FileName) const;
    // LoadDocument, except that an existing file that opens but does not
    // read as a document is kept (TSafeFileWriter::FreeKeptName) and replaced by an
    // empty document with the element Root (which Doc then holds). False
    // when the file is missing or cannot be read, set aside or replaced.
    // ASeen (when given) notes what the file held as read, or as replaced.
    bool LoadOrReset(const QString& FileName, const QString& Root, QDomDocument& Doc,
                     TSeenContent* ASeen = nullptr) const;
    // Loads FileName for a save, or starts a document with Root when the
    // file is missing. False, with the reason in AError when given, when an
    // existing file cannot be read or what it holds now differs from what
    // ASeen noted (another program wrote it since). ABytes (when given)
    // gets what the file held: none for no file.
    bool LoadForSave(const QString& FileName, const QString& Root, const TSeenContent& ASeen, QDomDocument& Doc,
                     QString* AError, std::optional<QByteArray>* ABytes = nullptr) const;
    // Sets AElement of every terminal of the group file, as it is now, whose
    // AElement reads OldName to NewName, and rewrites the file only then.
    // When the file is what the last load or save left, the write counts as
    // this object's own for the next save. ARenamed tells whether a terminal
    // had OldName; false when the file could not be read or written.
    bool RenameInGroups(const QString& AElement, const QString& OldName, const QString& NewName, bool& ARenamed);
    // Writes Doc, the group file as read by LoadColonyCardGroups with the
    // names its terminals took by place, unless another program wrote the
    // file since; a failure is noted for TakeNotices, once a file.
    void WriteNamesTakenByPlace(QDomDocument& Doc) const;
    // Whether a file the user made read-only is written over: only by the
    // empty document that replaces a damaged one, kept aside first.
    enum class TReadOnlyFile { Refused, Replaced };
    // Writes Doc as FileName, whole (UTF-8, indented); false on failure, with
    // the reason in AError when given, and for a file the user made
    // read-only unless AReadOnly says it is replaced. ASeen (when given)
    // notes the bytes written.
    bool SaveDocument(const QString& FileName, QDomDocument& Doc, QString* AError, TSeenContent* ASeen = nullptr,
                      TReadOnlyFile AReadOnly = TReadOnlyFile::Refused) const;
    // The reason given when the secret store kept no password.
    QString SecretFailure() const;
    TSecretStore& Secrets() const;

    // The configuration folder, ending in "/".
    QString ConfigFolder() const;

    std::function<QString()> FConfigFolder;
    TSecretStore* FSecrets;
    GprsColonySettingsInfo* FColonySettings;
    TGprsIdFilterManager FIdFilterManager;
    ColonyClientInfo FColonyClient;

    // Read by the export and send workers while the user-interface thread
    // rebuilds it.
    mutable QMutex FNamesLock;
    QStringList FColonyCardNames;

    // Copies of replaced files and files that could not be read, for the
    // user to be told (user-interface thread only).
    mutable QStringList FDamagedCopies;
    mutable QStringList FUnreadableFiles;
    // The notices of group files that could not be given their terminals'
    // board type names, and the files told so far (each told once).
    mutable QStringList FNamesNotWritten;
    mutable QStringList FNamesNotWrittenTold;

    // What the settings and the group file held when this object last read
    // (loaded) or wrote them (user-interface thread only).
    mutable TSeenContent FSettingsSeen;
    mutable TSeenContent FGroupsSeen;
};

// The program's files in the configuration folder, with the program's secret
// store and colony settings; created on first use, never null.
TColonyConfigFiles* GColonyConfigFiles();
