/*
 * Reads and writes the colony's files in the configuration folder: the settings XML, the terminal
 * and group XML, the binary id-filter file, and the colony client section of the configs XML.
 * Passwords are kept in a secret store rather than in the files. Loads go through LoadOrReset,
 * which sets a damaged XML aside, replaces it with an empty document and notes a hash of the bytes
 * it read. Saves go through LoadForSave: it reads the file again, refuses when its bytes differ
 * from those noted, and gives the current content as the base. SaveDocument then writes the result
 * and notes the new bytes. Notices collect in lists that TakeNotices empties, and the terminal
 * name list is read and replaced under FNamesLock.
 */
#include "model/colony/colonyconfigfiles.h"

#include "common/log/loghandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/secretstore.h"
#include "common/config/systemconfighandler.h"
#include "common/config/xmlhandler.h"
#include "common/text/languagehandler.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// These limits are passed to TRegularFileReader::Read for the XML files and the filter file.
constexpr qint64 KMaxXmlFileSize = 16 * 1024 * 1024;
constexpr qint64 KMaxFilterFileSize = 64 * 1024 * 1024;
// The filter file's header is one check byte followed by a four-byte count; both are read in
// LoadGprsIdFilters.
constexpr int KFilterHeaderSize = 5;

// The document elements of the settings and group files.
const QString KSettingsRoot = QStringLiteral("GprsColonySettingsInfo");
const QString KGroupsRoot = QStringLiteral("GprsGroups");

// Keys of the secret store.
const QString KSettingsPasswordKey = QStringLiteral("colony/server-password");
// The settings password and the client password have separate keys, so saving one never replaces
// the other.
const QString KClientPasswordKey = QStringLiteral("colony/client-password");
// Saves remove every element with this name, and loads still read it before the store.
const QString KPasswordElement = QStringLiteral("Password");
// The terminal's capacity element as the group file spells it, and the
// spelling this program wrote before, still read.
const QString KCapacityElement = QStringLiteral("Capcity");
const QString KOldCapacityElement = QStringLiteral("Capacity");
// A terminal's board type beside its place (TStoredBoardType): the
// scan-file pair relative to the scan-setting folder, or the name of an
// entry of "configs.xml".
const QString KScanSetFileElement = QStringLiteral("ScanSetFile");
const QString KScanSetNameElement = QStringLiteral("ScanSetName");

// Writes the board type's name (a pair's or an entry's) beside the place
// in the terminal element Node; false when AStored names none (a built-in
// entry, or a pair whose name is no plain file name: those stay by place).
bool SetStoredBoardType(QDomElement& Node, const TStoredBoardType& AStored)
{
    // When AStored names neither a pair nor a name, Node is left untouched, including its
    // ScanSetIndex.
    if (AStored.Pair.isEmpty() && AStored.Name.isEmpty())
        return false;
    TXmlHandler::SetChildInt(Node, QStringLiteral("ScanSetIndex"), AStored.Index);
    if (!AStored.Pair.isEmpty())
        TXmlHandler::SetChildText(Node, KScanSetFileElement, AStored.Pair);
    if (!AStored.Name.isEmpty())
        TXmlHandler::SetChildText(Node, KScanSetNameElement, AStored.Name);
    return true;
}

void SetError(QString* AError, const QString& AText)
{
    // Callers that do not need a reason pass a null AError.
    if (AError)
        *AError = AText;
}

// Whether AFileName may be replaced: false, with the reason logged and in
// AError, for a file the user made read-only.
bool MayReplace(const QString& AFileName, QString* AError)
{
    // RefuseReadOnly signals a read-only file by throwing; this turns the throw into a logged
    // false result.
    try {
        TSafeFileWriter::RefuseReadOnly(AFileName);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        SetError(AError, Error.Message());
        return false;
    }
    return true;
}

QString ReadFailure(const QString& AFileName)
{
    return QStringLiteral("Cannot read \"%1\"").arg(QDir::toNativeSeparators(AFileName));
}

// Why a save into AFileName is refused: another program has written it since
// this one read or saved it.
QString ChangedElsewhereText(const QString& AFileName)
{
    // The key selects the message text, and the literal beside it is the built-in form. The %s
    // receives the file name with native separators.
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.ColonyFileChanged"),
        QStringLiteral("另一个程序在本程序读取或上次保存文件 %s 之后修改了它，保存会覆盖这些修改，因此没有保存。"),
        {QDir::toNativeSeparators(AFileName)});
}

std::optional<QByteArray> HashOf(const std::optional<QByteArray>& ABytes)
{
    // A missing or unread file gives nullopt, which differs from the hash of an empty file, so a
    // file that appears or disappears counts as changed.
    if (!ABytes)
        return std::nullopt;
    return QCryptographicHash::hash(*ABytes, QCryptographicHash::Sha256);
}

