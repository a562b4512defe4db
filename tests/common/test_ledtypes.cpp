/*
 * Checks the basic value types: colour conversion between the packed Color form and Argb,
 * inclusive rectangle conversion and overlap, bitmap pixel access in two formats, and bit array
 * bounds. It also covers the owning list's free order and handlers, the manual-reset event on the
 * event thread and on a worker thread, and font info copies and point-to-pixel sizes. The
 * AutoFreeList tests share TTracked, whose destructor writes to a log, so handler calls and frees
 * can be compared in order with one expected list.
 */
#include "common/buffers/autofreelist.h"
#include "common/buffers/bitarray.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/ledcolor.h"
#include "common/text/ledfontinfo.h"
#include "common/graphics/ledrect.h"
#include "common/core/manualresetevent.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

// Color keeps red in its low byte, and Argb keeps alpha in its top byte followed by red, green and
// blue. Red 0x12, green 0x34 and blue 0x56 therefore give Color 0x00563412 and Argb 0xFF123456.
TEST(LedColor, ConversionsKeepBothForms)
{
    const TLedColor Red = TLedColor::Create(0x000000FF);
    EXPECT_EQ(Red.Color, 0x000000FFu);
    // Create supplies full alpha, so Color 0x000000FF becomes Argb 0xFFFF0000.
    EXPECT_EQ(Red.Argb, 0xFFFF0000u);
    EXPECT_EQ(Red.GetRed(), 255);
    EXPECT_EQ(Red.GetBlue(), 0);

    const TLedColor Rgb = TLedColor::FromRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(Rgb.Color, 0x00563412u);
    EXPECT_EQ(Rgb.Argb, 0xFF123456u);

    // FromArgb keeps a transparent alpha, so it is not the opaque colour.
    const TLedColor Transparent = TLedColor::FromArgb(0x00FF0000);
    EXPECT_EQ(Transparent.Color, 0x000000FFu);
    EXPECT_EQ(Transparent.Argb, 0x00FF0000u);
    // Both colours have the same Color value, so equality must also weigh the alpha that only Argb
    // holds.
    EXPECT_FALSE(Transparent == Red);
    EXPECT_EQ(MakeColor(1, 2, 3, 4), 0x01020304u);
}

TEST(LedRect, InclusiveConversions)
{
    // QRect corners are inclusive, so a QRect from (2,3) to (2,3) is one dot and converts to width
    // 1, height 1.
    const TLedRect R = TLedRect::FromRect(QRect(QPoint(2, 3), QPoint(2, 3)));
    EXPECT_EQ(R, TLedRect::Create(2, 3, 1, 1));
    EXPECT_EQ(R.ToRect(), QRect(QPoint(2, 3), QPoint(2, 3)));
    const TLedRect S = TLedRect::Create(1, 2, 10, 5);
    // Right and bottom are inclusive: X 1 with width 10 ends at column 10, and Y 2 with height 5
    // ends at row 6.
    EXPECT_EQ(S.TopRight(), QPoint(10, 2));
    EXPECT_EQ(S.BottomLeft(), QPoint(1, 6));
    EXPECT_EQ(S.BottomRight(), QPoint(10, 6));
}

TEST(LedRect, OverlapsWhenAnyDotIsShared)
{
    struct Case { TLedRect A, B; bool Expected; };
    // Each rectangle is {X, Y, width, height}. {0,0,10,10} spans columns 0 to 9, so one starting
    // at column 10 only touches it, while one starting at 9 shares a column. A width of 0 covers
    // no dot at all.
    const Case Cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false}, // side by side
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},   // itself
        {{0, 0, 1, 10}, {0, 0, 1, 10}, true},     // a one-column strip with itself
        {{0, 5, 30, 5}, {10, 0, 5, 20}, true},    // a cross
        {{9, 0, 10, 10}, {0, -5, 10, 20}, true},  // sharing the last column only
        {{9, 0, 10, 10}, {0, 0, 10, 10}, true},
        {{0, 0, 20, 20}, {5, 5, 1, 1}, true},     // one dot inside
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false}, // one above the other
        {{0, 0, 0, 10}, {0, 0, 10, 10}, false},   // empty rectangle
    };
    // Each pair is checked both ways, so the answer must not depend on which rectangle asks.
    for (const Case& C : Cases) {
        EXPECT_EQ(C.A.Overlaps(C.B), C.Expected) << C.A.X << "," << C.A.Y << " " << C.B.X << "," << C.B.Y;
        EXPECT_EQ(C.B.Overlaps(C.A), C.Expected);
    }
}

