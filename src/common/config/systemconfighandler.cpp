#include "common/config/systemconfighandler.h"

#include "common/config/apppaths.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/config/xmlhandler.h"

#include <QDir>
#include <QDomProcessingInstruction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

const QString KConfigFile = QStringLiteral("configs.xml");
const QString KRootElement = QStringLiteral("ConfigsInfo");
const QString KParametersMode = QStringLiteral("ParametersMode");
const QString KScanSetInfos = TScanSetCatalogue::ListElementName();
const QString KSystemParams = QStringLiteral("SystemParams");
const QString KLastProjectFileName = QStringLiteral("LastProjectFileName");
const QString KProjectKey = QStringLiteral("ProjectKey");
// The key of project files until the configuration names another.
const QString KDefaultProjectKey = QStringLiteral("Lc8vR2tQ6wYn");
// A key is a short passphrase; a longer text is not one of ours.
constexpr qsizetype KMaxProjectKeyLength = 256;

// A configuration file is a few kilobytes; anything far larger is not ours.
constexpr qint64 KMaxConfigFileSize = 16 * 1024 * 1024;

// Folder + BaseName + Suffix when no file or folder of that name exists,
// else the first of Folder + BaseName + "_1" + Suffix, "_2", ... that is free.
QString FreeFileName(const QString& Folder, const QString& BaseName, const QString& Suffix)
{
    QString Candidate = Folder + BaseName + Suffix;
    for (int Number = 1; QFileInfo::exists(Candidate); ++Number)
        Candidate = Folder + BaseName + QLatin1Char('_') + QString::number(Number) + Suffix;
    return Candidate;
}

// The built-in scan settings a fresh "configs.xml" starts with. Their names
// are stored per language; "ModuleIndex" 0 selects the first. The numbers
// are passed on to the card as they are.
struct TDefaultScanSet
{
    const char* ChineseName; // UTF-8
    const char* EnglishName;
    qint32 ScanType;
    qint32 RowCount;
    qint32 BitControl;
    qint32 DecodedMode;
    qint32 ColorCount;
};

const TDefaultScanSet KDefaultScanSets[] = {
    {"单色 P10 1/4 扫描", "Single colour P10, 1/4 scan", 4, 16, 0, 0, 1},
    {"双色 P10 1/16 扫描", "Dual colour P10, 1/16 scan", 16, 16, TScanSetInfo::KBit8, 1, 2},
};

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
    QDomElement ScanSets = Doc.createElement(KScanSetInfos);
    Root.appendChild(ScanSets);
    for (const TDefaultScanSet& Entry : KDefaultScanSets) {
        const TScanSetInfo Info = TScanSetInfo::CreateWithValues(QString(), Entry.ScanType, Entry.RowCount, 0,
                                                                 Entry.BitControl, Entry.DecodedMode,
                                                                 Entry.ColorCount, true);
        Info.AppendTo(ScanSets, {{QStringLiteral("zh-CN"), QString::fromUtf8(Entry.ChineseName)},
                                 {QStringLiteral("en"), QString::fromLatin1(Entry.EnglishName)}});
    }

    QDomElement Params = Doc.createElement(KSystemParams);
    Root.appendChild(Params);
    TXmlHandler::SetChildText(Params, KLastProjectFileName, QString());
    return Doc;
}

} // namespace

TSystemConfigHandler::TSystemConfigHandler(QObject* Parent)
    : QObject(Parent)
{
}

bool TSystemConfigHandler::Init()
{
    if (FProjectFolderOverride.isEmpty())
        QDir().mkpath(GetProjectFolder());
    // The tool folder belongs to the program's own files: it is made only
    // where the data lives beside them (a portable copy), never in a
    // program folder that the user's data has left.
    if (GetAppFolder() == AppPaths::DataFolder())
        QDir().mkdir(GetBinFolder());

    QDomDocument Doc;
    FDamagedConfigCopy.clear();
    QString Reason;
    bool Ready = LoadConfigs(Doc, &Reason);
    if (!Ready) {
        QString Kept;
        Ready = WriteDefaultConfigs(Kept);
        // Whatever had the name but did not read is now the defaults: the
        // caller tells the user where it was kept.
        if (Ready && !Kept.isEmpty()) {
            FDamagedConfigCopy = Kept;
            TLogHandler::Log(QStringLiteral("The damaged settings file (%1) was reset to the defaults and kept as %2")
                                 .arg(Reason, FDamagedConfigCopy));
        }
    }
    FScanSets.LoadScanSetInfos();
    return Ready;
}

