// Rich text into pages of a 256 x 64 region: a text of 2,000 characters
// (Chinese and Latin, one font, 16-pixel characters, two LED colour runs) is
// loaded from RTF, laid out and every page rendered, as a picture region's
// RTF item (multi-line pages) and as a text region (one line cut into pages).
// A third case takes the first page of a very long single-line text (about
// 2.3 million dots of line) in a region 256 x 32.
//
// Each case runs beside a baseline in the same program: Qt's QTextDocument
// laying out the same text (same fonts, same colours, a texture brush for the
// pattern run) and drawing it page by page into fresh images of the page
// size. Every case of ours reports:
//   x_qt        its time per iteration over the baseline's (run the baseline
//               first: the default order does);
//   page_mem_x  the bytes of every distinct page picture held by the maker
//               and the returned pages together, over the pixel bytes of the
//               pages held (1.0: each page is kept once);
//   heap_x      the heap the maker and the returned pages hold after a load
//               and render, over the pages' pixel bytes.
// Both kinds report faults_per_page: minor page faults of the timed loop per
// page drawn.
#include "common/text/fontsetup.h"
#include "render/richtext/rtfmaker.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int RegionWidth = 256;
constexpr int RegionHeight = 64;
constexpr int Characters = 2000;
// The long line: about 2.3 million dots at about 10 dots a character.
constexpr int LongCharacters = 230000;
constexpr int LongRegionHeight = 32;

// Characters: sentences of Chinese (code page 936 escapes) and Latin
// words, paragraphs every 200 characters for the multi-line text.
QString MakeRtf(bool Paragraphs, int Count = Characters)
{
    const QString Chinese = QStringLiteral("\\'bb\\'b6\\'d3\\'ad\\'b9\\'e2\\'c1\\'d9"); // 4 characters
    const QString Latin = QStringLiteral("LED sign ");                                  // 9 characters
    QString Body;
    int Written = 0;
    while (Written < Count) {
        Body += Chinese;
        Written += 4;
        if (Written < Count) {
            Body += Latin;
            Written += 9;
        }
        if (Paragraphs && Written % 200 < 13 && Written < Count) {
            Body += QStringLiteral("\\par ");
            ++Written;
        }
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs24\\cf1 %1}")
        .arg(Body);
}

