/*
 * Exercises the region model through TTestRegion and a headless view. It covers construction
 * defaults, geometry clamping into the limit at each zoom, change notifications, borders, pages,
 * preview transitions and database rows, and it also tests the surrounding TRegionList and
 * TRegionViewFactory. Helpers build regions from a free-standing base info, reach the headless
 * view, and install a fixed border-pattern loader for one scope. Model coordinates are in dots and
 * the view's are in dots times zoom, so most geometry checks compare both. Each test that installs
 * a view creator or a pattern loader removes it again before it ends, because both are global
 * settings.
 */
#include "model/regions/regioninfo.h"

#include "common/core/ledexception.h"
#include "effects/transitions/animators/animatorimage.h"
#include "model/program/backgrounddata.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/regions/headlessregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/regions/regionviewfactory.h"
#include "projectdbfixture.h"
#include "testregionkind.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace {

// A free-standing base info as the editor hands a new region.
std::unique_ptr<TRegionBaseInfo> Template(const TLedRect& ARect, const QString& AName = QString())
{
    // Only the name and the rectangle are set; every other base-info setting keeps its default.
    auto Base = std::make_unique<TRegionBaseInfo>();
    Base->SetName(AName);
    Base->SetX(ARect.X);
    Base->SetY(ARect.Y);
    Base->SetWidth(ARect.Width);
    Base->SetHeight(ARect.Height);
    return Base;
}

std::unique_ptr<TTestRegion> MakeRegion(const TLedRect& ARect, int AScreenWidth = 128, int AScreenHeight = 32,
                                        TRegionType AType = TRegionType::Text)
{
    // Base is freed when MakeRegion returns, so the region can see the template only while it is
    // being constructed; the screen size becomes the limit, so 128x32 gives (0,0)-(127,31).
    const auto Base = Template(ARect);
    return std::make_unique<TTestRegion>(AType, Base.get(), AScreenWidth, AScreenHeight);
}

THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    // An installed creator may return another view type; the cast then yields null and the throw
    // stops the test instead of dereferencing it.
    auto* Headless = dynamic_cast<THeadlessRegionView*>(ARegion.RegionImage());
    if (!Headless)
        throw std::logic_error("the region has no headless view");
    return *Headless;
}

QRect ViewBounds(const TRegionInfo& ARegion)
{
    // These are the view's own bounds in zoomed units, unlike GetRect, which is in model dots.
    const IRegionView* V = ARegion.RegionImage();
    return QRect(V->Left(), V->Top(), V->Width(), V->Height());
}

// Running-border patterns for one test: family f, index i gives a pattern
// f + i dots high (index 0 of family 1: 1 dot, ...), or the fixed Height.
class TBorderPatterns
{
public:
    explicit TBorderPatterns(int AHeight)
    {
        // Both loader arguments are ignored, so every family and index loads an 8-wide pattern
        // AHeight rows high in one opaque colour, and the view's border thickness becomes AHeight.
        SetBorderPatternLoader([AHeight](int, int) {
            QImage Pattern(8, AHeight, QImage::Format_ARGB32);
            Pattern.fill(0xFFFF0000u);
            return Pattern;
        });
    }
    // The loader is global, so it is reset to empty when the object leaves scope; this keeps the
    // pattern out of later tests.
    ~TBorderPatterns() { SetBorderPatternLoader({}); }
};

} // namespace

// Construction -------------------------------------------------------------------

TEST(RegionInfo, NewRegionWithoutTemplateHasNoGeometryAndAnEightDotView)
{
    // Without a template every rect field stays at -1, but the screen size still sets the limit
    // (0,0)-(127,31) and the view's maximum size.
    TTestRegion Region(TRegionType::Text, nullptr, 128, 32);

    EXPECT_EQ(Region.GetRect(), TLedRect::Create(-1, -1, -1, -1));
    EXPECT_EQ(Region.GetLimitRect(), QRect(QPoint(0, 0), QPoint(127, 31)));
    EXPECT_EQ(Region.Type(), TRegionType::Text);
    EXPECT_EQ(Region.RegionIndex(), -1);
    // A fresh region starts on page 1 of 1 at zoom 1, ready, bounds-synced and stopped, with no
    // screen attached.
    EXPECT_EQ(Region.CurrentPage(), 1);
    EXPECT_EQ(Region.PageCount(), 1);
    EXPECT_EQ(Region.Zoom(), 1);
    EXPECT_TRUE(Region.Ready());
    EXPECT_TRUE(Region.BoundsSync());
    EXPECT_FALSE(Region.Playing());
    EXPECT_FALSE(Region.SkipOnSend());
    EXPECT_FALSE(Region.ForceLayout());
    EXPECT_EQ(Region.Screen(), nullptr);

    // The fresh headless view is 8x8, with a minimum width of 8 and maximums equal to the 128x32
    // screen at zoom 1.
    const THeadlessRegionView& V = View(Region);
    EXPECT_EQ(V.Width(), 8);
    EXPECT_EQ(V.Height(), 8);
    EXPECT_EQ(V.MinWidth(), 8);
    EXPECT_EQ(V.MaxWidth(), 128);
    EXPECT_EQ(V.MaxHeight(), 32);
    EXPECT_EQ(V.LimitRect(), QRect(QPoint(0, 0), QPoint(127, 31)));
    EXPECT_EQ(V.BorderSpeed(), 5);
    EXPECT_EQ(V.BorderMode(), 1);
    EXPECT_TRUE(V.IsVisible());
    // An animator already exists right after construction.
    ASSERT_NE(Region.Animator(), nullptr);
}