TEST(LedBitmap, PixelsAndFormats)
{
    TLedBitmap Bitmap(4, 3);
    EXPECT_EQ(Bitmap.GetSize(), QSize(4, 3));
    EXPECT_EQ(Bitmap.GetPixelColor(0, 0).Argb, 0u); // transparent black at start
    Bitmap.SetPixelColor(3, 2, TLedColor::Create(0x0000FF00));
    // Create(0x0000FF00) is green in both forms, because Color's middle byte is green; the dot
    // reads back with full alpha.
    EXPECT_EQ(Bitmap.GetPixelColor(3, 2).Argb, 0xFF00FF00u);
    // Width 4 means columns 0 to 3, so column 4 lies outside and reads as Argb 0 rather than
    // failing.
    EXPECT_EQ(Bitmap.GetPixelColor(4, 0).Argb, 0u); // outside reads as nothing

    TLedBitmap Rgb(5, 1, TLedBitmap::pf24bppRGB);
    EXPECT_EQ(Rgb.GetPixelFormat(), TLedBitmap::pf24bppRGB);
    // Unlike the default format, this format reads a fresh dot as opaque black.
    EXPECT_EQ(Rgb.GetPixelColor(0, 0).Argb, 0xFF000000u);
    Rgb.SetPixelColor(4, 0, TLedColor::FromRGB(1, 2, 3));
    EXPECT_EQ(Rgb.GetPixelColor(4, 0).Argb, 0xFF010203u);

    EXPECT_TRUE(TLedBitmap::FromFile(QStringLiteral("/nonexistent.png")).IsNull());
    EXPECT_TRUE(TLedBitmap::FromData(QByteArray("not a picture")).IsNull());
}

TEST(BitArray, SetBitIgnoresBadIndexesButItemsRaises)
{
    TBitArray Bits;
    Bits.AddMany(3, 0);
    Bits.SetBit(1, true);
    Bits.SetBit(-1, true);
    Bits.SetBit(3, true);
    EXPECT_EQ(Bits.Count(), 3);
    EXPECT_EQ(Bits.Items(1), 1);
    EXPECT_EQ(Bits.Items(0), 0);
    EXPECT_THROW(Bits.Items(3), EArgumentOutOfRange);
}

namespace {

// Logs "free <name>" into the shared list when destroyed, which shows exactly when the list
// deletes each item. FLog is a plain pointer, so the log must outlive every TTracked.
struct TTracked
{
    explicit TTracked(QStringList* Log, QString Name) : FLog(Log), FName(std::move(Name)) {}
    ~TTracked() { FLog->append(QStringLiteral("free ") + FName); }
    QStringList* FLog;
    QString FName;
};

} // namespace

