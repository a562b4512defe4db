// The deferred region view: it answers from its kept state and fires the
// callbacks as a view would until the view is needed, makes the view only
// when it is shown, selected, played or drawn, and a view made late ends in
// the state of one that took every call from the start.
#include "model/regions/deferredregionview.h"
#include "model/regions/headlessregionview.h"
#include "model/regions/regionviewevents.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using TActions = std::function<void(IRegionView&)>;

// Everything a view tells about itself, for comparison.
std::vector<int> Describe(const IRegionView& AView)
{
    // Packs every readable property into one vector, with bools as 0 or 1, so two views compare in
    // a single EXPECT_EQ. LimitRect is not part of it and is checked on its own.
    return {AView.Left(),          AView.Top(),          AView.Width(),           AView.Height(),
            AView.MinWidth(),      AView.MinHeight(),    AView.MaxWidth(),        AView.MaxHeight(),
            AView.Zoom(),          AView.IsSelected(),   AView.IsVisible(),       AView.IsBorderVisible(),
            AView.BorderThickness(), AView.BorderSpeed(), AView.BorderMode(),     AView.IsPlaying(),
            AView.ContentSize().width(), AView.ContentSize().height()};
}

// A 4-pixel-wide solid image whose height sets the border thickness: Pattern(3) gives thickness 3
// and Pattern(2) gives 2 in the border test below.
QImage Pattern(int AHeight)
{
    QImage Image(4, AHeight, QImage::Format_ARGB32);
    Image.fill(Qt::red);
    return Image;
}

// An owner that writes down what its view announces.
class TEventLog : public IRegionViewEvents
{
public:
    // The announcements, in the order the view made them.
    QStringList Log;

    // No Qt parent, so the views made in these tests stand alone.
    QObject* ViewParent() const override { return nullptr; }
    void ViewResized() override { Log << QStringLiteral("resized"); }
    void ViewMoved() override { Log << QStringLiteral("moved"); }
    void ViewSelected(bool AValue) override { Log << QStringLiteral("selected %1").arg(AValue); }
    void ViewNodeAsked(bool AValue) override { Log << QStringLiteral("node %1").arg(AValue); }
    void ViewDblClicked() override { Log << QStringLiteral("double click"); }
    // Hands back a real 2x2 bitmap, so TakeSnapshot is non-null while this owner is set and null
    // once it is removed.
    std::unique_ptr<TLedBitmap> ViewSnapshot() override
    {
        Log << QStringLiteral("snapshot");
        return std::make_unique<TLedBitmap>(2, 2);
    }
};

} // namespace

