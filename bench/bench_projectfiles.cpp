// Saving and opening a large project: screens of 10 programs with 25 regions
// each (of the clock, temperature and variable-text kinds in turn), 5,000 and
// 20,000 regions. Saving is measured into a new file (written beside the
// target, then moved over it) and into the open file (emptied and written in
// one transaction); opening reads the file from a closed connection, key
// derivation and check of the file included.
//
// Beside each, a baseline does the database's own share of the same work with
// plain prepared statements: it opens and keys the file and reads every row
// of every table (BaselineRead), or creates and keys a new file with the same
// schema and inserts the same rows in one transaction (BaselineWrite). The
// counter "x_baseline" of a project benchmark is its processor time over the
// baseline's processor time measured in the same run (processor time, so that
// other work on the machine does not tilt the ratio); "heap_per_data" of the open is the heap the
// opened project holds over the size of its file.
#include "common/apppaths.h"
#include "common/fontsetup.h"
#include "common/systemconfighandler.h"
#include "render/resourcehelper.h"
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
#include "model/storage/dm.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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
constexpr int Iterations = 3;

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

sqlite3* OpenKeyed(const QString& AFileName, bool ACreate)
{
    sqlite3* Db = nullptr;
    const int Flags = SQLITE_OPEN_READWRITE | (ACreate ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(AFileName).constData(), &Db, Flags, nullptr) != SQLITE_OK)
        return Db;
    const QByteArray Key = GSystemConfigHandler()->GetProjectKey().toUtf8();
    sqlite3_key(Db, Key.constData(), int(Key.size()));
    sqlite3_exec(Db, "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;", nullptr,
                 nullptr, nullptr);
    return Db;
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

// Opens and keys AFileName and reads every row of the project's tables.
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

// Creates AFileName keyed, with the schema ASchema, and inserts ATables.
void WriteAllRows(const QString& AFileName, const QStringList& ASchema, const std::vector<TTable>& ATables)
{
    sqlite3* Db = OpenKeyed(AFileName, true);
    sqlite3_exec(Db, "begin", nullptr, nullptr, nullptr);
    for (const QString& Create : ASchema)
        sqlite3_exec(Db, Create.toUtf8().constData(), nullptr, nullptr, nullptr);
    for (const TTable& Table : ATables) {
        QString Sql = QStringLiteral("insert into [%1] values (?").arg(Table.Name);
        for (int Column = 1; Column < Table.Columns; ++Column)
            Sql += QStringLiteral(",?");
        Sql += QLatin1Char(')');
        sqlite3_stmt* Stmt = nullptr;
        if (sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &Stmt, nullptr) != SQLITE_OK)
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
    sqlite3_exec(Db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close_v2(Db);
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
        GetProjectHandler()->SaveProject(*Project.Screens, Project.File);
        dm().OpenDatabase(QString());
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

double BaselineWriteMs(const TProject& AProject)
{
    TCpuTimer Timer;
    Timer.start();
    for (int Round = 0; Round < Iterations; ++Round)
        WriteAllRows(NewFileName(), AProject.Schema, AProject.Rows);
    return double(Timer.nsecsElapsed()) / 1e6 / Iterations;
}

double BaselineReadMs(const TProject& AProject)
{
    TCpuTimer Timer;
    Timer.start();
    for (int Round = 0; Round < Iterations; ++Round)
        benchmark::DoNotOptimize(ReadAllRows(AProject.File));
    return double(Timer.nsecsElapsed()) / 1e6 / Iterations;
}

// Benchmarks ---------------------------------------------------------------------------

void BaselineWrite(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    for (auto _ : State)
        WriteAllRows(NewFileName(), Project.Schema, Project.Rows);
    State.counters["regions"] = double(State.range(0));
}

void BaselineRead(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadAllRows(Project.File));
    State.counters["regions"] = double(State.range(0));
}

void SaveAsNewFile(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    TCpuTimer Timer;
    Timer.start();
    for (auto _ : State)
        GetProjectHandler()->SaveProject(*Project.Screens, NewFileName());
    const double Ms = double(Timer.nsecsElapsed()) / 1e6 / double(State.iterations());
    State.counters["regions"] = CountRegions(*Project.Screens);
    State.counters["x_baseline"] = Ms / BaselineWriteMs(Project);
}

void SaveIntoOpenFile(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    const QString File = NewFileName();
    GetProjectHandler()->SaveProject(*Project.Screens, File);
    TCpuTimer Timer;
    Timer.start();
    for (auto _ : State)
        GetProjectHandler()->SaveProject(*Project.Screens, File);
    const double Ms = double(Timer.nsecsElapsed()) / 1e6 / double(State.iterations());
    State.counters["regions"] = CountRegions(*Project.Screens);
    State.counters["x_baseline"] = Ms / BaselineWriteMs(Project);
}

void OpenProject(benchmark::State& State)
{
    TProject& Project = ProjectOf(int(State.range(0)));
    int Regions = 0;
    double Ms = 0;
    double HeapBytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        dm().OpenDatabase(QString());
        auto Opened = std::make_unique<TLedFactoryList>();
        malloc_trim(0);
        const size_t HeapBefore = mallinfo2().uordblks;
        TCpuTimer Timer;
        Timer.start();
        State.ResumeTiming();
        GetProjectHandler()->OpenProject(*Opened, Project.File);
        State.PauseTiming();
        Ms += double(Timer.nsecsElapsed()) / 1e6;
        HeapBytes = double(mallinfo2().uordblks) - double(HeapBefore);
        Regions = CountRegions(*Opened);
        Opened.reset();
        dm().OpenDatabase(QString());
        State.ResumeTiming();
    }
    Ms /= double(State.iterations());
    const double FileBytes = double(QFileInfo(Project.File).size());
    State.counters["regions"] = Regions;
    State.counters["x_baseline"] = Ms / BaselineReadMs(Project);
    State.counters["heap_MB"] = HeapBytes / 1e6;
    State.counters["file_MB"] = FileBytes / 1e6;
    State.counters["heap_per_data"] = HeapBytes / FileBytes;
}

} // namespace

BENCHMARK(BaselineWrite)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
BENCHMARK(SaveAsNewFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
BENCHMARK(SaveIntoOpenFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
BENCHMARK(BaselineRead)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
BENCHMARK(OpenProject)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(Iterations);

// The regions draw text: a GUI application (offscreen, with the font aliases).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    QTemporaryDir Temporary;
    Folder = &Temporary;
    AppPaths::SetAppFolder(Temporary.path());
    // As in the editor: flash borders find their patterns.
    InstallBuiltInPictures();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dm().OpenDatabase(QString());
    return 0;
}
