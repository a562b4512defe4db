// Saving and opening a large project: screens of 10 programs with 25 regions
// each (of the clock, temperature and variable-text kinds in turn), 5,000 and
// 20,000 regions. Saving is measured into a new file (written beside the
// target, then moved over it) and into the open file (its rows replaced in
// one transaction); opening reads the file from a closed connection, its
// check included.
//
// Each benchmark runs its rounds interleaved with a baseline that does the
// database's own share of the same work with plain prepared statements
// (the baseline first in even rounds, second in odd ones), so that both see
// the same machine:
// - open: open and key the file, run the same check of every page
//   ("PRAGMA quick_check"), step through every row of every table and read
//   each value as its type (texts decoded, as the program must);
// - save as a new file: create and key a new file beside the target, build
//   the schema, insert every row in one transaction, move it over the target;
// - save into the open file: on a connection kept open, delete the rows of
//   every table the save writes and insert them again in one transaction.
// Both sides do the same key work: a new file's key is derived from the
// passphrase on both; an open in the rounds keys the file with the key kept
// for it (the program keeps the key of a file it wrote or opened, the
// baseline derives it once before the rounds), and the counter
// "key_derivations" says how many keys the program derived in the rounds.
// The benchmark's time is the program's processor time per round (processor
// time, so that other work on the machine does not tilt the ratio); the
// counter "x_baseline" is that over the baseline's processor time in the
// same rounds.
//
// The open is measured a second way, as the editor opens its last project at
// start: in fresh child processes of this program, in turns with a child
// that does the baseline's read, each deriving its key from the passphrase
// ("first_open_ms", "first_baseline_ms" and their ratio "first_x_baseline",
// the processor time of the open alone). "heap_MB" and "heap_per_data" are
// the heap the first open holds over the size of the file.
#include "common/config/apppaths.h"
#include "common/text/fontsetup.h"
#include "common/config/systemconfighandler.h"
#include "render/pictures/resourcehelper.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/project/projectdocument.h"
#include "model/storage/derivedkeycache.h"
#include "model/storage/sqlconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include <sqlcipher/sqlite3.h>

namespace {

// The processor time of this process in milliseconds.
double CpuMs()
{
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e3 + double(Now.tv_nsec) / 1e6;
}

// Measures like QElapsedTimer, in processor time.
class TCpuTimer
{
public:
    void start() { FStart = CpuMs(); }
    double nsecsElapsed() const { return (CpuMs() - FStart) * 1e6; }

private:
    double FStart = 0;
};

constexpr int ProgramsPerScreen = 10;
constexpr int RegionsPerProgram = 25;
constexpr int RegionsPerScreen = ProgramsPerScreen * RegionsPerProgram;
constexpr int ScreenWidth = 512;
constexpr int ScreenHeight = 256;
// Even, so that the baseline runs first as often as second.
constexpr int Iterations = 4;

std::unique_ptr<TRegionInfo> MakeRegion(int AIndex, TMonitorInfo* AScreen)
{
    // A 5 x 5 grid of 100 x 50 regions.
    TRegionBaseInfo Base;
    Base.SetName(QStringLiteral("区域%1").arg(AIndex));
    Base.SetX(AIndex % 5 * 100);
    Base.SetY(AIndex / 5 * 50);
    Base.SetWidth(100);
    Base.SetHeight(50);
    std::unique_ptr<TRegionInfo> Region;
    switch (AIndex % 3) {
    case 0:
        Region = std::make_unique<TClockRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        break;
    case 1:
        Region = std::make_unique<TTemperatureRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        break;
    default:
        Region = std::make_unique<TCharRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        Region->SetRegionIndex(AIndex / 3);
        break;
    }
    Region->SetScreen(AScreen);
    return Region;
}

void FillProject(TLedFactoryList& AScreens, int AScreenCount)
{
    for (int S = 0; S < AScreenCount; ++S) {
        auto* Screen = new TLedFactory;
        Screen->MonitorInfo()->SetName(QStringLiteral("屏幕%1").arg(S));
        Screen->MonitorInfo()->SetWidth(ScreenWidth);
        Screen->MonitorInfo()->SetHeight(ScreenHeight);
        for (int P = 0; P < ProgramsPerScreen; ++P) {
            auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
            Program->SetScreen(Screen->MonitorInfo());
            Program->SetName(QStringLiteral("节目%1").arg(P));
            for (int R = 0; R < RegionsPerProgram; ++R)
                Program->Regions()->Add(MakeRegion(R, Screen->MonitorInfo()).release());
            Screen->Programs()->Add(Program);
        }
        AScreens.Add(Screen);
    }
}

int CountRegions(const TLedFactoryList& AScreens)
{
    int Count = 0;
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            Count += Program->Regions()->Count();
    return Count;
}

QTemporaryDir* Folder = nullptr;

// Plain SQLite -------------------------------------------------------------------------

using TValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
struct TTable
{
    QString Name;
    int Columns = 0;
    std::vector<TValue> Values; // row after row
};

// Opens AFileName keyed with the project passphrase (SQLCipher derives the
// key) or, given AKept, with that key derived before.
sqlite3* OpenKeyed(const QString& AFileName, bool ACreate, const TSqlConnection::TDerivedKey* AKept = nullptr)
{
    sqlite3* Db = nullptr;
    const int Flags = SQLITE_OPEN_READWRITE | (ACreate ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(AFileName).constData(), &Db, Flags, nullptr) != SQLITE_OK)
        return Db;
    const QByteArray Key = AKept ? "x'" + AKept->Key.toHex() + AKept->Salt.toHex() + "'"
                                 : GSystemConfigHandler()->GetProjectKey().toUtf8();
    sqlite3_key(Db, Key.constData(), int(Key.size()));
    sqlite3_exec(Db, "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;", nullptr,
                 nullptr, nullptr);
    return Db;
}

