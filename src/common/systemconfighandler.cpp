/*
 * Keeps the program's folder layout and its settings file. Each settings accessor loads the whole
 * file through LoadConfigs into a fresh document, reads or edits it, and writes it back through
 * SaveConfigs, so no setting is cached between calls. Init writes the default structure when the
 * file is missing or unreadable. The only state the object keeps is the project folder override,
 * which GetLastProjectFileName sets and which every project-folder path follows: new item names,
 * unique names, and absolute and relative forms. Status codes map to translated texts through a
 * fixed table.
 */
#include "common/systemconfighandler.h"

#include "common/apppaths.h"
#include "common/languagehandler.h"
#include "common/xmlhandler.h"

#include <QDir>
#include <QDomProcessingInstruction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString KConfigFile = QStringLiteral("configs.xml");
const QString KRootElement = QStringLiteral("ConfigsInfo");
const QString KParametersMode = QStringLiteral("ParametersMode");
const QString KScanSetInfos = QStringLiteral("ScanSetInfos");
const QString KSystemParams = QStringLiteral("SystemParams");
const QString KLastProjectFileName = QStringLiteral("LastProjectFileName");

// A configuration file is a few kilobytes; anything far larger is not ours.
constexpr qint64 KMaxConfigFileSize = 16 * 1024 * 1024;

