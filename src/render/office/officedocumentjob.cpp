/*
 * Turns one office document or web page into LED pages by chaining converter runs under one
 * deadline. Prepare checks the source, makes a temporary work folder with in, flat, setup, pdf and
 * profile subfolders, copies the document there and builds the step list: Word and Excel files are
 * converted to a flat XML form, given a page set-up and then converted to PDF, while HTML goes to
 * PDF in one step. Each step pairs a converter request with an After action that runs only when
 * the converter returns crOk. Steps run in a blocking loop (RunAndWait) or one after another from
 * the converter's Finished signal (Start). End closes the job once, drops the converter before the
 * work folder and, for the asynchronous way, emits Finished queued.
 */
#include "render/office/officedocumentjob.h"

#include "common/files/safefilewriter.h"
#include "render/pictures/filefilterconstants.h"
#include "render/office/officepagesetup.h"
#include "render/office/pdfpagerenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The converter's import filter for HTML pages: the text processor's own, so
// that the page is laid out like a document (the web-page import leaves text out).
const QString KHtmlImportFilter = QStringLiteral("HTML (StarWriter)");

} // namespace

TOfficeDocumentJob::TDocumentKind TOfficeDocumentJob::KindOf(const QString& FileName)
{
    // Excel is checked before HTML; any file that matches neither is handled as a Word document.
    if (FileMatchesFilter(FileName, FileFilterExcelIndex))
        return dkExcel;
    if (FileMatchesFilter(FileName, FileFilterHtmlIndex))
        return dkHtml;
    return dkWord;
}

QSize TOfficeDocumentJob::WordPagePoints(int PageWidth, int PageHeight)
{
    // The width is one and a half times the area's, the height follows the area's aspect, and both
    // are scaled by 0.75 with at least 1 left: a 64 by 32 dot area gives 96 by 48, then 72 by 36
    // points.
    PageWidth = std::clamp(PageWidth, 1, MaxAreaDots);
    PageHeight = std::clamp(PageHeight, 1, MaxAreaDots);
    const int WordWidth = PageWidth + PageWidth / 2;
    const int WordHeight = int(std::trunc(double(WordWidth) * PageHeight / PageWidth));
    return QSize(std::max(1, int(std::trunc(WordWidth * 0.75))), std::max(1, int(std::trunc(WordHeight * 0.75))));
}

// The sizes are clamped as in WordPagePoints and the limit is at least 1 ms; the kind is fixed
// from the file name alone.
TOfficeDocumentJob::TOfficeDocumentJob(const QString& FileName, int PageWidth, int PageHeight, int TimeLimitMs,
                                       QObject* Parent)
    : QObject(Parent),
      FFileName(FileName),
      FKind(KindOf(FileName)),
      FPageWidth(std::clamp(PageWidth, 1, MaxAreaDots)),
      FPageHeight(std::clamp(PageHeight, 1, MaxAreaDots)),
      FTimeLimitMs(std::max(1, TimeLimitMs))
{
}

TOfficeDocumentJob::~TOfficeDocumentJob()
{
    // The converter kills its run when it goes; it must go before the work folder.
    FConverter.reset();
    FWorkDir.reset();
}