// The key of the existing file AFileName, derived from its salt (its first 16 bytes).
TSqlConnection::TDerivedKey DeriveKeyOf(const QString& AFileName)
{
    QFile File(AFileName);
    File.open(QIODevice::ReadOnly);
    return TSqlConnection::TDerivedKey::ForSalt(GSystemConfigHandler()->GetProjectKey(), File.read(16));
}

TValue ReadValue(sqlite3_stmt* AStmt, int AColumn)
{
    switch (sqlite3_column_type(AStmt, AColumn)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(AStmt, AColumn));
    case SQLITE_FLOAT:
        return sqlite3_column_double(AStmt, AColumn);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(AStmt, AColumn)),
                                 sqlite3_column_bytes(AStmt, AColumn));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(AStmt, AColumn)),
                          sqlite3_column_bytes(AStmt, AColumn));
    default:
        return std::monostate();
    }
}

// Reads every row of the project's tables, once, to be written again by the
// write baselines.
std::vector<TTable> ReadAllRows(const QString& AFileName)
{
    std::vector<TTable> Tables;
    sqlite3* Db = OpenKeyed(AFileName, false);
    for (const QString& Name : Tdm::AllTables()) {
        sqlite3_stmt* Stmt = nullptr;
        const QByteArray Sql = QStringLiteral("select * from [%1]").arg(Name).toUtf8();
        if (sqlite3_prepare_v2(Db, Sql.constData(), -1, &Stmt, nullptr) != SQLITE_OK)
            continue;
        TTable Table{Name, sqlite3_column_count(Stmt), {}};
        while (sqlite3_step(Stmt) == SQLITE_ROW)
            for (int Column = 0; Column < Table.Columns; ++Column)
                Table.Values.push_back(ReadValue(Stmt, Column));
        sqlite3_finalize(Stmt);
        Tables.push_back(std::move(Table));
    }
    sqlite3_close_v2(Db);
    return Tables;
}

// The read baseline: opens and keys AFileName (with AKept, else with the
// passphrase), checks every page as the program's open does, and reads every
// value of every row as its type. Returns a sum of the values read, so that
// no read can be left out.
qint64 ReadEveryValue(const QString& AFileName, const TSqlConnection::TDerivedKey* AKept)
{
    qint64 Sum = 0;
    sqlite3* Db = OpenKeyed(AFileName, false, AKept);
    sqlite3_stmt* Check = nullptr;
    sqlite3_prepare_v2(Db, "PRAGMA quick_check", -1, &Check, nullptr);
    while (sqlite3_step(Check) == SQLITE_ROW)
        Sum += sqlite3_column_bytes(Check, 0);
    sqlite3_finalize(Check);
    for (const QString& Name : Tdm::AllTables()) {
        sqlite3_stmt* Stmt = nullptr;
        const QByteArray Sql = QStringLiteral("select * from [%1]").arg(Name).toUtf8();
        if (sqlite3_prepare_v2(Db, Sql.constData(), -1, &Stmt, nullptr) != SQLITE_OK)
            continue;
        const int Columns = sqlite3_column_count(Stmt);
        while (sqlite3_step(Stmt) == SQLITE_ROW) {
            for (int Column = 0; Column < Columns; ++Column) {
                switch (sqlite3_column_type(Stmt, Column)) {
                case SQLITE_INTEGER:
                    Sum += sqlite3_column_int64(Stmt, Column);
                    break;
                case SQLITE_FLOAT:
                    Sum += qint64(sqlite3_column_double(Stmt, Column));
                    break;
                case SQLITE_TEXT:
                    Sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Column)),
                                             sqlite3_column_bytes(Stmt, Column))
                               .size();
                    break;
                case SQLITE_BLOB:
                    Sum += QByteArray(static_cast<const char*>(sqlite3_column_blob(Stmt, Column)),
                                      sqlite3_column_bytes(Stmt, Column))
                               .size();
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(Stmt);
    }
    sqlite3_close_v2(Db);
    return Sum;
}