TEST(RegionInfo, ScreenGivesLimitAndColours)
{
    TMonitorInfo Screen;
    Screen.SetWidth(96);
    Screen.SetHeight(48);
    Screen.SetColorMode(2);
    Screen.SetColorGrayed(2);
    // The template is larger than the screen, so the result shows the screen winning: 200x100
    // becomes 96x48.
    const auto Base = Template(TLedRect::Create(0, 0, 200, 100));
    // The screen constructor of the common region.
    struct TScreenKind : TRegionInfo
    {
        // The overrides do nothing; only the constructor that takes a screen matters here.
        TScreenKind(const TRegionBaseInfo* ABase, TMonitorInfo* AScreen)
            : TRegionInfo(TRegionType::Picture, nullptr, ABase, AScreen)
        {
        }
        void UpdateFromEditor(QObject*) override {}
        std::unique_ptr<TRegionInfo> Clone(TProjectDatabase&) const override { return nullptr; }
        void SaveToDatabase(TProjectDatabase&, qint32) const override {}
        void LoadFromDatabase(TProjectDatabase&, qint32) override {}
    };
    TScreenKind OnScreen(Base.get(), &Screen);
    const TRegionInfo* Region = &OnScreen;
    EXPECT_EQ(Region->Screen(), &Screen);
    // The limit comes from the screen's 96x48 rather than from the constructor's sizes:
    // (0,0)-(95,47).
    EXPECT_EQ(Region->GetLimitRect(), QRect(QPoint(0, 0), QPoint(95, 47)));
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(0, 0, 96, 48));
    EXPECT_EQ(Region->GetColorMode(), 2);
    EXPECT_EQ(Region->GetColorGrayed(), 2);
    // UseTiledColorPatterns reads the screen's grey setting each time it is called: it is false at
    // grey 2 and becomes true once the screen is set to 1, with no rebuild of the region.
    EXPECT_FALSE(Region->UseTiledColorPatterns());
    Screen.SetColorGrayed(1);
    EXPECT_TRUE(Region->UseTiledColorPatterns());

    // Without a screen: colour mode 0, grey 0, tiled patterns.
    TTestRegion Alone(TRegionType::Text, nullptr, 8, 8);
    // A region with no screen reports 0 for both colour values.
    EXPECT_EQ(Alone.GetColorMode(), 0);
    EXPECT_EQ(Alone.GetColorGrayed(), 0);
    EXPECT_TRUE(Alone.UseTiledColorPatterns());
}

// Geometry -------------------------------------------------------------------------

TEST(RegionInfo, GeometryIsClampedIntoTheLimitAtEveryZoom)
{
    // Each case starts a fresh 128x32 region at its zoom and runs an optional action. It then
    // checks the model rect and the zoomed view bounds.
    struct TCase
    {
        const char* Name;
        TLedRect Start;
        int Zoom;
        std::function<void(TTestRegion&, THeadlessRegionView&)> Act;
        TLedRect Expected;
    };
    // Worked cases: y 4 plus height 32 overruns the 32 rows, so the height becomes 28. x 100 with
    // width 40 is pulled back to 128-40=88. At zoom 2, a drag to (33,10) divides to (16,5), and a
    // drag to 300 gives 150, pulled back to 128-16=112. A limit of (0,0)-(49,31) makes the region
    // 50 wide at x 0. An inverted limit keeps one dot at (5,5). MoveToBottom at zoom 2 still works
    // in dots: 32-10=22.
    const TCase Cases[] = {
        {"template clamped into the screen", TLedRect::Create(10, 4, 64, 32), 1, nullptr,
         TLedRect::Create(10, 4, 64, 28)},
        {"x beyond the right edge", TLedRect::Create(0, 0, 40, 16), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.BaseInfo()->SetX(100); }, TLedRect::Create(88, 0, 40, 16)},
        {"x left of the limit", TLedRect::Create(20, 0, 40, 16), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.BaseInfo()->SetX(-5); }, TLedRect::Create(0, 0, 40, 16)},
        {"width cut at the right edge", TLedRect::Create(100, 0, 20, 16), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.BaseInfo()->SetWidth(200); },
         TLedRect::Create(100, 0, 28, 16)},
        {"drag at zoom 2 divides", TLedRect::Create(0, 0, 16, 8), 2,
         [](TTestRegion&, THeadlessRegionView& V) { V.DragTo(33, 10); }, TLedRect::Create(16, 5, 16, 8)},
        {"drag at zoom 2 past the right edge", TLedRect::Create(0, 0, 16, 8), 2,
         [](TTestRegion&, THeadlessRegionView& V) { V.DragTo(300, 0); }, TLedRect::Create(112, 0, 16, 8)},
        {"drag above and left of the limit", TLedRect::Create(30, 10, 16, 8), 1,
         [](TTestRegion&, THeadlessRegionView& V) { V.DragTo(-7, -3); }, TLedRect::Create(0, 0, 16, 8)},
        {"mouse resize at zoom 2 is copied as it is", TLedRect::Create(4, 2, 16, 8), 2,
         [](TTestRegion&, THeadlessRegionView& V) { V.ResizeTo(40, 20); }, TLedRect::Create(4, 2, 20, 10)},
        {"a smaller limit pulls the region in whole", TLedRect::Create(60, 0, 64, 32), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.SetLimitRect(0, 0, 49, 31); },
         TLedRect::Create(0, 0, 50, 32)},
        {"a smaller limit at zoom 3", TLedRect::Create(60, 0, 64, 32), 3,
         [](TTestRegion& R, THeadlessRegionView&) { R.SetLimitRect(2, 1, 41, 20); },
         TLedRect::Create(2, 1, 40, 20)},
        {"an inverted limit leaves one dot", TLedRect::Create(0, 0, 16, 8), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.SetLimitRect(5, 5, 2, 2); }, TLedRect::Create(5, 5, 1, 1)},
        {"move to the right edge", TLedRect::Create(10, 4, 20, 10), 1,
         [](TTestRegion& R, THeadlessRegionView&) { R.MoveToRight(); }, TLedRect::Create(108, 4, 20, 10)},
        {"move to the bottom edge", TLedRect::Create(10, 4, 20, 10), 2,
         [](TTestRegion& R, THeadlessRegionView&) { R.MoveToBottom(); }, TLedRect::Create(10, 22, 20, 10)},
        {"move to the left and top edges", TLedRect::Create(10, 4, 20, 10), 1,
         [](TTestRegion& R, THeadlessRegionView&) {
             // MoveToLeft and MoveToTop each move along one axis only, so both calls are needed to
             // reach (0,0).
             R.MoveToLeft();
             R.MoveToTop();
         },
         TLedRect::Create(0, 0, 20, 10)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new region for each case keeps one action from leaking into the next case.
        auto Region = MakeRegion(Case.Start);
        // The zoom is set before the action, so view drags and resizes arrive in zoomed units.
        Region->SetZoom(Case.Zoom);
        // A null Act leaves only the clamping of the template to check.
        if (Case.Act)
            Case.Act(*Region, View(*Region));
        EXPECT_EQ(Region->GetRect(), Case.Expected);
        const TLedRect& E = Case.Expected;
        // The view is the model rect times the zoom in every field; for example (16,5,16,8) at
        // zoom 2 becomes (32,10,32,16).
        EXPECT_EQ(ViewBounds(*Region), QRect(E.X * Case.Zoom, E.Y * Case.Zoom, E.Width * Case.Zoom, E.Height * Case.Zoom));
    }
}