// Each case runs the same calls on a headless view and on a deferred view. The deferred view must
// answer like the headless one before it makes its view, and the view it then makes must match as
// well.
TEST(DeferredRegionView, LateViewTakesTheKeptState)
{
    // Expected values come from the directly driven view, not from fixed numbers, so any clamping
    // rule is checked without restating it.
    const std::vector<std::pair<const char*, TActions>> Cases = {
        {"defaults", [](IRegionView&) {}},
        {"bounds within a limit",
         [](IRegionView& V) {
             V.SetMinSize(8, 8);
             V.SetMaxSize(128, 32);
             V.SetLimitRect(0, 0, 127, 31);
             V.SetBounds(100, 20, 50, 40); // cut to the limit
             V.UpdateImageSize();
         }},
        {"zoom after bounds",
         [](IRegionView& V) {
             V.SetLimitRect(2, 1, 63, 31);
             V.SetBounds(10, 6, 20, 10);
             // Zoom comes after the bounds, so the kept state must scale bounds already set the
             // way the real view does.
             V.SetZoom(3);
             V.UpdateImageSize();
         }},
        {"border and hidden",
         [](IRegionView& V) {
             V.SetBorderSpeed(9);
             V.SetBorderMode(4);
             V.SetBorderBitmap(Pattern(3));
             V.SetBorderVisible(true);
             V.SetBounds(0, 0, 40, 20);
             V.UpdateImageSize();
             // Hidden last, after the border and bounds, since hiding must not make the view (see
             // MadeOnlyWhenNeeded).
             V.SetVisible(false);
         }},
        {"a minimum set after the image size",
         [](IRegionView& V) {
             V.SetBounds(4, 4, 30, 30);
             V.UpdateImageSize();
             // A minimum set after UpdateImageSize, with a maximum of 0x0, must be kept and
             // replayed in the same order as the direct calls.
             V.SetMinSize(2, 3);
             V.SetMaxSize(0, 0);
         }},
    };
    for (const auto& [Name, Act] : Cases) {
        THeadlessRegionView Direct;
        Act(Direct);
        // Passing nullptr as the parent is enough: none of these calls needs one.
        TDeferredRegionView Deferred(nullptr);
        Act(Deferred);
        EXPECT_FALSE(Deferred.IsMade()) << Name;
        EXPECT_EQ(Describe(Deferred), Describe(Direct)) << Name;
        // View() makes the view on demand; the earlier checks passed only from the kept state.
        IRegionView* Made = Deferred.View();
        ASSERT_TRUE(Deferred.IsMade()) << Name;
        // The made view is a THeadlessRegionView here, which lets the test reach LimitRect and the
        // simulated user actions.
        ASSERT_NE(dynamic_cast<THeadlessRegionView*>(Made), nullptr) << Name;
        EXPECT_EQ(Describe(*Made), Describe(Direct)) << Name;
        // LimitRect is not in Describe, so it is compared separately.
        EXPECT_EQ(static_cast<THeadlessRegionView*>(Made)->LimitRect(), Direct.LimitRect()) << Name;
        // From now on the calls reach the view.
        Deferred.SetBounds(1, 2, 9, 9);
        // After making, setters are passed through, so the made view itself moves to left 1.
        EXPECT_EQ(Made->Left(), 1) << Name;
    }
}

TEST(DeferredRegionView, MadeOnlyWhenNeeded)
{
    // Each case gives the calls and whether they must make the view. Turning things off, repeating
    // a value the view already has, or reporting a repaint keeps it unmade. Showing after hiding,
    // selecting, playing or asking for the content bitmap makes it.
    const std::vector<std::tuple<const char*, TActions, bool>> Cases = {
        {"geometry, limit and zoom",
         [](IRegionView& V) {
             V.SetBounds(1, 1, 20, 20);
             V.SetLimitRect(0, 0, 99, 99);
             V.SetZoom(2);
             V.UpdateImageSize();
         },
         false},
        {"border", [](IRegionView& V) { V.SetBorderBitmap(Pattern(2)); V.SetBorderVisible(true); }, false},
        {"hidden, deselected, stopped",
         [](IRegionView& V) {
             // Switching off visibility, selection and playing never needs a view, even all
             // together.
             V.SetVisible(false);
             V.SetSelected(false);
             V.SetPlaying(false);
         },
         false},
        {"visible while visible", [](IRegionView& V) { V.SetVisible(true); }, false},
        {"a repaint report without drawing", [](IRegionView& V) { V.ContentChanged(); }, false},
        {"shown", [](IRegionView& V) { V.SetVisible(false); V.SetVisible(true); }, true},
        {"selected", [](IRegionView& V) { V.SetSelected(true); }, true},
        {"played", [](IRegionView& V) { V.SetPlaying(true); }, true},
        {"drawn", [](IRegionView& V) { V.ContentBitmap(); }, true},
    };
    for (const auto& [Name, Act, Made] : Cases) {
        TDeferredRegionView View(nullptr);
        Act(View);
        EXPECT_EQ(View.IsMade(), Made) << Name;
    }
}

