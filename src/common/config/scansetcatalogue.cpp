#include "common/config/scansetcatalogue.h"

#include "common/config/apppaths.h"
#include "common/config/scanfilepair.h"
#include "common/config/systemconfighandler.h"
#include "common/config/xmlhandler.h"
#include "common/core/common.h"
#include "common/core/ledexception.h"
#include "common/files/regularfilereader.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace {

const QString KScanSetInfos = TScanSetCatalogue::ListElementName();
const QString KScanSetFolder = QStringLiteral("ScanSets");
const QString KScanSetName = QStringLiteral("Name");

// The first child of List whose "Name" holds Name as plain text; the
// entries with names per language never match.
QDomElement FindScanSetElement(const QDomElement& List, const QString& Name)
{
    for (QDomElement Element = List.firstChildElement(); !Element.isNull(); Element = Element.nextSiblingElement()) {
        QString Text;
        if (TXmlHandler::FindChildText(Element, KScanSetName, Text) && Text == Name)
            return Element;
    }
    return QDomElement();
}

QString ConfigFileMessage(const char* Key, const char* Default, const QString& FileName)
{
    return GLanguageHandler()->GetMessageFmt(QString::fromLatin1(Key), QString::fromUtf8(Default),
                                             {QDir::toNativeSeparators(FileName)});
}

} // namespace

TScanSetCatalogue::TScanSetCatalogue(TSystemConfigHandler& Config)
    : FConfig(Config)
{
}

QString TScanSetCatalogue::ListElementName()
{
    return QStringLiteral("ScanSetInfos");
}

void TScanSetCatalogue::LoadScanSetInfos()
{
    QList<TScanSetInfo> List;
    QStringList Problems;
    int ScanFileStart = -1;
    QDomDocument Doc;
    if (FConfig.LoadConfigs(Doc)) {
        const QString LanguageCode = GLanguageHandler()->GetLanguageCode();
        const QDomElement Infos = Doc.documentElement().firstChildElement(KScanSetInfos);
        int Position = 0;
        for (QDomElement Element = Infos.firstChildElement(); !Element.isNull();
             Element = Element.nextSiblingElement(), ++Position) {
            // The first two entries are the built-in ones, named per language.
            List.append(TScanSetInfo::FromElement(Element, Position < 2, LanguageCode));
            // The scan files come between the second and the third entry.
            if (Position == 1) {
                ScanFileStart = int(List.size());
                List.append(ListScanFiles(Problems));
            }
        }
    }
    StoreScanSetList(List, ScanFileStart, Problems);
}

void TScanSetCatalogue::ReloadScanSetInfos()
{
    LoadScanSetInfos();
}

void TScanSetCatalogue::LoadScanFiles()
{
    QStringList Problems;
    const QList<TScanSetInfo> Found = ListScanFiles(Problems);

    QList<TScanSetInfo> List;
    int Start = -1;
    {
        QMutexLocker Lock(&FScanSetLock);
        // The configuration entries stay; the scan files go back where they were.
        for (int I = 0; I < FScanSetList.size(); ++I) {
            if (I == FScanFileStart)
                Start = int(List.size());
            if (!FScanSetList[I].IsScanFile())
                List.append(FScanSetList[I]);
        }
    }
    if (Start < 0)
        Start = int(List.size());
    for (int I = 0; I < Found.size(); ++I)
        List.insert(Start + I, Found[I]);
    StoreScanSetList(List, Start, Problems);
}

void TScanSetCatalogue::StoreScanSetList(const QList<TScanSetInfo>& List, int ScanFileStart,
                                            const QStringList& Problems)
{
    {
        QMutexLocker Lock(&FScanSetLock);
        FScanSetList = List;
        FScanFileStart = ScanFileStart;
        FScanFileProblems = Problems;
    }
    for (const QString& Problem : Problems)
        TLogHandler::Log(Problem);
}