QList<QDomElement> ChildElements(const QDomElement& Parent)
{
    QList<QDomElement> Result;
    // Only element children are collected, in document order; a null Parent, such as a missing
    // section, gives an empty list.
    for (QDomElement Child = Parent.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement())
        Result.append(Child);
    return Result;
}

// A port read from a file: 0 when missing or outside 0..65535.
qint32 ReadPort(const QDomElement& Node)
{
    const int Port = TXmlHandler::GetChildInt(Node, QStringLiteral("Port"));
    // A value of 70000 or -5 reads as 0, the same as a missing port.
    return Port >= 0 && Port <= 65535 ? Port : 0;
}

// A password an older file kept in clear, else the one in the secret store.
QString ReadPassword(const QDomElement& Node, const TSecretStore& Secrets, const QString& Key)
{
    const QString InFile = TXmlHandler::GetChildText(Node, KPasswordElement);
    // An empty Password element counts as absent, so the store is asked in that case too.
    return InFile.isEmpty() ? Secrets.Read(Key) : InFile;
}

void RemoveChildren(QDomElement& Node, const QString& Name)
{
    // The next sibling is taken before the removal, because a removed node no longer leads to its
    // former siblings.
    for (QDomElement Child = Node.firstChildElement(Name); !Child.isNull();) {
        const QDomElement Next = Child.nextSiblingElement(Name);
        Node.removeChild(Child);
        Child = Next;
    }
}

QDomElement ChildOrAppend(QDomDocument& Doc, QDomElement& Parent, const QString& Name)
{
    QDomElement Child = Parent.firstChildElement(Name);
    // The caller always gets an element attached to Parent, newly appended when none existed.
    if (Child.isNull())
        Child = Parent.appendChild(Doc.createElement(Name)).toElement();
    return Child;
}

} // namespace

// The folder is fixed here by wrapping it in a function that returns the same text on every call.
TColonyConfigFiles::TColonyConfigFiles(const QString& ConfigFolder, TSecretStore* Secrets,
                                       GprsColonySettingsInfo* ColonySettings)
    : TColonyConfigFiles([ConfigFolder] { return ConfigFolder; }, Secrets, ColonySettings)
{
}

// FConfigFolder is called on every file-name lookup, so a function that follows another object can
// change the folder between calls.
TColonyConfigFiles::TColonyConfigFiles(std::function<QString()> ConfigFolder, TSecretStore* Secrets,
                                       GprsColonySettingsInfo* ColonySettings)
    : FConfigFolder(std::move(ConfigFolder)), FSecrets(Secrets), FColonySettings(ColonySettings)
{
}

QString TColonyConfigFiles::ConfigFolder() const
{
    // For example, "C:\cfg" becomes "C:/cfg/", so a file name can be appended directly.
    QString Folder = QDir::fromNativeSeparators(FConfigFolder());
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return Folder;
}

TSecretStore& TColonyConfigFiles::Secrets() const
{
    // A null FSecrets stands for the program-wide store.
    return FSecrets ? *FSecrets : *GSecretStore();
}

QString TColonyConfigFiles::SecretFailure() const
{
    return QStringLiteral("The password could be kept neither in the keyring nor in \"%1\"")
        .arg(QDir::toNativeSeparators(Secrets().FileName()));
}

QString TColonyConfigFiles::SettingsFileName() const { return ConfigFolder() + QStringLiteral("gcsettings.xml"); }
QString TColonyConfigFiles::GroupsFileName() const { return ConfigFolder() + QStringLiteral("gprsgroups.xml"); }
QString TColonyConfigFiles::FiltersFileName() const { return ConfigFolder() + QStringLiteral("GprsFilters.dll"); }
QString TColonyConfigFiles::ConfigsFileName() const { return ConfigFolder() + QStringLiteral("configs.xml"); }

// Records which file was seen and the hash of its bytes, or nullopt when it was missing or not
// read.
void TColonyConfigFiles::TSeenContent::Note(const QString& AFileName, const std::optional<QByteArray>& ABytes)
{
    FileName = AFileName;
    Hash = HashOf(ABytes);
}

bool TColonyConfigFiles::TSeenContent::Differs(const QString& AFileName, const std::optional<QByteArray>& ABytes) const
{
    // Only the same file can differ, and an empty FileName never differs. If the bytes hashed
    // earlier are now missing, nullopt is compared with the old hash and the result is true.
    return !FileName.isEmpty() && AFileName == FileName && HashOf(ABytes) != Hash;
}

bool TColonyConfigFiles::LoadDocument(const QString& FileName, QDomDocument& Doc, QString* AError,
                                      std::optional<QByteArray>* ABytes)
{
    // ABytes is filled whenever the file is read, even if it then fails to parse, so callers can
    // note exactly what is on disk.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, KMaxXmlFileSize);
    if (ABytes)
        *ABytes = File.IsRead() ? std::optional<QByteArray>(File.Content) : std::nullopt;
    if (!File.IsRead()) {
        SetError(AError, File.Reason);
        return false;
    }
    return TXmlHandler::ParseDocument(File.Content, Doc, AError);
}