// Inserts the rows of ATables into ADb; with AKeepSettings the hardware
// settings, which a save into the open file keeps, are left out.
void InsertRows(sqlite3* ADb, const std::vector<TTable>& ATables, bool AKeepSettings)
{
    for (const TTable& Table : ATables) {
        if (AKeepSettings && Table.Name == QLatin1String("HardwareSetting"))
            continue;
        QString Sql = QStringLiteral("insert into [%1] values (?").arg(Table.Name);
        for (int Column = 1; Column < Table.Columns; ++Column)
            Sql += QStringLiteral(",?");
        Sql += QLatin1Char(')');
        sqlite3_stmt* Stmt = nullptr;
        if (sqlite3_prepare_v2(ADb, Sql.toUtf8().constData(), -1, &Stmt, nullptr) != SQLITE_OK)
            continue;
        for (size_t Row = 0; Table.Columns > 0 && Row < Table.Values.size(); Row += size_t(Table.Columns)) {
            for (int Column = 0; Column < Table.Columns; ++Column) {
                const TValue& Value = Table.Values[Row + size_t(Column)];
                if (const auto* Int = std::get_if<qint64>(&Value)) {
                    sqlite3_bind_int64(Stmt, Column + 1, *Int);
                } else if (const auto* Real = std::get_if<double>(&Value)) {
                    sqlite3_bind_double(Stmt, Column + 1, *Real);
                } else if (const auto* Text = std::get_if<QString>(&Value)) {
                    const QByteArray Bytes = Text->toUtf8();
                    sqlite3_bind_text(Stmt, Column + 1, Bytes.constData(), int(Bytes.size()), SQLITE_TRANSIENT);
                } else if (const auto* Blob = std::get_if<QByteArray>(&Value)) {
                    sqlite3_bind_blob(Stmt, Column + 1, Blob->constData(), int(Blob->size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_null(Stmt, Column + 1);
                }
            }
            sqlite3_step(Stmt);
            sqlite3_reset(Stmt);
        }
        sqlite3_finalize(Stmt);
    }
}

// The baseline of a save as a new file: creates a keyed file beside
// AFileName with the schema ASchema, inserts ATables in one transaction and
// moves the file over AFileName.
void WriteNewFile(const QString& AFileName, const QStringList& ASchema, const std::vector<TTable>& ATables)
{
    const QString Temporary = AFileName + QStringLiteral(".new");
    sqlite3* Db = OpenKeyed(Temporary, true);
    sqlite3_exec(Db, "begin", nullptr, nullptr, nullptr);
    for (const QString& Create : ASchema)
        sqlite3_exec(Db, Create.toUtf8().constData(), nullptr, nullptr, nullptr);
    InsertRows(Db, ATables, false);
    sqlite3_exec(Db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close_v2(Db);
    QFile::remove(AFileName);
    QFile::rename(Temporary, AFileName);
}

// The baseline of a save into the open file: on the open ADb, deletes the
// rows of every table a save writes and inserts ATables again, in one
// transaction.
void ReplaceRows(sqlite3* ADb, const std::vector<TTable>& ATables)
{
    sqlite3_exec(ADb, "begin", nullptr, nullptr, nullptr);
    for (const QString& Name : Tdm::AllTables()) {
        if (Name != QLatin1String("HardwareSetting"))
            sqlite3_exec(ADb, QStringLiteral("delete from [%1]").arg(Name).toUtf8().constData(), nullptr, nullptr,
                         nullptr);
    }
    InsertRows(ADb, ATables, true);
    sqlite3_exec(ADb, "commit", nullptr, nullptr, nullptr);
}

QStringList ReadSchema(const QString& AFileName)
{
    QStringList Schema;
    sqlite3* Db = OpenKeyed(AFileName, false);
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db, "select sql from sqlite_master where sql is not null", -1, &Stmt, nullptr);
    while (sqlite3_step(Stmt) == SQLITE_ROW)
        Schema << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0)));
    sqlite3_finalize(Stmt);
    sqlite3_close_v2(Db);
    return Schema;
}