QList<TScanSetInfo> TScanSetCatalogue::ListScanFiles(QStringList& Problems) const
{
    QList<TScanSetInfo> Entries;
    quint16 Counter = 0;
    ListScanFolder(GetScanSetLanguageFolder(), true, Counter, Entries, Problems);
    ListScanFolder(GetScanSetFolder(), false, Counter, Entries, Problems);
    return Entries;
}

void TScanSetCatalogue::ListScanFolder(const QString& Folder, bool WithDecodedMode, quint16& Counter,
                                          QList<TScanSetInfo>& Entries, QStringList& Problems) const
{
    if (!QFileInfo(Folder).isDir())
        return;
    QStringList Files;
    // A .SCF whose .SEF is missing is named as the other half-pairs are.
    ListFolderFiles(Folder, QStringLiteral("*.SCF"), Files, false);
    Files.sort();
    for (const QString& Path : std::as_const(Files)) {
        const QString Sef = TScanFilePair::FindFile(Folder, QFileInfo(Path).fileName().chopped(4) + QStringLiteral(".SEF"));
        if (!QFileInfo(Sef).isFile())
            Problems.append(ConfigFileMessage("Comm.ScanFileMissing", "扫描文件不存在：%s", Sef));
    }
    ListFolderFiles(Folder, QStringLiteral("*.SEF"), Files, false);

    // Oldest first, so that a pair keeps its number while newer ones are
    // added; equal times by name, so the numbers never depend on the order
    // in which the folder happens to list its files.
    struct TFound
    {
        QString Name;
        qint64 Created;
    };
    QList<TFound> Found;
    for (const QString& Path : Files) {
        const QFileInfo File(Path);
        QDateTime Created = File.birthTime();
        if (!Created.isValid())
            Created = File.metadataChangeTime();
        Found.append({File.fileName().chopped(4), Created.isValid() ? Created.toMSecsSinceEpoch() : 0});
    }
    std::sort(Found.begin(), Found.end(), [](const TFound& A, const TFound& B) {
        return A.Created != B.Created ? A.Created < B.Created : A.Name < B.Name;
    });

    for (const TFound& File : Found) {
        // The numbers are 16 bits wide; a folder with more pairs is not ours.
        if (Entries.size() > 0xFFFF)
            return;
        const QString Scf = TScanFilePair::FindFile(Folder, File.Name + QStringLiteral(".SCF"));
        if (!QFileInfo(Scf).isFile()) {
            Problems.append(ConfigFileMessage("Comm.ScanFileMissing", "扫描文件不存在：%s", Scf));
            continue;
        }
        try {
            TScanFilePair Pair(Folder, File.Name);
            Pair.Open();
            TScanSetInfo Entry = Pair.TakeUp(Counter, WithDecodedMode);
            Entry.Name = File.Name;
            Entry.Folder = Folder;
            Entry.DefaultTemplate = false;
            Entry.FileIndex = Counter;
            Entry.WindingDigit = 0;
            Entries.append(Entry);
            ++Counter;
        } catch (const ELedException& Error) {
            // A pair that cannot be taken up gets no entry and no number; the others go on.
            Problems.append(Error.Message());
        }
    }
}

QString TScanSetCatalogue::GetScanSetFolder() const
{
    return AppPaths::Folder(KScanSetFolder);
}

QString TScanSetCatalogue::GetScanSetLanguageFolder() const
{
    return GetScanSetFolder() + KScanSetFolder + GLanguageHandler()->GetLanguageCode() + QLatin1Char('/');
}

