// Makes the pages of one Office document (Word document, Excel workbook or
// HTML page) without Office: the document (at most MaxDocumentSize bytes) is
// copied into a work folder of its own, converted by the document converter
// (TOfficeConverter), set up for its kind (TOfficePageSetup) and converted on
// to PDF, whose pages are drawn at the size of the page area
// (TPdfPageRenderer):
//
// - a Word document flows in pages one and a half times the area in dots,
//   at 0.75 point per dot and without margins; drawn at 64 dots per inch
//   (two thirds of 96), each page fills the area: one LED page per page;
// - an Excel workbook gives one page: the used cells of its active sheet;
// - an HTML page gives one page: the whole document.
// A page picture smaller than the area is placed top-left on a white page of
// the area's size; a larger one keeps its size (the region fits it).
//
// The work runs asynchronously (Start, then Finished, on the owning thread,
// which needs an event loop) or blocking (RunAndWait, for worker threads).
// The time limit covers the whole job; a converter still running then is
// killed. The work folder is removed with the job.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "render/office/officeconverter.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class TOfficeDocumentJob : public QObject
{
    Q_OBJECT

public:
    enum TDocumentKind
    {
        dkWord,  // anything that is neither of the two below
        dkExcel, // an extension of item kind 6 ("xls", "xlsx")
        dkHtml,  // an extension of item kind 9 ("htm", "html", "mht")
    };

    enum TOutcome
    {
        joNone,             // not run yet, or running
        joDone,             // pages made (the list may still hold blank entries)
        joFileMissing,      // the document does not exist or cannot be read
        joConverterMissing, // no converter installed
        joTimedOut,         // the time limit ended the job
        joFailed,           // the converter or the page set-up failed
        joCancelled,
    };

    // Dots per inch at which document pages are drawn.
    static constexpr double DotsPerInch = 64.0;
    // The largest document file converted, in bytes (as large as the
    // largest workbook the table editor imports): a larger one is refused
    // before it is copied for the converter.
    static constexpr qint64 MaxDocumentSize = qint64(256) * 1024 * 1024;
    // Largest page area accepted, in dots per side.
    static constexpr int MaxAreaDots = 8192;
    // Largest number of dots of all pages of one document together; later
    // pages are left out (and the log says so).
    static constexpr qint64 MaxTotalDots = 64LL * 1024 * 1024;

    static TDocumentKind KindOf(const QString& FileName);
    // The size in points of the Word page made for an area of PageWidth x
    // PageHeight dots: W' = PageWidth + PageWidth div 2, H' = Trunc(W' x
    // PageHeight / PageWidth), each times 0.75 and truncated.
    static QSize WordPagePoints(int PageWidth, int PageHeight);

    // A job for FileName and an area of PageWidth x PageHeight dots (clamped
    // to 1..MaxAreaDots), limited to TimeLimitMs milliseconds in all.
    TOfficeDocumentJob(const QString& FileName, int PageWidth, int PageHeight, int TimeLimitMs, QObject* Parent = nullptr);
    // Kills a converter still running.
    ~TOfficeDocumentJob() override;

    // Starts the job; Finished follows (queued, also when it fails at once).
    // Ignored when the job has run or is running.
    void Start();
    // Runs the whole job on the calling thread. Ignored when it has run or is running.
    void RunAndWait();
    // Stops an asynchronous job; Finished follows with joCancelled.
    void Cancel();

    bool IsRunning() const { return FRunning; }
    TOutcome GetOutcome() const { return FOutcome; }
    // Every page in order; a null bitmap stands for a page that could not be
    // drawn or is blank where the kind has a used range (Excel, HTML).
    const QList<TLedBitmap>& GetPages() const { return FPages; }
    // What went wrong, for the log; after success empty, or a note on pages
    // left out.
    QString GetError() const { return FError; }

Q_SIGNALS:
    void Finished();

private:
    struct TStep
    {
        TOfficeConverter::TRequest Request;
        std::function<bool()> After; // false: the job failed (FError set)
    };

    bool Prepare();
    void StartStep();
    void OnConverterFinished();
    // Records the converter's result of the current step and runs its After;
    // false when the job ends here.
    bool FinishStep(TOfficeConverter::TResult Result);
    void End(TOutcome Outcome, const QString& Error = {});

    bool SetUpFlatDocument(const QString& Source, const QString& Target);
    bool MakeDocumentPages(const QString& PdfFile);
    bool MakeWholePicture(const QString& PdfFile);
    TLedBitmap OnAreaPage(const QImage& Picture) const;

    QString FFileName;
    TDocumentKind FKind;
    int FPageWidth;
    int FPageHeight;
    int FTimeLimitMs;
    QDeadlineTimer FDeadline;
    std::unique_ptr<QTemporaryDir> FWorkDir;
    std::unique_ptr<TOfficeConverter> FConverter;
    std::vector<TStep> FSteps;
    size_t FStep = 0;
    bool FStarted = false;
    bool FRunning = false;
    bool FAsync = false;
    TOutcome FOutcome = joNone;
    QString FError;
    QList<TLedBitmap> FPages;
};