TEST(AutoFreeList, FreesWhatLeavesExceptExtracted)
{
    // The list runs a, kept, b, then c, a, kept, b after the insert. Extract hands kept back
    // unfreed, leaving c, a, b; SetItem gives d, a, b; Delete(1) leaves d, b. Insert fires
    // OnItemAdded too, as "add c" shows.
    QStringList Log;
    auto* Kept = new TTracked(&Log, QStringLiteral("kept"));
    {
        TAutoFreeList<TTracked> List;
        List.SetOnItemAdded([&](TTracked* T) { Log.append(QStringLiteral("add ") + T->FName); });
        List.SetOnBeforeFree([&](TTracked* T) { Log.append(QStringLiteral("before ") + T->FName); });
        List.Add(new TTracked(&Log, QStringLiteral("a")));
        List.Add(Kept);
        List.Add(new TTracked(&Log, QStringLiteral("b")));
        List.Insert(0, new TTracked(&Log, QStringLiteral("c")));
        EXPECT_EQ(List.Extract(Kept), Kept);
        // The replaced item is freed, with its before-free handler, before the added handler runs
        // for the new one.
        List.SetItem(0, new TTracked(&Log, QStringLiteral("d"))); // frees c
        List.Delete(1);                                          // frees a
        EXPECT_THROW(List.Delete(5), EArgumentOutOfRange);
        // With two items, index 3 is past the end, so an insert may go no further than the count.
        EXPECT_THROW(List.Insert(3, nullptr), EArgumentOutOfRange);
        EXPECT_EQ(List.Count(), 2);
        Log.append(QStringLiteral("destroy"));
    } // frees d then b, first to last
    const QStringList Expected{
        "add a", "add kept", "add b", "add c", "before c", "free c", "add d", "before a", "free a",
        "destroy", "before d", "free d", "before b", "free b"};
    EXPECT_EQ(Log, Expected);
    // Kept was extracted, so the list never frees it and the test must; its "free kept" comes
    // after the comparison.
    delete Kept;
}

TEST(AutoFreeList, FailingHandlerLeavesItemRemovedButNotFreed)
{
    QStringList Log;
    // Log is declared before Survivor, and Survivor before List. They are destroyed in reverse:
    // the empty list first, then Survivor, whose destructor still finds Log alive.
    TTracked Survivor(&Log, QStringLiteral("s"));
    TAutoFreeList<TTracked> List;
    List.SetOnBeforeFree([](TTracked*) { throw std::runtime_error("handler failed"); });
    List.SetOnItemAdded([](TTracked*) { throw std::runtime_error("handler failed"); });
    ASSERT_NO_THROW(List.Add(&Survivor));
    ASSERT_NO_THROW(List.Delete(0));
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(Log.isEmpty()); // not freed (it lives on the stack here)
}

TEST(AutoFreeList, HandlersRunOnlyWhileSet)
{
    QStringList Log;
    TAutoFreeList<TTracked> List;
    EXPECT_FALSE(List.OnItemAdded());
    List.SetOnBeforeFree(nullptr); // clearing an unset handler is harmless
    List.Add(new TTracked(&Log, QStringLiteral("a")));
    // The item is already freed when a removal is notified: only the action is logged.
    List.SetOnNotify([&](TTracked*, TListNotification A) { Log.append(QStringLiteral("notify %1").arg(int(A))); });
    List.SetOnBeforeFree([&](TTracked* T) { Log.append(QStringLiteral("before ") + T->FName); });
    List.Add(new TTracked(&Log, QStringLiteral("b")));
    // Deleting a logs "before a", "free a" and then notification 1; adding b gave notification 0.
    // The removal notice comes after the free, so a notify handler must not read the item.
    List.Delete(0);
    List.SetOnBeforeFree(nullptr);
    List.SetOnNotify(nullptr);
    List.Delete(0);
    const QStringList Expected{"notify 0", "before a", "free a", "notify 1", "free b"};
    EXPECT_EQ(Log, Expected);
}

TEST(AutoFreeList, ClearFreesInOrder)
{
    QStringList Log;
    TAutoFreeList<TTracked> List;
    for (const char* Name : {"x", "y", "z"})
        List.Add(new TTracked(&Log, QString::fromLatin1(Name)));
    // Reverse makes the order z, y, x, and Clear frees front to back in that current order, not in
    // the order of adding.
    List.Reverse();
    List.Clear();
    EXPECT_EQ(Log, QStringList({"free z", "free y", "free x"}));
    EXPECT_TRUE(List.IsEmpty());
}

// A wait that is to end by a Set, longer than CTest's timeout: a wait that
// missed the Set never ends, and CTest stops the run.
constexpr int KUntilSet = 600000;