bool TScanSetCatalogue::SaveScanSetInfo(const TScanSetInfo& Info, int Index, int Mode)
{
    if (Mode < KScanSetAdd || Mode > KScanSetDelete)
        return false;
    const QString FileName = FConfig.GetConfigFileName();
    if (!QFileInfo::exists(FileName))
        return false;
    QDomDocument Doc;
    QString Why;
    if (!FConfig.LoadConfigs(Doc, &Why))
        throw ELedException(TRegularFileReader::CannotReadText(FileName, Why));
    QDomElement List = Doc.documentElement().firstChildElement(KScanSetInfos);
    if (List.isNull())
        return false;

    // The index is checked before anything is changed.
    const TScanSetInfo Old = Mode == KScanSetAdd ? TScanSetInfo() : GetScanSetInfo(Index);

    // A second entry of one name would make two board types one: a scan
    // file is found by its name whatever its letter case, so the other's
    // files would take these settings, and deleting either entry would
    // delete the other's files or element. The list would show the name
    // twice. Names that differ in case only are refused for the same reason.
    if (Mode == KScanSetAdd || (Mode == KScanSetChange && !HasName(Old, Info.Name))) {
        const QList<TScanSetInfo> Entries = GetScanSetList();
        const int Own = Mode == KScanSetAdd ? -1 : Index;
        for (int I = 0; I < Entries.size(); ++I) {
            if (I != Own && HasName(Entries[I], Info.Name))
                throw ELedException(GLanguageHandler()->GetMessageFmt(
                    QStringLiteral("Comm.ScanSetNameExists"), QStringLiteral("已有同名的单元板类型：%s"), {Info.Name}));
        }
    }

    if (Mode == KScanSetAdd) {
        Info.AppendTo(List);
    } else if (Mode == KScanSetChange) {
        // Only an entry of "configs.xml" has an element there; a scan file
        // that happens to share a name with one must not change it.
        if (!Old.IsScanFile()) {
            QDomElement Element = FindScanSetElement(List, Old.Name);
            if (!Element.isNull())
                Info.AssignToElement(Element);
        }
        if (Info.IsScanFile()) {
            if (Info.Folder.isEmpty())
                throw ELedException(
                    ConfigFileMessage("Comm.ScanFileMissing", "扫描文件不存在：%s", Info.Name + QStringLiteral(".SCF")));
            TScanFilePair Pair(Info.Folder, Info.Name);
            Pair.Open();
            Pair.Patch(Info);
        }
    } else if (!Info.DefaultTemplate && !Info.IsScanFile()) {
        const QDomElement Element = FindScanSetElement(List, Info.Name);
        if (!Element.isNull())
            List.removeChild(Element);
    }

    if (!FConfig.SaveConfigs(Doc, &Why))
        throw ELedException(Why);

    if (Mode == KScanSetAdd) {
        QMutexLocker Lock(&FScanSetLock);
        FScanSetList.append(Info);
    } else if (Mode == KScanSetChange) {
        {
            QMutexLocker Lock(&FScanSetLock);
            if (Index < FScanSetList.size())
                FScanSetList[Index] = Info;
        }
        Q_EMIT ScanSetChanged(Index, Old, Info);
    } else {
        // The files go only once the configuration is saved, so a failed
        // save loses nothing; files that cannot go (both or neither) keep
        // the entry, and no screen hears of a deletion.
        TScanFilePair::Remove(Info.Folder, Info.Name);
        Q_EMIT ScanSetDeleted(Index, Old);
        QMutexLocker Lock(&FScanSetLock);
        if (Index < FScanSetList.size()) {
            FScanSetList.removeAt(Index);
            if (Index < FScanFileStart)
                --FScanFileStart;
        }
    }
    return true;
}

TStoredBoardType TScanSetCatalogue::StoredBoardType(const TScanSetInfo& ABoardType, qint32 AIndex) const
{
    TStoredBoardType Stored;
    const qint32 Listed = TScanSetInfo::IndexIn(GetScanSetList(), ABoardType, AIndex);
    Stored.Index = Listed >= 0 ? Listed : AIndex;
    if (!ABoardType.IsScanFile()) {
        if (Stored.Index >= TScanSetInfo::KBuiltInCount)
            Stored.Name = ABoardType.Name;
        return Stored;
    }
    if (!TScanFilePair::IsPlainFileName(ABoardType.Name))
        return Stored;
    // Relative to the scan-setting folder, so that the data folder may move.
    const QString Root = QDir::cleanPath(GetScanSetFolder());
    const QString Folder = QDir::cleanPath(ABoardType.Folder);
    QString Subfolder;
    if (Folder != Root && Folder.startsWith(Root + QLatin1Char('/')))
        Subfolder = Folder.mid(Root.size() + 1) + QLatin1Char('/');
    Stored.Pair = Subfolder + ABoardType.Name;
    return Stored;
}

