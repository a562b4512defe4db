#include "model/storage/dm.h"

#include "common/config/systemconfighandler.h"
#include "common/files/heldfiles.h"
#include "common/files/realfolder.h"
#include "common/files/regularfilereader.h"
#include "common/text/languagehandler.h"
#include "model/storage/derivedkeycache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

// Registers the library's resources; a static library's resources are only
// linked in when referenced like this. Outside any namespace, as Qt requires.
static void InitProjectSqlResources()
{
    Q_INIT_RESOURCE(projectsql);
}

namespace {

const QString KScriptFolder = QStringLiteral(":/model/sql");
const QString KScriptSuffix = QStringLiteral(".sql");
const QString KHardwareSetting = QStringLiteral("HardwareSetting");
const QString KHardwareSettingDatas = QStringLiteral("HardwareSettingDatas");

// Tables emptied before a project is saved over itself: the first 25 of the
// script list.
constexpr int KClearedTableCount = 25;

// The board columns of ScreenParams, added together to older files: name,
// declared type and default.
struct TBoardColumn
{
    const char* Name;
    const char* Type;
    const char* Default;
};
const TBoardColumn KBoardColumns[] = {
    {"BoardType", "text", "''"},
    {"Grayed", "Integer", "11"},
    {"BrightValue", "Integer", "15"},
    {"BrightMax", "Integer", "15"},
    {"DataPolarity", "tinyint", "1"},
    {"OE", "tinyint", "1"},
};

const QString KCreateDynamicBackgroundImages = QStringLiteral(
    "CREATE TABLE [DynamicBackgroundImages] ("
    "[ID] integer"
    ",[ProgramParamsId] integer"
    ",[ImageFileName] varchar(255) DEFAULT('0')"
    ")");
const QString KCreateCharRegionParams = QStringLiteral(
    "CREATE TABLE [CharRegionParams] ("
    "[ID] integer"
    ",[CharStartX] integer DEFAULT (0)"
    ",[CharStartY] integer DEFAULT (0)"
    ",[TextColor] integer "
    ",[BackColor] integer "
    ")");

// A plain SQL identifier: the only names put into statement texts.
// A letter or "_", then letters, digits and "_" (ASCII only).
bool IsIdentifier(const QString& Name)
{
    if (Name.isEmpty())
        return false;
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const char16_t C = Name[I].unicode();
        const bool Starting = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
        if (!Starting && (I == 0 || C < u'0' || C > u'9'))
            return false;
    }
    return true;
}

QString OpenError(const QString& FileName, const QString& Reason)
{
    return QStringLiteral("Cannot open the project file \"%1\": %2").arg(QDir::toNativeSeparators(FileName), Reason);
}

// What every command that needs the open project is told when none is open
// (its file could not be opened again, say), in the user's words.
ESqlError NoProjectOpen()
{
    return ESqlError(GLanguageHandler()->GetMessage(
        QStringLiteral("Comm.ProjectDatabaseNotOpen"),
        QStringLiteral("工程文件没有打开，无法执行此操作。请先保存工程，或打开一个工程。")));
}

// An enciphered file begins with the salt of its key.
constexpr qsizetype KSaltSize = 16;
// The pages of a project file (the cipher's page size).
constexpr qsizetype KPageSize = 1024;

// Whether AFirstPage, the first bytes of a file, looks enciphered: behind
// the salt, random bytes take nearly every value a byte can have, while a
// text, even one of Chinese characters in UTF-8, uses far fewer.
bool LooksEnciphered(const QByteArray& AFirstPage)
{
    const qsizetype Length = AFirstPage.size() - KSaltSize;
    if (Length < 64)
        return false;
    bool Seen[256] = {};
    int Distinct = 0;
    for (qsizetype I = KSaltSize; I < AFirstPage.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(AFirstPage[I]);
        Distinct += Seen[Byte] ? 0 : 1;
        Seen[Byte] = true;
    }
    // Three quarters of the values n random bytes are expected to take.
    const double Expected = 256.0 * (1.0 - std::pow(255.0 / 256.0, double(Length)));
    return Distinct >= 0.75 * Expected;
}

// The salt of ADb's own file, read through the connection's handle; empty
// when it cannot be read.
QByteArray SaltOf(const TSqlConnection& ADb)
{
    try {
        return ADb.RawHead(int(KSaltSize));
    } catch (const ESqlError&) {
        return QByteArray();
    }
}

// Puts a file that arrives in WAL mode (another tool with the key put it
// there; the mode stays with the file wherever it is copied) back into the
// rollback-journal mode this program writes its files in. That takes the
// file to itself for a moment: where another program has it open in WAL
// mode, the file stays so, without waiting for it, and the open file's
// watch judges it in that mode.
void KeepRollbackJournal(TSqlConnection& ADb)
{
    sqlite3_busy_timeout(ADb.Handle(), 0);
    try {
        ADb.ExecuteScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const ESqlError&) {
    }
    sqlite3_busy_timeout(ADb.Handle(), TSqlConnection::BusyTimeoutMs);
}

