// The project's change notifier: its listeners, and the events a region's
// edits announce through a whole project (screen list, screen, program).
#include "model/project/projectnotifier.h"

#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

// Listeners are called in the order they subscribed. Trace: listener 1 unsubscribes listener 2
// before 2 is reached, so 2 is skipped. Listener 3 subscribes listener 4, which is not called for
// the same event. Hence {1, 3}.
TEST(ProjectNotifier, ListenersHearEventsInOrderAndMayLeaveWhileCalled)
{
    TProjectNotifier Notifier;
    std::vector<int> Calls;
    TProjectNotifier::TSubscription Second = 0;
    Notifier.Subscribe([&](const TChangeEvent&) {
        Calls.push_back(1);
        Notifier.Unsubscribe(Second); // the later listener is not called any more
    });
    // Second is assigned after listener 1 has captured it by reference, so the Unsubscribe inside
    // listener 1 sees the real handle.
    Second = Notifier.Subscribe([&](const TChangeEvent&) { Calls.push_back(2); });
    const TProjectNotifier::TSubscription Third = Notifier.Subscribe([&](const TChangeEvent&) {
        Calls.push_back(3);
        Notifier.Subscribe([&](const TChangeEvent&) { Calls.push_back(4); }); // from the next event on
    });
    Notifier.Announce({static_cast<const TLedFactoryList*>(nullptr), TChangedProperty::Name});
    EXPECT_EQ(Calls, (std::vector<int>{1, 3}));
    Notifier.Unsubscribe(Third);
    Notifier.Unsubscribe(12345); // unknown: ignored
    Calls.clear();
    Notifier.Announce({static_cast<const TLedFactoryList*>(nullptr), TChangedProperty::Name});
    // Once Third is removed, listener 1 and the one added by listener 3 remain, giving {1, 4} and
    // two listeners.
    EXPECT_EQ(Calls, (std::vector<int>{1, 4}));
    EXPECT_EQ(Notifier.ListenerCount(), 2);
}

TEST(ProjectNotifier, TargetNamesItsObjectOfEveryKind)
{
    TProjectNotifier Notifier;
    std::vector<TChangeEvent> Heard;
    Notifier.Subscribe([&](const TChangeEvent& AEvent) { Heard.push_back(AEvent); });
    TLedFactoryList Screens;
    TLedFactory Screen;
    TProgramInfo Program(nullptr, 8, 8);
    TCharRegionInfo Region(nullptr, nullptr, 8, 8);
    // Null pointers of the region and program kinds are included, so the object must survive
    // unchanged even when the pointer is null.
    const TChangedObject Objects[] = {&Screens, &Screen, &Program, &Region,
                                      static_cast<const TRegionInfo*>(nullptr),
                                      static_cast<const TProgramInfo*>(nullptr)};
    for (const TChangedObject& Object : Objects) {
        Heard.clear();
        const TChangeTarget Target(&Notifier, Object);
        EXPECT_EQ(Target.Object(), Object);
        Target.Announce(TChangedProperty::Content | TChangedProperty::Name);
        ASSERT_EQ(Heard.size(), 1u);
        // TChangedObject is a variant, so index() in the message names the kind that failed.
        EXPECT_EQ(Heard[0].Object, Object) << "kind " << Object.index();
        // Combined flags arrive as one event carrying both properties, not as two events.
        EXPECT_EQ(Heard[0].Properties, TChangedProperty::Content | TChangedProperty::Name);
    }
    // Without a notifier nothing is announced.
    Heard.clear();
    TChangeTarget(nullptr, &Region).Announce(TChangedProperty::Name);
    EXPECT_TRUE(Heard.empty());
}

// The chain is built from screen list to screen to program to region, and the notifier is set only
// on the screen list. Each region edit must still reach both listeners, naming the region.
TEST(ProjectNotifier, RegionEditsReachEveryListenerAsTheRegion)
{
    TProjectNotifier Notifier;
    TLedFactoryList Screens;
    Screens.SetNotifier(&Notifier);
    auto* Screen = new TLedFactory;
    Screens.Add(Screen);
    // The program and the region take their size limits from the screen's monitor.
    auto* Program = new TProgramInfo(nullptr, Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
    Screen->Programs()->Add(Program);
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(8);
    Base.SetHeight(8);
    auto* Region = new TCharRegionInfo(nullptr, &Base, Screen->MonitorInfo()->Width(), Screen->MonitorInfo()->Height());
    Program->Regions()->Add(Region);

    // There are two listeners, so each edit is shown to reach every subscriber, not just the
    // first.
    std::vector<TChangeEvent> Heard[2];
    for (auto& Events : Heard)
        Notifier.Subscribe([&Events](const TChangeEvent& AEvent) { Events.push_back(AEvent); });

    const struct
    {
        const char* Name;
        std::function<void()> Edit;
        TChangedProperty Property;
    } Cases[] = {
        {"rename", [&] { Region->SetName(QStringLiteral("headline")); }, TChangedProperty::Name},
        {"move", [&] { Region->BaseInfo()->SetX(5); }, TChangedProperty::Geometry},
        {"setting", [&] { Region->DisplayInfo()->SetSpeed(9); }, TChangedProperty::Settings},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (auto& Events : Heard)
            Events.clear();
        Case.Edit();
        for (const auto& Events : Heard) {
            ASSERT_EQ(Events.size(), 1u);
            EXPECT_EQ(Events[0].As<TRegionInfo>(), Region);
            // The event names the region itself, not the program that holds it.
            EXPECT_EQ(Events[0].As<TProgramInfo>(), nullptr);
            EXPECT_EQ(Events[0].Properties, TChangedProperties(Case.Property));
        }
    }
    // Renaming the region writes through to its base info's name.
    EXPECT_EQ(Region->BaseInfo()->Name(), QStringLiteral("headline"));

    // A removed region is announced as gone, then as a change of its
    // program's members.
    for (auto& Events : Heard)
        Events.clear();
    // Index 0 is the only region, so deleting it must produce exactly the two events below, in
    // this order.
    Program->Regions()->Delete(0);
    for (const auto& Events : Heard) {
        ASSERT_EQ(Events.size(), 2u);
        EXPECT_EQ(Events[0].As<TRegionInfo>(), Region);
        EXPECT_EQ(Events[0].Properties, TChangedProperties(TChangedProperty::Removed));
        EXPECT_EQ(Events[1].As<TProgramInfo>(), Program);
        // Has is used because the program's event may carry other flags besides Children.
        EXPECT_TRUE(Events[1].Has(TChangedProperty::Children));
    }
}