QString TSystemConfigHandler::DamagedFileNotice(const QString& ACopy)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ConfigResetToDefaults"),
                                             QStringLiteral("系统配置文件已损坏，已恢复为默认设置。损坏的文件保存为：%s"),
                                             {QDir::toNativeSeparators(ACopy)});
}

bool TSystemConfigHandler::WriteDefaultConfigs(QString& AKeptCopy) const
{
    const QString FileName = GetConfigFileName();
    AKeptCopy.clear();
    const QFileInfo Entry(FileName);
    if (Entry.exists() || Entry.isSymLink()) {
        // What has the name is kept aside before the defaults replace it;
        // when even that is impossible the folder is not writable and nothing
        // is replaced. A copy kept at an earlier damage stays. A damaged file
        // is copied; anything else (a folder, a device, a named pipe, a link
        // to nothing) is never read, so its name is moved aside instead.
        const QString Backup = TSafeFileWriter::FreeKeptName(FileName);
        try {
            if (Entry.isFile())
                TSafeFileWriter::CopyFile(FileName, Backup);
            else
                TSafeFileWriter::MoveEntry(FileName, Backup);
        } catch (const EFileWriteError& Error) {
            TLogHandler::Log(Error.Message());
            return false;
        }
        AKeptCopy = Backup;
    }
    // A damaged file the user made read-only is replaced all the same: it is
    // kept aside, and without a readable file the program cannot start.
    QDomDocument Defaults = DefaultConfigs();
    return SaveConfigs(Defaults, nullptr, TReadOnlyFile::Replaced);
}

QString TSystemConfigHandler::GetAppFolder() const
{
    return AppPaths::ProgramFolder();
}

QString TSystemConfigHandler::GetDataFolder() const
{
    return AppPaths::DataFolder();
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

QString TSystemConfigHandler::GetProgramConfigFolder() const
{
    return AppPaths::ProgramSubfolder(QStringLiteral("config"));
}

QString TSystemConfigHandler::GetBinFolder() const
{
    return AppPaths::ProgramSubfolder(QStringLiteral("bin"));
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
    quint32 Tick = 0;
    if (FTickSource) {
        Tick = FTickSource();
    } else {
        QElapsedTimer Clock;
        Clock.start();
        Tick = quint32(Clock.msecsSinceReference());
    }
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
    const QString BaseName = Suffix.isEmpty() ? Name : Name.left(Name.size() - Suffix.size() - 1);
    return FreeFileName(GetProjectFolder(), BaseName, Suffix.isEmpty() ? QString() : QLatin1Char('.') + Suffix);
}

QString TSystemConfigHandler::MakeAbsolutePath(const QString& Path) const
{
    if (Path.isEmpty() || !QDir::isRelativePath(Path))
        return Path;
    return GetProjectFolder() + Path;
}

QString TSystemConfigHandler::MakeRelativePath(const QString& Path) const
{
    return MakeRelativeTo(GetProjectFolder(), Path);
}

QString TSystemConfigHandler::MakeRelativeTo(const QString& AFolder, const QString& Path)
{
    if (Path.isEmpty() || QDir::isRelativePath(Path) || AFolder.isEmpty())
        return Path;
    // Two folders whose names differ only in letter case are two folders
    // where the file system tells the cases apart.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    constexpr Qt::CaseSensitivity KFileNameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity KFileNameCase = Qt::CaseSensitive;
#endif
    const QString Folder = AppPaths::WithSlash(QDir::cleanPath(AFolder));
    const QString Cleaned = QDir::cleanPath(Path);
    if (Cleaned.size() > Folder.size() && Cleaned.startsWith(Folder, KFileNameCase))
        return Cleaned.mid(Folder.size());
    return Path;
}

bool TSystemConfigHandler::IsInProjectFolder(const QString& Path) const
{
    if (Path.isEmpty())
        return false;
    return QDir::isRelativePath(Path) || MakeRelativePath(Path) != Path;
}

QString TSystemConfigHandler::GetParametersModeValue(const QString& Key, const QString& Default) const
{
    const QString FileName = GetConfigFileName();
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, KMaxConfigFileSize);
    if (!File.IsRead())
        return Default;
    const QByteArray& Content = File.Content;
    const QMutexLocker Lock(&FParametersModeLock);
    if (!FParametersMode.Valid || Content != FParametersMode.Content || FileName != FParametersMode.FileName) {
        FParametersMode = TParametersModeValues();
        QDomDocument Doc;
        if (!TXmlHandler::ParseDocument(Content, Doc))
            return Default;
        const QDomElement Mode = Doc.documentElement().firstChildElement(KParametersMode);
        for (QDomElement Child = Mode.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement()) {
            // The first element of a name counts, as FindChildText finds it.
            if (FParametersMode.Values.contains(Child.tagName()))
                continue;
            QString Value;
            if (!TXmlHandler::FindChildText(Mode, Child.tagName(), Value))
                Value = QString();
            else if (Value.isNull())
                Value = QLatin1String("");
            FParametersMode.Values.insert(Child.tagName(), Value);
        }
        FParametersMode.FileName = FileName;
        FParametersMode.Content = Content;
        FParametersMode.Valid = true;
    }
    const QString Value = FParametersMode.Values.value(Key);
    return Value.isNull() ? Default : Value;
}