// Whether ADb's file is in WAL mode (its commits go into the "-wal" file
// beside the name it was opened by, until a checkpoint moves them into the
// file itself).
bool InWalMode(TSqlConnection& ADb)
{
    TSqlStatement Mode(ADb, QStringLiteral("PRAGMA journal_mode"));
    return Mode.Step() && Mode.Text(Mode.ColumnName(0)).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// Moves every commit that lies in ADb's "-wal" file into the file itself
// (SQLite's checkpoint of AMode, "FULL" or "TRUNCATE", which waits for other
// connections as a statement waits for a lock). Throws ESqlError, in the
// user's words and with SQLITE_BUSY, where another connection keeps a
// commit from being moved (it reads an older state, or writes meanwhile).
void MoveWalIntoFile(TSqlConnection& ADb, const char* AMode)
{
    TSqlStatement Checkpoint(ADb, QStringLiteral("PRAGMA wal_checkpoint(%1)").arg(QLatin1String(AMode)));
    if (!Checkpoint.Step())
        throw ESqlError(QStringLiteral("The write-ahead log cannot be checkpointed."));
    const int Busy = Checkpoint.Int(Checkpoint.ColumnName(0));
    const int Logged = Checkpoint.Int(Checkpoint.ColumnName(1));
    const int Moved = Checkpoint.Int(Checkpoint.ColumnName(2));
    if (Busy != 0 || Moved != Logged) {
        throw ESqlError(GLanguageHandler()->GetMessage(
                            QStringLiteral("Comm.ProjectWalNotCheckpointed"),
                            QStringLiteral("另一个程序正在使用工程文件的预写日志（-wal），现在无法把其中的内容全部写入工程文件。"
                                           "请稍后再试。")),
                        SQLITE_BUSY);
    }
}

} // namespace

const QStringList& Tdm::TableNames()
{
    static const QStringList Names = {
        QStringLiteral("ScreenInfo"),
        QStringLiteral("ScreenParams"),
        QStringLiteral("DisplayInfo"),
        QStringLiteral("CommunicationParams"),
        QStringLiteral("SerialPortParams"),
        QStringLiteral("NetWorkParams"),
        QStringLiteral("GprsParams"),
        QStringLiteral("ControlCardInfo"),
        QStringLiteral("ProgramInfo"),
        QStringLiteral("ProgramParams"),
        QStringLiteral("FlashBorderInfo"),
        QStringLiteral("RegionInfo"),
        QStringLiteral("RegionParams"),
        QStringLiteral("RegionBaseInfo"),
        QStringLiteral("RegionDisplayInfo"),
        QStringLiteral("TextRegionParams"),
        QStringLiteral("PictureRegionList"),
        QStringLiteral("PictureRegionParams"),
        QStringLiteral("ClockRegionParams"),
        QStringLiteral("WatchRegionParams"),
        QStringLiteral("TimingRegionParams"),
        QStringLiteral("FlashTextRegionParams"),
        QStringLiteral("TemperatureRegionParams"),
        QStringLiteral("ScreenBackgroundMusic"),
        QStringLiteral("ProgramBackgroundMusic"),
        KHardwareSetting,
        KHardwareSettingDatas,
    };
    return Names;
}

const QStringList& Tdm::AllTables()
{
    static const QStringList Names = [] {
        QStringList List = TableNames();
        List.removeLast(); // the script of the default rows
        List << QStringLiteral("DynamicBackgroundImages") << QStringLiteral("CharRegionParams");
        return List;
    }();
    return Names;
}