TScanSetInfo TScanSetCatalogue::StoredBoardTypeInfo(const TStoredBoardType& AStored) const
{
    if (AStored.Pair.isEmpty())
        return TScanSetInfo::Create(AStored.Name);
    const QString& Path = AStored.Pair;
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    const QString Subfolder = Slash < 0 ? QString() : Path.left(Slash);
    const QString Name = Path.mid(Slash + 1);
    const QStringList Parts = Subfolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool Plain = std::all_of(Parts.begin(), Parts.end(),
                                   [](const QString& APart) { return TScanFilePair::IsPlainFileName(APart); });
    if (!TScanFilePair::IsPlainFileName(Name) || !Plain || Path.startsWith(QLatin1Char('/')))
        return {};
    TScanSetInfo Pair = TScanSetInfo::Create(Name);
    Pair.Folder = GetScanSetFolder();
    for (const QString& Part : Parts)
        Pair.Folder += Part + QLatin1Char('/');
    Pair.FileIndex = 0;
    return Pair;
}

QString TScanSetCatalogue::BoardTypeFile(const TScanSetInfo& ABoardType) const
{
    if (!ABoardType.IsScanFile())
        return FConfig.GetConfigFileName();
    return TScanFilePair::FindFile(ABoardType.Folder, ABoardType.Name + QStringLiteral(".SEF"));
}

bool TScanSetCatalogue::HasName(const TScanSetInfo& Info, const QString& Name) const
{
    return Info.Name.compare(Name, Qt::CaseInsensitive) == 0
           || GetScanSetDisplayName(Info).compare(Name, Qt::CaseInsensitive) == 0;
}

QString TScanSetCatalogue::GetScanSetDisplayName(const TScanSetInfo& Info) const
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.") + Info.Name, Info.Name);
}

void TScanSetCatalogue::GetScanSetDisplayNames(QStringList& Strings) const
{
    for (const TScanSetInfo& Info : GetScanSetList())
        Strings.append(GetScanSetDisplayName(Info));
}

QList<TScanSetInfo> TScanSetCatalogue::GetScanSetList() const
{
    QMutexLocker Lock(&FScanSetLock);
    return FScanSetList;
}

int TScanSetCatalogue::GetScanSetCount() const
{
    QMutexLocker Lock(&FScanSetLock);
    return int(FScanSetList.size());
}

TScanSetInfo TScanSetCatalogue::GetScanSetInfo(int Index) const
{
    QMutexLocker Lock(&FScanSetLock);
    if (Index < 0 || Index >= FScanSetList.size())
        throw EArgumentOutOfRange();
    return FScanSetList[Index];
}

int TScanSetCatalogue::GetScanFileStart() const
{
    QMutexLocker Lock(&FScanSetLock);
    return FScanFileStart;
}

QStringList TScanSetCatalogue::GetScanFileProblems() const
{
    QMutexLocker Lock(&FScanSetLock);
    return FScanFileProblems;
}

QString TScanSetCatalogue::LeftOutScanFilesText() const
{
    const QStringList Problems = GetScanFileProblems();
    if (Problems.isEmpty())
        return {};
    return LeftOutScanFilesHeading() + QLatin1Char('\n') + Problems.join(QLatin1Char('\n'));
}

QString TScanSetCatalogue::LeftOutScanFilesHeading()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.ScanFilesLeftOut"),
                                          QStringLiteral("下列扫描文件对未列入单元板类型："));
}

void TScanSetCatalogue::RequestScanFileRescan()
{
    Q_EMIT ScanFilesChanged();
}