// The folder part of Path, up to and including its last "/"; empty for a bare name.
QString FolderPart(const QString& Path)
{
    // lastIndexOf gives -1 when there is no "/", so the length is 0. For example, "Shows/a.ledprj"
    // gives "Shows/" and "a.ledprj" gives "".
    return Path.left(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Folder + BaseName + Suffix when no file or folder of that name exists,
// else the first of Folder + BaseName + "_1" + Suffix, "_2", ... that is free.
QString FreeFileName(const QString& Folder, const QString& BaseName, const QString& Suffix)
{
    QString Candidate = Folder + BaseName + Suffix;
    // Files and folders both count as taken. For example, with "item5.rtf" and "item5_1.rtf"
    // present, the result is "item5_2.rtf". The loop only checks names; it does not create
    // anything.
    for (int Number = 1; QFileInfo::exists(Candidate); ++Number)
        Candidate = Folder + BaseName + QLatin1Char('_') + QString::number(Number) + Suffix;
    return Candidate;
}

// The settings a fresh "configs.xml" starts with.
QDomDocument DefaultConfigs()
{
    QDomDocument Doc;
    QDomElement Root = Doc.createElement(KRootElement);
    Doc.appendChild(Root);

    QDomElement Mode = Doc.createElement(KParametersMode);
    Root.appendChild(Mode);
    TXmlHandler::SetChildText(Mode, QStringLiteral("CardMode"), QStringLiteral("M4S"));
    TXmlHandler::SetChildInt(Mode, QStringLiteral("ModuleIndex"), 0);
    TXmlHandler::SetChildInt(Mode, QStringLiteral("Width"), 512);
    TXmlHandler::SetChildInt(Mode, QStringLiteral("Height"), 64);
    TXmlHandler::SetChildInt(Mode, QStringLiteral("CardListDef"), 0);

    // The scan settings are saved into an existing list only, so the list is there from the start.
    Root.appendChild(Doc.createElement(KScanSetInfos));

    QDomElement Params = Doc.createElement(KSystemParams);
    Root.appendChild(Params);
    // The last project name starts empty, which GetLastProjectFileName reports as an empty name.
    TXmlHandler::SetChildText(Params, KLastProjectFileName, QString());
    return Doc;
}

struct TStatusEntry
{
    // The number that PostStatus carries and GetStatusText looks up.
    int Code;
    const char* Section; // nullptr: a message key
    const char* Key;
    const char* Default; // UTF-8, shown when no language file has the key
    // The entry's text is reported through IsError as an error text.
    bool IsError;
};

// Searched one entry at a time by Code. A code missing from the table leaves Known false. Each
// Default is the text used when the language file has no entry for the key.
const TStatusEntry KStatusEntries[] = {
    {1, nullptr, "Comm.ProtocolTestStart", "正在连接控制卡...", false},
    {2, "TDlgNetworkSetting", "Messages.LabelTestResult.Success.Caption", "通讯测试成功！", false},
    {3, "TDlgNetworkSetting", "Messages.LabelTestResult.Fail.Caption", "通讯测试失败！", true},
    {4, nullptr, "Comm.ProtocolSuccess", "已连接到控制卡。", false},
    {5, nullptr, "Comm.ProtocolFail", "操作失败，请检查串口或网络。", true},
    {6, nullptr, "Comm.ProtocolOnScreenSuccess", "已开屏。", false},
    {7, nullptr, "Comm.ProtocolOffScreenSuccess", "已关屏。", false},
    {8, nullptr, "Comm.ProtocolSetAutoOnOff", "已设置定时开关屏。", false},
    {16, nullptr, "Comm.ProtocolReadParamsSuccess", "已读回参数。", false},
    {17, nullptr, "Comm.ConnectColonyServerSuccess", "已连接到集群服务器。", false},
    {18, nullptr, "Comm.ConnectColonyServerFail", "连接集群服务器失败！", false},
    {19, nullptr, "Comm.ConnectingColonyServer", "正在连接集群服务器...", false},
};

} // namespace

TSystemConfigHandler::TSystemConfigHandler(QObject* Parent)
    : QObject(Parent)
{
}

bool TSystemConfigHandler::Init()
{
    // The override is empty until set, so a first Init creates the default project folder. The
    // results of both mkdir calls are ignored.
    if (FProjectFolderOverride.isEmpty())
        QDir().mkdir(GetProjectFolder());
    QDir().mkdir(GetBinFolder());

    QDomDocument Doc;
    // The document is loaded only to prove the file is readable, and is then dropped.
    if (LoadConfigs(Doc))
        return true;

    const QString FileName = GetConfigFileName();
    if (QFileInfo::exists(FileName)) {
        // A damaged file is kept aside before the defaults replace it; when
        // even that is impossible the folder is not writable and nothing is
        // replaced.
        const QString Backup = FileName + QStringLiteral(".bad");
        // QFile::copy does not overwrite an existing file, so an older backup is removed first.
        QFile::remove(Backup);
        if (!QFile::copy(FileName, Backup))
            return false;
    }
    QDomDocument Defaults = DefaultConfigs();
    // SaveConfigs also creates the config folder when it is missing.
    return SaveConfigs(Defaults);
}

QString TSystemConfigHandler::GetAppFolder() const
{
    return AppPaths::AppFolder();
}

QString TSystemConfigHandler::GetProjectFolder() const
{
    if (!FProjectFolderOverride.isEmpty())
        return FProjectFolderOverride;
    return AppPaths::Folder(QStringLiteral("Project"));
}

QString TSystemConfigHandler::GetConfigFolder() const
{
    return AppPaths::Folder(QStringLiteral("config"));
}

QString TSystemConfigHandler::GetBinFolder() const
{
    return AppPaths::Folder(QStringLiteral("bin"));
}

QString TSystemConfigHandler::GetDefaultProjectFile() const
{
    return AppPaths::Folder(QStringLiteral("Project")) + QStringLiteral("Default.ledprj");
}

QString TSystemConfigHandler::GetConfigFileName() const
{
    return GetConfigFolder() + KConfigFile;
}

void TSystemConfigHandler::SetProjectFolderOverride(const QString& Folder)
{
    if (Folder.trimmed().isEmpty())
        FProjectFolderOverride.clear();
    else
        FProjectFolderOverride = AppPaths::WithSlash(Folder);
}

QString TSystemConfigHandler::NewItemFileName(const QString& Extension) const
{
    // The tick count is the monotonic clock (milliseconds since system
    // start), kept to 32 bits like the names that older projects hold.
    QElapsedTimer Clock;
    Clock.start();
    // After start(), msecsSinceReference is the monotonic clock's reading. The cast keeps its low
    // 32 bits, so the count starts over after about 49.7 days. Two calls within the same
    // millisecond give the same name until a file of that name exists.
    const quint32 Tick = quint32(Clock.msecsSinceReference());
    return FreeFileName(GetProjectFolder(), QStringLiteral("item") + QString::number(Tick), Extension);
}

QString TSystemConfigHandler::NewRtfFileName() const
{
    return NewItemFileName(QStringLiteral(".rtf"));
}

QString TSystemConfigHandler::NewCgrFileName() const
{
    return NewItemFileName(QStringLiteral(".cgr"));
}

QString TSystemConfigHandler::GetUniqueProjectFileName(const QString& Source) const
{
    const QFileInfo Info(Source);
    const QString Name = Info.fileName();
    if (Name.isEmpty())
        return QString();
    const QString Suffix = Info.suffix();
    // QFileInfo::suffix is the text after the last dot. For example, "show.v2.ledprj" gives base
    // "show.v2" and suffix "ledprj", which become "show.v2.ledprj", "show.v2_1.ledprj" and so on;
    // "readme" keeps no suffix.
    const QString BaseName = Suffix.isEmpty() ? Name : Name.left(Name.size() - Suffix.size() - 1);
    return FreeFileName(GetProjectFolder(), BaseName, Suffix.isEmpty() ? QString() : QLatin1Char('.') + Suffix);
}

QString TSystemConfigHandler::MakeAbsolutePath(const QString& Path) const
{
    if (Path.isEmpty() || !QDir::isRelativePath(Path))
        return Path;
    // This is plain concatenation: "x.rtf" becomes project folder + "x.rtf", and a ".." part stays
    // unresolved.
    return GetProjectFolder() + Path;
}

QString TSystemConfigHandler::MakeRelativePath(const QString& Path) const
{
    const QString Folder = GetProjectFolder();
    // For example, with project folder "P/", the path "p/x.rtf" gives "x.rtf" because the case is
    // ignored.
    if (Path.startsWith(Folder, Qt::CaseInsensitive))
        return Path.mid(Folder.size());
    return Path;
}

QString TSystemConfigHandler::GetParametersModeValue(const QString& Key, const QString& Default) const
{
    QDomDocument Doc;
    if (!LoadConfigs(Doc))
        return Default;
    // When ParametersMode is missing, this is a null element, and the lookup below leaves Value at
    // Default.
    const QDomElement Mode = Doc.documentElement().firstChildElement(KParametersMode);
    QString Value = Default;
    TXmlHandler::FindChildText(Mode, Key, Value);
    return Value;
}

QString TSystemConfigHandler::GetLastProjectFileName()
{
    QDomDocument Doc;
    if (!LoadConfigs(Doc))
        return QString();
    const QDomElement Params = Doc.documentElement().firstChildElement(KSystemParams);
    QString Stored;
    if (!TXmlHandler::FindChildText(Params, KLastProjectFileName, Stored))
        return QString();

    // For an absolute path such as "/data/shows/a.ledprj", the override becomes "/data/shows/" and
    // the path is returned even when no file is there.
    if (!QDir::isRelativePath(Stored)) {
        SetProjectFolderOverride(FolderPart(Stored));
        return Stored;
    }
    // A relative path lies below the default project folder; the override
    // becomes its folder as an absolute path, so that it names the same
    // folder whatever the current directory is.
    const QString DefaultFolder = AppPaths::Folder(QStringLiteral("Project"));
    const QString Folder = FolderPart(Stored);
    // For example, "Shows/a.ledprj" sets the override to default folder + "Shows/" and returns
    // default folder + "Shows/a.ledprj". A bare name or an empty text clears the override, so the
    // default folder applies.
    SetProjectFolderOverride(Folder.isEmpty() ? QString() : DefaultFolder + Folder);
    if (Stored.isEmpty())
        return QString();
    const QString FileName = DefaultFolder + Stored;
    // A relative name counts only when it names an existing file; a folder or a missing file gives
    // an empty name.
    return QFileInfo(FileName).isFile() ? FileName : QString();
}

bool TSystemConfigHandler::SetLastProjectFileName(const QString& Path)
{
    QDomDocument Doc;
    // A missing file starts from a bare root. An existing but unreadable file is refused, so the
    // damaged file is never overwritten with only this one setting.
    if (QFileInfo::exists(GetConfigFileName())) {
        if (!LoadConfigs(Doc))
            return false;
    } else {
        Doc.appendChild(Doc.createElement(KRootElement));
    }
    QDomElement Root = Doc.documentElement();
    QDomElement Params = Root.firstChildElement(KSystemParams);
    // A file without SystemParams gets the element appended, and its other elements are written
    // back unchanged.
    if (Params.isNull()) {
        Params = Doc.createElement(KSystemParams);
        Root.appendChild(Params);
    }
    TXmlHandler::SetChildText(Params, KLastProjectFileName, Path);
    return SaveConfigs(Doc);
}

QString TSystemConfigHandler::GetFileVersion()
{
    // LEDSIGN_VERSION must expand to a string literal for QStringLiteral to accept it.
    return QStringLiteral(LEDSIGN_VERSION);
}

void TSystemConfigHandler::PostStatus(int Code)
{
    Q_EMIT StatusPosted(Code);
}

QString TSystemConfigHandler::GetStatusText(int Code, bool* IsError, bool* Known)
{
    if (IsError)
        *IsError = false;
    if (Known)
        *Known = true;
    // Code 0 returns before the lookup, leaving IsError false and Known true.
    if (Code == 0)
        return QString();
    for (const TStatusEntry& Entry : KStatusEntries) {
        if (Entry.Code != Code)
            continue;
        if (IsError)
            *IsError = Entry.IsError;
        const QString Key = QString::fromLatin1(Entry.Key);
        const QString Default = QString::fromUtf8(Entry.Default);
        // An entry with a section is read from that form's section of the language file, and one
        // without a section is read from the messages. Either way, Default is returned when the
        // language has no text.
        if (Entry.Section)
            return GLanguageHandler()->GetSectionText(QString::fromLatin1(Entry.Section), Key, Default);
        return GLanguageHandler()->GetMessage(Key, Default);
    }
    if (Known)
        *Known = false;
    return QString();
}

QString TSystemConfigHandler::GetProjectFileFilter() const
{
    const QString Description = GLanguageHandler()->GetSectionText(
        QStringLiteral("TMainForm"), QStringLiteral("dlgSave.Project.Filter"), QStringLiteral("LED工程文件"));
    return Description + QStringLiteral("(*.ledprj)");
}

bool TSystemConfigHandler::LoadConfigs(QDomDocument& Doc) const
{
    QFile File(GetConfigFileName());
    // The size is checked after opening, and an oversized file is treated like an unreadable one.
    if (!File.open(QIODevice::ReadOnly) || File.size() > KMaxConfigFileSize)
        return false;
    QDomDocument Loaded;
    // Parsing goes into a separate document, so on any failure the caller's Doc is left as it was.
    if (!Loaded.setContent(File.readAll()) || Loaded.documentElement().isNull())
        return false;
    Doc = Loaded;
    return true;
}

bool TSystemConfigHandler::SaveConfigs(QDomDocument& Doc) const
{
    // Always written as UTF-8, whatever declaration a loaded file had.
    QDomNode First = Doc.firstChild();
    // The old declaration is replaced so that exactly one UTF-8 declaration leads the file. The
    // caller's Doc is changed in place.
    if (First.isProcessingInstruction() && First.toProcessingInstruction().target() == QLatin1String("xml"))
        Doc.removeChild(First);
    Doc.insertBefore(Doc.createProcessingInstruction(QStringLiteral("xml"),
                                                     QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                     Doc.firstChild());

    // Only one folder level is created, so the program folder must already exist.
    if (!QFileInfo(GetConfigFolder()).isDir() && !QDir().mkdir(GetConfigFolder()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save keeps the old file.
    QSaveFile File(GetConfigFileName());
    if (!File.open(QIODevice::WriteOnly))
        return false;
    // The file is indented two spaces per level.
    const QByteArray Bytes = Doc.toByteArray(2);
    // A short write discards the temporary file, and commit is not reached.
    if (File.write(Bytes) != Bytes.size()) {
        File.cancelWriting();
        return false;
    }
    return File.commit();
}

TSystemConfigHandler* GSystemConfigHandler()
{
    // A function-local static, so it is built on first use with thread-safe initialization, has no
    // parent, and is destroyed at program exit.
    static TSystemConfigHandler Instance;
    return &Instance;
}