bool TColonyConfigFiles::OpensForReading(const QString& FileName) const
{
    // A missing file is treated as absent and is neither logged nor listed.
    if (!QFileInfo::exists(FileName))
        return false;
    QFile File;
    // Only whether the path opens as a regular file matters here, so no size limit is applied.
    if (TRegularFileReader::Open(FileName, TRegularFileReader::KNoLimit, File).IsRead())
        return true;
    // Read as missing, but not without a word: the colony would seem empty.
    if (!FUnreadableFiles.contains(FileName)) {
        TLogHandler::Log(QStringLiteral("The colony file %1 exists but cannot be read as a file")
                             .arg(QDir::toNativeSeparators(FileName)));
        FUnreadableFiles.append(FileName);
    }
    return false;
}

bool TColonyConfigFiles::LoadOrReset(const QString& FileName, const QString& Root, QDomDocument& Doc,
                                     TSeenContent* ASeen) const
{
    // Noting the file as absent means a file that appears later counts as changed, and LoadForSave
    // refuses to save over it.
    if (!OpensForReading(FileName)) {
        if (ASeen)
            ASeen->Note(FileName, std::nullopt);
        return false;
    }
    QString Reason;
    std::optional<QByteArray> Bytes;
    const bool Loaded = LoadDocument(FileName, Doc, &Reason, &Bytes);
    // The hash is noted before the parse result is checked, so it covers damaged bytes too, until
    // the reset write below notes the fresh ones.
    if (ASeen)
        ASeen->Note(FileName, Bytes);
    if (Loaded)
        return true;
    // Kept aside first: when even that is impossible nothing is replaced.
    // A copy kept at an earlier damage stays.
    const QString Copy = TSafeFileWriter::FreeKeptName(FileName);
    try {
        TSafeFileWriter::CopyFile(FileName, Copy);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        // When the copy cannot be made, the damaged file stays as it is and the load reports that
        // nothing was read.
        return false;
    }
    QDomDocument Fresh;
    Fresh.appendChild(Fresh.createElement(Root));
    // TReadOnlyFile::Replaced skips the read-only refusal in SaveDocument; the damaged content is
    // kept in the copy already.
    if (!SaveDocument(FileName, Fresh, nullptr, ASeen, TReadOnlyFile::Replaced))
        return false;
    TLogHandler::Log(QStringLiteral("The damaged file %1 (%2) was replaced by an empty one and kept as %3")
                         .arg(QDir::toNativeSeparators(FileName), Reason, QDir::toNativeSeparators(Copy)));
    // The copy's name waits here until TakeDamagedCopies or TakeNotices reports it.
    FDamagedCopies.append(Copy);
    // The caller gets the empty root and reads no entries, but the load still counts as
    // successful.
    Doc = Fresh;
    return true;
}

QStringList TColonyConfigFiles::TakeDamagedCopies()
{
    // std::exchange returns the list and leaves it empty, so each copy is reported once.
    return std::exchange(FDamagedCopies, QStringList());
}

QStringList TColonyConfigFiles::TakeNotices()
{
    QStringList Notices;
    // Notices come in a fixed order: damaged copies first, then unreadable files, then board-type
    // names that could not be written.
    for (const QString& Copy : TakeDamagedCopies())
        Notices << TSystemConfigHandler::DamagedFileNotice(Copy);
    for (const QString& FileName : std::exchange(FUnreadableFiles, QStringList()))
        Notices << GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ColonyFileUnreadable"),
                                                     QStringLiteral("无法读取GPRS集群文件，其中的内容没有载入：%s"),
                                                     {QDir::toNativeSeparators(FileName)});
    Notices << std::exchange(FNamesNotWritten, QStringList());
    return Notices;
}

bool TColonyConfigFiles::LoadForSave(const QString& FileName, const QString& Root, const TSeenContent& ASeen,
                                     QDomDocument& Doc, QString* AError, std::optional<QByteArray>* ABytes) const
{
    std::optional<QByteArray> Now;
    // A missing file is not an error: Now stays nullopt and an empty root is built below.
    if (QFileInfo::exists(FileName)) {
        const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, KMaxXmlFileSize);
        if (!File.IsRead()) {
            SetError(AError, ReadFailure(FileName));
            return false;
        }
        Now = File.Content;
    }
    if (ABytes)
        *ABytes = Now;
    // ASeen holds what this object last read or wrote. Any other content now, including a file
    // that appeared or vanished, is kept, and the save is refused.
    if (ASeen.Differs(FileName, Now)) {
        TLogHandler::Log(QStringLiteral("The colony file %1 was not saved: another program has written it since")
                             .arg(QDir::toNativeSeparators(FileName)));
        SetError(AError, ChangedElsewhereText(FileName));
        return false;
    }
    // Doc is rebuilt from the file as it is now, so elements the caller does not set survive the
    // save.
    Doc = QDomDocument();
    if (!Now) {
        Doc.appendChild(Doc.createElement(Root));
        return true;
    }
    // A parse failure is reported with the same text as a read failure.
    if (!TXmlHandler::ParseDocument(*Now, Doc)) {
        SetError(AError, ReadFailure(FileName));
        return false;
    }
    return true;
}