bool TOfficeDocumentJob::Prepare()
{
    // Every failure goes through End, which sets the outcome and, in the asynchronous way, queues
    // Finished, so callers only need to return on false.
    const QFileInfo Source(FFileName);
    if (FFileName.isEmpty() || !Source.isFile() || !Source.isReadable())
    {
        End(joFileMissing, QStringLiteral("The document %1 does not exist or cannot be read").arg(FFileName));
        return false;
    }
    if (!TOfficeConverter::IsInstalled())
    {
        End(joConverterMissing, QStringLiteral("The document converter is not installed; %1 is not shown").arg(FFileName));
        return false;
    }
    FWorkDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ledsign-office-XXXXXX"));
    const QDir Work(FWorkDir->path());
    // An invalid temporary folder fails on the first subfolder, with the same message as a
    // subfolder that cannot be made.
    for (const char* Folder : {"in", "flat", "setup", "pdf", "profile"})
        if (!FWorkDir->isValid() || !Work.mkpath(QString::fromLatin1(Folder)))
        {
            End(joFailed, QStringLiteral("No work folder for %1 in %2").arg(FFileName, QDir::tempPath()));
            return false;
        }

    // The converter works on a copy with a plain name: no name of the user's
    // can be taken for an option, and no lock file appears beside the document.
    // The copy reads only a regular file within the bound, opened without
    // waiting: a named pipe put under the name since the look above never
    // holds the job, and a file beyond the bound is refused before anything
    // is copied (the asynchronous way copies on the owner's thread).
    QString Input;
    try
    {
        // The copy is named "source" plus the cleaned extension, in the in folder; Input is its
        // path.
        Input = TOfficeConverter::CopyInput(FFileName, Work.filePath(QStringLiteral("in")), QStringLiteral("source"),
                                            MaxDocumentSize);
    }
    catch (const EFileWriteError& Error)
    {
        End(joFileMissing, QStringLiteral("The document %1 cannot be read: %2").arg(FFileName, Error.Message()));
        return false;
    }

    // All steps share one profile folder, so a profile set up by an earlier step is found by the
    // later ones.
    auto Request = [&](const QString& File, const QString& Format, const QString& Folder) {
        TOfficeConverter::TRequest R;
        R.InputFile = File;
        R.Format = Format;
        R.OutputFolder = Work.filePath(Folder);
        R.ProfileFolder = Work.filePath(QStringLiteral("profile"));
        return R;
    };
    FSteps.clear();
    switch (FKind)
    {
    case dkWord:
    {
        // The flat step writes into the flat folder; its After action rewrites that file into
        // setup/page.fodt, which is the PDF step's input, so the second step relies on the first
        // one's After.
        const TOfficeConverter::TRequest Flat = Request(Input, QStringLiteral("fodt"), QStringLiteral("flat"));
        const QString SetUp = Work.filePath(QStringLiteral("setup/page.fodt"));
        const TOfficeConverter::TRequest Pdf = Request(SetUp, QStringLiteral("pdf:writer_pdf_Export"), QStringLiteral("pdf"));
        // The actions capture this, so they may only run while the job exists.
        FSteps.push_back({Flat, [this, Flat, SetUp] { return SetUpFlatDocument(TOfficeConverter::OutputFileOf(Flat), SetUp); }});
        FSteps.push_back({Pdf, [this, Pdf] { return MakeDocumentPages(TOfficeConverter::OutputFileOf(Pdf)); }});
        break;
    }
    case dkExcel:
    {
        const TOfficeConverter::TRequest Flat = Request(Input, QStringLiteral("fods"), QStringLiteral("flat"));
        const QString SetUp = Work.filePath(QStringLiteral("setup/sheet.fods"));
        const TOfficeConverter::TRequest Pdf = Request(SetUp, QStringLiteral("pdf:calc_pdf_Export"), QStringLiteral("pdf"));
        FSteps.push_back({Flat, [this, Flat, SetUp] { return SetUpFlatDocument(TOfficeConverter::OutputFileOf(Flat), SetUp); }});
        FSteps.push_back({Pdf, [this, Pdf] { return MakeWholePicture(TOfficeConverter::OutputFileOf(Pdf)); }});
        break;
    }
    case dkHtml:
    {
        TOfficeConverter::TRequest Pdf = Request(Input, QStringLiteral("pdf:writer_pdf_Export"), QStringLiteral("pdf"));
        // A .mht file keeps the converter's own filter choice; every other web file is read with
        // the text processor's HTML filter.
        if (QFileInfo(Input).suffix() != QLatin1String("mht"))
            Pdf.InputFilter = KHtmlImportFilter;
        FSteps.push_back({Pdf, [this, Pdf] { return MakeWholePicture(TOfficeConverter::OutputFileOf(Pdf)); }});
        break;
    }
    }
    // A new converter per job; End resets it.
    FConverter = std::make_unique<TOfficeConverter>();
    return true;
}

void TOfficeDocumentJob::Start()
{
    // A job runs once: FStarted stays set, so a second Start or RunAndWait does nothing. The
    // deadline starts before Prepare, so copying the document counts against the limit.
    if (FStarted)
        return;
    FStarted = FRunning = FAsync = true;
    FDeadline = QDeadlineTimer(FTimeLimitMs);
    if (!Prepare())
        return;
    connect(FConverter.get(), &TOfficeConverter::Finished, this, &TOfficeDocumentJob::OnConverterFinished);
    StartStep();
}

void TOfficeDocumentJob::RunAndWait()
{
    if (FStarted)
        return;
    FStarted = FRunning = true;
    FAsync = false;
    FDeadline = QDeadlineTimer(FTimeLimitMs);
    if (!Prepare())
        return;
    // Each step gets only what is left of the job's limit, capped to int; when nothing is left,
    // the job ends as timed out before the next step begins.
    for (FStep = 0; FStep < FSteps.size(); ++FStep)
    {
        const qint64 Remaining = FDeadline.remainingTime();
        if (Remaining <= 0)
        {
            End(joTimedOut, QStringLiteral("%1 was not converted within %2 ms").arg(FFileName).arg(FTimeLimitMs));
            return;
        }
        // False means FinishStep has already ended the job.
        if (!FinishStep(FConverter->RunAndWait(FSteps[FStep].Request, int(std::min<qint64>(Remaining, INT_MAX)))))
            return;
    }
    End(joDone);
}

