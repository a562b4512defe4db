// The rendered pages of one Office document (Word document, Excel workbook or
// HTML page) of a picture-region item, made for an area of PageWidth x
// PageHeight dots. The handler keeps its pages until it is opened on another
// document, on a document that changed on disk (write time or size) or for
// another area; opening the unchanged document again keeps them and starts
// nothing. The pages are made by a TOfficeDocumentJob (the document converter
// and PDF pages; see there for what a page holds).
//
// Two ways to open:
// - Open: for the user-interface thread (the thread that owns the handler).
//   It starts the work and returns at once; PagesReady follows when the pages
//   are there (or the work failed). Meanwhile the handler has no pages.
// - OpenAndWait: blocking, for worker threads (card data): it converts on the
//   calling thread, within the time limit, and never waits for the
//   user-interface thread. Pages that Open is still making for the same
//   document are made again here rather than waited for.
//
// Failures never raise: a missing file, a converter that fails or runs past
// the time limit leave no pages (page count 0) and are written to the log.
// While no converter is installed, GetNoticeText gives the language text that
// says so, for the item to show instead of its pages.
//
// Threads: the page list, sizes and texts are guarded; GetPage returns a copy.
// The handler is destroyed on its own thread while no OpenAndWait runs.
#pragma once

#include "common/text/font.h"
#include "common/graphics/ledbitmap.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <mutex>
#include <optional>

class TOfficeDocumentJob;

class TOfficeHandler : public QObject
{
    Q_OBJECT

public:
    // Time limit of making the pages of one document, in milliseconds.
    static constexpr int DefaultTimeLimitMs = 120000;

    explicit TOfficeHandler(QObject* Parent = nullptr);
    // Stops the work still running (FreeWorker).
    ~TOfficeHandler() override;
    TOfficeHandler(const TOfficeHandler&) = delete;
    TOfficeHandler& operator=(const TOfficeHandler&) = delete;

    // Size in dots of the area a page is made for; set before Open. Values
    // below 1 count as 1.
    int GetPageWidth() const;
    void SetPageWidth(int Value);
    int GetPageHeight() const;
    void SetPageHeight(int Value);
    int GetTimeLimit() const;
    void SetTimeLimit(int Milliseconds);

    // Makes the pages of FileName unless the handler holds them (or is making
    // them) already; see above. OfficePage is kept for GetPageCount; Font,
    // when given, is copied (the pages do not use it). Called on another
    // thread than the handler's, it works as OpenAndWait.
    void Open(const QString& FileName, const TFont* Font, int OfficePage);
    // The same, blocking; returns GetPageCount().
    int OpenAndWait(const QString& FileName, const TFont* Font, int OfficePage);

    // The number of pages (blank entries included); 1 when OfficePage is
    // above 0 and the document has 2 pages or more; 0 without pages.
    int GetPageCount() const;
    // A copy of page N (1-based); an empty bitmap (IsNull) when N is 0 or
    // less, beyond the list, or the page could not be drawn.
    TLedBitmap GetPage(int N) const;
    // Stops the work running for Open; its pages never arrive.
    void FreeWorker();

    // True while pages are being made for the last open.
    bool IsBusy() const;
    // The text to show instead of the pages: the language text saying that
    // the document converter is not installed; empty otherwise.
    QString GetNoticeText() const;
    QString GetFileName() const;
    int GetOfficePage() const;
    std::optional<TFont> GetFont() const;

Q_SIGNALS:
    // The pages of the last open are ready, or making them failed.
    void PagesReady();

private:
    // What the held pages were made from.
    struct TDocumentKey
    {
        QString FileName;
        QDateTime WriteTime; // invalid for a missing file
        qint64 Size = -1;
        int PageWidth = 0;
        int PageHeight = 0;
        bool operator==(const TDocumentKey&) const = default;
    };

    // What a new generation of pages is made with.
    struct TOpenRequest
    {
        quint64 Generation = 0;
        int PageWidth = 1;
        int PageHeight = 1;
        int TimeLimitMs = DefaultTimeLimitMs;
    };

    TDocumentKey MakeKey(const QString& FileName) const;
    // Stores the open's arguments; true when the pages for FileName are held,
    // or being made by Open and the caller does not wait (Waiting false).
    // Otherwise starts a new generation (no pages) and fills Request.
    bool BeginOpen(const QString& FileName, const TFont* Font, int OfficePage, bool Waiting, TOpenRequest& Request);
    // Takes the job's result when Generation is still the current one.
    void Install(quint64 Generation, const TOfficeDocumentJob& Job);
    void OnJobFinished(TOfficeDocumentJob* Job, quint64 Generation);
    // Deletes the job started by Open, leaving the handler's state alone.
    void StopJob();

    mutable std::mutex FMutex;
    int FPageWidth = 1;
    int FPageHeight = 1;
    int FTimeLimitMs = DefaultTimeLimitMs;
    int FOfficePage = -1;
    std::optional<TFont> FFont;
    TDocumentKey FKey;
    bool FHasKey = false; // FKey names the pages held or being made
    bool FBusy = false;
    quint64 FGeneration = 0;
    QList<TLedBitmap> FPages;
    QString FNoticeText;

    // The job started by Open; touched on the handler's thread only.
    TOfficeDocumentJob* FJob = nullptr;
};