QString Tdm::Script(const QString& Name)
{
    static const bool Registered = (InitProjectSqlResources(), true);
    Q_UNUSED(Registered);
    const QFileInfoList Entries = QDir(KScriptFolder).entryInfoList(QDir::Files);
    for (const QFileInfo& Entry : Entries) {
        if (Entry.fileName().compare(Name + KScriptSuffix, Qt::CaseInsensitive) != 0)
            continue;
        QFile File(Entry.filePath());
        if (!File.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(File.readAll());
    }
    return QString();
}

TSqlConnection& Tdm::Connection()
{
    if (!FConnection)
        throw NoProjectOpen();
    return *FConnection;
}

TSqlConnection& Tdm::Target(TSqlConnection* Db) const
{
    if (Db)
        return *Db;
    if (!FConnection)
        throw NoProjectOpen();
    return *FConnection;
}

std::unique_ptr<TSqlConnection> Tdm::OpenKeyed(const QString& FileName, bool Create, bool CheckPages,
                                               const TSqlConnection::TDerivedKey* AKey, bool AReadOnly)
{
    auto Db = std::make_unique<TSqlConnection>();
    if (AReadOnly)
        Db->OpenReadOnly(FileName);
    else
        Db->Open(FileName, Create);
    if (AKey) {
        Db->Key(*AKey);
    } else {
        const QString Passphrase = GSystemConfigHandler()->GetProjectKey();
        // An existing file is keyed with the key derived for its salt once
        // in this run.
        const std::optional<TSqlConnection::TDerivedKey> Derived =
            Create ? std::nullopt : TDerivedKeyCache::ForFile(Passphrase, FileName);
        if (Derived)
            Db->Key(*Derived);
        else
            Db->Key(Passphrase);
    }
    // The first read shows whether the file is a database of this key.
    {
        TSqlStatement Schema(*Db, QStringLiteral("select count(*) as TableCount from sqlite_master"));
        Schema.Step();
    }
    if (!AReadOnly)
        KeepRollbackJournal(*Db);
    if (!CheckPages)
        return Db;
    // A damaged or truncated file can pass the first page; the check reads
    // every page before the project relies on it.
    TSqlStatement Check(*Db, QStringLiteral("PRAGMA quick_check"));
    if (!Check.Step())
        throw ESqlError(QStringLiteral("The database cannot be checked."));
    const QString Result = Check.Text(Check.ColumnName(0));
    if (Result != QLatin1String("ok"))
        throw ESqlError(QStringLiteral("The database is damaged (%1).").arg(Result), 11 /* SQLITE_CORRUPT */);
    return Db;
}

Tdm::TFileProblem Tdm::ProblemOf(const ESqlError& AError, const QString& AFileName)
{
    // Why SQLite could not make or write a file beside AFileName, by what the
    // system says of writing into its folder.
    // A file that may not be read is left to the look at the file itself.
    const auto FolderProblem = [&AFileName]() {
#if defined(Q_OS_UNIX)
        if (::faccessat(AT_FDCWD, QFile::encodeName(AFileName).constData(), R_OK, AT_EACCESS) != 0)
            return TFileProblem::None;
        const QByteArray Folder = QFile::encodeName(QFileInfo(AFileName).absolutePath());
        if (::faccessat(AT_FDCWD, Folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
            return TFileProblem::None;
        return errno == EROFS ? TFileProblem::ReadOnlyMedium : TFileProblem::FolderNotWritable;
#else
        return QFileInfo(QFileInfo(AFileName).absolutePath()).isWritable() ? TFileProblem::None
                                                                           : TFileProblem::FolderNotWritable;
#endif
    };
    switch (AError.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TFileProblem::InUse;
    case SQLITE_PERM:
        return TFileProblem::NoPermission;
    case SQLITE_FULL:
        return TFileProblem::DiskFull;
    case SQLITE_CORRUPT:
        return TFileProblem::CutShort;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return FolderProblem();
    case SQLITE_IOERR: {
        const TFileProblem Folder = FolderProblem();
        if (Folder != TFileProblem::None)
            return Folder;
#if defined(Q_OS_UNIX)
        // SQLite tells a full disk as such only for its own writes; one that
        // cannot make its "-shm" file reports a disk error.
        struct statvfs Space;
        if (::statvfs(QFile::encodeName(QFileInfo(AFileName).absolutePath()).constData(), &Space) == 0
            && Space.f_bavail == 0)
            return TFileProblem::DiskFull;
#endif
        return TFileProblem::DiskError;
    }
    default:
        return TFileProblem::None;
    }
}

Tdm::TFileProblem Tdm::CheckProjectFile(const QString& FileName, QString* ADetail) const
{
    if (ADetail)
        ADetail->clear();
    // What SQLite says of the file when it does not open or read: its reason
    // where its code tells one, else its own text.
    const auto Refused = [&](const ESqlError& AError) {
        const TFileProblem Problem = ProblemOf(AError, FileName);
        if (Problem != TFileProblem::None)
            return Problem;
        if (ADetail)
            *ADetail = AError.Message();
        return TFileProblem::Unreadable;
    };
    const QFileInfo Info(FileName);
    if (FileName.isEmpty() || !Info.exists())
        return TFileProblem::Missing;
    if (!Info.isFile())
        return TFileProblem::NotAProject;
    QByteArray FirstPage;
    if (const std::optional<QByteArray> Held = THeldFiles::Head(FileName, KPageSize)) {
        // The open project's file, read through its connection.
        FirstPage = *Held;
    } else {
        QFile File(FileName);
        errno = 0;
        if (!File.open(QIODevice::ReadOnly))
            return errno == EACCES || errno == EPERM ? TFileProblem::NoPermission : TFileProblem::CutShort;
        FirstPage = File.read(KPageSize);
    }
    if (FirstPage.isEmpty())
        return TFileProblem::CutShort;
    // A database that is not enciphered was not written by this program.
    if (FirstPage.startsWith(QByteArray::fromRawData("SQLite format 3\0", 16)))
        return TFileProblem::NotAProject;

    std::unique_ptr<TSqlConnection> Db;
    try {
        Db = OpenKeyed(FileName, false, false, nullptr, true);
    } catch (const ESqlError& Error) {
        if (Error.PrimaryCode() != SQLITE_NOTADB)
            return Refused(Error);
        // The first page does not decipher: another key's project, one cut
        // short within its first page, or something else altogether.
        if (!LooksEnciphered(FirstPage))
            return TFileProblem::NotAProject;
        return Info.size() % KPageSize == 0 ? TFileProblem::WrongKey : TFileProblem::CutShort;
    }
    if (Info.size() % KPageSize != 0)
        return TFileProblem::CutShort;
    try {
        TSqlStatement Check(*Db, QStringLiteral("PRAGMA quick_check"));
        if (!Check.Step() || Check.Text(Check.ColumnName(0)) != QLatin1String("ok"))
            return TFileProblem::CutShort;
    } catch (const ESqlError& Error) {
        return Refused(Error);
    }
    return TableExists(QStringLiteral("ScreenInfo"), Db.get()) ? TFileProblem::None : TFileProblem::NotAProject;
}

std::unique_ptr<TSqlConnection> Tdm::PrepareFile(const QString& FileName, bool Create,
                                                 const TSqlConnection::TDerivedKey* AKey)
{
    // An existing file is opened only when it is a project already: an empty
    // file or another database would be rewritten into one.
    if (!Create && QFileInfo(FileName).size() == 0)
        throw ESqlError(QStringLiteral("The file is empty."));
    std::unique_ptr<TSqlConnection> Db = OpenKeyed(FileName, Create, true, AKey);
    if (!Create && !TableExists(QStringLiteral("ScreenInfo"), Db.get()))
        throw ESqlError(QStringLiteral("The file holds no project tables."));
    {
        // The schema and every upgrade step in one transaction: one commit
        // instead of one per statement.
        TSqlTransaction Transaction(*Db);
        CreateTables(Db.get());
        UpgradeDatabase(Db.get());
        Transaction.Commit();
    }
    // Kept statements may name the columns from before the upgrade.
    Db->ClearStatementCache();
    if (!TableExists(QStringLiteral("ScreenInfo"), Db.get()))
        throw ESqlError(Create ? QStringLiteral("The tables could not be created.")
                               : QStringLiteral("The file holds no project tables."));
    return Db;
}

bool Tdm::CreateDatabaseFile(const QString& FileName)
{
    if (FileName.isEmpty()) {
        FLastError = QStringLiteral("No file name given for the project database.");
        return false;
    }
    if (QFileInfo::exists(FileName))
        return true;
    try {
        PrepareFile(FileName, true)->Close();
        return true;
    } catch (const ELedException& Error) {
        FLastError = QStringLiteral("Cannot create the project file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(FileName), Error.Message());
        QFile::remove(FileName);
        return false;
    }
}

std::unique_ptr<TSqlConnection> Tdm::OpenProjectFile(const QString& FileName,
                                                     const TSqlConnection::TDerivedKey* AKey)
{
    if (FileName.isEmpty())
        throw ESqlError(QStringLiteral("No file name given for the project database."));
    const bool Existed = QFileInfo::exists(FileName);
    try {
        return PrepareFile(FileName, !Existed, AKey);
    } catch (const ELedException& Error) {
        // SQLite's code goes along: the caller tells the user why.
        const auto* Sql = dynamic_cast<const ESqlError*>(&Error);
        const int Code = Sql ? Sql->Code() : SQLITE_ERROR;
        if (!Existed) {
            QFile::remove(FileName);
            throw ESqlError(QStringLiteral("Cannot create the project file \"%1\": %2")
                                .arg(QDir::toNativeSeparators(FileName), Error.Message()),
                            Code);
        }
        throw ESqlError(OpenError(FileName, Error.Message()), Code);
    }
}

void Tdm::OpenWrittenFile(const QString& FileName, const TSqlConnection::TDerivedKey* AKey)
{
    AdoptConnection(OpenKeyed(FileName, false, false, AKey));
    // A file that reads with the key it was written with is that file: its
    // salt is the key's, whatever has the name by now.
    if (AKey)
        FFileSalt = AKey->Salt;
}

QByteArray Tdm::FileSalt(const QString& AFileName, QString* AUnreadable)
{
    if (AUnreadable)
        AUnreadable->clear();
    if (AFileName.isEmpty())
        return QByteArray();
    // A file a connection of this program has open is read through that
    // connection: a handle of its own would drop SQLite's locks when closed.
    if (const std::optional<QByteArray> Held = THeldFiles::Head(AFileName, KSaltSize))
        return *Held;
    QFile File;
    const TRegularFileReader::TResult Opened = TRegularFileReader::Open(AFileName, TRegularFileReader::KNoLimit, File);
    if (!Opened.IsRead()) {
        if (AUnreadable && Opened.State != TRegularFileReader::TState::Missing)
            *AUnreadable = TRegularFileReader::CannotReadText(AFileName, Opened.Reason);
        return QByteArray();
    }
    return File.read(KSaltSize);
}

void Tdm::AdoptConnection(std::unique_ptr<TSqlConnection> AConnection,
                          std::optional<TOpenFileWatch::TReadPoint> AReadAt)
{
    // The watch, a transaction begun here and the statements go before the
    // connection they use.
    FWatch.Watch(nullptr);
    FStarted.reset();
    FDatabase.reset();
    FConnection = std::move(AConnection);
    FDatabaseFileName = FConnection ? FConnection->FileName() : QString();
    // The file the connection opened, wherever its name leads by now: its
    // salt read through the connection.
    FFileSalt = FConnection ? SaltOf(*FConnection) : QByteArray();
    FFileIdentity = FConnection ? FConnection->FileIdentity() : QByteArray();
    FWatch.Watch(FConnection.get(), AReadAt);
    if (FConnection)
        FDatabase = std::make_unique<TProjectDatabase>(*FConnection);
}

bool Tdm::IsOpenFile(const QString& AFileName) const
{
    if (FDatabaseFileName.isEmpty() || AFileName.isEmpty())
        return false;
    if (AFileName == FDatabaseFileName)
        return true;
    // A file is told by its identity, whatever leads to it: another path to
    // its folder, a linked folder or a link to it, a hard link, a bind mount,
    // another spelling on a file system that ignores case. Only the file the
    // open name leads to counts: where one name leads to a file and the
    // other to none, they name two places.
    const QByteArray Identity = THeldFiles::IdentityOf(AFileName);
    const QByteArray OpenNow = THeldFiles::IdentityOf(FDatabaseFileName);
    if (Identity.isEmpty() && OpenNow.isEmpty())
        return TRealFolder::RealPathOf(AFileName) == TRealFolder::RealPathOf(FDatabaseFileName);
    return Identity == OpenNow;
}

bool Tdm::LeadsToOpenedFile(const QString& AFileName) const
{
    if (!FConnection || FFileIdentity.isEmpty() || AFileName.isEmpty())
        return false;
    if (THeldFiles::IdentityOf(AFileName) != FFileIdentity)
        return false;
    // The very file the connection has open: read through the connection.
    const QByteArray Salt = SaltOf(*FConnection);
    return Salt.size() == KSaltSize && Salt == FFileSalt;
}

Tdm::THeld Tdm::TakeHeld()
{
    THeld Held;
    Held.Known = FWatch.Known();
    FWatch.Watch(nullptr);
    FStarted.reset();
    Held.Database = std::move(FDatabase);
    Held.Connection = std::move(FConnection);
    Held.FileName = std::exchange(FDatabaseFileName, QString());
    Held.Salt = std::exchange(FFileSalt, QByteArray());
    Held.Identity = std::exchange(FFileIdentity, QByteArray());
    return Held;
}

void Tdm::PutHeld(THeld&& AHeld)
{
    AdoptConnection(nullptr);
    FConnection = std::move(AHeld.Connection);
    FDatabase = std::move(AHeld.Database);
    FDatabaseFileName = AHeld.FileName;
    FFileSalt = AHeld.Salt;
    FFileIdentity = AHeld.Identity;
    if (FConnection)
        FWatch.Resume(FConnection.get(), AHeld.Known);
}

Tdm::TFollowing::TFollowing(Tdm& AOwner, THeld&& ABefore) : FOwner(&AOwner), FBefore(std::move(ABefore)) {}

Tdm::TFollowing::TFollowing(TFollowing&& AOther) noexcept
    : FOwner(std::exchange(AOther.FOwner, nullptr)), FBefore(std::move(AOther.FBefore))
{
}

Tdm::TFollowing::~TFollowing()
{
    if (FOwner)
        FOwner->PutHeld(std::move(FBefore));
}

void Tdm::TFollowing::Keep()
{
    FOwner = nullptr;
    FBefore = THeld();
}

Tdm::TFollowing Tdm::Follow(const QString& AFileName)
{
    if (!FConnection)
        throw NoProjectOpen();
    // In WAL mode the open connection's commits may still lie in the "-wal"
    // file beside the old name, where a connection at the new name does not
    // look: they are moved into the file itself first, and that log emptied.
    if (InWalMode(*FConnection))
        MoveWalIntoFile(*FConnection, "TRUNCATE");
    std::unique_ptr<TSqlConnection> Db = OpenKeyed(AFileName, false, false);
    TOpenFileWatch::TReadPoint ReadAt;
    bool WrittenElsewhere = true;
    {
        // Under the new connection's lock no other connection can commit:
        // what the open connection tells of the file then holds for the new
        // one too.
        TSqlTransaction Reading(*Db);
        ReadAt = ReadPoint(*Db);
        if (!LeadsToOpenedFile(AFileName))
            throw ESqlError(QStringLiteral("The file \"%1\" is not the open project's file.")
                                .arg(QDir::toNativeSeparators(AFileName)));
        try {
            WrittenElsewhere = OpenFileWrittenElsewhere();
        } catch (const ESqlError&) {
            // What the file holds is not known: a save into it is refused.
        }
        Reading.Commit();
    }
    TFollowing Following(*this, TakeHeld());
    AdoptConnection(std::move(Db), ReadAt);
    if (WrittenElsewhere)
        FWatch.Forget();
    return Following;
}

QByteArray Tdm::OpenFileContent()
{
    TSqlConnection& Db = Connection();
    const bool Wal = InWalMode(Db);
    // Under the open connection's read transaction no other connection
    // writes into the file itself: in the rollback journal none commits, and
    // in WAL mode no checkpoint moves a commit the transaction does not read.
    TSqlTransaction Reading(Db);
    {
        TSqlStatement Schema(Db, QStringLiteral("select count(*) from sqlite_master"));
        Schema.Step();
    }
    if (Wal) {
        // The commits the transaction reads may lie in the "-wal" file: a
        // second connection moves them into the file (the open one cannot
        // while it reads). That waits for no one but connections reading an
        // older state, and moves nothing the transaction does not read.
        std::unique_ptr<TSqlConnection> Mover = OpenKeyed(FDatabaseFileName, false, false);
        if (Mover->FileIdentity().isEmpty() || Mover->FileIdentity() != FFileIdentity)
            throw ESqlError(QStringLiteral("The file \"%1\" is no longer the open project's file.")
                                .arg(QDir::toNativeSeparators(FDatabaseFileName)));
        MoveWalIntoFile(*Mover, "FULL");
    }
    QByteArray Content = Db.RawContent();
    Reading.Commit();
    return Content;
}

Tdm::TLetGo Tdm::LetGo()
{
    TLetGo Held{FDatabaseFileName, false};
    if (!FConnection)
        return Held;
    try {
        Held.WrittenElsewhere = OpenFileWrittenElsewhere();
    } catch (const ESqlError&) {
        // A file that cannot be read now: what it holds is not known.
        Held.WrittenElsewhere = true;
    }
    AdoptConnection(nullptr);
    return Held;
}

bool Tdm::TakeBack(const TLetGo& ALetGo, QString* AReason)
{
    if (ALetGo.FileName.isEmpty())
        return true;
    FLastError.clear();
    try {
        // Only a file that is there is opened (without SQLite's create): one
        // that could not be put back under its name is never made anew.
        if (!QFileInfo::exists(ALetGo.FileName))
            throw ESqlError(QStringLiteral("The file is not there."));
        AdoptConnection(PrepareFile(ALetGo.FileName, false));
    } catch (const ELedException& Error) {
        FLastError = OpenError(ALetGo.FileName, Error.Message());
        if (AReason)
            *AReason = FLastError;
        return false;
    }
    if (ALetGo.WrittenElsewhere)
        FWatch.Forget();
    return true;
}

bool Tdm::OpenFileChangedElsewhere(QString* AUnreadable) const
{
    if (AUnreadable)
        AUnreadable->clear();
    if (!FConnection)
        return false;
    if (!FFileIdentity.isEmpty() && THeldFiles::IdentityOf(FDatabaseFileName) == FFileIdentity) {
        // The name leads to the very file the connection opened: its first
        // bytes are read through the connection, and tell whether another
        // program wrote another database into it.
        const QByteArray Now = SaltOf(*FConnection);
        return Now.size() != KSaltSize || Now != FFileSalt;
    }
    // Another file under the name, also a copy of the same bytes, or none;
    // what it is now is read only for the words that say why it cannot be.
    const QByteArray Now = FileSalt(FDatabaseFileName, AUnreadable);
    return !FFileIdentity.isEmpty() || Now.size() != KSaltSize || Now != FFileSalt;
}

bool Tdm::OpenDatabase(const QString& FileName, QString* ErrorText)
{
    FLastError.clear();
    if (FileName.isEmpty()) {
        AdoptConnection(nullptr);
        return true;
    }
    if (FileName == FDatabaseFileName)
        return true;

    // The new file is tried on a connection of its own; the open project
    // stays as it is until the new one has opened, keyed and been upgraded.
    try {
        AdoptConnection(OpenProjectFile(FileName));
        return true;
    } catch (const ELedException& Error) {
        FLastError = Error.Message();
        if (ErrorText)
            *ErrorText = FLastError;
        return false;
    }
}

TProjectDatabase& Tdm::Database()
{
    if (!FDatabase)
        throw NoProjectOpen();
    return *FDatabase;
}

bool Tdm::ColumnExists(const QString& Column, const QString& Table, TSqlConnection* Db) const
{
    if (!IsIdentifier(Column) || !IsIdentifier(Table))
        return false;
    try {
        // Preparing fails when the table or the column is missing.
        TSqlStatement Probe(Target(Db), QStringLiteral("select [%1] from [%2] limit 0").arg(Column, Table));
        return true;
    } catch (const ESqlError&) {
        return false;
    }
}

bool Tdm::TableExists(const QString& Table, TSqlConnection* Db) const
{
    try {
        TSqlStatement Query(Target(Db),
                            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' and name=?"));
        Query.Bind(1, Table);
        return Query.Step();
    } catch (const ESqlError&) {
        return false;
    }
}

bool Tdm::TryExecute(TSqlConnection& Db, const QString& Sql)
{
    const bool InTransaction = !Db.IsAutoCommit();
    try {
        Db.ExecuteScript(Sql);
        return true;
    } catch (const ESqlError& Error) {
        // A statement the file does not take (a column it has already) is
        // skipped. A failure of the file (full, locked, damaged) ends the
        // work, as does one after which SQLite has rolled the transaction
        // back: what came next would run outside it.
        if (Error.IsFileFailure() || (InTransaction && Db.IsAutoCommit()))
            throw;
        return false;
    }
}

void Tdm::CreateTables(TSqlConnection* Db)
{
    TSqlConnection* Connection = Db ? Db : FConnection.get();
    if (!Connection || TableExists(QStringLiteral("ScreenInfo"), Connection))
        return;
    for (const QString& Name : TableNames()) {
        const QString Sql = Script(Name);
        if (!Sql.isEmpty())
            TryExecute(*Connection, Sql);
    }
    Connection->ClearStatementCache();
}

void Tdm::UpgradeDatabase(TSqlConnection* Db)
{
    TSqlConnection* Connection = Db ? Db : FConnection.get();
    if (!Connection)
        return;
    TSqlConnection& D = *Connection;
    auto Missing = [&](const char* Table, const char* Column) {
        return !ColumnExists(QLatin1String(Column), QLatin1String(Table), &D);
    };
    auto Run = [&](const char* Sql) { return TryExecute(D, QLatin1String(Sql)); };
    // One test, one statement.
    auto AddColumn = [&](const char* Table, const char* Column, const char* Sql) {
        if (Missing(Table, Column))
            Run(Sql);
    };

    AddColumn("PictureRegionParams", "RtfVertAlignment",
              "ALTER TABLE PictureRegionParams ADD COLUMN RtfVertAlignment tinyint DEFAULT(1)");
    AddColumn("WatchRegionParams", "IsShowDigital",
              "ALTER TABLE WatchRegionParams ADD COLUMN IsShowDigital tinyint DEFAULT(0)");
    AddColumn("WatchRegionParams", "InnerDigitalStyle",
              "ALTER TABLE WatchRegionParams ADD COLUMN InnerDigitalStyle tinyint DEFAULT(0)");
    AddColumn("WatchRegionParams", "DigitalFontName",
              "ALTER TABLE WatchRegionParams ADD COLUMN DigitalFontName VARCHAR(80)");
    AddColumn("WatchRegionParams", "DigitalFontSize",
              "ALTER TABLE WatchRegionParams ADD COLUMN DigitalFontSize INTEGER");
    AddColumn("WatchRegionParams", "HandStyle",
              "ALTER TABLE WatchRegionParams ADD COLUMN HandStyle tinyint DEFAULT(0)");
    AddColumn("ScreenParams", "CfgFile", "ALTER TABLE ScreenParams ADD COLUMN [CfgFile] VARCHAR(1024)");
    AddColumn("TextRegionParams", "TextSpacing",
              "ALTER TABLE TextRegionParams ADD COLUMN [TextSpacing] INTEGER DEFAULT(0)");

    // The default rows of HardwareSetting: when the table is missing or empty.
    if (TableExists(KHardwareSetting, &D)) {
        bool Empty = false;
        try {
            TSqlStatement Query(D, QStringLiteral("select ID from HardwareSetting limit 1"));
            Empty = !Query.Step();
        } catch (const ESqlError&) {
            Empty = false;
        }
        if (Empty)
            TryExecute(D, Script(KHardwareSettingDatas));
    } else {
        TryExecute(D, Script(KHardwareSetting));
        TryExecute(D, Script(KHardwareSettingDatas));
    }

    if (Missing("HardwareSetting", "RedValue")
        && Run("ALTER TABLE HardwareSetting ADD COLUMN [RedValue] Integer DEFAULT(100)")) {
        Run("ALTER TABLE HardwareSetting ADD COLUMN [GreenValue] Integer DEFAULT(100)");
        Run("ALTER TABLE HardwareSetting ADD COLUMN [BlueValue] Integer DEFAULT(100)");
    }
    AddColumn("HardwareSetting", "NetCardName", "ALTER TABLE HardwareSetting ADD COLUMN [NetCardName] text");
    AddColumn("ScreenParams", "StayOnTop", "ALTER TABLE ScreenParams ADD COLUMN [StayOnTop] TINYINT DEFAULT(0)");
    AddColumn("RegionBaseInfo", "LockMove", "ALTER TABLE RegionBaseInfo ADD COLUMN [LockMove] TINYINT DEFAULT(0)");
    if (Missing("RegionBaseInfo", "BackgroundImageStyle")) {
        Run("ALTER TABLE RegionBaseInfo ADD COLUMN [BackgroundImageStyle] TINYINT DEFAULT(3)");
        Run("ALTER TABLE RegionBaseInfo ADD COLUMN [BackgroundColor] BIGINT DEFAULT(0)");
    }
    AddColumn("RegionBaseInfo", "Alpha", "ALTER TABLE RegionBaseInfo ADD COLUMN [Alpha] TINYINT DEFAULT(255)");
    if (Missing("ScreenParams", "BoardType")) {
        for (const TBoardColumn& Column : KBoardColumns)
            TryExecute(D, QStringLiteral("ALTER TABLE ScreenParams ADD COLUMN [") + QLatin1String(Column.Name)
                              + QStringLiteral("] ") + QLatin1String(Column.Type) + QStringLiteral(" ")
                              + QStringLiteral("DEFAULT(") + QLatin1String(Column.Default) + QStringLiteral(")"));
    }
    AddColumn("TextRegionParams", "ColorFile",
              "ALTER TABLE TextRegionParams ADD COLUMN [ColorFile] VARCHAR(255) DEFAULT('')");
    AddColumn("TextRegionParams", "RtfLinespacing",
              "ALTER TABLE TextRegionParams ADD COLUMN [RtfLinespacing] INTEGER DEFAULT(0)");
    AddColumn("TextRegionParams", "VerticalDraw",
              "ALTER TABLE TextRegionParams ADD COLUMN [VerticalDraw] INTEGER DEFAULT(0)");
    AddColumn("TextRegionParams", "HorizontalDraw",
              "ALTER TABLE TextRegionParams ADD COLUMN [HorizontalDraw] INTEGER DEFAULT(0)");
    AddColumn("PictureRegionParams", "VerticalDraw",
              "ALTER TABLE PictureRegionParams ADD COLUMN [VerticalDraw] INTEGER DEFAULT(0)");
    AddColumn("PictureRegionParams", "HorizontalDraw",
              "ALTER TABLE PictureRegionParams ADD COLUMN [HorizontalDraw] INTEGER DEFAULT(0)");
    AddColumn("PictureRegionParams", "ColorFile",
              "ALTER TABLE PictureRegionParams ADD COLUMN [ColorFile] VARCHAR(255) DEFAULT('')");
    if (Missing("ScreenParams", "CopyOtherScreen")) {
        Run("ALTER TABLE ScreenParams ADD COLUMN [CopyOtherScreen] TINYINT DEFAULT(0)");
        Run("ALTER TABLE ScreenParams ADD COLUMN [CopyScreenId] Integer DEFAULT(-1)");
    }
    AddColumn("ProgramParams", "DynamicBackgroundElements",
              "ALTER TABLE ProgramParams ADD COLUMN [DynamicBackgroundElements] varchar(255) DEFAULT('0')");
    AddColumn("ProgramParams", "DynamicBackgroundAction",
              "ALTER TABLE ProgramParams ADD COLUMN [DynamicBackgroundAction] tinyint DEFAULT(0)");
    if (!TableExists(QStringLiteral("DynamicBackgroundImages"), &D))
        TryExecute(D, KCreateDynamicBackgroundImages);
    if (!TableExists(QStringLiteral("CharRegionParams"), &D))
        TryExecute(D, KCreateCharRegionParams);
    if (Missing("ProgramParams", "DynamicBackgroundElementColorRandom")) {
        Run("ALTER TABLE ProgramParams ADD COLUMN [DynamicBackgroundElementColorRandom] tinyint DEFAULT(0)");
        Run("ALTER TABLE ProgramParams ADD COLUMN [DynamicBackgroundElementColorColor] Integer DEFAULT(255)");
        Run("ALTER TABLE ProgramParams ADD COLUMN [DynamicBackgroundElementColorBitmap] BLOB");
    }
    if (Missing("FlashTextRegionParams", "FontColorRandom")) {
        Run("ALTER TABLE FlashTextRegionParams ADD COLUMN [FontColorRandom] tinyint DEFAULT(0)");
        Run("ALTER TABLE FlashTextRegionParams ADD COLUMN [FontColorBitmap] BLOB");
    }
    if (Missing("ScreenParams", "DotFrequencyAuto")) {
        Run("ALTER TABLE ScreenParams ADD COLUMN [DotFrequencyAuto] tinyint DEFAULT(0)");
        Run("ALTER TABLE ScreenParams ADD COLUMN [LineBlankingAuto] tinyint DEFAULT(0)");
    }
    AddColumn("FlashTextRegionParams", "RandomColors",
              "ALTER TABLE FlashTextRegionParams ADD COLUMN [RandomColors] TEXT DEFAULT('')");
    AddColumn("ProgramParams", "UseDate", "ALTER TABLE ProgramParams ADD COLUMN [UseDate] TinyInt DEFAULT(1)");
    AddColumn("CommunicationParams", "DirectUdpParamId",
              "ALTER TABLE CommunicationParams ADD COLUMN [DirectUdpParamId] Integer DEFAULT(0)");
    if (Missing("ScreenParams", "FrameTimes")) {
        Run("ALTER TABLE ScreenParams ADD COLUMN [FrameTimes] Integer DEFAULT(1)");
        Run("ALTER TABLE ScreenParams ADD COLUMN [FrameFre] Integer DEFAULT(120)");
    }
    AddColumn("ScreenInfo", "IsClone", "ALTER TABLE ScreenInfo ADD COLUMN [IsClone] Integer DEFAULT(0)");
    AddColumn("DisplayInfo", "TimeBright", "ALTER TABLE DisplayInfo ADD COLUMN [TimeBright] string DEFAULT('')");
    AddColumn("DisplayInfo", "TimeBrightEnable",
              "ALTER TABLE DisplayInfo ADD COLUMN [TimeBrightEnable] Integer DEFAULT(0)");
    AddColumn("RegionDisplayInfo", "TiaoDian",
              "ALTER TABLE RegionDisplayInfo ADD COLUMN [TiaoDian] integer DEFAULT(0)");
    AddColumn("PictureRegionParams", "TiaoDian",
              "ALTER TABLE PictureRegionParams ADD COLUMN [TiaoDian] integer DEFAULT(0)");
    AddColumn("TemperatureRegionParams", "IsUseRH",
              "ALTER TABLE TemperatureRegionParams ADD COLUMN [IsUseRH] integer DEFAULT(0)");
    AddColumn("RegionParams", "RegionIndex", "ALTER TABLE RegionParams ADD COLUMN [RegionIndex] integer DEFAULT(0)");
    AddColumn("TimingRegionParams", "ShowUnit",
              "ALTER TABLE TimingRegionParams ADD COLUMN [ShowUnit] integer DEFAULT(1)");

    // Keys and indexes for the reads of an open: CharRegionParams had no key,
    // and the child tables were scanned whole for each parent row.
    if (!IndexExists(QStringLiteral("CharRegionParamsId"), D)) {
        // Rows an older save left twice under one ID (it never emptied this
        // table): the newest stays, as a read by ID found it last.
        Run("DELETE FROM CharRegionParams WHERE rowid NOT IN"
            " (SELECT max(rowid) FROM CharRegionParams GROUP BY ID)");
        Run("CREATE UNIQUE INDEX IF NOT EXISTS [CharRegionParamsId] ON [CharRegionParams] ([ID])");
    }
    Run("CREATE INDEX IF NOT EXISTS [RegionInfoProgramId] ON [RegionInfo] ([ProgramId])");
    Run("CREATE INDEX IF NOT EXISTS [ProgramInfoScreenId] ON [ProgramInfo] ([ScreenId])");
    Run("CREATE INDEX IF NOT EXISTS [ScreenParamsScreenId] ON [ScreenParams] ([ScreenId])");
    Run("CREATE INDEX IF NOT EXISTS [PictureRegionParamsListId] ON [PictureRegionParams] ([PictureRegionListId])");
    Run("CREATE INDEX IF NOT EXISTS [DynamicBackgroundImagesProgramId]"
        " ON [DynamicBackgroundImages] ([ProgramParamsId])");
    // Kept statements may name the columns from before the upgrade.
    D.ClearStatementCache();
}

bool Tdm::IndexExists(const QString& Index, TSqlConnection& Db)
{
    try {
        TSqlStatement Query(Db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' and name=?"));
        Query.Bind(1, Index);
        return Query.Step();
    } catch (const ESqlError&) {
        return false;
    }
}

void Tdm::ClearTables()
{
    TSqlConnection& Db = Connection();
    // On failure the transaction's scope rolls the deletes back.
    TSqlTransaction Transaction(Db);
    QStringList Present;
    {
        TSqlStatement Query(Db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        while (Query.Step())
            Present << Query.Text(QStringLiteral("name"));
    }
    // Every table a save writes; only the hardware settings stay.
    for (const QString& Name : AllTables()) {
        if (Name != KHardwareSetting && Present.contains(Name))
            Db.ExecuteScript(QStringLiteral("delete from [%1]").arg(Name));
    }
    Transaction.Commit();
}

int Tdm::GetNextId(const QString& Table)
{
    return FDatabase ? FDatabase->GetNextId(Table) : 1;
}

void Tdm::Execute(const QString& Sql, const QVariantList& Params)
{
    InTransaction([&](TSqlConnection& ADb) { ADb.Execute(Sql, Params); });
}

void Tdm::Execute(const QString& Sql, const QVariantMap& Params)
{
    InTransaction([&](TSqlConnection& ADb) { ADb.Execute(Sql, Params); });
}

void Tdm::InTransaction(const std::function<void(TSqlConnection&)>& AWork)
{
    TSqlConnection& Db = Connection();
    if (!Db.IsAutoCommit()) {
        AWork(Db);
        return;
    }
    TSqlTransaction Transaction(Db);
    AWork(Db);
    Transaction.Commit();
}

TSqlStatement Tdm::Query(const QString& Sql, const QVariantList& Params)
{
    return Database().Query(Sql, Params);
}

TSqlStatement Tdm::Query(const QString& Sql, const QVariantMap& Params)
{
    return Database().Query(Sql, Params);
}

void Tdm::StartTransaction()
{
    if (FStarted)
        throw ESqlError(QStringLiteral("A transaction is already open."));
    FStarted.emplace(Connection());
}

void Tdm::Commit()
{
    if (!FStarted)
        throw ESqlError(QStringLiteral("No transaction is open."));
    std::optional<TSqlTransaction> Started = std::exchange(FStarted, std::nullopt);
    Started->Commit();
}

void Tdm::RollBack()
{
    if (!FStarted)
        throw ESqlError(QStringLiteral("No transaction is open."));
    std::optional<TSqlTransaction> Started = std::exchange(FStarted, std::nullopt);
    Started->RollBack();
}

TSqlTransaction Tdm::Transaction()
{
    return Database().Transaction();
}