void TOfficeDocumentJob::Cancel()
{
    // Only an asynchronous run can be cancelled; a blocking one ignores this.
    if (FRunning && FAsync && FConverter)
        FConverter->Cancel();
}

void TOfficeDocumentJob::StartStep()
{
    const qint64 Remaining = FDeadline.remainingTime();
    if (Remaining <= 0)
    {
        End(joTimedOut, QStringLiteral("%1 was not converted within %2 ms").arg(FFileName).arg(FTimeLimitMs));
        return;
    }
    // FStep is the step to run; OnConverterFinished advances it.
    FConverter->Start(FSteps[FStep].Request, int(std::min<qint64>(Remaining, INT_MAX)));
}

void TOfficeDocumentJob::OnConverterFinished()
{
    // The FRunning check ignores a Finished that arrives after the job has ended; false from
    // FinishStep means End already ran.
    if (!FRunning || !FinishStep(FConverter->GetResult()))
        return;
    ++FStep;
    if (FStep < FSteps.size())
        StartStep();
    else
        End(joDone);
}

bool TOfficeDocumentJob::FinishStep(TOfficeConverter::TResult Result)
{
    // Built before the switch from the converter's diagnostics; crFailedToStart and crFailed both
    // fall to the default as joFailed.
    const QString Detail = QStringLiteral("%1: %2").arg(FFileName, FConverter->GetDiagnostics());
    switch (Result)
    {
    case TOfficeConverter::crOk:
        // On crOk the step's After action decides; when it fails, the job ends with the FError
        // that the action set.
        if (FSteps[FStep].After())
            return true;
        End(joFailed, FError);
        return false;
    case TOfficeConverter::crConverterMissing:
        End(joConverterMissing, Detail);
        return false;
    case TOfficeConverter::crTimedOut:
        End(joTimedOut, Detail);
        return false;
    case TOfficeConverter::crCancelled:
        End(joCancelled, Detail);
        return false;
    default:
        End(joFailed, Detail);
        return false;
    }
}

void TOfficeDocumentJob::End(TOutcome Outcome, const QString& Error)
{
    // Only the first End counts.
    if (!FRunning)
        return;
    FRunning = false;
    FOutcome = Outcome;
    // An empty Error keeps any FError already set, so the partial-pages note of MakeDocumentPages
    // survives joDone.
    if (!Error.isEmpty())
        FError = Error;
    // Pages are dropped for every outcome but joDone.
    if (Outcome != joDone)
        FPages.clear();
    if (FAsync)
    {
        // Queued, so that a receiver may delete the job at once: no signal of
        // the converter is on the stack any more when Finished arrives.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The converter goes before the work folder, as in the destructor.
                FConverter.reset();
                FWorkDir.reset();
                Q_EMIT Finished();
            },
            Qt::QueuedConnection);
    }
    else
    {
        // The blocking way frees both at once, since no signal is pending.
        FConverter.reset();
        FWorkDir.reset();
    }
}

bool TOfficeDocumentJob::SetUpFlatDocument(const QString& Source, const QString& Target)
{
    QFile In(Source);
    // The flat form holds embedded pictures; 512 MB is far beyond a sign's document.
    if (!In.open(QIODevice::ReadOnly) || In.size() > 512LL * 1024 * 1024)
    {
        FError = QStringLiteral("%1: the converted document %2 cannot be read").arg(FFileName, Source);
        return false;
    }
    // The whole flat XML is edited in memory and written out to Target.
    QByteArray Xml = In.readAll();
    In.close();
    QString Error;
    bool Ok;
    // Sheets get a page set-up without a size; text pages get the point size from WordPagePoints.
    if (FKind == dkExcel)
        Ok = TOfficePageSetup::SetUpSheetPage(Xml, Error);
    else
    {
        const QSize Page = WordPagePoints(FPageWidth, FPageHeight);
        Ok = TOfficePageSetup::SetUpTextPages(Xml, Page.width(), Page.height(), Error);
    }
    if (!Ok)
    {
        FError = QStringLiteral("%1: the page set-up failed: %2").arg(FFileName, Error);
        return false;
    }
    QFile Out(Target);
    // A short write or a failed flush counts as a failure.
    if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate) || Out.write(Xml) != Xml.size() || !Out.flush())
    {
        FError = QStringLiteral("%1: %2 cannot be written").arg(FFileName, Target);
        return false;
    }
    return true;
}