TEST(DeferredRegionView, CallbacksFireBeforeAndAfterTheViewIsMade)
{
    TDeferredRegionView View(nullptr);
    int Resized = 0, Moved = 0, Selected = 0;
    // Callbacks set before the view exists; the later part checks they still fire once the view is
    // made.
    View.SetOnResize([&] { ++Resized; });
    View.SetOnMoved([&] { ++Moved; });
    View.SetOnSelect([&](bool) { ++Selected; });
    View.SetBounds(0, 0, 30, 30);
    // The limit (0,0,19,19) is inclusive and gives a 20x20 area: the 30-wide bounds shrink to 20,
    // which is a second resize, and the pull inside is one move.
    View.SetLimitRect(0, 0, 19, 19); // shrinks, then pulls inside
    EXPECT_EQ(Resized, 2);
    EXPECT_EQ(Moved, 1);
    EXPECT_EQ(View.Width(), 20);

    // The reference dynamic_cast throws if the made view is not headless, which stops the test at
    // once.
    auto& Made = dynamic_cast<THeadlessRegionView&>(*View.View());
    EXPECT_EQ(Resized, 2); // making the view fires nothing
    // ResizeTo, DragTo and Click act as a user on the made view, and each fires the callback set
    // earlier on the deferred view, one count each.
    Made.ResizeTo(12, 12);
    Made.DragTo(3, 4);
    Made.Click(true);
    EXPECT_EQ(Resized, 3);
    EXPECT_EQ(Moved, 2);
    EXPECT_EQ(Selected, 1);
    // Reads now come from the made view, so the drag shows through the deferred view.
    EXPECT_EQ(View.Left(), 3);
}

TEST(DeferredRegionView, EventsReachTheOwnerBeforeAndAfterTheViewIsMade)
{
    TEventLog Owner;
    TDeferredRegionView View;
    // The owner gets the events and also supplies the callbacks, which is why OnResize is set
    // below without a SetOnResize call.
    View.SetEvents(&Owner);
    View.SetBounds(0, 0, 30, 30);
    View.SetLimitRect(0, 0, 19, 19); // shrinks, then pulls inside
    // Hiding the border fires a resize although the border is off by default (IsBorderVisible is 0
    // in KeepsNumbersOfAnySize).
    View.SetBorderVisible(false);
    EXPECT_EQ(Owner.Log, QStringList({"resized", "resized", "moved", "resized"}));
    ASSERT_TRUE(View.OnResize());

    // A callback set on its own replaces that event only.
    int OwnSelects = 0;
    // From here selection goes to OwnSelects, while resize, move, node and snapshot still reach
    // the owner.
    View.SetOnSelect([&](bool) { ++OwnSelects; });
    Owner.Log.clear();
    // A plain size change fires only the owner's resize and still needs no view.
    View.SetWidth(12);
    EXPECT_EQ(Owner.Log, QStringList({"resized"}));
    EXPECT_FALSE(View.IsMade());

    // The view made later sends the same events to the same places.
    auto& Made = dynamic_cast<THeadlessRegionView&>(*View.View());
    Owner.Log.clear();
    Made.ResizeTo(14, 14);
    Made.DragTo(3, 4);
    // Click(true) fires both the selection and the node request: the selection goes to the own
    // callback and the node request to the owner.
    Made.Click(true);
    EXPECT_NE(Made.TakeSnapshot(), nullptr);
    EXPECT_EQ(Owner.Log, QStringList({"resized", "moved", "node 1", "snapshot"}));
    EXPECT_EQ(OwnSelects, 1);

    // Without events nothing reaches the owner any more.
    View.SetEvents(nullptr);
    Owner.Log.clear();
    Made.ResizeTo(16, 16);
    Made.DragTo(0, 0);
    EXPECT_EQ(Made.TakeSnapshot(), nullptr);
    EXPECT_TRUE(Owner.Log.isEmpty());
}

