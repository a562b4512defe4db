// The sheet import of the table editor reading a workbook (".xlsx"): its
// sheet list, shared strings and one sheet of 200 rows by 10 columns, the
// used range and the texts, as the import takes them (one read of the
// sheet):
// - ImportASmallWorkbook: the workbook alone (about 13 KB);
// - ImportAWorkbookWithMedia: the same with 60 MB of pictures stored beside
//   the sheets, which the import never needs.
// - Refuse...: workbooks beyond a bound of the reader, each refused with its
//   reason: a sheet of 63 MB of nested elements, a sheet list naming 2.28
//   million sheets, shared strings of 63 MB of nested elements, a sheet of
//   4 million cells and one of 3 million other elements (each compressed to
//   well under 1 MB).
// The workbooks are written once, before the rounds, into a temporary folder
// (or the folder LEDSIGN_BENCH_WORKBOOKS names, where they are kept for the
// next run); the rounds read them from the file cache. Time is wall time per
// round; the counter "peak_rss_MB" is the process's peak resident memory at
// the end of the benchmark: run one benchmark per process
// (--benchmark_filter) to compare it between builds, in a second run over
// the kept workbooks for the reader's memory alone.
#include "render/office/xlsxreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <minizip/zip.h>
#include <sys/resource.h>

namespace {

// Where the workbooks are written.
QString Folder;

// Adds one part to AZip, stored as it is or deflated; false on failure.
bool AddPart(zipFile AZip, const QString& AName, const QByteArray& ABytes, bool AStored)
{
    zip_fileinfo Info{};
    return zipOpenNewFileInZip64(AZip, AName.toUtf8().constData(), &Info, nullptr, 0, nullptr, 0, nullptr,
                                 AStored ? 0 : Z_DEFLATED, AStored ? 0 : Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
           zipWriteInFileInZip(AZip, ABytes.constData(), unsigned(ABytes.size())) == ZIP_OK &&
           zipCloseFileInZip(AZip) == ZIP_OK;
}

// The workbook of one sheet of 200 x 10 shared strings; with AMediaBytes,
// pictures of that many bytes in all beside it, written one at a time.
QString MakeWorkbook(const QString& AName, qint64 AMediaBytes)
{
    const QString FileName = QDir(Folder).filePath(AName);
    if (QFile::exists(FileName))
        return FileName;
    QByteArray Strings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (int I = 0; I < 2000; ++I)
        Strings += "<si><t>text " + QByteArray::number(I) + "</t></si>";
    Strings += "</sst>";
    QByteArray Sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (int Row = 1; Row <= 200; ++Row) {
        Sheet += "<row r=\"" + QByteArray::number(Row) + "\">";
        for (int Column = 0; Column < 10; ++Column)
            Sheet += "<c r=\"" + QByteArray(1, char('A' + Column)) + QByteArray::number(Row) + "\" t=\"s\"><v>" +
                     QByteArray::number((Row * 10 + Column) % 2000) + "</v></c>";
        Sheet += "</row>";
    }
    Sheet += "</sheetData></worksheet>";
    zipFile Zip = zipOpen64(QFile::encodeName(FileName).constData(), APPEND_STATUS_CREATE);
    if (!Zip)
        return QString();
    bool Ok = AddPart(Zip, QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
 <sheets><sheet name="Prices" sheetId="1" r:id="rId1"/></sheets></workbook>)",
                      false) &&
              AddPart(Zip, QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)",
                      false) &&
              AddPart(Zip, QStringLiteral("xl/sharedStrings.xml"), Strings, false) &&
              AddPart(Zip, QStringLiteral("xl/worksheets/sheet1.xml"), Sheet, false);
    // Pictures are stored as they are: they do not compress.
    constexpr qint64 PictureBytes = 4 * 1024 * 1024;
    for (qint64 Done = 0, Number = 1; Ok && Done < AMediaBytes; Done += PictureBytes, ++Number) {
        QByteArray Picture(qsizetype(std::min(PictureBytes, AMediaBytes - Done)), Qt::Uninitialized);
        QRandomGenerator(quint32(Number)).fillRange(reinterpret_cast<quint32*>(Picture.data()), Picture.size() / 4);
        Ok = AddPart(Zip, QStringLiteral("xl/media/image%1.png").arg(Number), Picture, true);
    }
    return zipClose(Zip, nullptr) == ZIP_OK && Ok ? FileName : QString();
}

void Import(benchmark::State& AState, const QString& AFileName)
{
    if (AFileName.isEmpty()) {
        AState.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : AState) {
        const TXlsxReader Reader(AFileName);
        const TXlsxReader::TSheet Sheet = Reader.ReadSheet(0);
        benchmark::DoNotOptimize(Sheet.TopLeft(Sheet.Range.Rows, Sheet.Range.Columns));
    }
    struct rusage Usage = {};
    getrusage(RUSAGE_SELF, &Usage);
    AState.counters["peak_rss_MB"] = double(Usage.ru_maxrss) / 1024.0;
}