TEST(RegionInfo, ViewEventsReachTheRegionBeforeAndAfterTheViewIsMade)
{
    int Made = 0;
    // The creator counts the views it makes, so the test can tell whether a view was built before
    // the geometry settled.
    TRegionViewFactory::Install([&](QObject*) -> std::unique_ptr<IRegionView> {
        ++Made;
        return std::make_unique<THeadlessRegionView>();
    });
    // Read from a file (drawing deferred) the kept state fires the events;
    // otherwise the resize makes the view (to draw) before the view is
    // pulled inside the limit.
    for (const bool Deferred : {true, false}) {
        SCOPED_TRACE(Deferred);
        Made = 0;
        // The guard lives only while the optional holds it, so one loop body covers both the
        // deferred path and the immediate path.
        std::optional<TRegionInfo::TDeferDrawing> Defer;
        if (Deferred)
            Defer.emplace();
        // The region starts at x 60 with width 64. The limit set below is 50 dots wide (0..49), so
        // the region ends at x 0 with width 50, while height 28 from y 4 fits the 32 rows.
        auto Region = MakeRegion(TLedRect::Create(60, 4, 64, 28));
        Region->SetLimitRect(0, 0, 49, 31);
        Region->SetZoom(2);
        // Ending the deferral before the checks lets the kept state reach the view.
        Defer.reset();
        EXPECT_EQ(Region->GetRect(), TLedRect::Create(0, 4, 50, 28));
        // While drawing is deferred no view is made at all; otherwise exactly one view is made.
        EXPECT_EQ(Made, Deferred ? 0 : 1);
        // Zoom 2 doubles (0,4,50,28) to (0,8,100,56).
        EXPECT_EQ(ViewBounds(*Region), QRect(0, 8, 100, 56));
        // The view reports to the region in the same way.
        View(*Region).ResizeTo(60, 40);
        // The resize to 60x40 at zoom 2 is stored as 30x20, and the drag to (10,6) is stored as
        // (5,3).
        View(*Region).DragTo(10, 6);
        EXPECT_EQ(Region->GetRect(), TLedRect::Create(5, 3, 30, 20));
    }
    // Removing the creator restores the default view creation for later tests.
    TRegionViewFactory::Install({});
}

TEST(RegionInfo, GeometryChangesAreAnnouncedOnceAsTheRegion)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 40, 16));
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());

    Region->BaseInfo()->SetX(100); // clamped: the region announces the correction
    EXPECT_EQ(Changes.Count, 1);
    // The object of the event is the region, not its base info.
    EXPECT_EQ(Changes.LastObject(), static_cast<const void*>(Region.get()));
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Geometry));

    Region->BaseInfo()->SetX(10); // accepted: the base info announces as its region
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Changes.Last.As<TRegionInfo>(), Region.get());
    EXPECT_TRUE(Changes.Last.Has(TChangedProperty::Geometry));

    // A drag ends with the region's event once more.
    Changes.Reset();
    // DragTo(20,0) at zoom 1 lands at x 20; the event count is only bounded from below here.
    View(*Region).DragTo(20, 0);
    EXPECT_EQ(Region->GetX(), 20);
    EXPECT_GE(Changes.Count, 1);

    // A mouse resize is stored without the base info's own event.
    Changes.Reset();
    // UpdateCount is read before the resize, so the single extra layout can be told apart from
    // earlier ones.
    const int Updates = Region->UpdateCount;
    View(*Region).ResizeTo(30, 12);
    // 30x12 at zoom 1 is stored as it is, and x 20 from the drag is kept.
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(20, 0, 30, 12));
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Region->UpdateCount, Updates + 1); // the kind lays its content out again
    // The Resizing flag is cleared again once the resize has been handled.
    EXPECT_FALSE(Region->Resizing());

    // SetName reports even an unchanged name.
    Changes.Reset();
    Region->SetName(QStringLiteral("A"));
    Region->SetName(QStringLiteral("A"));
    EXPECT_EQ(Region->BaseInfo()->Name(), QStringLiteral("A"));
    // Two calls with the same name give two events, so SetName does not filter out repeats.
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Name));
}

TEST(RegionInfo, SettingsFollowTheRegionsNotifier)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 40, 16));
    TChangeCounter First;
    TChangeCounter Second;
    // The second SetNotifier replaces the first one; the check after the loop shows that First
    // never counted anything.
    Region->SetNotifier(First.Notifier());
    Region->SetNotifier(Second.Notifier());
    const struct
    {
        const char* Name;
        std::function<void(TRegionInfo&)> Act;
    } Cases[] = {
        {"base info", [](TRegionInfo& R) { R.BaseInfo()->SetX(3); }},
        {"display info", [](TRegionInfo& R) { R.DisplayInfo()->SetSpeed(7); }},
        {"flash border", [](TRegionInfo& R) { R.FlashBorder()->SetSpeed(9); }},
        {"background made late",
         [](TRegionInfo& R) {
             // Assigning from a default TBackgroundData is enough to announce one change.
             const TBackgroundData Source;
             R.BaseInfo()->Background()->Assign(&Source);
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case resets the counter, so exactly one event is expected for each action.
        Second.Reset();
        Case.Act(*Region);
        EXPECT_EQ(Second.Count, 1);
        EXPECT_EQ(Second.Last.As<TRegionInfo>(), Region.get());
    }
    EXPECT_EQ(First.Count, 0);

    // Without a notifier nothing is announced, the background included.
    Region->SetNotifier(nullptr);
    Second.Reset();
    const TBackgroundData Source;
    // With the notifier cleared, neither the background nor the display info reaches the old
    // counter.
    Region->BaseInfo()->Background()->Assign(&Source);
    Region->DisplayInfo()->SetSpeed(8);
    EXPECT_EQ(Second.Count, 0);
}

TEST(RegionInfo, ZoomRescalesTheViewOnly)
{
    auto Region = MakeRegion(TLedRect::Create(10, 4, 20, 10));
    TChangeCounter BaseInfoChanges;
    Region->SetNotifier(BaseInfoChanges.Notifier());
    // Zoom 3 multiplies the view bounds and the view's maximum width (128*3). It leaves the model
    // rect and the notifier untouched.
    Region->SetZoom(3);
    EXPECT_EQ(ViewBounds(*Region), QRect(30, 12, 60, 30));
    EXPECT_EQ(View(*Region).MaxWidth(), 128 * 3);
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(10, 4, 20, 10));
    EXPECT_EQ(BaseInfoChanges.Count, 0);
    Region->SetZoom(0); // below 1 counts as 1
    EXPECT_EQ(Region->Zoom(), 1);
    EXPECT_EQ(ViewBounds(*Region), QRect(10, 4, 20, 10));
}