// One project of each size, made once, saved to its file ------------------------------

struct TProject
{
    std::unique_ptr<TLedFactoryList> Screens;
    QString File;
    QStringList Schema;
    std::vector<TTable> Rows;
};

TProject& ProjectOf(int ARegions)
{
    static std::map<int, TProject> Projects;
    TProject& Project = Projects[ARegions];
    if (!Project.Screens) {
        Project.Screens = std::make_unique<TLedFactoryList>();
        FillProject(*Project.Screens, ARegions / RegionsPerScreen);
        Project.File = Folder->filePath(QStringLiteral("large%1.ledprj").arg(ARegions));
        TProjectDocument Writer;
        TProjectHandler(Writer.DataModule()).SaveProject(*Project.Screens, Project.File);
        Project.Schema = ReadSchema(Project.File);
        Project.Rows = ReadAllRows(Project.File);
    }
    return Project;
}

int NextNumber()
{
    static int Number = 0;
    return ++Number;
}

QString NewFileName()
{
    return Folder->filePath(QStringLiteral("new%1.ledprj").arg(NextNumber()));
}

// Rounds of the program and its baseline, interleaved ----------------------------------

// Runs AProgram and ABaseline once per benchmark iteration, in turns, and
// reports the program's processor time as the iteration's time and the
// ratio of the two as "x_baseline". ABefore runs before each program round,
// untimed.
template <typename TProgram, typename TBaseline, typename TBefore>
void RunInterleaved(benchmark::State& AState, TProgram AProgram, TBaseline ABaseline, TBefore ABefore)
{
    double ProgramMs = 0;
    double BaselineMs = 0;
    int Round = 0;
    auto TimeBaseline = [&] {
        TCpuTimer Timer;
        Timer.start();
        ABaseline();
        BaselineMs += Timer.nsecsElapsed() / 1e6;
    };
    for (auto _ : AState) {
        if (Round % 2 == 0)
            TimeBaseline();
        ABefore();
        TCpuTimer Timer;
        Timer.start();
        AProgram();
        const double Ms = Timer.nsecsElapsed() / 1e6;
        ProgramMs += Ms;
        AState.SetIterationTime(Ms / 1e3);
        if (Round % 2 == 1)
            TimeBaseline();
        ++Round;
    }
    AState.counters["baseline_ms"] = BaselineMs / Round;
    AState.counters["x_baseline"] = ProgramMs / BaselineMs;
}

// Runs this program as a child in AMode on AFileName and returns the numbers
// it prints; empty when it failed.
QList<double> RunChild(const char* AMode, const QString& AFileName)
{
    QProcess Child;
    Child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(AMode), AFileName, AppPaths::DataFolder()});
    if (!Child.waitForFinished(600000) || Child.exitStatus() != QProcess::NormalExit || Child.exitCode() != 0)
        return {};
    QList<double> Numbers;
    for (const QByteArray& Word : Child.readAllStandardOutput().simplified().split(' '))
        Numbers.append(Word.toDouble());
    return Numbers;
}

// Benchmarks ---------------------------------------------------------------------------

void SaveAsNewFile(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    const QString BaselineTarget = NewFileName();
    TProjectDocument Document;
    TProjectHandler Handler(Document.DataModule());
    RunInterleaved(
        State, [&] { Handler.SaveProject(*Project.Screens, NewFileName()); },
        [&] { WriteNewFile(BaselineTarget, Project.Schema, Project.Rows); }, [] {});
    State.counters["regions"] = CountRegions(*Project.Screens);
}