bool TColonyConfigFiles::SaveDocument(const QString& FileName, QDomDocument& Doc, QString* AError,
                                      TSeenContent* ASeen, TReadOnlyFile AReadOnly) const
{
    // A leading xml declaration is dropped and a UTF-8 one inserted first, so a document loaded
    // and saved again carries one declaration.
    QDomNode First = Doc.firstChild();
    if (First.isProcessingInstruction() && First.toProcessingInstruction().target() == QLatin1String("xml"))
        Doc.removeChild(First);
    Doc.insertBefore(Doc.createProcessingInstruction(QStringLiteral("xml"),
                                                     QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                     Doc.firstChild());
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(ConfigFolder())) {
        SetError(AError, QStringLiteral("Cannot make the folder \"%1\"").arg(QDir::toNativeSeparators(ConfigFolder())));
        return false;
    }
    // The replace would take the place of a read-only file unasked.
    if (AReadOnly == TReadOnlyFile::Refused && !MayReplace(FileName, AError))
        return false;
    // Child elements are indented by two spaces.
    const QByteArray Bytes = Doc.toByteArray(2);
    try {
        TSafeFileWriter::WriteFile(FileName, Bytes);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        SetError(AError, Error.Message());
        return false;
    }
    // Noting the written bytes lets the next LoadForSave accept the file as this object's own.
    if (ASeen)
        ASeen->Note(FileName, Bytes);
    return true;
}

void TColonyConfigFiles::LoadGprsColonySettings(GprsColonySettingsInfo& Settings) const
{
    QDomDocument Doc;
    // A file that is missing, unreadable or could not be reset leaves Settings as they were.
    if (!LoadOrReset(SettingsFileName(), KSettingsRoot, Doc, &FSettingsSeen))
        return;
    const QDomElement Root = Doc.documentElement();
    // An empty root, as in a fresh or reset file, also leaves Settings unchanged instead of
    // blanking them.
    if (Root.firstChildElement().isNull())
        return;
    Settings.Ip = TXmlHandler::GetChildText(Root, QStringLiteral("Ip"));
    Settings.Port = ReadPort(Root);
    Settings.Account = TXmlHandler::GetChildText(Root, QStringLiteral("Account"));
    Settings.Password = ReadPassword(Root, Secrets(), KSettingsPasswordKey);
    Settings.EnableAuthen = TXmlHandler::GetChildBool(Root, QStringLiteral("EnableAuthen"));
    Settings.EnableAutoFillScreen = TXmlHandler::GetChildBool(Root, QStringLiteral("EnableAutoFillScreen"));

    // A second load replaces the entries instead of adding to them.
    Settings.GprsColonyFontInfos.clear();
    const QDomElement Fonts = Root.firstChildElement(QStringLiteral("GprsColonyFontInfos"));
    for (const QDomElement& Entry : ChildElements(Fonts)) {
        const int Height = TXmlHandler::GetChildInt(Entry, QStringLiteral("Height"));
        const int Size = TXmlHandler::GetChildInt(Entry, QStringLiteral("Size"));
        // Entries with a Height or Size of zero or below, or missing, are skipped.
        if (Height > 0 && Size > 0)
            Settings.GprsColonyFontInfos.append(GprsColonyFontInfo::Create(Height, Size));
    }
}

bool TColonyConfigFiles::SaveGprsColonySettings(const GprsColonySettingsInfo& Settings, QString* AError) const
{
    QDomDocument Doc;
    // Starting from the current file keeps elements this save does not write, such as
    // GprsColonyFontInfos.
    if (!LoadForSave(SettingsFileName(), KSettingsRoot, FSettingsSeen, Doc, AError))
        return false;
    QDomElement Root = Doc.documentElement();
    TXmlHandler::SetChildText(Root, QStringLiteral("Ip"), Settings.Ip);
    TXmlHandler::SetChildInt(Root, QStringLiteral("Port"), Settings.Port);
    TXmlHandler::SetChildText(Root, QStringLiteral("Account"), Settings.Account);
    // Every Password element goes, so the password lives only in the secret store.
    RemoveChildren(Root, KPasswordElement);
    TXmlHandler::SetChildBool(Root, QStringLiteral("EnableAuthen"), Settings.EnableAuthen);
    TXmlHandler::SetChildBool(Root, QStringLiteral("EnableAutoFillScreen"), Settings.EnableAutoFillScreen);
    // A read-only file is refused before the password is stored.
    if (!MayReplace(SettingsFileName(), AError))
        return false;
    // The store is written before the file, so a failing store leaves the file unchanged.
    if (!Secrets().Write(KSettingsPasswordKey, Settings.Password)) {
        SetError(AError, SecretFailure());
        return false;
    }
    return SaveDocument(SettingsFileName(), Doc, AError, &FSettingsSeen);
}