TEST(RegionInfo, NarrowFieldsClampInsteadOfWrapping)
{
    auto Region = MakeRegion(TLedRect::Create(10, 4, 20, 10), 128, 32, TRegionType::Char);
    EXPECT_EQ(Region->Type(), TRegionType::Char);
    // Zoom is clamped to MaxZoom, both for a large overshoot and for an overshoot of one.
    Region->SetZoom(1000);
    EXPECT_EQ(Region->Zoom(), TRegionInfo::MaxZoom);
    Region->SetZoom(TRegionInfo::MaxZoom + 1);
    EXPECT_EQ(Region->Zoom(), TRegionInfo::MaxZoom);
    Region->SetZoom(1);
    // The region index is kept in 16 signed bits: 32768 and 70000 become 32767, -70000 becomes
    // -32768, and values in range are kept.
    for (const auto& [Set, Kept] : std::vector<std::pair<qint32, qint32>>{
             {-1, -1}, {32767, 32767}, {32768, 32767}, {70000, 32767}, {-70000, -32768}}) {
        Region->SetRegionIndex(Set);
        EXPECT_EQ(Region->RegionIndex(), Kept) << Set;
    }
    // The limit's right and bottom edges are clamped the same way, so 40000 and 70000 both become
    // 32767.
    Region->SetLimitRect(0, 0, 40000, 70000);
    EXPECT_EQ(Region->RectRight(), 32767);
    EXPECT_EQ(Region->RectBottom(), 32767);
    Region->SetLimitRect(100, 100, 50, 50); // inverted: one dot
    EXPECT_EQ(Region->RectRight(), 100);
    EXPECT_EQ(Region->RectBottom(), 100);
}

TEST(RegionInfo, UpdateImageBoundsPlacesTheViewWithoutTheResizeHandler)
{
    auto Region = MakeRegion(TLedRect::Create(10, 4, 20, 10));
    // At zoom 2, the bounds placed later are expected to be (20,8,40,20).
    Region->SetZoom(2);
    // The view wandered off while the model was not listening (as while loading).
    Region->SetBoundsSync(false);
    View(*Region).SetBounds(0, 0, 60, 30);
    Region->SetBoundsSync(true);
    ASSERT_EQ(Region->GetRect(), TLedRect::Create(10, 4, 20, 10));
    const int Updates = Region->UpdateCount;
    // UpdateImageBounds moves the view back from the model without running the resize handler, so
    // UpdateCount does not change.
    Region->UpdateImageBounds();
    EXPECT_EQ(ViewBounds(*Region), QRect(20, 8, 40, 20));
    EXPECT_EQ(Region->UpdateCount, Updates);
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(10, 4, 20, 10));
    // The content bitmap is sized in model dots (20x10), not in zoomed pixels.
    EXPECT_EQ(View(*Region).ContentBitmap().GetSize(), QSize(20, 10));
    // The handler is back.
    View(*Region).ResizeTo(44, 20);
    // 44 view pixels at zoom 2 give a width of 22, which shows the handler is listening again.
    EXPECT_EQ(Region->GetWidth(), 22);
}

TEST(RegionInfo, InnerRectAndContentLeaveOutTheBorder)
{
    // Every border pattern is 3 dots high for the whole of this test.
    const TBorderPatterns Patterns(3);
    auto Region = MakeRegion(TLedRect::Create(10, 4, 64, 28));
    // With no border enabled, the inner rect equals the full rect.
    EXPECT_EQ(Region->GetInnerRect(), Region->GetRect());

    Region->FlashBorder()->SetStyle(1); // loads the 3-dot pattern; still hidden
    // Setting the style loads the pattern, so the view's thickness is 3, but the inner rect stays
    // whole while the border is disabled.
    EXPECT_EQ(Region->GetInnerRect(), TLedRect::Create(10, 4, 64, 28));
    EXPECT_EQ(View(*Region).BorderThickness(), 3);

    Region->FlashBorder()->SetEnabled(true);
    // Once enabled, the 3-dot border is taken from each side: x and y grow by 3 to 13 and 7, and
    // width and height shrink by 6 to 58 and 22.
    EXPECT_EQ(Region->GetInnerRect(), TLedRect::Create(13, 7, 58, 22));
    EXPECT_TRUE(View(*Region).IsBorderVisible());
    // Both the content bitmap and ContentSize follow the inner size.
    EXPECT_EQ(View(*Region).ContentBitmap().GetSize(), QSize(58, 22));
    EXPECT_EQ(Region->ContentSize(), QSize(58, 22));
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(10, 4, 64, 28)); // the border changes no geometry
}

TEST(RegionInfo, FlashBorderSpeedAndDirectionReachTheView)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));
    // Speed and direction pass through to the view unchanged, and the direction appears as the
    // view's BorderMode.
    Region->FlashBorder()->SetSpeed(9);
    Region->FlashBorder()->SetDirection(4);
    EXPECT_EQ(View(*Region).BorderSpeed(), 9);
    EXPECT_EQ(View(*Region).BorderMode(), 4);
}

// Selection, visibility and events --------------------------------------------------------

TEST(RegionInfo, SelectionVisibilityAndViewEvents)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));

    // Hiding sets up the later check that selecting shows the region again.
    Region->SetVisible(false);
    EXPECT_FALSE(Region->IsVisible());
    const int Updates = Region->UpdateCount;
    Region->SetVisible(false); // unchanged: nothing
    EXPECT_EQ(Region->UpdateCount, Updates);

    Region->SetSelected(true); // selecting shows the region, which lays it out
    EXPECT_TRUE(Region->IsSelected());
    EXPECT_TRUE(Region->IsVisible());
    // Exactly one layout follows from the region becoming visible again.
    EXPECT_EQ(Region->UpdateCount, Updates + 1);
    Region->SetSelected(false);
    EXPECT_FALSE(Region->IsSelected());
    // Deselecting leaves the region shown.
    EXPECT_TRUE(Region->IsVisible());

    QStringList Log;
    // The callback logs whether the region passed in is this one, together with the value, so a
    // wrong region would show as 0.
    Region->SetOnSelect([&](TRegionInfo* ARegion, bool AValue) {
        Log << QStringLiteral("select %1 %2").arg(ARegion == Region.get()).arg(AValue);
    });
    // The control reports its selection and asks for its node: both select
    // the region.
    View(*Region).Click(true);
    // One click gives two select callbacks, each for this region with true.
    EXPECT_EQ(Log, QStringList({QStringLiteral("select 1 1"), QStringLiteral("select 1 1")}));
}