TLedBitmap TOfficeDocumentJob::OnAreaPage(const QImage& Picture) const
{
    // The page is at least the area's size: a smaller picture is padded with white to the right
    // and below, and a larger one is kept whole.
    QImage Page(std::max(Picture.width(), FPageWidth), std::max(Picture.height(), FPageHeight), QImage::Format_RGB888);
    Page.fill(Qt::white);
    QPainter Painter(&Page);
    Painter.drawImage(0, 0, Picture);
    Painter.end();
    return TLedBitmap(Page);
}

bool TOfficeDocumentJob::MakeDocumentPages(const QString& PdfFile)
{
    TPdfPageRenderer Renderer;
    if (!Renderer.Load(PdfFile))
    {
        FError = QStringLiteral("%1: the converted pages cannot be read").arg(FFileName);
        return false;
    }
    // Dots sums the areas of the kept pages; the page that would pass MaxTotalDots and all after
    // it are dropped, FError records how many were kept, and the step still succeeds: at I = 3 the
    // note says the first 3 pages are kept.
    qint64 Dots = 0;
    for (int I = 0; I < Renderer.GetPageCount(); ++I)
    {
        const QImage Picture = Renderer.RenderPage(I, DotsPerInch);
        if (Picture.isNull())
        {
            // A page that cannot be drawn keeps its place as an empty bitmap and adds no dots, so
            // page numbers stay aligned.
            FPages.append(TLedBitmap());
            continue;
        }
        const TLedBitmap Page = OnAreaPage(Picture);
        Dots += qint64(Page.GetWidth()) * Page.GetHeight();
        if (Dots > MaxTotalDots)
        {
            FError = QStringLiteral("%1: only the first %2 of %3 pages are kept (too large)")
                         .arg(FFileName)
                         .arg(I)
                         .arg(Renderer.GetPageCount());
            break;
        }
        FPages.append(Page);
    }
    return true;
}

bool TOfficeDocumentJob::MakeWholePicture(const QString& PdfFile)
{
    TPdfPageRenderer Renderer;
    if (!Renderer.Load(PdfFile))
    {
        FError = QStringLiteral("%1: the converted pages cannot be read").arg(FFileName);
        return false;
    }
    // The ink of every page, stacked without the paper around it; the left
    // and right edges are shared so that the pages stay aligned.
    struct TStrip
    {
        QImage Picture;
        QRect Ink;
    };
    QList<TStrip> Strips;
    // Left starts at INT_MAX and Right at -1, so the first ink rectangle sets both; the loop reads
    // no more pages once the stacked height reaches MaxPictureDots.
    int Left = INT_MAX, Right = -1, Height = 0;
    for (int I = 0; I < Renderer.GetPageCount() && Height < TPdfPageRenderer::MaxPictureDots; ++I)
    {
        const QImage Picture = Renderer.RenderPage(I, DotsPerInch);
        const QRect Ink = TPdfPageRenderer::InkBounds(Picture);
        // Blank pages add nothing to the stack.
        if (Ink.isEmpty())
            continue;
        Strips.append({Picture, Ink});
        Left = std::min(Left, Ink.left());
        Right = std::max(Right, Ink.right());
        Height += Ink.height();
    }
    if (Strips.isEmpty())
    {
        // Nothing used: one page that cannot be shown.
        FPages.append(TLedBitmap());
        return true;
    }
    // Ink from x 40 to 500 on one page and 20 to 480 on another gives Left 20, Right 500 and a
    // width of 481; the height is capped, so strips below MaxPictureDots fall outside the picture.
    QImage Whole(Right - Left + 1, std::min(Height, int(TPdfPageRenderer::MaxPictureDots)), QImage::Format_RGB888);
    Whole.fill(Qt::white);
    QPainter Painter(&Whole);
    int Y = 0;
    for (const TStrip& Strip : Strips)
    {
        // Every strip takes the shared columns Left to Right, so a page with narrower ink keeps
        // its horizontal offset.
        const QRect Source(Left, Strip.Ink.top(), Right - Left + 1, Strip.Ink.height());
        Painter.drawImage(QPoint(0, Y), Strip.Picture, Source);
        Y += Strip.Ink.height();
    }
    Painter.end();
    // The whole stack becomes one page.
    FPages.append(OnAreaPage(Whole));
    return true;
}
