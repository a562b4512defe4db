// The variable text region: its marker, pages, preview frame, rows and the
// number a new region gets.
#include "model/regionkinds/charregioninfo.h"

#include "model/regions/headlessregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "projectdbfixture.h"

#include <iterator>

namespace {

// ARGB values with full alpha, compared against GetArgb() of the bitmap dots.
constexpr quint32 Red = 0xFFFF0000u;
constexpr quint32 Green = 0xFF00FF00u;

std::unique_ptr<TCharRegionInfo> MakeRegion(int AWidth = 16, int AHeight = 8)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    // The region is built with no parent, at 0,0 inside a 64 by 32 screen.
    return std::make_unique<TCharRegionInfo>(nullptr, &Base, 64, 32);
}

THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    // The reference dynamic_cast throws std::bad_cast if the region's image is not a
    // THeadlessRegionView.
    return dynamic_cast<THeadlessRegionView&>(*ARegion.RegionImage());
}

// The dots of ABitmap that have the colour AArgb.
QList<QPoint> DotsOf(const TLedBitmap& ABitmap, quint32 AArgb)
{
    QList<QPoint> Dots;
    for (int Y = 0; Y < ABitmap.GetHeight(); ++Y)
        for (int X = 0; X < ABitmap.GetWidth(); ++X)
            if (ABitmap.GetPixelColor(X, Y).GetArgb() == AArgb)
                Dots << QPoint(X, Y);
    return Dots;
}

QList<QPoint> Square(int AX, int AY)
{
    // A 3 by 3 block with its top-left dot at AX, AY, listed row by row, the same order DotsOf
    // uses.
    QList<QPoint> Dots;
    for (int Y = AY; Y < AY + 3; ++Y)
        for (int X = AX; X < AX + 3; ++X)
            Dots << QPoint(X, Y);
    return Dots;
}

} // namespace

TEST(CharRegion, FirstFreeRegionIndex)
{
    const struct
    {
        QList<qint32> InUse;
        qint32 Expected;
    } Cases[] = {
        {{}, 0}, {{0}, 1}, {{1, 2}, 0}, {{0, 1, 3}, 2}, {{2, 0, 1}, 3}, {{-1, 0, 0, 5}, 1},
    };
    // The result is the smallest non-negative index not in the list. Order, duplicates and
    // negatives do not matter: in {-1, 0, 0, 5} the value 0 is taken, so 1 is returned.
    for (const auto& C : Cases)
        EXPECT_EQ(TCharRegionInfo::FirstFreeRegionIndex(C.InUse), C.Expected);
    // No upper bound: with 0 to 100 in use the next index is 101, never a duplicate.
    QList<qint32> Full;
    // The list is filled in descending order to show that order is ignored here as well.
    for (qint32 Index = 100; Index >= 0; --Index)
        Full.append(Index);
    EXPECT_EQ(TCharRegionInfo::FirstFreeRegionIndex(Full), 101);
}

TEST(CharRegion, DefaultsAndDisplaySettings)
{
    const auto Region = MakeRegion();
    EXPECT_EQ(Region->Type(), TRegionType::Char);
    EXPECT_EQ(Region->CharStartX(), 0);
    EXPECT_EQ(Region->CharStartY(), 0);
    EXPECT_EQ(Region->TextColor(), TColor(0x0000FF));
    EXPECT_EQ(Region->BackColor(), TColor(0));
    EXPECT_EQ(Region->DisplayInfo()->ModeIndex(), 1);
    EXPECT_EQ(Region->DisplayInfo()->Style(), 1);
}

TEST(CharRegion, MarkerOverTheBackgroundInEditorAndPreview)
{
    TMonitorInfo Screen;
    auto Region = MakeRegion();
    Region->SetScreen(&Screen);
    // A green background lets every dot the marker does not cover be counted.
    Region->BaseInfo()->Background()->SetBackgroundColor(0x00FF00);

    // A new region: the red square in the top-left corner.
    Region->Repaint();
    const TLedBitmap& Content = View(*Region).ContentBitmap();
    EXPECT_EQ(DotsOf(Content, Red), Square(0, 0));
    // A 16 by 8 region has 128 dots. The 9 dots of the marker are red, leaving 119 green.
    EXPECT_EQ(DotsOf(Content, Green).size(), 16 * 8 - 9);

    // Moved: no trace left at the old place; at the edge it is cut off.
    Region->SetCharStartX(14);
    Region->SetCharStartY(2);
    Region->Repaint();
    // At x 14 in a 16-wide region, only columns 14 and 15 of the 3-wide square fit, so 6 red dots
    // remain.
    EXPECT_EQ(DotsOf(Content, Red), QList<QPoint>({{14, 2}, {15, 2}, {14, 3}, {15, 3}, {14, 4}, {15, 4}}));

    // The preview frame shows the same picture, in the text colour.
    Region->SetTextColor(0xFFFFFF);
    Region->SetCharStartX(5);
    // No repaint happens after the move to x 5. The frame is built from the current start 5, 2 and
    // the new white text colour, while the background keeps 0,0 green.
    const std::unique_ptr<TLedBitmap> Frame = Region->NextPreviewFrame(nullptr, -1);
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->GetSize(), QSize(16, 8));
    EXPECT_EQ(DotsOf(*Frame, 0xFFFFFFFFu), Square(5, 2));
    EXPECT_EQ(Frame->GetPixelColor(0, 0).GetArgb(), Green);
}