TEST(RegionInfo, ChangeHandlerReachesEverySettingsObject)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());

    TBackgroundData Background;
    // Each settings object announces as the region, with its property.
    const std::pair<std::function<void()>, TChangedProperty> Steps[] = {
        {[&] { Region->DisplayInfo()->SetSpeed(7); }, TChangedProperty::Settings},
        {[&] { Region->FlashBorder()->SetSpeed(3); }, TChangedProperty::Settings},
        {[&] { Region->BaseInfo()->SetY(2); }, TChangedProperty::Geometry},
        {[&] { Region->BaseInfo()->SetBackground(&Background); }, TChangedProperty::Background},
        {[&] { Region->DoChange(); }, TChangedProperty::Settings},
    };
    // Each step is checked on its own: one event, announced as the region, carrying only the
    // listed property.
    for (const auto& [Step, Property] : Steps) {
        Changes.Reset();
        Step();
        EXPECT_EQ(Changes.Count, 1);
        EXPECT_EQ(Changes.Last.As<TRegionInfo>(), Region.get());
        EXPECT_EQ(Changes.Last.Properties, TChangedProperties(Property));
    }
}

TEST(RegionInfo, RepaintDrawsTheBackgroundIntoTheContent)
{
    // A default-constructed screen is enough here; only whether a screen is present matters for
    // drawing the background.
    TMonitorInfo Screen;
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));
    Region->BaseInfo()->Background()->SetBackgroundColor(TColor(0x0000FF)); // red as a TColor
    // The change count is read first, so each Repaint can be shown to refresh the content once.
    const int Shown = View(*Region).ContentChangeCount();

    Region->Repaint(); // without a screen no background is drawn
    EXPECT_EQ(View(*Region).ContentChangeCount(), Shown + 1);
    // Without a screen the first pixel does not hold the background colour.
    EXPECT_NE(View(*Region).ContentBitmap().GetPixelColor(0, 0).GetArgb(), 0xFFFF0000u);

    Region->SetScreen(&Screen);
    Region->Repaint();
    // With a screen set, the corners (0,0) and (15,7) of the 16x8 content both hold the
    // background, so it covers the whole content.
    EXPECT_EQ(View(*Region).ContentBitmap().GetPixelColor(0, 0).GetArgb(), 0xFFFF0000u);
    EXPECT_EQ(View(*Region).ContentBitmap().GetPixelColor(15, 7).GetArgb(), 0xFFFF0000u);
}

// Pages --------------------------------------------------------------------------------------

TEST(RegionInfo, CyclingPagesWrapAndCopy)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 4, 2));
    // With no pages, TakeCyclingPage returns null and the current page stays at 1.
    EXPECT_EQ(Region->TakeCyclingPage(), nullptr); // no pages
    EXPECT_EQ(Region->CurrentPage(), 1);

    // Each entry of PageColors becomes one page of that colour when BuildFrames runs, as the three
    // pages built here show.
    Region->PageColors = {0xFF000001u, 0xFF000002u, 0xFF000003u};
    Region->BuildFrames();
    ASSERT_EQ(Region->PagesCount(), 3);
    QList<quint32> Seen;
    // Seven takes over three pages wrap around twice: 1,2,3,1,2,3,1.
    for (int K = 0; K < 7; ++K) {
        auto Page = Region->TakeCyclingPage();
        ASSERT_NE(Page, nullptr);
        Seen << FrameColor(*Page);
    }
    const QList<quint32> Expected = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000001u,
                                     0xFF000002u, 0xFF000003u, 0xFF000001u};
    EXPECT_EQ(Seen, Expected);

    // A copy is the caller's own: drawing on it changes no page.
    auto Copy = Region->CopyOfPage(0);
    ASSERT_NE(Copy, nullptr);
    // Clearing the copy leaves page 0 at its original colour when it is copied again.
    Copy->Clear(0xFFFFFFFFu);
    EXPECT_EQ(FrameColor(*Region->CopyOfPage(0)), 0xFF000001u);
    // Indices outside 0..2 give null instead of a page.
    EXPECT_EQ(Region->CopyOfPage(3), nullptr);
    EXPECT_EQ(Region->CopyOfPage(-1), nullptr);

    // Fewer pages than the current one: back to the first.
    Region->PageColors = {0xFF000009u};
    // After rebuilding with a single page, while the cycle stood past it, the next take starts
    // again at that only page.
    Region->BuildFrames();
    EXPECT_EQ(FrameColor(*Region->TakeCyclingPage()), 0xFF000009u);
    // ClearPages empties the list, so taking a page gives null again.
    Region->ClearPages();
    EXPECT_EQ(Region->PagesCount(), 0);
    EXPECT_EQ(Region->TakeCyclingPage(), nullptr);
}

TEST(RegionInfo, PagesCanBeReplacedWhileAnotherThreadCopiesThem)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 64, 32));
    // These values are shared between the reader thread and the loop that builds pages, so they
    // are atomics.
    std::atomic<bool> Done{false};
    std::atomic<int> Copies{0};
    std::atomic<int> Torn{0};
    std::thread Reader([&] {
        while (!Done) {
            // A null page is skipped and the reader simply tries again.
            if (auto Page = Region->TakeCyclingPage()) {
                // Every copy is one whole page of one colour.
                ++Copies;
                // The far corner (63,31) is compared with FrameColor of the same copy; any
                // mismatch is counted as a torn copy.
                if (Page->GetPixelColor(63, 31).GetArgb() != FrameColor(*Page))
                    ++Torn;
            }
        }
    });
    // The pages are rebuilt until the reader has copied enough of them,
    // however slowly it runs beside them.
    for (int K = 0; K < 200 || Copies.load() < 500; ++K) {
        // K masked to 16 bits changes both colours on every round, and the second page's extra
        // high bits keep the two pages' colours apart.
        Region->PageColors = {0xFF000000u | quint32(K & 0xFFFF), 0xFF100000u | quint32(K & 0xFFFF)};
        Region->BuildFrames();
    }
    // Done is set only after the loop, so the reader runs the whole time; join comes before the
    // checks so the counters are final.
    Done = true;
    Reader.join();
    EXPECT_GE(Copies.load(), 500);
    EXPECT_EQ(Torn.load(), 0);
}

TEST(RegionInfo, SnapshotIsDrawnAtTheContentSize)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 20, 10));
    // The draw callback paints a single pixel so the snapshot can be checked at (1,1).
    auto Snapshot = Region->DrawSnapshot([](TLedBitmap& B) { B.SetPixelColor(1, 1, TLedColor::FromArgb(0xFF00FF00u)); });
    ASSERT_NE(Snapshot, nullptr);
    // The snapshot takes the content size, 20x10 for a region without a border.
    EXPECT_EQ(Snapshot->GetSize(), QSize(20, 10));
    EXPECT_EQ(Snapshot->GetPixelColor(1, 1).GetArgb(), 0xFF00FF00u);
    // Cleared every time; the base kind has no snapshot for the view.
    auto Next = Region->DrawSnapshot(nullptr);
    EXPECT_NE(Next->GetPixelColor(1, 1).GetArgb(), 0xFF00FF00u);
    EXPECT_EQ(View(*Region).TakeSnapshot(), nullptr);
}