QString TSystemConfigHandler::GetLastProjectFileName()
{
    QDomDocument Doc;
    if (!LoadConfigs(Doc))
        return QString();
    return LastProjectIn(Doc);
}

QString TSystemConfigHandler::LastProjectIn(const QDomDocument& Doc)
{
    const QDomElement Params = Doc.documentElement().firstChildElement(KSystemParams);
    QString Stored;
    if (!TXmlHandler::FindChildText(Params, KLastProjectFileName, Stored))
        return QString();
    if (!QDir::isRelativePath(Stored))
        return Stored;
    // A relative path lies below the default project folder.
    if (Stored.isEmpty())
        return QString();
    const QString FileName = AppPaths::Folder(QStringLiteral("Project")) + Stored;
    return QFileInfo(FileName).isFile() ? FileName : QString();
}

TSystemConfigHandler::TLastProject TSystemConfigHandler::PeekLastProject() const
{
    TLastProject Result;
    QDomDocument Doc;
    if (!LoadConfigs(Doc))
        return Result;
    Result.FileName = LastProjectIn(Doc);
    Result.ProjectKey = StoredProjectKey(Doc);
    if (Result.ProjectKey.isEmpty())
        Result.ProjectKey = KDefaultProjectKey;
    return Result;
}

bool TSystemConfigHandler::SetLastProjectFileName(const QString& Path)
{
    QDomDocument Doc;
    QString Why;
    if (LoadOrCreateConfigs(Doc, &Why)) {
        QDomElement Params = SystemParams(Doc);
        TXmlHandler::SetChildText(Params, KLastProjectFileName, Path);
        if (SaveConfigs(Doc, &Why))
            return true;
    }
    TLogHandler::Log(QStringLiteral("The last project %1 is not recorded: %2").arg(QDir::toNativeSeparators(Path), Why));
    Q_EMIT LastProjectNotKept(Why);
    return false;
}