void SaveIntoOpenFile(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    const QString File = NewFileName();
    // The file stays open in the document: each save goes into it.
    TProjectDocument Document;
    TProjectHandler Handler(Document.DataModule());
    Handler.SaveProject(*Project.Screens, File);
    const QString BaselineFile = NewFileName();
    QFile::copy(File, BaselineFile);
    sqlite3* Baseline = OpenKeyed(BaselineFile, false);
    sqlite3_exec(Baseline, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    RunInterleaved(
        State, [&] { Handler.SaveProject(*Project.Screens, File); },
        [&] { ReplaceRows(Baseline, Project.Rows); }, [] {});
    sqlite3_close_v2(Baseline);
    State.counters["regions"] = CountRegions(*Project.Screens);
}

void OpenProject(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    std::unique_ptr<TLedFactoryList> Opened;
    TProjectDocument Document;
    // The program keeps the key of the file it wrote; the baseline derives its own once.
    const TSqlConnection::TDerivedKey Kept = DeriveKeyOf(Project.File);
    const int DerivedBefore = TDerivedKeyCache::Derivations();
    RunInterleaved(
        State, [&] { TProjectHandler(Document.DataModule()).OpenProject(*Opened, Project.File); },
        [&] { benchmark::DoNotOptimize(ReadEveryValue(Project.File, &Kept)); },
        [&] {
            Opened = std::make_unique<TLedFactoryList>();
            Document.DataModule().OpenDatabase(QString());
        });
    State.counters["key_derivations"] = TDerivedKeyCache::Derivations() - DerivedBefore;
    const int Regions = CountRegions(*Opened);
    Opened.reset();
    Document.DataModule().OpenDatabase(QString());

    // First opens in fresh processes, in turns with the baseline's.
    double HeapBytes = -1, FirstMs = 0, FirstBaselineMs = 0;
    bool Failed = false;
    for (int Round = 0; Round < Iterations; ++Round) {
        for (int Side = 0; Side < 2; ++Side) {
            if ((Side == 0) == (Round % 2 == 0)) {
                const QList<double> Baseline = RunChild("--first-baseline", Project.File);
                Failed = Failed || Baseline.size() != 1;
                FirstBaselineMs += Baseline.value(0);
            } else {
                const QList<double> Program = RunChild("--first-open", Project.File);
                Failed = Failed || Program.size() != 2;
                if (HeapBytes < 0)
                    HeapBytes = Program.value(0, -1);
                FirstMs += Program.value(1);
            }
        }
    }
    const double FileBytes = double(QFileInfo(Project.File).size());
    State.counters["regions"] = Regions;
    State.counters["first_open_ms"] = Failed ? -1 : FirstMs / Iterations;
    State.counters["first_baseline_ms"] = Failed ? -1 : FirstBaselineMs / Iterations;
    State.counters["first_x_baseline"] = Failed ? -1 : FirstMs / FirstBaselineMs;
    State.counters["heap_MB"] = HeapBytes / 1e6;
    State.counters["file_MB"] = FileBytes / 1e6;
    State.counters["heap_per_data"] = HeapBytes / FileBytes;
}

// The child of a first open: opens AFileName once and prints the heap the
// opened project holds, in bytes, and the processor time of the open, in
// milliseconds.
int PrintFirstOpen(const QString& AFileName)
{
    TProjectDocument Document;
    TLedFactoryList Opened;
    malloc_trim(0);
    const size_t HeapBefore = mallinfo2().uordblks;
    TCpuTimer Timer;
    Timer.start();
    try {
        TProjectHandler(Document.DataModule()).OpenProject(Opened, AFileName);
    } catch (...) {
        return 1;
    }
    const double Ms = Timer.nsecsElapsed() / 1e6;
    const double HeapBytes = double(mallinfo2().uordblks) - double(HeapBefore);
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    Out.write(QByteArray::number(HeapBytes, 'f', 0) + ' ' + QByteArray::number(Ms, 'f', 3) + '\n');
    return 0;
}

// The child of a first baseline read: reads AFileName once, keyed with the
// passphrase, and prints the processor time in milliseconds.
int PrintFirstBaseline(const QString& AFileName)
{
    TCpuTimer Timer;
    Timer.start();
    benchmark::DoNotOptimize(ReadEveryValue(AFileName, nullptr));
    const double Ms = Timer.nsecsElapsed() / 1e6;
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    Out.write(QByteArray::number(Ms, 'f', 3) + '\n');
    return 0;
}

} // namespace

BENCHMARK(SaveAsNewFile)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Iterations)
    ->UseManualTime();
BENCHMARK(SaveIntoOpenFile)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Iterations)
    ->UseManualTime();
BENCHMARK(OpenProject)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();

// The regions draw text: a GUI application (offscreen, with the font aliases).
// The system configuration is made as at the editor's start.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    // The children of the first opens: "--first-open" or "--first-baseline", the file, the program folder.
    const QByteArray Child = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    const bool FirstOpen = Child == "--first-open" || Child == "--first-baseline";
    QTemporaryDir Temporary;
    Folder = &Temporary;
    AppPaths::SetAppFolder(FirstOpen ? QString::fromLocal8Bit(argv[3]) : Temporary.path());
    GSystemConfigHandler()->Init();
    // As in the editor: flash borders find their patterns.
    InstallBuiltInPictures();
    if (Child == "--first-open")
        return PrintFirstOpen(QString::fromLocal8Bit(argv[2]));
    if (Child == "--first-baseline")
        return PrintFirstBaseline(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
