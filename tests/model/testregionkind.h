// A small region kind for the tests of the common region: it has no row of its
// own (its "kind row" is a number it keeps), renders solid-coloured pages and
// plays them like a paged kind. It counts what the region asks of it.
#pragma once

#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/storage/projectdatabase.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

class TTestRegion : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // How NextPreviewFrame answers.
    enum class TPaging
    {
        Cycle,          // pages 1, 2, ..., 1, 2, ... (a text region)
        EndAfterLastPage, // pages 1, 2, ..., then null once, then again (a picture region's items)
    };

    // The signature CloneAs makes copies with.
    TTestRegion(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                qint32 AMaxHeight)
        : TRegionInfo(TRegionType::Text, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
    {
    }
    TTestRegion(TRegionType AType, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth, qint32 AMaxHeight)
        : TRegionInfo(AType, nullptr, ABaseInfo, AMaxWidth, AMaxHeight)
    {
    }
    ~TTestRegion() override { EndPreviewThread(); }

    // The colours of the pages BuildFrames renders (ARGB), one page each.
    QList<quint32> PageColors;
    TPaging Paging = TPaging::Cycle;
    // The number GetItemCount gives.
    int ItemCount = 1;
    // The transition the preview plays; unset: the display settings'.
    std::optional<AnimateType> PreviewType;
    // A text region's continuous scroll to the left.
    bool ContinuousLeft = false;
    // Stored as the RegionParamId of the row, as a kind stores its row's ID.
    qint32 KindRowId = 0;
    // What LoadRegionParams returned in the last LoadFromDatabase.
    qint32 LoadedKindRowId = -1;

    // One answer of NextPreviewFrame. The answers are the pages the preview
    // plays, in the order it draws them, whichever of its frames a late view
    // then sees: the first page of a transition is asked for where it
    // starts, on the user-interface thread; the next ones, and the end of a
    // pass, on the frame thread as the transition draws its frames.
    struct TPageAnswer
    {
        quint32 Color = 0; // the page's colour; 0 for null
        bool OnUserInterfaceThread = false;
        std::chrono::steady_clock::time_point Time;
    };

    int UpdateCount = 0;
    int BuildCount = 0;
    std::atomic<int> PageCalls{0};

    // Every answer so far, oldest first; may be read while the preview plays.
    std::vector<TPageAnswer> PageAnswers() const
    {
        std::lock_guard Guard(FAnswersLock);
        return FAnswers;
    }
    int PageAnswerCount() const
    {
        std::lock_guard Guard(FAnswersLock);
        return int(FAnswers.size());
    }

    void UpdateFromEditor(QObject*) override
    {
        ++UpdateCount;
        Repaint();
    }
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override
    {
        auto Copy = CloneAs<TTestRegion>(ADb);
        static_cast<TTestRegion*>(Copy.get())->PageColors = PageColors;
        return Copy;
    }
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override
    {
        SaveRegionParams(ADb, ARegionParamsId, KindRowId);
    }
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override
    {
        LoadedKindRowId = LoadRegionParams(ADb, ARegionParamsId);
    }
    int GetItemCount() const override { return ItemCount; }

    void BuildFrames() override
    {
        ++BuildCount;
        std::vector<std::unique_ptr<TLedBitmap>> Pages;
        for (const quint32 Argb : PageColors) {
            auto Page = std::make_unique<TLedBitmap>(std::max(GetWidth(), 1), std::max(GetHeight(), 1));
            Page->Clear(Argb);
            Pages.push_back(std::move(Page));
        }
        SetPages(std::move(Pages));
        SetPageCount(int(PageColors.size()));
    }
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void*, int) override
    {
        ++PageCalls;
        std::unique_ptr<TLedBitmap> Page;
        if (Paging == TPaging::EndAfterLastPage && CurrentPage() > PagesCount()) {
            // The end of one pass: the next call starts the pages again.
            StoreCurrentPage(1);
        } else {
            Page = TakeCyclingPage();
        }
        const TPageAnswer Answer{Page ? Page->GetPixelColor(0, 0).GetArgb() : 0,
                                 QThread::currentThread() == QCoreApplication::instance()->thread(),
                                 std::chrono::steady_clock::now()};
        std::lock_guard Guard(FAnswersLock);
        FAnswers.push_back(Answer);
        return Page;
    }

protected:
    AnimateType GetPreviewAnimateType() const override
    {
        return PreviewType ? *PreviewType : TRegionInfo::GetPreviewAnimateType();
    }

public:
    bool GetContinuousLeft() const override { return Type() == TRegionType::Text && ContinuousLeft; }
    void SetContinuousLeft(bool AValue) override { ContinuousLeft = AValue; }
    bool IsContinuous() const override { return GetContinuousLeft(); }

private:
    mutable std::mutex FAnswersLock;
    std::vector<TPageAnswer> FAnswers;
};

// A page colour as the frame shows it at (0, 0).
inline quint32 FrameColor(const TLedBitmap& AFrame)
{
    return AFrame.IsNull() ? 0 : AFrame.GetPixelColor(0, 0).GetArgb();
}