QString TSystemConfigHandler::GetProjectKey()
{
    QDomDocument Doc;
    if (QFileInfo::exists(GetConfigFileName())) {
        if (!LoadConfigs(Doc))
            return KDefaultProjectKey;
        const QString Stored = StoredProjectKey(Doc);
        if (!Stored.isEmpty())
            return Stored;
    } else {
        Doc.appendChild(Doc.createElement(KRootElement));
    }
    QDomElement Params = SystemParams(Doc);
    TXmlHandler::SetChildText(Params, KProjectKey, KDefaultProjectKey);
    SaveConfigs(Doc);
    return KDefaultProjectKey;
}

QString TSystemConfigHandler::StoredProjectKey(const QDomDocument& Doc)
{
    const QDomElement Params = Doc.documentElement().firstChildElement(KSystemParams);
    QString Stored;
    if (!TXmlHandler::FindChildText(Params, KProjectKey, Stored) || Stored.isEmpty())
        return QString();
    return Stored.size() > KMaxProjectKeyLength ? KDefaultProjectKey : Stored;
}

QString TSystemConfigHandler::GetFileVersion()
{
    return QStringLiteral(LEDSIGN_VERSION);
}

QString TSystemConfigHandler::GetProjectFileFilter() const
{
    const QString Description = GLanguageHandler()->GetSectionText(
        QStringLiteral("TMainForm"), QStringLiteral("dlgSave.Project.Filter"), QStringLiteral("LED工程文件"));
    return Description + QStringLiteral("(*.ledprj)");
}

bool TSystemConfigHandler::LoadOrCreateConfigs(QDomDocument& Doc, QString* AWhy) const
{
    const QString FileName = GetConfigFileName();
    if (QFileInfo::exists(FileName)) {
        QString Reason;
        if (LoadConfigs(Doc, &Reason))
            return true;
        if (AWhy)
            *AWhy = TRegularFileReader::CannotReadText(FileName, Reason);
        return false;
    }
    Doc.appendChild(Doc.createElement(KRootElement));
    return true;
}

QDomElement TSystemConfigHandler::SystemParams(QDomDocument& Doc)
{
    QDomElement Root = Doc.documentElement();
    QDomElement Params = Root.firstChildElement(KSystemParams);
    if (Params.isNull()) {
        Params = Doc.createElement(KSystemParams);
        Root.appendChild(Params);
    }
    return Params;
}

bool TSystemConfigHandler::LoadConfigs(QDomDocument& Doc, QString* AError) const
{
    return TXmlHandler::LoadFile(GetConfigFileName(), KMaxConfigFileSize, Doc, AError);
}

bool TSystemConfigHandler::SaveConfigs(QDomDocument& Doc, QString* AWhy, TReadOnlyFile AReadOnly) const
{
    // Always written as UTF-8, whatever declaration a loaded file had.
    QDomNode First = Doc.firstChild();
    if (First.isProcessingInstruction() && First.toProcessingInstruction().target() == QLatin1String("xml"))
        Doc.removeChild(First);
    Doc.insertBefore(Doc.createProcessingInstruction(QStringLiteral("xml"),
                                                     QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                     Doc.firstChild());

    if (!QFileInfo(GetConfigFolder()).isDir() && !QDir().mkdir(GetConfigFolder())) {
        if (AWhy) {
            const TLanguageHandler* Texts = GLanguageHandler();
            *AWhy = Texts->GetMessageFmt(QStringLiteral("Comm.FileCannotWrite"), QStringLiteral("无法写入“%s”：%s"),
                                         {QDir::toNativeSeparators(GetConfigFileName()),
                                          Texts->GetMessage(QStringLiteral("Comm.FileFolderNotMade"),
                                                            QStringLiteral("无法创建它所在的文件夹"))});
        }
        return false;
    }
    try {
        // The replace would take the place of a read-only file unasked.
        if (AReadOnly == TReadOnlyFile::Refused)
            TSafeFileWriter::RefuseReadOnly(GetConfigFileName());
        TSafeFileWriter::WriteFile(GetConfigFileName(), Doc.toByteArray(2));
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        if (AWhy)
            *AWhy = Error.Message();
        return false;
    }
    return true;
}

TSystemConfigHandler* GSystemConfigHandler()
{
    static TSystemConfigHandler Instance;
    return &Instance;
}
