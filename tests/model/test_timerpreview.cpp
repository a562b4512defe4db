// The preview of the time regions (clock, dial, timing) draws from a snapshot that
// the user-interface thread replaces at every edit: edits while the frame
// thread draws never reach the frames being drawn.
#include "model/regionkinds/timerregioninfo.h"

#include "effects/transitions/transitions.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/iregionview.h"
#include "model/regions/regionbaseinfo.h"

#include <QCoreApplication>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

template <typename TKind>
std::unique_ptr<TTimerRegionInfo> MakeRegion()
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(64);
    Base.SetHeight(32);
    auto Region = std::make_unique<TKind>(nullptr, &Base, 64, 32);
    Region->SetClock([] { return QDateTime(QDate(2015, 3, 2), QTime(10, 8, 30)); });
    return Region;
}

} // namespace

TEST(TimerPreview, EditsWhileThePreviewRunsReplaceTheSnapshot)
{
    RegisterTransitions();
    const std::pair<const char*, std::function<std::unique_ptr<TTimerRegionInfo>()>> Kinds[] = {
        {"clock", &MakeRegion<TClockRegionInfo>},
        {"dial", &MakeRegion<TWatchRegionInfo>},
        {"timing", &MakeRegion<TTimingRegionInfo>},
    };
    for (const auto& [Name, Make] : Kinds) {
        SCOPED_TRACE(Name);
        const std::unique_ptr<TTimerRegionInfo> Region = Make();
        EXPECT_EQ(Region->PreviewSnapshot(), nullptr);
        Region->SetPlaying(true);
        ASSERT_TRUE(Region->Playing());
        const std::shared_ptr<const TTimerPreviewSnapshot> First = Region->PreviewSnapshot();
        ASSERT_NE(First, nullptr);
        const QImage FirstFrame = First->DrawFrame()->Image();

        // A second frame thread beside the player's, drawing as fast as it can
        // while this (the user-interface) thread edits the region.
        std::atomic<bool> Stop{false};
        std::atomic<int> Drawn{0};
        std::thread Frames([&] {
            while (!Stop.load()) {
                if (Region->NextPreviewFrame(nullptr, 0))
                    ++Drawn;
            }
        });
        for (int I = 0; I < 40; ++I) {
            Region->SetText(QStringLiteral("T%1").arg(I));
            Region->SetEnabledText(I % 2 == 0);
            Region->SetTimeDeltHours(I % 5);
            if (auto* Timing = dynamic_cast<TTimingRegionInfo*>(Region.get())) {
                Timing->SetShowDay(I % 2 == 0);
                Timing->SetNumberColor(I % 3 == 0 ? 0x00FF00 : 0x0000FF);
            }
            QCoreApplication::processEvents();
        }
        while (Drawn.load() < 5)
            std::this_thread::yield();
        Stop = true;
        Frames.join();
        Region->SetPlaying(false);

        // Replaced, not changed: the first snapshot still draws what it drew.
        const std::shared_ptr<const TTimerPreviewSnapshot> Last = Region->PreviewSnapshot();
        ASSERT_NE(Last, nullptr);
        EXPECT_NE(Last, First);
        EXPECT_EQ(First->DrawFrame()->Image(), FirstFrame);
        // The last one shows the last values, as the editor does.
        EXPECT_NE(Last->DrawFrame()->Image(), FirstFrame);
        EXPECT_EQ(Last->DrawFrame()->Image(), Region->RegionImage()->ContentBitmap().Image());
    }
}