// A workbook of one sheet whose part APart (one of "workbook",
// "sharedStrings", "sheet") holds what AMake makes (only when the workbook
// is not there yet).
QString MakeRefusedWorkbook(const QString& AName, const QString& APart, const std::function<QByteArray()>& AMake)
{
    const QString FileName = QDir(Folder).filePath(AName);
    if (QFile::exists(FileName))
        return FileName;
    const QByteArray Bytes = AMake();
    zipFile Zip = zipOpen64(QFile::encodeName(FileName).constData(), APPEND_STATUS_CREATE);
    if (!Zip)
        return QString();
    const auto Part = [&](const QString& AKind, const QByteArray& ASound) { return AKind == APart ? Bytes : ASound; };
    bool Ok =
        AddPart(Zip, QStringLiteral("xl/workbook.xml"),
                Part(QStringLiteral("workbook"), R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"),
                false) &&
        AddPart(Zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)", false) &&
        AddPart(Zip, QStringLiteral("xl/sharedStrings.xml"), Part(QStringLiteral("sharedStrings"), "<sst/>"), false) &&
        AddPart(Zip, QStringLiteral("xl/worksheets/sheet1.xml"), Part(QStringLiteral("sheet"), "<worksheet/>"), false);
    return zipClose(Zip, nullptr) == ZIP_OK && Ok ? FileName : QString();
}

QByteArray Repeated(const QByteArray& AUnit, qint64 ACount, const QByteArray& AHead = QByteArray(),
                    const QByteArray& ATail = QByteArray())
{
    QByteArray Text = AHead;
    Text.reserve(qsizetype(AHead.size() + AUnit.size() * ACount + ATail.size()));
    for (qint64 I = 0; I < ACount; ++I)
        Text += AUnit;
    return Text + ATail;
}

// 63 MB of "<a>" ... "</a>" inside ARoot.
QByteArray Nested(const QByteArray& ARoot)
{
    const qint64 Depth = 9 * 1000 * 1000;
    return Repeated("</a>", Depth, Repeated("<a>", Depth, "<" + ARoot + ">"), "</" + ARoot + ">");
}

void Refuse(benchmark::State& AState, const QString& AFileName)
{
    if (AFileName.isEmpty()) {
        AState.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : AState) {
        try {
            const TXlsxReader Reader(AFileName);
            benchmark::DoNotOptimize(Reader.ReadSheet(0));
            AState.SkipWithError("the workbook was read");
            return;
        } catch (const EXlsxError& Error) {
            benchmark::DoNotOptimize(Error.Reason());
        }
    }
    struct rusage Usage = {};
    getrusage(RUSAGE_SELF, &Usage);
    AState.counters["peak_rss_MB"] = double(Usage.ru_maxrss) / 1024.0;
}

void RefuseADeepSheet(benchmark::State& AState)
{
    Refuse(AState, MakeRefusedWorkbook(QStringLiteral("deepsheet.xlsx"), QStringLiteral("sheet"),
                                       [] { return Nested("worksheet"); }));
}

void RefuseDeepSharedStrings(benchmark::State& AState)
{
    Refuse(AState,
           MakeRefusedWorkbook(QStringLiteral("deepstrings.xlsx"), QStringLiteral("sharedStrings"),
                               [] { return Nested("sst"); }));
}

void RefuseManySheets(benchmark::State& AState)
{
    Refuse(AState, MakeRefusedWorkbook(QStringLiteral("manysheets.xlsx"), QStringLiteral("workbook"), [] {
               return Repeated(R"(<sheet name="S" r:id="rId1"/>)", 2280000, R"(<workbook xmlns:r="r"><sheets>)",
                               "</sheets></workbook>");
           }));
}

void RefuseManyCells(benchmark::State& AState)
{
    Refuse(AState, MakeRefusedWorkbook(QStringLiteral("manycells.xlsx"), QStringLiteral("sheet"), [] {
               return Repeated(R"(<c r="A1"/>)", 4 * 1024 * 1024, "<worksheet><sheetData><row>",
                               "</row></sheetData></worksheet>");
           }));
}

void RefuseManyElements(benchmark::State& AState)
{
    Refuse(AState, MakeRefusedWorkbook(QStringLiteral("manyelements.xlsx"), QStringLiteral("sheet"), [] {
               return Repeated("<x/>", TXlsxReader::MaxPartElements + 1, "<worksheet>", "</worksheet>");
           }));
}

void ImportASmallWorkbook(benchmark::State& AState)
{
    Import(AState, MakeWorkbook(QStringLiteral("small.xlsx"), 0));
}

void ImportAWorkbookWithMedia(benchmark::State& AState)
{
    Import(AState, MakeWorkbook(QStringLiteral("media.xlsx"), qint64(60) * 1024 * 1024));
}

} // namespace

BENCHMARK(ImportASmallWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportAWorkbookWithMedia)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseADeepSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseDeepSharedStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseManySheets)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseManyCells)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseManyElements)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    QTemporaryDir Temporary;
    Folder = qEnvironmentVariable("LEDSIGN_BENCH_WORKBOOKS");
    if (Folder.isEmpty() || !QDir().mkpath(Folder))
        Folder = Temporary.path();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