// Preview without the player's frames ----------------------------------------------------------

TEST(RegionInfo, PlayingRulesOfTheKinds)
{
    // Temperature: only the state; its content is not animated.
    auto Temperature = MakeRegion(TLedRect::Create(0, 0, 16, 8), 128, 32, TRegionType::Temperature);
    // For a temperature region, the playing flag reaches the view but no frames are built.
    Temperature->SetPlaying(true);
    EXPECT_TRUE(Temperature->Playing());
    EXPECT_TRUE(View(*Temperature).IsPlaying());
    EXPECT_EQ(Temperature->BuildCount, 0);
    Temperature->SetPlaying(false);
    EXPECT_FALSE(View(*Temperature).IsPlaying());

    // A picture region without items does not start.
    auto Picture = MakeRegion(TLedRect::Create(0, 0, 16, 8), 128, 32, TRegionType::Picture);
    // ItemCount is a TTestRegion field; with zero items the region stays stopped and so does its
    // view.
    Picture->ItemCount = 0;
    Picture->SetPlaying(true);
    EXPECT_FALSE(Picture->Playing());
    EXPECT_FALSE(View(*Picture).IsPlaying());

    // A clock is forced to the immediate display for good, with a change event.
    auto Clock = MakeRegion(TLedRect::Create(0, 0, 16, 8), 128, 32, TRegionType::Clock);
    TChangeCounter Changes;
    Clock->SetNotifier(Changes.Notifier());
    // The delay is set before the counter is reset, so only the event from SetPlaying is counted.
    Clock->DisplayInfo()->SetDelay(9);
    Changes.Reset();
    Clock->SetPlaying(true);
    EXPECT_TRUE(Clock->Playing());
    // Playing a clock sets display mode 1, and the mode stays 1 after stopping.
    EXPECT_EQ(Clock->DisplayInfo()->ModeIndex(), 1);
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Clock->Animator()->StayTime, 1); // live content stays one second
    Clock->SetPlaying(false);
    EXPECT_EQ(Clock->DisplayInfo()->ModeIndex(), 1);
}

TEST(RegionInfo, PreviewTransitionOfTheDisplayMode)
{
    struct TCase
    {
        const char* Name;
        TRegionType Type;
        int ModeIndex;
        bool ContinuousLeft;
        int Expected; // -1: random 6..46
    };
    // With ContinuousLeft, scrolling modes 2 and 3 are kept. FlashText mode 7 is shown at once as
    // 1, and mode 0 draws a random transition.
    const TCase Cases[] = {
        {"text scrolling left continuously moves in", TRegionType::Text, 3, true, 3},
        {"text scrolling right continuously moves in", TRegionType::Text, 2, true, 2},
        {"plain mode 2", TRegionType::Text, 2, false, 2},
        {"immediate display", TRegionType::Text, 1, false, 1},
        {"flash text plays its frames at once", TRegionType::FlashText, 7, false, 1},
        {"auto picks a random effect", TRegionType::Text, 0, false, -1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // No pages: the transition is chosen, nothing is played.
        auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8), 128, 32, Case.Type);
        // With no pages, only the choice of transition is made when playing starts.
        Region->DisplayInfo()->SetModeIndex(Case.ModeIndex);
        Region->ContinuousLeft = Case.ContinuousLeft;
        Region->SetPlaying(true);
        // LastPreviewTransition holds the transition chosen when playing started, read here as an
        // int.
        const int Chosen = int(Region->LastPreviewTransition());
        // Both ends of the random range are inclusive.
        if (Case.Expected < 0) {
            EXPECT_GE(Chosen, 6);
            EXPECT_LE(Chosen, 46);
        } else {
            EXPECT_EQ(Chosen, Case.Expected);
        }
        Region->SetPlaying(false);
    }
}

// Rows ------------------------------------------------------------------------------------------

class RegionRows : public TProjectDbFixture
{
};