void TColonyConfigFiles::LoadColonyCardGroups(TGprsColonyCardGroupsInfo& Groups) const
{
    // Both lists are emptied first, so a load that fails or finds nothing leaves Groups empty
    // rather than stale.
    Groups.ClearCards();
    Groups.Groups.clear();
    QDomDocument Doc;
    if (!LoadOrReset(GroupsFileName(), KGroupsRoot, Doc, &FGroupsSeen))
        return;
    const QDomElement Root = Doc.documentElement();
    const TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QList<TScanSetInfo> BoardTypes = ScanSets.GetScanSetList();
    // Set when any node received a board-type name taken from its place, so the file is written
    // once after the loop.
    bool NamedByPlace = false;

    for (QDomElement Node : ChildElements(Root.firstChildElement(QStringLiteral("ColonyCardInfos")))) {
        auto Card = std::make_unique<TColonyCardInfo>();
        Card->Id = TXmlHandler::GetChildText(Node, QStringLiteral("Id"));
        Card->CardName = TXmlHandler::GetChildText(Node, QStringLiteral("CardName"));
        Card->Port = ReadPort(Node);
        // IsIp is stored as a number, and any value above 0 is true.
        Card->IsIp = TXmlHandler::GetChildInt(Node, QStringLiteral("IsIp")) > 0;
        // A missing GroupId reads as -1, the never-grouped value.
        Card->GroupId = TXmlHandler::GetChildIntDef(Node, QStringLiteral("GroupId"), -1);
        Card->Name = TXmlHandler::GetChildText(Node, QStringLiteral("Name"));
        Card->Model = TXmlHandler::GetChildText(Node, QStringLiteral("Model"));
        Card->Width = TXmlHandler::GetChildInt(Node, QStringLiteral("Width"));
        Card->Height = TXmlHandler::GetChildInt(Node, QStringLiteral("Height"));
        Card->ScanSetIndex = TXmlHandler::GetChildInt(Node, QStringLiteral("ScanSetIndex"));
        // The board type's name beside its place. An older file has none: the
        // terminal takes the board type at its place now, with its name, and
        // the file is given that name at once (below), so that places moved
        // later (a pair added before it) do not put it on another board type.
        Card->ScanSet = ScanSets.StoredBoardTypeInfo({TXmlHandler::GetChildText(Node, KScanSetFileElement),
                                                      TXmlHandler::GetChildText(Node, KScanSetNameElement),
                                                      Card->ScanSetIndex});
        // Only a terminal with no stored name and a place inside the current list takes a board
        // type. For example, ScanSetIndex 3 in a two-entry list keeps its bare place.
        if (Card->ScanSet.KnownByPlaceOnly() && Card->ScanSetIndex >= 0 && Card->ScanSetIndex < BoardTypes.size()) {
            Card->ScanSet = BoardTypes.at(Card->ScanSetIndex);
            // SetStoredBoardType stands first in the ||, so it updates every such node even after
            // NamedByPlace is already true.
            NamedByPlace = SetStoredBoardType(Node, ScanSets.StoredBoardType(Card->ScanSet, Card->ScanSetIndex))
                           || NamedByPlace;
        }
        Card->CommunicationType = TXmlHandler::GetChildInt(Node, QStringLiteral("CommunicationType"));
        Card->BrightValue = TXmlHandler::GetChildInt(Node, QStringLiteral("BrightValue"));
        Card->IsTimingSwitchScreen = TXmlHandler::GetChildInt(Node, QStringLiteral("IsTimingSwitchScreen"));
        // The current spelling wins; when it is missing, the older element's value serves as the
        // default.
        Card->Capacity = TXmlHandler::GetChildIntDef(
            Node, KCapacityElement, TXmlHandler::GetChildInt(Node, KOldCapacityElement));
        Card->Selected = TXmlHandler::GetChildBool(Node, QStringLiteral("Selected"));
        // The stored link values are not read back: a terminal reaches the
        // colony through the colony's own server and account.
        if (!Node.firstChildElement(QStringLiteral("GprsParameter")).isNull()) {
            TGprsParameterInfo& Link = *Card->GprsParameter;
            Link.SetModemId(Card->Id);
            Link.SetIp(FColonySettings->Ip);
            Link.SetPort(FColonySettings->Port);
            Link.SetAccount(FColonySettings->Account);
            Link.SetPassword(FColonySettings->Password);
            Link.SetEnableAuth(FColonySettings->EnableAuthen);
        }
        Groups.AddCard(std::move(Card));
    }

    // Groups are read as id and name pairs in file order, and nothing is dropped as a duplicate.
    for (const QDomElement& Node : ChildElements(Root.firstChildElement(QStringLiteral("ColonyCardGroupInfos"))))
        Groups.Groups.append({TXmlHandler::GetChildInt(Node, QStringLiteral("Id")),
                              TXmlHandler::GetChildText(Node, QStringLiteral("Name"))});

    if (NamedByPlace)
        WriteNamesTakenByPlace(Doc);
}