TEST(CharRegion, PagesAndUpdateFromEditor)
{
    auto Region = MakeRegion();
    int PageEvents = 0;
    TProjectNotifier Notifier;
    Region->SetNotifier(&Notifier);
    Notifier.Subscribe([&](const TChangeEvent& AEvent) { PageEvents += AEvent.Has(TChangedProperty::Content); });
    Region->SetPageCount(0);
    Region->AddPage(std::make_unique<TLedBitmap>(2, 2));
    // After one page is added to an empty region, UpdateFromEditor leaves the page count at 1, the
    // current page at 1 and PagesCount at 0. It fires exactly one Content event.
    Region->UpdateFromEditor(nullptr);
    EXPECT_EQ(Region->PageCount(), 1);
    EXPECT_EQ(Region->CurrentPage(), 1);
    EXPECT_EQ(Region->PagesCount(), 0);
    EXPECT_EQ(PageEvents, 1);

    // Only 1..PageCount is taken, with a repaint.
    Region->SetPageCount(3);
    const int Shown = View(*Region).ContentChangeCount();
    // 0 and 4 fall outside 1 to 3 and are ignored, and 1 is already current, so none of the three
    // calls repaints.
    for (const qint32 Page : {0, 4, 1})
        Region->SetCurrentPage(Page);
    EXPECT_EQ(Region->CurrentPage(), 1);
    EXPECT_EQ(View(*Region).ContentChangeCount(), Shown);
    Region->SetCurrentPage(3);
    EXPECT_EQ(Region->CurrentPage(), 3);
    // The move to page 3 is accepted and repaints exactly once.
    EXPECT_EQ(View(*Region).ContentChangeCount(), Shown + 1);
}

// Rows -------------------------------------------------------------------------------------

class CharRegionRows : public TProjectDbFixture
{
};

TEST_F(CharRegionRows, FieldsRoundTrip)
{
    const struct
    {
        qint32 StartX, StartY;
        TColor TextColor, BackColor;
        qint32 RegionIndex;
    } Cases[] = {
        {0, 0, 0x0000FF, 0x000000, 0},
        {7, 3, 0x00FF00, 0xFFFFFF, 5},
        {-2, 70000, 0x800080, 0x123456, 1},
    };
    // Each case saves under a fresh Id and loads into a new region, so each gets its own row. The
    // final count shows one row per case. The third case shows that a negative x and a y above
    // 65535 come back intact.
    int Id = 10;
    for (const auto& C : Cases) {
        auto Region = MakeRegion();
        Region->SetCharStartX(C.StartX);
        Region->SetCharStartY(C.StartY);
        Region->SetTextColor(C.TextColor);
        Region->SetBackColor(C.BackColor);
        Region->SetRegionIndex(C.RegionIndex);
        {
            // The save runs in a transaction that is committed before the load. The inner block
            // ends the transaction object.
            TSqlTransaction Transaction = Data().Transaction();
            Region->SaveToDatabase(Db(), Id);
            Transaction.Commit();
        }
        TCharRegionInfo Loaded(nullptr, nullptr, 8, 8);
        Loaded.LoadFromDatabase(Db(), Id++);
        EXPECT_EQ(Loaded.CharStartX(), C.StartX);
        EXPECT_EQ(Loaded.CharStartY(), C.StartY);
        EXPECT_EQ(Loaded.TextColor(), C.TextColor);
        EXPECT_EQ(Loaded.BackColor(), C.BackColor);
        EXPECT_EQ(Loaded.RegionIndex(), C.RegionIndex);
        // Loaded was built without base info, so a matching rect shows the geometry comes back
        // from the database too.
        EXPECT_EQ(Loaded.GetRect(), Region->GetRect());
    }
    EXPECT_EQ(RowCount(QStringLiteral("CharRegionParams")), int(std::size(Cases)));
}

TEST_F(CharRegionRows, MissingOrBadRowsKeepTheDefaultsAndDeleteRemovesTheRow)
{
    auto Region = MakeRegion();
    Region->SetCharStartX(4);
    Region->SaveToDatabase(Db(), 1);
    // The saved row is corrupted: a NULL text colour, a back colour of -1 and a non-numeric start
    // Y. Each bad column loads as the constructor's default, while the untouched start X keeps 4.
    Data().Execute(QStringLiteral("update CharRegionParams set TextColor=NULL, BackColor=-1, CharStartY='abc'"));
    TCharRegionInfo Loaded(nullptr, nullptr, 8, 8);
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.CharStartX(), 4);
    EXPECT_EQ(Loaded.CharStartY(), 0);
    EXPECT_EQ(Loaded.TextColor(), TColor(0x0000FF));
    EXPECT_EQ(Loaded.BackColor(), TColor(0));

    // Deleting removes the char region's own row and also its RegionParams row.
    Region->DeleteFromDatabase(Db(), 1);
    EXPECT_EQ(RowCount(QStringLiteral("CharRegionParams")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);
}

TEST_F(CharRegionRows, CloneCopiesTheFields)
{
    auto Region = MakeRegion();
    Region->SetCharStartX(6);
    Region->SetTextColor(0x00FFFF);
    Region->SetRegionIndex(3);
    // Clone takes the database and returns the base type. The cast checks that the copy is still a
    // char region before its fields are compared.
    const std::unique_ptr<TRegionInfo> Copy = Region->Clone(Db());
    auto* Kind = dynamic_cast<TCharRegionInfo*>(Copy.get());
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Kind->CharStartX(), 6);
    EXPECT_EQ(Kind->TextColor(), TColor(0x00FFFF));
    EXPECT_EQ(Kind->RegionIndex(), 3);
}