TEST_F(RegionRows, CommonKindRoundTripsEverySetting)
{
    const TBorderPatterns Patterns(2);
    // The name mixes non-ASCII characters with a quote, a semicolon and a percent sign, so the
    // round trip shows the text survives storage unchanged.
    const QString Name = QStringLiteral("区域 'one'; 100%");
    const auto Base = Template(TLedRect::Create(12, 3, 40, 20), Name);
    TTestRegion Region(TRegionType::Text, Base.get(), 128, 32);
    // The limit (2,1)-(120,30) and the index 5 differ from the defaults, so loading them back can
    // be seen.
    Region.SetLimitRect(2, 1, 120, 30);
    Region.SetRegionIndex(5);
    // KindRowId is saved along with the common row and comes back as LoadedKindRowId.
    Region.KindRowId = 77;
    TBackgroundData* Background = Region.BaseInfo()->Background();
    Background->SetBackgroundMode(TBackgroundData::ModeLedColor);
    Background->SetBackgroundImageFileName(QStringLiteral("1"));
    Background->SetBackgroundImageStyle(TBackgroundData::StyleFit);
    Background->SetBackgroundColor(TColor(0x00FF00));
    Region.DisplayInfo()->SetModeIndex(9);
    Region.DisplayInfo()->SetStyle(4);
    Region.DisplayInfo()->SetClearMode(2);
    Region.DisplayInfo()->SetSpeed(13);
    Region.DisplayInfo()->SetDelay(30);
    Region.DisplayInfo()->SetTiaoDian(6);
    Region.FlashBorder()->SetEnabled(true);
    Region.FlashBorder()->SetStyle(3);
    Region.FlashBorder()->SetStyleIndex(2);
    Region.FlashBorder()->SetSpeed(11);
    Region.FlashBorder()->SetDirection(5);

    {
        // The save runs inside a transaction that is committed here; each settings object gets one
        // row in its own table.
        TSqlTransaction Transaction = Data().Transaction();
        Region.SaveToDatabase(Db(), 40);
        Transaction.Commit();
    }
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionBaseInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionDisplayInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("FlashBorderInfo")), 1);
    {
        TSqlStatement Row = Data().Query(QStringLiteral("select * from RegionParams where ID=40"));
        ASSERT_TRUE(Row.Step());
        // Text is stored as Type 0, and Transparent is left null for this kind.
        EXPECT_EQ(Row.Int(QStringLiteral("Type")), 0);
        EXPECT_TRUE(Row.IsNull(QStringLiteral("Transparent")));
    }

    // Loaded the way a program loads: a small region first.
    TTestRegion Loaded(TRegionType::Text, nullptr, 8, 8);
    // Loading into an 8x8 region restores the saved limit and rect in full, so the small starting
    // size does not clamp them.
    Loaded.LoadFromDatabase(Db(), 40);
    EXPECT_EQ(Loaded.LoadedKindRowId, 77);
    EXPECT_EQ(Loaded.ParamsId(), 40);
    // BoundsSync is on again once loading is done.
    EXPECT_TRUE(Loaded.BoundsSync());
    EXPECT_EQ(Loaded.GetLimitRect(), QRect(QPoint(2, 1), QPoint(120, 30)));
    EXPECT_EQ(Loaded.RegionIndex(), 5);
    EXPECT_EQ(Loaded.BaseInfo()->Name(), Name);
    EXPECT_EQ(Loaded.GetRect(), TLedRect::Create(12, 3, 40, 20));
    const TBackgroundData* LoadedBackground = Loaded.BaseInfo()->Background();
    EXPECT_EQ(LoadedBackground->BackgroundMode(), TBackgroundData::ModeLedColor);
    EXPECT_EQ(LoadedBackground->BackgroundImageFileName(), QStringLiteral("1"));
    EXPECT_EQ(LoadedBackground->BackgroundImageStyle(), TBackgroundData::StyleFit);
    EXPECT_EQ(LoadedBackground->BackgroundColor(), TColor(0x00FF00));
    const TRegionDisplayInfo* Display = Loaded.DisplayInfo();
    EXPECT_EQ(Display->ModeIndex(), 9);
    EXPECT_EQ(Display->Style(), 4);
    EXPECT_EQ(Display->ClearMode(), 2);
    EXPECT_EQ(Display->Speed(), 13);
    EXPECT_EQ(Display->Delay(), 30);
    EXPECT_EQ(Display->TiaoDian(), 6);
    const TRegionFlashBorder* Border = Loaded.FlashBorder();
    EXPECT_TRUE(Border->Enabled());
    EXPECT_EQ(Border->Style(), 3);
    EXPECT_EQ(Border->StyleIndex(), 2);
    EXPECT_EQ(Border->Speed(), 11);
    EXPECT_EQ(Border->Direction(), 5);
    // The loaded border reached the view.
    EXPECT_TRUE(View(Loaded).IsBorderVisible());
    // The 2-dot pattern of this test's loader gives thickness 2, so the inner rect is (12+2, 3+2,
    // 40-4, 20-4) = (14,5,36,16).
    EXPECT_EQ(View(Loaded).BorderThickness(), 2);
    EXPECT_EQ(View(Loaded).BorderMode(), 5);
    EXPECT_EQ(Loaded.GetInnerRect(), TLedRect::Create(14, 5, 36, 16));
}

TEST_F(RegionRows, LoadingAMissingRowChangesNothing)
{
    auto Region = MakeRegion(TLedRect::Create(3, 2, 16, 8));
    // A missing row returns 0 but still records 999 as the params id; the geometry, the limit and
    // the sync flag are untouched.
    EXPECT_EQ(Region->LoadRegionParams(Data().Database(), 999), 0);
    EXPECT_EQ(Region->ParamsId(), 999);
    EXPECT_EQ(Region->GetRect(), TLedRect::Create(3, 2, 16, 8));
    EXPECT_EQ(Region->GetLimitRect(), QRect(QPoint(0, 0), QPoint(127, 31)));
    EXPECT_TRUE(Region->BoundsSync());
}

TEST_F(RegionRows, LoadingKeepsTheKindAndReadsAnOldRowWithoutRegionIndex)
{
    // The row stores Type 6 and RegionParamId 8, a right edge of -20 left of a left edge of 0, and
    // a NULL RegionIndex.
    Data().Execute(QStringLiteral("insert into RegionParams (ID,Type,RegionParamId,RectLeft,RectTop,RectRight,"
                                "RectBottom,BaseInfoId,DisplayInfoId,FlashBorderId,RegionIndex)"
                                " values(3,6,8,0,0,-20,63,0,0,0,NULL)"));
    TTestRegion Region(TRegionType::Text, nullptr, 8, 8);
    // The return value is the row's RegionParamId, 8.
    EXPECT_EQ(Region.LoadRegionParams(Data().Database(), 3), 8);
    // The stored type does not replace the kind of the region doing the loading.
    EXPECT_EQ(Region.Type(), TRegionType::Text);
    // A NULL RegionIndex reads as -1.
    EXPECT_EQ(Region.RegionIndex(), -1);
    // An inverted limit is one dot wide.
    EXPECT_EQ(Region.GetLimitRect(), QRect(QPoint(0, 0), QPoint(0, 63)));
}

TEST_F(RegionRows, SaveErrorsReachTheCallersTransaction)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));
    // This first save runs outside any explicit transaction and creates row 1 together with its
    // settings rows.
    Region->SaveToDatabase(Db(), 1);
    const int BaseRows = RowCount(QStringLiteral("RegionBaseInfo"));
    {
        // This transaction is never committed, so leaving the block undoes whatever part of the
        // failing save was written.
        TSqlTransaction Transaction = Data().Transaction();
        // The same RegionParams ID again: the insert fails and the whole save
        // is undone by the caller.
        EXPECT_THROW(Region->SaveToDatabase(Db(), 1), ESqlError);
    }
    // Only the first save's rows remain: one RegionParams row and the earlier count of base-info
    // rows.
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionBaseInfo")), BaseRows);

    // A database whose region rows can neither be written nor read.
    Data().Execute(QStringLiteral("drop table RegionParams"));
    // With the table gone, saving raises ESqlError, while loading and deleting catch their own
    // failures.
    EXPECT_THROW(Region->SaveToDatabase(Db(), 2), ESqlError);
    // Loading and deleting swallow the failures.
    EXPECT_NO_THROW(Region->LoadFromDatabase(Db(), 1));
    EXPECT_NO_THROW(Region->DeleteFromDatabase(Db(), 1));
}

TEST_F(RegionRows, DeleteRemovesOnlyTheRegionParamsRow)
{
    auto Region = MakeRegion(TLedRect::Create(0, 0, 16, 8));
    // Two saves give two rows in every table.
    Region->SaveToDatabase(Db(), 4);
    Region->SaveToDatabase(Db(), 5);
    // Deleting id 4 removes its RegionParams row, while its base, display and border rows stay,
    // leaving two of each.
    Region->DeleteFromDatabase(Db(), 4);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionBaseInfo")), 2);
    EXPECT_EQ(RowCount(QStringLiteral("RegionDisplayInfo")), 2);
    EXPECT_EQ(RowCount(QStringLiteral("FlashBorderInfo")), 2);
}