void TColonyConfigFiles::WriteNamesTakenByPlace(QDomDocument& Doc) const
{
    const QString FileName = GroupsFileName();
    QString Error;
    // Only over what the read found: a file another program wrote since is
    // its to keep, and this read's names are taken again at the next read.
    QDomDocument Now;
    // The file is read again only to compare it with what the load saw; Now is not used
    // afterwards. Doc, which carries the added names, is what gets written.
    if (!LoadForSave(FileName, KGroupsRoot, FGroupsSeen, Now, &Error))
        return;
    // A successful write notes the new bytes in FGroupsSeen, so a later save of the groups is not
    // refused.
    if (SaveDocument(FileName, Doc, &Error, &FGroupsSeen))
        return;
    // A file the user made read-only (or that cannot be written) keeps its
    // places; the terminals keep the names they took while the program runs.
    if (FNamesNotWrittenTold.contains(FileName))
        return;
    FNamesNotWrittenTold.append(FileName);
    FNamesNotWritten.append(GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.ColonyBoardTypesNotNamed"),
        QStringLiteral("GPRS集群文件 %s 中的终端按位置记录板卡类型，无法改为按名称记录，"
                       "在其他板卡类型之前添加的扫描设置会使这些终端改用其他板卡类型：%s"),
        {QDir::toNativeSeparators(FileName), Error}));
}

bool TColonyConfigFiles::SaveColonyCardGroups(const TGprsColonyCardGroupsInfo& Groups, QString* AError)
{
    QDomDocument Doc;
    // The save is refused when another program has written the file since this object last read or
    // saved it.
    if (!LoadForSave(GroupsFileName(), KGroupsRoot, FGroupsSeen, Doc, AError))
        return false;
    QDomElement Root = Doc.documentElement();

    // ColonyCardInfos is emptied and rebuilt from Groups, while other children of the root stay as
    // the file had them.
    QDomElement Cards = ChildOrAppend(Doc, Root, QStringLiteral("ColonyCardInfos"));
    while (!Cards.firstChild().isNull())
        Cards.removeChild(Cards.firstChild());
    for (const TColonyCardInfo* Card : Groups.CardList()) {
        QDomElement Node = Cards.appendChild(Doc.createElement(QStringLiteral("ColonyCardInfo"))).toElement();
        TXmlHandler::SetChildText(Node, QStringLiteral("Id"), Card->Id);
        TXmlHandler::SetChildText(Node, QStringLiteral("CardName"), Card->CardName);
        TXmlHandler::SetChildInt(Node, QStringLiteral("Port"), Card->Port);
        TXmlHandler::SetChildInt(Node, QStringLiteral("IsIp"), Card->IsIp ? 1 : 0);
        TXmlHandler::SetChildInt(Node, QStringLiteral("GroupId"), Card->GroupId);
        TXmlHandler::SetChildText(Node, QStringLiteral("Name"), Card->Name);
        TXmlHandler::SetChildText(Node, QStringLiteral("Model"), Card->Model);
        TXmlHandler::SetChildInt(Node, QStringLiteral("Width"), Card->Width);
        TXmlHandler::SetChildInt(Node, QStringLiteral("Height"), Card->Height);
        // StoredBoardType gives the place and names to write. A name element is written only when
        // it is non-empty, so a terminal known by its place alone keeps just ScanSetIndex.
        const TStoredBoardType BoardType = GSystemConfigHandler()->ScanSets().StoredBoardType(Card->ScanSet,
                                                                                              Card->ScanSetIndex);
        TXmlHandler::SetChildInt(Node, QStringLiteral("ScanSetIndex"), BoardType.Index);
        if (!BoardType.Pair.isEmpty())
            TXmlHandler::SetChildText(Node, KScanSetFileElement, BoardType.Pair);
        if (!BoardType.Name.isEmpty())
            TXmlHandler::SetChildText(Node, KScanSetNameElement, BoardType.Name);
        TXmlHandler::SetChildInt(Node, QStringLiteral("CommunicationType"), Card->CommunicationType);
        TXmlHandler::SetChildInt(Node, QStringLiteral("BrightValue"), Card->BrightValue);
        TXmlHandler::SetChildInt(Node, QStringLiteral("IsTimingSwitchScreen"), Card->IsTimingSwitchScreen);
        TXmlHandler::SetChildInt(Node, KCapacityElement, Card->Capacity);
        TXmlHandler::SetChildBool(Node, QStringLiteral("Selected"), Card->Selected);
        // The link without its password: the reader takes the colony's own.
        QDomElement Link = Node.appendChild(Doc.createElement(QStringLiteral("GprsParameter"))).toElement();
        const TGprsParameterInfo& Gprs = *Card->GprsParameter;
        TXmlHandler::SetChildText(Link, QStringLiteral("ModemId"), Gprs.ModemId());
        TXmlHandler::SetChildText(Link, QStringLiteral("Ip"), Gprs.Ip());
        TXmlHandler::SetChildInt(Link, QStringLiteral("Port"), Gprs.Port());
        TXmlHandler::SetChildText(Link, QStringLiteral("Account"), Gprs.Account());
        TXmlHandler::SetChildBool(Link, QStringLiteral("EnableAuth"), Gprs.EnableAuth());
    }

    QDomElement GroupNodes = ChildOrAppend(Doc, Root, QStringLiteral("ColonyCardGroupInfos"));
    while (!GroupNodes.firstChild().isNull())
        GroupNodes.removeChild(GroupNodes.firstChild());
    for (const TColonyCardGroupInfo& Group : Groups.Groups) {
        QDomElement Node = GroupNodes.appendChild(Doc.createElement(QStringLiteral("ColonyCardGroupInfo"))).toElement();
        TXmlHandler::SetChildInt(Node, QStringLiteral("Id"), Group.Id);
        TXmlHandler::SetChildText(Node, QStringLiteral("Name"), Group.Name);
    }

    const bool Saved = SaveDocument(GroupsFileName(), Doc, AError, &FGroupsSeen);
    // The name list is reloaded even when the save failed, so it follows what is on disk.
    LoadColonyCardNames();
    return Saved;
}