QImage PatternPicture()
{
    QImage Picture(2, 2, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    Picture.setPixel(0, 0, 0xFF00FF00u);
    return Picture;
}

void AddRuns(TListRichEditLedColor& Runs)
{
    auto* Plain = new TRichEditLedColor;
    Plain->Info.StartIndex = 100;
    Plain->Info.EndIndex = 400;
    Plain->LedColor = TSignLedColor::Plain(0x00FF00);
    Runs.Add(Plain);
    auto* Pattern = new TRichEditLedColor;
    Pattern->Info.StartIndex = 900;
    Pattern->Info.EndIndex = 1100;
    Pattern->LedColor.Bitmap = PatternPicture();
    Runs.Add(Pattern);
}

// --- the baseline ------------------------------------------------------------

// The text as the maker loaded it, in a QTextDocument: the same characters
// and fonts (without anti-aliasing, as the maker draws), the colour runs as
// foreground colours, no margin.
std::unique_ptr<QTextDocument> BaselineDocument(const QString& Rtf, bool SingleLine, int Height)
{
    RtfMaker Loader(SingleLine);
    Loader.LoadRtf(Rtf, RegionWidth, Height, false, 0, 0, 0);
    std::unique_ptr<QTextDocument> Document(Loader.Edit().Document()->clone());
    Document->setDocumentMargin(0);
    QTextCursor Cursor(Document.get());
    Cursor.select(QTextCursor::Document);
    QTextCharFormat Screen;
    Screen.setFontStyleStrategy(QFont::NoAntialias);
    Screen.setFontKerning(false);
    Cursor.mergeCharFormat(Screen);
    const auto Colour = [&](int Start, int End, const QBrush& Brush) {
        QTextCursor Run(Document.get());
        Run.setPosition(qMin(Start, Document->characterCount() - 1));
        Run.setPosition(qMin(End, Document->characterCount() - 1), QTextCursor::KeepAnchor);
        QTextCharFormat Format;
        Format.setForeground(Brush);
        Run.mergeCharFormat(Format);
    };
    Colour(100, 400, QBrush(Qt::green));
    Colour(900, 1100, QBrush(PatternPicture()));
    return Document;
}

QImage BaselinePage(QTextDocument& Document, int X, int Y, int Height)
{
    QImage Page(RegionWidth, Height, QImage::Format_RGB888);
    Page.fill(Qt::black);
    QPainter Painter(&Page);
    Painter.translate(-X, -Y);
    Document.drawContents(&Painter, QRectF(X, Y, RegionWidth, Height));
    return Page;
}

// Lays the document out in pages of the region and draws them (multi-line),
// or lays it on one line and draws region-wide slices of it (single-line);
// FirstPageOnly stops after page 1.
int BaselinePages(const QTextDocument& Template, bool SingleLine, bool FirstPageOnly, int Height,
                  QList<QImage>& Pages)
{
    std::unique_ptr<QTextDocument> Document(Template.clone());
    Document->setDocumentMargin(0);
    Pages.clear();
    if (SingleLine) {
        QTextOption Option = Document->defaultTextOption();
        Option.setWrapMode(QTextOption::NoWrap);
        Document->setDefaultTextOption(Option);
        const qreal Width = Document->idealWidth();
        const int Count = qMax(1, int(std::ceil(Width / RegionWidth)));
        for (int I = 0; I < (FirstPageOnly ? 1 : Count); ++I)
            Pages.append(BaselinePage(*Document, I * RegionWidth, 0, Height));
        return Count;
    }
    Document->setPageSize(QSizeF(RegionWidth, Height));
    const int Count = Document->pageCount();
    for (int I = 0; I < (FirstPageOnly ? 1 : Count); ++I)
        Pages.append(BaselinePage(*Document, 0, I * Height, Height));
    return Count;
}

// Mean time per iteration of each baseline, for the ratios of our cases.
QHash<QString, double>& BaselineSeconds()
{
    static QHash<QString, double> Seconds;
    return Seconds;
}

using TClock = std::chrono::steady_clock;

long MinorFaults()
{
    struct rusage Usage = {};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_minflt;
}

void RunBaseline(benchmark::State& State, const QString& Name, const QString& Rtf, bool SingleLine,
                 bool FirstPageOnly, int Height = RegionHeight)
{
    const auto Template = BaselineDocument(Rtf, SingleLine, Height);
    QList<QImage> Pages;
    int Count = 0;
    double Seconds = 0;
    const long Faults = MinorFaults();
    for (auto _ : State) {
        const auto Start = TClock::now();
        Count = BaselinePages(*Template, SingleLine, FirstPageOnly, Height, Pages);
        benchmark::DoNotOptimize(Pages.size());
        Seconds += std::chrono::duration<double>(TClock::now() - Start).count();
    }
    BaselineSeconds()[Name] = Seconds / double(State.iterations());
    State.counters["pages"] = Count;
    State.counters["faults_per_page"] =
        double(MinorFaults() - Faults) / double(State.iterations()) / double(qMax<qsizetype>(1, Pages.size()));
}

// --- our cases ----------------------------------------------------------------

size_t HeapInUse()
{
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
}

// Pages that the maker's cache or the list holds.
int PagesHeld(RtfMaker& Maker, const RtfMaker::TPageList& List)
{
    const TAutoFreeList<TRtfPageInfo>& Cache = Maker.Converter().Pages;
    int Held = 0;
    for (int I = 0; I < qMax(Cache.Count(), List.Count()); ++I)
        if ((I < Cache.Count() && Cache[I] && !Cache[I]->Image.isNull()) || (I < List.Count() && List[I]))
            ++Held;
    return Held;
}

// Bytes of the distinct page pictures that the maker's cache and the list hold.
qint64 DistinctPageBytes(RtfMaker& Maker, const RtfMaker::TPageList& List)
{
    QSet<const uchar*> Seen;
    qint64 Bytes = 0;
    const auto Count = [&](const QImage& Image) {
        if (!Image.isNull() && !Seen.contains(Image.constBits())) {
            Seen.insert(Image.constBits());
            Bytes += Image.sizeInBytes();
        }
    };
    for (const TRtfPageInfo* Page : Maker.Converter().Pages)
        if (Page)
            Count(Page->Image);
    for (const TLedBitmap* Page : List)
        if (Page)
            Count(std::as_const(*Page).Image());
    return Bytes;
}

std::unique_ptr<RtfMaker::TPageList> LoadAndRender(RtfMaker& Maker, const QString& Rtf,
                                                   const TListRichEditLedColor& Runs, bool FirstPageOnly,
                                                   int Height)
{
    Maker.LoadRtf(Rtf, RegionWidth, Height, false, 0, 0, 0);
    if (FirstPageOnly) {
        auto List = std::make_unique<RtfMaker::TPageList>();
        List->Add(Maker.GetLinePageBitmap(1, vaCenter, false, &Runs, true).release());
        return List;
    }
    if (Maker.SingleLine())
        return Maker.GetLinePages(vaCenter, false, &Runs, true);
    return Maker.GetPages(vaCenter, false, &Runs, true, 0);
}

void RunOurs(benchmark::State& State, const QString& Baseline, const QString& Rtf, bool SingleLine,
             bool FirstPageOnly, int Height = RegionHeight)
{
    TListRichEditLedColor Runs;
    AddRuns(Runs);
    RtfMaker Maker(SingleLine);
    std::unique_ptr<RtfMaker::TPageList> List;
    double Seconds = 0;
    const long Faults = MinorFaults();
    for (auto _ : State) {
        List.reset();
        const auto Start = TClock::now();
        List = LoadAndRender(Maker, Rtf, Runs, FirstPageOnly, Height);
        benchmark::DoNotOptimize(List->Count());
        Seconds += std::chrono::duration<double>(TClock::now() - Start).count();
    }
    State.counters["faults_per_page"] =
        double(MinorFaults() - Faults) / double(State.iterations()) / double(qMax(1, List->Count()));
    const double PixelBytes = double(List->Count()) * RegionWidth * Height * 3;
    State.counters["pages"] = Maker.GetPageCount();
    State.counters["characters"] = Maker.Edit().TextLength();
    State.counters["page_mem_x"] = double(DistinctPageBytes(Maker, *List)) /
                                   (double(PagesHeld(Maker, *List)) * RegionWidth * Height * 3);
    if (BaselineSeconds().contains(Baseline))
        State.counters["x_qt"] = Seconds / double(State.iterations()) / BaselineSeconds()[Baseline];

    // What a fresh maker and its pages hold once loaded and rendered.
    List.reset();
    const size_t Before = HeapInUse();
    {
        RtfMaker Fresh(SingleLine);
        const auto Pages = LoadAndRender(Fresh, Rtf, Runs, FirstPageOnly, Height);
        State.counters["heap_x"] = double(qint64(HeapInUse()) - qint64(Before)) / PixelBytes;
    }
}

void QtMultiLinePages(benchmark::State& State)
{
    RunBaseline(State, QStringLiteral("multi"), MakeRtf(true), false, false);
}

void MultiLinePages(benchmark::State& State)
{
    RunOurs(State, QStringLiteral("multi"), MakeRtf(true), false, false);
}

void QtSingleLinePages(benchmark::State& State)
{
    RunBaseline(State, QStringLiteral("single"), MakeRtf(false), true, false);
}

void SingleLinePages(benchmark::State& State)
{
    RunOurs(State, QStringLiteral("single"), MakeRtf(false), true, false);
}

void QtLongLineFirstPage(benchmark::State& State)
{
    RunBaseline(State, QStringLiteral("long"), MakeRtf(false, LongCharacters), true, true, LongRegionHeight);
}

void LongLineFirstPage(benchmark::State& State)
{
    RunOurs(State, QStringLiteral("long"), MakeRtf(false, LongCharacters), true, true, LongRegionHeight);
}

} // namespace

BENCHMARK(QtMultiLinePages)->Unit(benchmark::kMillisecond);
BENCHMARK(MultiLinePages)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSingleLinePages)->Unit(benchmark::kMillisecond);
BENCHMARK(SingleLinePages)->Unit(benchmark::kMillisecond);
BENCHMARK(QtLongLineFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LongLineFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Drawing text needs a GUI application (offscreen, with the font aliases).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