TEST_F(RegionRows, CloneCopiesThroughTheDatabase)
{
    TMonitorInfo Screen;
    const auto Base = Template(TLedRect::Create(5, 6, 30, 12), QStringLiteral("copy me"));
    // The 100x40 size makes the copy's limit (0,0)-(99,39), which shows the limit was carried
    // over.
    TTestRegion Region(TRegionType::Text, Base.get(), 100, 40);
    Region.SetScreen(&Screen);
    Region.SetRegionIndex(2);
    Region.KindRowId = 12;
    Region.DisplayInfo()->SetSpeed(4);
    Data().Execute(QStringLiteral("insert into RegionParams (ID) values(7)")); // IDs go on from the largest

    // The copy gets id 8, one past the largest existing id, and holds values read back from rows
    // (LoadedKindRowId 12). Afterwards only the inserted row 7 remains.
    const std::unique_ptr<TRegionInfo> Copy = Region.Clone(Db());
    ASSERT_NE(Copy, nullptr);
    auto* Kind = dynamic_cast<TTestRegion*>(Copy.get());
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Copy->ParamsId(), 8);
    EXPECT_EQ(Kind->LoadedKindRowId, 12);
    // The copy points at the same screen as the source.
    EXPECT_EQ(Copy->Screen(), &Screen);
    EXPECT_EQ(Copy->BaseInfo()->Name(), QStringLiteral("copy me"));
    EXPECT_EQ(Copy->GetRect(), TLedRect::Create(5, 6, 30, 12));
    EXPECT_EQ(Copy->GetLimitRect(), QRect(QPoint(0, 0), QPoint(99, 39)));
    EXPECT_EQ(Copy->RegionIndex(), 2);
    EXPECT_EQ(Copy->DisplayInfo()->Speed(), 4);
    // The row the copy was read from is gone again.
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 1);
}

TEST_F(RegionRows, CloneThatCannotSaveRaisesInsteadOfGivingAnEmptyRegion)
{
    const auto Base = Template(TLedRect::Create(5, 6, 30, 12), QStringLiteral("x"));
    TTestRegion Region(TRegionType::Text, Base.get(), 100, 40);
    Region.SetRegionIndex(9);
    // A project database whose rows cannot be written.
    Data().Execute(QStringLiteral("drop table RegionParams"));
    try {
        // Clone is expected to throw ELedException; reaching the next line means a copy was made.
        const std::unique_ptr<TRegionInfo> Copy = Region.Clone(Db());
        ADD_FAILURE() << "a copy was made";
    } catch (const ELedException& Error) {
        // The program copy's text, with the reason.
        EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("保存工程失败！\r\n"))) << Error.Message().toStdString();
    }
}

// The region list ---------------------------------------------------------------------------------

TEST(RegionList, SelectsOneRegionAndReportsChanges)
{
    TRegionList List;
    TChangeCounter Changes;
    // The change target is set before adding, so each Add announces Children, which gives three
    // events.
    List.SetChangeTarget(Changes.Target());
    // release() gives up the unique_ptr's hold, so the list keeps the regions, placed at x 0, 20
    // and 40.
    for (int K = 0; K < 3; ++K)
        List.Add(MakeRegion(TLedRect::Create(K * 20, 0, 16, 8)).release());
    EXPECT_EQ(Changes.Count, 3);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Children));

    // Added regions got the handler.
    Changes.Reset();
    // DoChange on an added region reaches the list's target with that region as the object.
    List.GetItem(1)->DoChange();
    EXPECT_EQ(Changes.Last.As<TRegionInfo>(), List.GetItem(1));

    // Selecting one index deselects the region selected before it.
    List.SelectRegion(1);
    EXPECT_FALSE(List.GetItem(0)->IsSelected());
    EXPECT_TRUE(List.GetItem(1)->IsSelected());
    List.SelectRegion(2);
    EXPECT_FALSE(List.GetItem(1)->IsSelected());
    EXPECT_TRUE(List.GetItem(2)->IsSelected());
    // Indices -1 and 3 lie outside the three items and leave the selection as it was.
    for (const int Outside : {-1, 3}) {
        List.SelectRegion(Outside);
        EXPECT_TRUE(List.GetItem(2)->IsSelected());
        EXPECT_FALSE(List.GetItem(0)->IsSelected());
    }
    // GetItem checks its index and raises EArgumentOutOfRange past the end.
    EXPECT_THROW(List.GetItem(3), EArgumentOutOfRange);

    // The region is announced as gone, then the list's change.
    Changes.Reset();
    // Deleting gives two events: the region's removal first, then Children.
    List.Delete(0);
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Children));
    EXPECT_EQ(List.Count(), 2);

    // A new handler reaches every region.
    TChangeCounter Other;
    // The new target replaces the old one in each remaining region, so later changes reach only
    // Other.
    List.SetChangeTarget(Other.Target());
    List.GetItem(0)->DisplayInfo()->SetSpeed(12);
    EXPECT_EQ(Other.Count, 1);
    EXPECT_EQ(Changes.Count, 2);
}

// The view factory -----------------------------------------------------------------------------------

TEST(RegionViewFactory, InstalledCreatorMakesTheViews)
{
    int Made = 0;
    QObject Parent;
    QObject* SeenParent = nullptr;
    // The creator records the parent it is given and counts its calls.
    TRegionViewFactory::Install([&](QObject* AParent) -> std::unique_ptr<IRegionView> {
        ++Made;
        SeenParent = AParent;
        return std::make_unique<THeadlessRegionView>();
    });
    EXPECT_TRUE(TRegionViewFactory::IsInstalled());
    {
        // This constructor takes a parent object in place of a region type.
        TTestRegion Region(&Parent, nullptr, 16, 8);
        // Made when first needed, not with the region.
        EXPECT_EQ(Made, 0);
        // The first RegionImage call creates the view and passes the region's parent to the
        // creator.
        EXPECT_NE(Region.RegionImage(), nullptr);
        EXPECT_EQ(Made, 1);
        EXPECT_EQ(SeenParent, &Parent);
        EXPECT_EQ(Region.Parent(), &Parent);
    }
    // A creator that gives nothing falls back to a headless view.
    TRegionViewFactory::Install([](QObject*) { return std::unique_ptr<IRegionView>(); });
    {
        // With a creator that returns null, the region still ends up with a headless view.
        TTestRegion Region(TRegionType::Text, nullptr, 16, 8);
        EXPECT_NE(dynamic_cast<THeadlessRegionView*>(Region.RegionImage()), nullptr);
    }
    // Clearing the creator makes IsInstalled report false again for later tests.
    TRegionViewFactory::Install({});
    EXPECT_FALSE(TRegionViewFactory::IsInstalled());
}