TEST(ManualResetEvent, WaitOneOnTheEventThread)
{
    ManualResetEvent Event(false);
    EXPECT_FALSE(Event.WaitOne(-1)); // one poll, not set

    // A timer that sets the event only fires while the wait keeps the loop running.
    QTimer::singleShot(20, [&] { Event.Set(); });
    // The 20 ms timer can fire only if WaitOne keeps processing this thread's events. Otherwise
    // the wait runs until KUntilSet and the run times out.
    EXPECT_TRUE(Event.WaitOne(KUntilSet));
    EXPECT_TRUE(Event.WaitOne(-1)); // stays set until reset
    Event.Reset();
    EXPECT_FALSE(Event.WaitOne(30));
}

TEST(ManualResetEvent, WorkerThreadWaitIsWokenBySet)
{
    ManualResetEvent Event(false);
    bool Result = false;
    std::thread Waiter([&] { Result = Event.WaitOne(KUntilSet); });
    // The sleep lets the worker start waiting first. Either order must still give true, since a
    // set event stays set until reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Event.Set();
    Waiter.join();
    EXPECT_TRUE(Result);

    ManualResetEvent Never(false);
    bool TimedOut = true;
    // TimedOut is replaced by the inverted wait result, so it stays true only when the 20 ms wait
    // on an unset event returns false.
    std::thread Other([&] { TimedOut = !Never.WaitOne(20); });
    Other.join();
    EXPECT_TRUE(TimedOut);
}

TEST(LedFontInfo, CreateAndAssignTo)
{
    TFont Font;
    Font.Name = QString(100, QLatin1Char('n'));
    Font.Size = 12;
    Font.Color = 0x0000FF;
    Font.Bold = true;
    Font.Underline = true;
    Font.StrikeOut = true;
    const TLedFontInfo Info = TLedFontInfo::Create(Font);
    EXPECT_EQ(Info.Name.size(), TLedFontInfo::MaxNameLength);
    EXPECT_EQ(Info.Color.Color, 0x0000FFu);
    EXPECT_TRUE(Info.Color.IsPlain());
    EXPECT_EQ(Info.Bold, 1);
    EXPECT_EQ(Info.Italic, 0);

    TFont Target;
    Target.StrikeOut = true;
    Target.Italic = true;
    // AssignTo writes size, bold and italic into Target, so Target's own Italic of true is
    // overwritten by Info's 0.
    Info.AssignTo(Target);
    EXPECT_EQ(Target.Size, 12);
    EXPECT_TRUE(Target.Bold);
    EXPECT_FALSE(Target.Italic);
    EXPECT_TRUE(Target.StrikeOut); // style bits it does not carry stay

    TLedFontInfo Copy;
    TLedFontInfo WithPattern = Info;
    WithPattern.Color.Bitmap = QImage(2, 2, QImage::Format_RGB32);
    WithPattern.Color.Bitmap.fill(Qt::red);
    // QImage shares its data until written, so filling the source after Assign must leave the
    // copy's red pattern untouched.
    Copy.Assign(WithPattern);
    WithPattern.Color.Bitmap.fill(Qt::green); // the copy keeps its own picture
    EXPECT_EQ(Copy.Color.Bitmap.pixel(0, 0), QColor(Qt::red).rgb());
}

TEST(Font, PixelSizesAt96DpiWithoutAntialiasing)
{
    // At 96 dpi a point is 96/72 = 4/3 pixels: 9 points give 12, 11 points give 14.67, rounded to
    // 15. The sign is kept for -11.
    EXPECT_EQ(TFont::PointsToPixels(9), 12);
    EXPECT_EQ(TFont::PointsToPixels(11), 15);
    EXPECT_EQ(TFont::PointsToPixels(-11), -15);
    // 12 points become pixel size 16, and NoAntialias is set in the style strategy.
    const QFont Q = TFont::MakeQFont(QStringLiteral("宋体"), 12, true);
    EXPECT_EQ(Q.pixelSize(), 16);
    EXPECT_TRUE(Q.styleStrategy() & QFont::NoAntialias);
}
