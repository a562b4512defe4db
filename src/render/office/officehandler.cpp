#include "render/office/officehandler.h"

#include "common/log/loghandler.h"
#include "render/office/officeconverter.h"
#include "render/office/officedocumentjob.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

TOfficeHandler::TOfficeHandler(QObject* Parent) : QObject(Parent) {}

TOfficeHandler::~TOfficeHandler()
{
    FreeWorker();
}

int TOfficeHandler::GetPageWidth() const
{
    const std::lock_guard Lock(FMutex);
    return FPageWidth;
}

void TOfficeHandler::SetPageWidth(int Value)
{
    const std::lock_guard Lock(FMutex);
    FPageWidth = std::clamp(Value, 1, int(TOfficeDocumentJob::MaxAreaDots));
}

int TOfficeHandler::GetPageHeight() const
{
    const std::lock_guard Lock(FMutex);
    return FPageHeight;
}

void TOfficeHandler::SetPageHeight(int Value)
{
    const std::lock_guard Lock(FMutex);
    FPageHeight = std::clamp(Value, 1, int(TOfficeDocumentJob::MaxAreaDots));
}

int TOfficeHandler::GetTimeLimit() const
{
    const std::lock_guard Lock(FMutex);
    return FTimeLimitMs;
}

void TOfficeHandler::SetTimeLimit(int Milliseconds)
{
    const std::lock_guard Lock(FMutex);
    FTimeLimitMs = std::max(1, Milliseconds);
}

TOfficeHandler::TDocumentKey TOfficeHandler::MakeKey(const QString& FileName) const
{
    TDocumentKey Key;
    Key.FileName = FileName;
    const QFileInfo Info(FileName);
    if (!FileName.isEmpty() && Info.isFile())
    {
        // The exact write time and the size: a document saved twice within
        // the same second is still noticed.
        Key.WriteTime = Info.lastModified();
        Key.Size = Info.size();
    }
    Key.PageWidth = FPageWidth;
    Key.PageHeight = FPageHeight;
    return Key;
}

bool TOfficeHandler::BeginOpen(const QString& FileName, const TFont* Font, int OfficePage, bool Waiting,
                               TOpenRequest& Request)
{
    const std::lock_guard Lock(FMutex);
    FOfficePage = OfficePage;
    if (Font)
        FFont = *Font;
    const TDocumentKey Key = MakeKey(FileName);
    // Pages being made by Open are no use to a caller that waits here: the
    // user-interface thread may be the one waiting for this caller.
    if (FHasKey && Key == FKey && !(Waiting && FBusy))
        return true;
    FKey = Key;
    FHasKey = true;
    FBusy = true;
    FPages.clear();
    FNoticeText.clear();
    Request.Generation = ++FGeneration;
    Request.PageWidth = FPageWidth;
    Request.PageHeight = FPageHeight;
    Request.TimeLimitMs = FTimeLimitMs;
    return false;
}

void TOfficeHandler::Open(const QString& FileName, const TFont* Font, int OfficePage)
{
    if (QThread::currentThread() != thread())
    {
        OpenAndWait(FileName, Font, OfficePage);
        return;
    }
    TOpenRequest Request;
    if (BeginOpen(FileName, Font, OfficePage, false, Request))
        return;
    StopJob();
    auto* Job = new TOfficeDocumentJob(FileName, Request.PageWidth, Request.PageHeight, Request.TimeLimitMs);
    FJob = Job;
    const quint64 Generation = Request.Generation;
    connect(Job, &TOfficeDocumentJob::Finished, this, [this, Job, Generation] { OnJobFinished(Job, Generation); });
    Job->Start();
}

int TOfficeHandler::OpenAndWait(const QString& FileName, const TFont* Font, int OfficePage)
{
    TOpenRequest Request;
    if (!BeginOpen(FileName, Font, OfficePage, true, Request))
    {
        // A job of this thread, never one of the user-interface thread: a
        // conversion that Open started is left to finish and its result is
        // dropped as an older generation.
        TOfficeDocumentJob Job(FileName, Request.PageWidth, Request.PageHeight, Request.TimeLimitMs);
        Job.RunAndWait();
        Install(Request.Generation, Job);
    }
    return GetPageCount();
}

void TOfficeHandler::OnJobFinished(TOfficeDocumentJob* Job, quint64 Generation)
{
    if (Job == FJob)
        FJob = nullptr;
    Install(Generation, *Job);
    Job->deleteLater();
}

void TOfficeHandler::Install(quint64 Generation, const TOfficeDocumentJob& Job)
{
    const TOfficeDocumentJob::TOutcome Outcome = Job.GetOutcome();
    {
        const std::lock_guard Lock(FMutex);
        if (Generation != FGeneration)
            return;
        FBusy = false;
        FPages = Job.GetPages();
        if (Outcome == TOfficeDocumentJob::joConverterMissing)
        {
            FNoticeText = TOfficeConverter::GetMissingText();
            // Checked again at the next open: the converter may be installed meanwhile.
            FHasKey = false;
        }
    }
    if (!Job.GetError().isEmpty())
        TLogHandler::Log(QStringLiteral("Office document: ") + Job.GetError());
    Q_EMIT PagesReady();
}

void TOfficeHandler::StopJob()
{
    TOfficeDocumentJob* Job = FJob;
    FJob = nullptr;
    if (!Job)
        return;
    Job->disconnect(this);
    // Deleting the job kills its converter (and every process it started).
    delete Job;
}

void TOfficeHandler::FreeWorker()
{
    if (!FJob)
        return;
    StopJob();
    const std::lock_guard Lock(FMutex);
    FBusy = false;
    // The pages of the stopped work never arrive: the next open makes them.
    FHasKey = false;
}

int TOfficeHandler::GetPageCount() const
{
    const std::lock_guard Lock(FMutex);
    const int Count = int(FPages.size());
    return FOfficePage > 0 && Count >= 2 ? 1 : Count;
}

TLedBitmap TOfficeHandler::GetPage(int N) const
{
    const std::lock_guard Lock(FMutex);
    if (N < 1 || N > FPages.size())
        return {};
    return FPages[N - 1];
}

bool TOfficeHandler::IsBusy() const
{
    const std::lock_guard Lock(FMutex);
    return FBusy;
}

QString TOfficeHandler::GetNoticeText() const
{
    const std::lock_guard Lock(FMutex);
    return FNoticeText;
}

QString TOfficeHandler::GetFileName() const
{
    const std::lock_guard Lock(FMutex);
    return FKey.FileName;
}

int TOfficeHandler::GetOfficePage() const
{
    const std::lock_guard Lock(FMutex);
    return FOfficePage;
}

std::optional<TFont> TOfficeHandler::GetFont() const
{
    const std::lock_guard Lock(FMutex);
    return FFont;
}