void TColonyConfigFiles::LoadColonyCardNames()
{
    QStringList Names;
    QDomDocument Doc;
    // No seen content is passed here, so this read does not change what the next save compares
    // against.
    if (LoadOrReset(GroupsFileName(), KGroupsRoot, Doc)) {
        const QDomElement Cards = Doc.documentElement().firstChildElement(QStringLiteral("ColonyCardInfos"));
        for (const QDomElement& Node : ChildElements(Cards))
            Names.append(TXmlHandler::GetChildText(Node, QStringLiteral("Name")));
    }
    // The file is read before the lock is taken, so the lock is held only while the list is
    // replaced.
    QMutexLocker Locker(&FNamesLock);
    FColonyCardNames = Names;
}

QStringList TColonyConfigFiles::ColonyCardNames() const
{
    QMutexLocker Locker(&FNamesLock);
    return FColonyCardNames;
}

bool TColonyConfigFiles::IsColonyCardName(const QString& Name) const
{
    QMutexLocker Locker(&FNamesLock);
    // Matching ignores case, so "Hall" and "hall" count as the same name.
    return FColonyCardNames.contains(Name, Qt::CaseInsensitive);
}

bool TColonyConfigFiles::RenameInGroups(const QString& AElement, const QString& OldName, const QString& NewName,
                                        bool& ARenamed)
{
    ARenamed = false;
    const QString FileName = GroupsFileName();
    QDomDocument Doc;
    std::optional<QByteArray> Bytes;
    // An empty TSeenContent never differs, so this load does not refuse because of a change; Bytes
    // receives what is on disk now.
    if (!LoadForSave(FileName, KGroupsRoot, TSeenContent(), Doc, nullptr, &Bytes))
        return false;
    // A rename of the file this object last read or wrote is its own write;
    // one of a file another program wrote since leaves that write to be
    // told by the next save.
    const bool AsSeen = FGroupsSeen.FileName == FileName && !FGroupsSeen.Differs(FileName, Bytes);
    const QDomElement Cards = Doc.documentElement().firstChildElement(QStringLiteral("ColonyCardInfos"));
    for (QDomElement Node : ChildElements(Cards)) {
        // Only nodes that have the element and hold exactly OldName change, and every such node is
        // renamed.
        if (Node.firstChildElement(AElement).isNull() || TXmlHandler::GetChildText(Node, AElement) != OldName)
            continue;
        TXmlHandler::SetChildText(Node, AElement, NewName);
        ARenamed = true;
    }
    // Nothing to rename counts as success, and no write happens. When AsSeen is false, FGroupsSeen
    // keeps the old hash, so the next save still finds the file changed and refuses.
    return !ARenamed || SaveDocument(FileName, Doc, nullptr, AsSeen ? &FGroupsSeen : nullptr);
}