TEST(DeferredRegionView, BorderPatternOfTheOwnerReachesTheViewMadeLater)
{
    // An owner that holds the pattern it shows on its view.
    class TPatternOwner : public TEventLog
    {
    public:
        QImage Held = Pattern(3);
        // The owner answers with whatever image it holds now; the cases clear Held later to show
        // the view keeps the image it got.
        QImage ViewBorderPattern() const override { return Held; }
    };
    const QImage Other = Pattern(2);
    struct TCase
    {
        const char* Name;
        std::function<void(TDeferredRegionView&, TPatternOwner&)> Act;
        int Thickness;
        bool OwnersPattern; // else Other, or none when Thickness is 0
    };
    const std::vector<TCase> Cases = {
        {"the owner's", [](TDeferredRegionView& V, TPatternOwner& O) { V.SetBorderBitmap(O.Held); }, 3, true},
        {"another", [&](TDeferredRegionView& V, TPatternOwner&) { V.SetBorderBitmap(Other); }, 2, false},
        {"the owner's, then none",
         [](TDeferredRegionView& V, TPatternOwner& O) {
             V.SetBorderBitmap(O.Held);
             // An empty image removes the pattern, which brings the thickness to 0.
             V.SetBorderBitmap(QImage());
         },
         0, false},
        {"the owner's, then the owner goes",
         [](TDeferredRegionView& V, TPatternOwner& O) {
             V.SetBorderBitmap(O.Held);
             // The owner is detached and its image cleared, yet the pattern given earlier must
             // still reach the view made afterwards.
             V.SetEvents(nullptr);
             O.Held = QImage();
         },
         3, true},
        {"the owner's, then a callback of its own",
         [](TDeferredRegionView& V, TPatternOwner& O) {
             V.SetBorderBitmap(O.Held);
             // Setting an own callback must not drop the owner's pattern.
             V.SetOnSelect([](bool) {});
             O.Held = QImage();
         },
         3, true},
    };
    for (const TCase& Case : Cases) {
        TPatternOwner Owner;
        // A copy taken before Act, since some cases clear Held; it shares the image data, so its
        // cacheKey stays that of the original.
        const QImage Shown = Owner.Held;
        TDeferredRegionView View;
        View.SetEvents(&Owner);
        // The border is on so that the thickness follows the pattern's height.
        View.SetBorderVisible(true);
        Case.Act(View, Owner);
        EXPECT_EQ(View.BorderThickness(), Case.Thickness) << Case.Name;
        auto& Made = dynamic_cast<THeadlessRegionView&>(*View.View());
        EXPECT_EQ(Made.BorderThickness(), Case.Thickness) << Case.Name;
        const QImage Expected = Case.Thickness == 0 ? QImage() : Case.OwnersPattern ? Shown : Other;
        // cacheKey equality shows the made view holds the same image data, not just an image that
        // looks the same.
        EXPECT_EQ(Made.BorderPattern().cacheKey(), Expected.cacheKey()) << Case.Name;
    }
}

TEST(DeferredRegionView, KeepsNumbersOfAnySize)
{
    // A wide screen at a high zoom and far positions need more than 16 bits.
    TDeferredRegionView View;
    View.SetLimitRect(0, 0, 3999, 1999);
    View.SetBounds(10, 20, 4000, 2000);
    View.SetZoom(20);
    View.UpdateImageSize();
    View.SetBorderSpeed(-70000);
    // Positions and sizes are zoom times the unzoomed values: left 10*20=200, width 4000*20=80000,
    // and the minimum 160=8*20. The maximum follows the limit (4000*20), while ContentSize stays
    // unzoomed at 4000x2000.
    const std::vector<int> Expected = {200, 400, 80000, 40000, 160, 160, 80000, 40000, 20, 0, 1, 0, 0, -70000, 1,
                                       0, 4000, 2000};
    EXPECT_EQ(Describe(View), Expected);
    // -40000 lies below the 16-bit range and must come back unchanged.
    View.SetLeft(-40000);
    EXPECT_EQ(View.Left(), -40000);
    EXPECT_EQ(View.MaxWidth(), 80000);
    auto& Made = dynamic_cast<THeadlessRegionView&>(*View.View());
    // SetLimitRect takes inclusive right and bottom edges, so 3999,1999 is stored as a width of
    // 4000 and a height of 2000.
    EXPECT_EQ(Made.LimitRect(), QRect(0, 0, 4000, 2000));
    EXPECT_EQ(Describe(Made)[2], 80000);
    EXPECT_EQ(Made.Left(), -40000);
}