bool TColonyConfigFiles::RenameColonyCard(const QString& OldName, const QString& NewName)
{
    // Every terminal of the screen follows it: one left on the old name
    // would belong to whichever screen is given that name next.
    bool Renamed = false;
    // The result is also false when no terminal held OldName, and the name list is then not
    // reloaded.
    if (!RenameInGroups(QStringLiteral("Name"), OldName, NewName, Renamed) || !Renamed)
        return false;
    LoadColonyCardNames();
    return true;
}

bool TColonyConfigFiles::RenameBoardType(const QString& OldName, const QString& NewName)
{
    bool Renamed = false;
    // This succeeds when no terminal had OldName, unlike RenameColonyCard.
    return RenameInGroups(KScanSetNameElement, OldName, NewName, Renamed);
}

void TColonyConfigFiles::LoadGprsIdFilters()
{
    // Cleared first, so every early return below leaves no filters loaded.
    FIdFilterManager.Filters.clear();
    if (!OpensForReading(FiltersFileName()))
        return;
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FiltersFileName(), KMaxFilterFileSize);
    if (!File.IsRead())
        return;
    const QByteArray& Data = File.Content;
    if (Data.size() < KFilterHeaderSize)
        return;
    quint8 Check = 0;
    // The first byte must equal the XOR of every byte after it. If those bytes XOR to 0x5A, the
    // file must start with 0x5A.
    for (qsizetype I = 1; I < Data.size(); ++I)
        Check ^= quint8(Data.at(I));
    if (Check != quint8(Data.at(0)))
        return;
    // Bytes 1 to 4 hold the count, least significant first: 02 00 00 00 means 2, and a high byte
    // of 0x80 or above makes the count negative.
    const qint32 Count = qint32(quint32(quint8(Data.at(1))) | quint32(quint8(Data.at(2))) << 8 |
                                quint32(quint8(Data.at(3))) << 16 | quint32(quint8(Data.at(4))) << 24);
    // A count that needs more bytes than the file holds marks a damaged
    // file: none of it is taken.
    if (Count < 0 || qint64(Count) * GprsIdFilter::Size > Data.size() - KFilterHeaderSize)
        return;
    FIdFilterManager.Filters.reserve(Count);
    for (qint32 I = 0; I < Count; ++I) {
        GprsIdFilter Filter;
        const char* Record = Data.constData() + KFilterHeaderSize + qsizetype(I) * GprsIdFilter::Size;
        std::copy(Record, Record + GprsIdFilter::Size, Filter.Bytes.begin());
        FIdFilterManager.Filters.append(Filter);
    }
}

void TColonyConfigFiles::LoadColonyClientInfo()
{
    QDomDocument Doc;
    // There is no reset here: a missing or damaged configs file leaves FColonyClient as it was.
    if (!LoadDocument(ConfigsFileName(), Doc))
        return;
    const QDomElement Node = Doc.documentElement().firstChildElement(QStringLiteral("ColonyClientInfo"));
    if (Node.isNull())
        return;
    FColonyClient.Ip = TXmlHandler::GetChildText(Node, QStringLiteral("Ip"));
    FColonyClient.Port = ReadPort(Node);
    FColonyClient.Password = ReadPassword(Node, Secrets(), KClientPasswordKey);
}

bool TColonyConfigFiles::SaveColonyClientInfo(QString* AError)
{
    QDomDocument Doc;
    // The configs file must exist and parse, because this save never creates it.
    if (!LoadDocument(ConfigsFileName(), Doc)) {
        SetError(AError, ReadFailure(ConfigsFileName()));
        return false;
    }
    QDomElement Root = Doc.documentElement();
    QDomElement Node = ChildOrAppend(Doc, Root, QStringLiteral("ColonyClientInfo"));
    TXmlHandler::SetChildText(Node, QStringLiteral("Ip"), FColonyClient.Ip);
    TXmlHandler::SetChildInt(Node, QStringLiteral("Port"), FColonyClient.Port);
    RemoveChildren(Node, KPasswordElement);
    // Here the file is written before the store, so a failing store leaves a file that already
    // lacks the Password element.
    if (!SaveDocument(ConfigsFileName(), Doc, AError))
        return false;
    if (!Secrets().Write(KClientPasswordKey, FColonyClient.Password)) {
        SetError(AError, SecretFailure());
        return false;
    }
    return true;
}

TColonyConfigFiles* GColonyConfigFiles()
{
    // The folder follows the configuration handler and the secrets the
    // program's store, either of which may be pointed elsewhere after start.
    static TColonyConfigFiles Files([] { return GSystemConfigHandler()->GetConfigFolder(); }, nullptr,
                                    GetGprsColonySettings());
    return &Files;
}
