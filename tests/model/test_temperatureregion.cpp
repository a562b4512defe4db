// The temperature region: its texts, corrections, setters, rows and drawing.
#include "model/regionkinds/temperatureregioninfo.h"

#include "model/regions/headlessregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "projectdbfixture.h"

#include <QLocale>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// Sets the default locale for one scope and restores the previous one.
class TDefaultLocale
{
public:
    // FPrevious is built from the default locale of that moment before this body replaces it, so
    // the destructor can put the earlier locale back.
    explicit TDefaultLocale(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~TDefaultLocale() { QLocale::setDefault(FPrevious); }

private:
    // A default-constructed QLocale, which holds whatever default locale was in force when the
    // guard was made.
    QLocale FPrevious;
};

// The base info is a local that ends with this function; the region gets only its address while it
// is constructed. AWidth and AHeight size the region's base rectangle, placed at the origin.
std::unique_ptr<TTemperatureRegionInfo> MakeRegion(int AWidth = 64, int AHeight = 16)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    return std::make_unique<TTemperatureRegionInfo>(nullptr, &Base, 128, 64);
}

// The reference form of dynamic_cast throws std::bad_cast when the region's image is not a
// headless view, so a test fails at once instead of reading the wrong kind of view.
THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    return dynamic_cast<THeadlessRegionView&>(*ARegion.RegionImage());
}

} // namespace

// Texts ----------------------------------------------------------------------------------

TEST(TemperatureRegion, TextsAndCorrectionsOfTheModes)
{
    // The C locale makes the decimal separator a point, which every expected text below relies on.
    const TDefaultLocale Locale(QLocale::c());
    // Mode, IsUseRH, Delt, EnabledText and Text are set on the region. Expected is the whole
    // BuildText result, and Correction is what GetCorrection should then report.
    struct TCase
    {
        quint8 Mode;
        bool IsUseRH;
        double Delt;
        bool EnabledText;
        QString Text;
        QString Expected;
        qint16 Correction;
    };
    // The sample value is 20 plus Delt, shown to one decimal: Delt -1.25 gives 18.75, shown as
    // 18.8. Fahrenheit shows value × 1.8 + 32: Delt 1.5 gives 21.5 × 1.8 + 32 = 70.7. The
    // correction is Delt × 10, cut toward zero and held within qint16: 0.37 gives 3, -1.25 gives
    // -12, and 5000 gives 50000, held at 32767.
    const TCase Cases[] = {
        {0, false, 0.0, false, {}, QStringLiteral("20.0\t℃"), 0},
        {1, false, 0.0, false, {}, QStringLiteral("68.0\t℉"), 0},
        {1, true, 0.0, false, {}, QStringLiteral("20.0\t%"), 0},    // humidity whatever the mode
        {0, true, -0.3, false, {}, QStringLiteral("19.7\t%"), -3},
        {1, false, -2.5, false, {}, QStringLiteral("63.5\t℉"), -25}, // -2.5 × 1.8 + 68
        {2, false, 0.0, false, {}, QStringLiteral("68.0\t度"), 0}, // any mode but 0 counts as Fahrenheit
        {0, false, -1.25, false, {}, QStringLiteral("18.8\t℃"), -12},
        {0, false, 0.37, false, {}, QStringLiteral("20.4\t℃"), 3},
        {0, false, 0.3, false, {}, QStringLiteral("20.3\t℃"), 3},
        {0, false, 5000.0, false, {}, QStringLiteral("5020.0\t℃"), 32767},
        {0, false, 0.0, true, {}, QStringLiteral("\n20.0\t℃"), 0}, // empty fixed text: an empty first line
        {1, false, 1.5, true, QStringLiteral("室温"), QStringLiteral("室温\n70.7\t℉"), 15},
    };
    // One region serves every case, so each pass sets all five inputs; a field left unset would
    // carry over from the case before.
    auto Region = MakeRegion();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Expected.toStdString());
        Region->SetMode(C.Mode);
        Region->SetIsUseRH(C.IsUseRH);
        Region->SetDelt(C.Delt);
        Region->SetEnabledText(C.EnabledText);
        Region->SetText(C.Text);
        // BuildText fills Pieces with the value and the unit, without the fixed-text line.
        QStringList Pieces;
        EXPECT_EQ(Region->BuildText(&Pieces), C.Expected);
        ASSERT_EQ(Pieces.size(), 2);
        // When Expected has no line break, indexOf returns -1, so mid(0) compares the whole text.
        // With "室温\n70.7\t℉", mid starts after the break and compares "70.7\t℉".
        EXPECT_EQ(Pieces[0] + QLatin1Char('\t') + Pieces[1], C.Expected.mid(C.Expected.indexOf(QLatin1Char('\n')) + 1));
        EXPECT_EQ(Region->GetCorrection(), C.Correction);
    }
}

TEST(TemperatureRegion, SampleValueUsesTheLocalesSeparator)
{
    // German uses a comma as decimal separator: 20 + 1.5 is shown as "21,5".
    const TDefaultLocale Locale(QLocale(QLocale::German, QLocale::Germany));
    auto Region = MakeRegion();
    Region->SetDelt(1.5);
    EXPECT_EQ(Region->BuildText(), QStringLiteral("21,5\t℃"));
}

TEST(TemperatureRegion, SettersReportOnlyChanges)
{
    auto Region = MakeRegion();
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());
    // Each setter's value must differ from the new region's own value, or its first call would not
    // count as a change.
    const std::function<void(TTemperatureRegionInfo&)> Setters[] = {
        [](auto& R) { R.SetText(QStringLiteral("t")); },
        [](auto& R) { R.SetEnabledText(true); },
        [](auto& R) { R.SetDelt(1.0); },
        [](auto& R) { R.SetMode(1); },
        [](auto& R) { R.SetNumberColor(0x00FF00); },
        [](auto& R) { R.SetUnitColor(0xFF0000); },
        [](auto& R) { R.SetTwoLine(true); },
        [](auto& R) { R.SetIsUseRH(true); },
    };
    for (const auto& Set : Setters) {
        // Each setter is called twice with the same value: the first call must notify exactly once
        // and the repeat not at all.
        const int Before = Changes.Count;
        Set(*Region);
        EXPECT_EQ(Changes.Count, Before + 1);
        Set(*Region); // the same value again
        EXPECT_EQ(Changes.Count, Before + 1);
    }
    // The notifications name the region itself as the changed object.
    EXPECT_EQ(Changes.LastObject(), Region.get());
    // The font is stored without comparing.
    const int Before = Changes.Count;
    // The same font is set again, yet the count still rises by one.
    Region->SetFont(Region->Font());
    EXPECT_EQ(Changes.Count, Before + 1);
    // A correction that is no number counts as 0.
    Region->SetDelt(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Region->Delt(), 0.0);
}

// Drawing ---------------------------------------------------------------------------------

TEST(TemperatureRegion, DrawsValueAndUnitInTheirColoursWithoutTheBackground)
{
    const TDefaultLocale Locale(QLocale::c());
    TMonitorInfo Screen;
    auto Region = MakeRegion(64, 32);
    // The region is given a screen before any colours are set and the drawing is read.
    Region->SetScreen(&Screen);
    // TColor values here are written blue-green-red, so 0x0000FF is red and 0xFF0000 is blue, as
    // the comments beside them say.
    Region->BaseInfo()->Background()->SetBackgroundColor(0x00FF00); // green: never shown
    TFont Font = Region->Font();
    Font.Name = QStringLiteral("Arial");
    Font.Size = 9;
    Font.Color = 0x00FFFF; // yellow fixed text
    Region->SetFont(Font);
    Region->SetNumberColor(0x0000FF); // red value
    Region->SetUnitColor(0xFF0000);   // blue unit

    // Where the dots of one colour lie: leftmost, rightmost, top, bottom.
    const auto Extent = [&](TColor AColor) {
        // The content bitmap is read anew on each call, so every extent reflects the settings in
        // force at that moment.
        const TLedBitmap& Content = View(*Region).ContentBitmap();
        // The colour goes through TLedColor::Create, so it is compared in the same ARGB form that
        // the bitmap's dots report.
        const quint32 Argb = TLedColor::Create(AColor).GetArgb();
        // A default QRect is null, and uniting it with a dot's rectangle gives that rectangle; a
        // colour with no dots leaves the box empty.
        QRect Box;
        for (int Y = 0; Y < Content.GetHeight(); ++Y)
            for (int X = 0; X < Content.GetWidth(); ++X)
                if (Content.GetPixelColor(X, Y).GetArgb() == Argb)
                    Box |= QRect(X, Y, 1, 1);
        return Box;
    };

    // One row: the value, then the unit to its right.
    EXPECT_TRUE(Extent(0x00FF00).isEmpty());
    const QRect Value = Extent(0x0000FF);
    const QRect Unit = Extent(0xFF0000);
    ASSERT_FALSE(Value.isEmpty());
    ASSERT_FALSE(Unit.isEmpty());
    EXPECT_LT(Value.right(), Unit.left());
    // Opaque black at the corner shows that the green background was not drawn there.
    EXPECT_EQ(View(*Region).ContentBitmap().GetPixelColor(0, 0).GetArgb(), 0xFF000000u);

    // Two lines: the fixed text above the value line.
    Region->SetText(QStringLiteral("T"));
    Region->SetEnabledText(true);
    Region->SetTwoLine(true);
    // With two lines on, the yellow fixed text must lie wholly above both the value and the unit.
    const QRect Fixed = Extent(0x00FFFF);
    ASSERT_FALSE(Fixed.isEmpty());
    EXPECT_LT(Fixed.bottom(), Extent(0x0000FF).top());
    EXPECT_LT(Fixed.bottom(), Extent(0xFF0000).top());
}

TEST(TemperatureRegion, PreviewOnlyRecordsThePlayingState)
{
    auto Region = MakeRegion();
    Region->SetPlaying(true);
    EXPECT_TRUE(Region->Playing());
    // While playing, the region gives no preview frame and reports no pages.
    EXPECT_EQ(Region->NextPreviewFrame(nullptr, 0), nullptr);
    EXPECT_EQ(Region->PagesCount(), 0);
    Region->SetPlaying(false);
}

// Rows -------------------------------------------------------------------------------------

class TemperatureRegionRows : public TProjectDbFixture
{
protected:
    // Saves ARegion under RegionParams ID AId in one transaction and loads it
    // into a new region made as a program's load makes it.
    std::unique_ptr<TTemperatureRegionInfo> RoundTrip(const TTemperatureRegionInfo& ARegion, int AId)
    {
        {
            // The save is committed before loading, so the load reads rows that are already
            // stored.
            TSqlTransaction Transaction = Data().Transaction();
            ARegion.SaveToDatabase(Db(), AId);
            Transaction.Commit();
        }
        // The new region gets no base info and an 8 × 8 size, so the rectangle compared later can
        // come only from the stored rows.
        auto Loaded = std::make_unique<TTemperatureRegionInfo>(nullptr, nullptr, 8, 8);
        Loaded->LoadFromDatabase(Db(), AId);
        return Loaded;
    }
};

TEST_F(TemperatureRegionRows, EveryFieldRoundTrips)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TTemperatureRegionInfo&)> Set;
        // 1.257 comes back as 1.26 and 2.345678 as 2.35, so the stored correction keeps two
        // decimals whatever the locale.
        double StoredDelt; // the correction as it comes back
        QLocale Locale = QLocale::c();
    };
    const TCase Cases[] = {
        {"defaults", [](auto&) {}, 0.0},
        {"everything",
         [](TTemperatureRegionInfo& R) {
             TFont Font;
             Font.Name = QStringLiteral("Courier 'New'");
             Font.Size = -14;
             Font.Color = 0x123456;
             Font.Bold = true;
             Font.Italic = true;
             Font.Underline = true;
             R.SetFont(Font);
             R.SetText(QStringLiteral("It's 室温; 100%"));
             R.SetEnabledText(true);
             R.SetMode(1);
             R.SetDelt(1.25);
             R.SetNumberColor(0x00FF00);
             R.SetUnitColor(0xFFFFFF);
             R.SetTwoLine(true);
             R.SetIsUseRH(true);
         },
         1.25},
        {"two decimals", [](auto& R) { R.SetDelt(1.257); }, 1.26},
        {"negative, German locale", [](auto& R) { R.SetDelt(-1.25); }, -1.25, QLocale(QLocale::German)},
        {"German locale, rounded", [](auto& R) { R.SetDelt(2.345678); }, 2.35, QLocale(QLocale::German)},
    };
    // Each case saves under a new ID, so the row count after the loop must equal the number of
    // cases.
    int Id = 1;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The locale guard lasts for one pass, so each case saves and loads under its own locale.
        const TDefaultLocale Locale(C.Locale);
        auto Region = MakeRegion();
        C.Set(*Region);
        const auto Loaded = RoundTrip(*Region, Id++);
        EXPECT_EQ(Loaded->Font(), Region->Font());
        EXPECT_EQ(Loaded->Text(), Region->Text());
        EXPECT_EQ(Loaded->EnabledText(), Region->EnabledText());
        EXPECT_EQ(Loaded->Mode(), Region->Mode());
        EXPECT_DOUBLE_EQ(Loaded->Delt(), C.StoredDelt);
        EXPECT_EQ(Loaded->NumberColor(), Region->NumberColor());
        EXPECT_EQ(Loaded->UnitColor(), Region->UnitColor());
        EXPECT_EQ(Loaded->TwoLine(), Region->TwoLine());
        EXPECT_EQ(Loaded->IsUseRH(), Region->IsUseRH());
        EXPECT_EQ(Loaded->GetRect(), Region->GetRect());
    }
    EXPECT_EQ(RowCount(QStringLiteral("TemperatureRegionParams")), int(std::size(Cases)));
}

TEST_F(TemperatureRegionRows, StoredModeAndBadColumnsAreReadSafely)
{
    auto Region = MakeRegion();
    Region->SaveToDatabase(Db(), 1);
    // A mode beyond a byte keeps its low byte: 258 is 2, which the editor
    // never sets and which shows "度".
    Data().Execute(QStringLiteral("update TemperatureRegionParams set Mode=258 where ID=1"));
    auto Loaded = std::make_unique<TTemperatureRegionInfo>(nullptr, nullptr, 8, 8);
    Loaded->LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded->Mode(), 2);
    EXPECT_EQ(Loaded->GetUnitText(), QStringLiteral("度"));

    // NULLs, a text correction with "." and values out of range.
    Data().Execute(QStringLiteral("update TemperatureRegionParams set FontName=NULL, FontSize=0, FontColor=-5,"
                                " Text=NULL, NumberColor=99999999999, Delt='2.5' where ID=1"));
    Loaded = std::make_unique<TTemperatureRegionInfo>(nullptr, nullptr, 8, 8);
    const TFont DefaultFont = Loaded->Font();
    Loaded->LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded->Font(), DefaultFont);
    EXPECT_EQ(Loaded->NumberColor(), TColor(255));
    EXPECT_DOUBLE_EQ(Loaded->Delt(), 2.5);
    // Loaded is reused here, so a correction that cannot be read leaves the 2.5 from the load
    // before.
    Data().Execute(QStringLiteral("update TemperatureRegionParams set Delt='2,5' where ID=1"));
    Loaded->LoadFromDatabase(Db(), 1);
    EXPECT_DOUBLE_EQ(Loaded->Delt(), 2.5); // not a number: the value stays
    Data().Execute(QStringLiteral("update TemperatureRegionParams set Delt=1e300 where ID=1"));
    // Setting 0.5 first shows that the out-of-range 1e300 is ignored, not merely equal to an
    // earlier value.
    Loaded->SetDelt(0.5);
    Loaded->LoadFromDatabase(Db(), 1);
    EXPECT_DOUBLE_EQ(Loaded->Delt(), 0.5);
}

// A stored font size counts only within -MaxFontSize..MaxFontSize and not 0;
// the smallest int is beyond it too, though its negative wraps to itself.
TEST_F(TemperatureRegionRows, FontSizeBeyondTheLimitKeepsTheRegionsSize)
{
    auto Region = MakeRegion();
    Region->SaveToDatabase(Db(), 1);
    // The saved region's default size, which a freshly made region also has, so a rejected size
    // must give this value back.
    const int Kept = Region->Font().Size;
    const struct
    {
        qint64 Stored;
        int Loaded;
    } Cases[] = {{std::numeric_limits<int>::min(), Kept},
                 {qint64(std::numeric_limits<int>::min()) - 1, Kept},
                 {std::numeric_limits<int>::max(), Kept},
                 {1001, Kept},
                 {-1001, Kept},
                 {0, Kept},
                 {1000, 1000},
                 {-1000, -1000},
                 {-14, -14}};
    for (const auto& Case : Cases) {
        Data().Execute(QStringLiteral("update TemperatureRegionParams set FontSize=? where ID=1"), {Case.Stored});
        // A fresh region for each stored size, so a rejected size cannot inherit the value of an
        // earlier case.
        auto Loaded = std::make_unique<TTemperatureRegionInfo>(nullptr, nullptr, 8, 8);
        Loaded->LoadFromDatabase(Db(), 1);
        EXPECT_EQ(Loaded->Font().Size, Case.Loaded) << Case.Stored;
    }
}

TEST_F(TemperatureRegionRows, DeleteCloneAndSaveErrors)
{
    auto Region = MakeRegion();
    Region->SetDelt(-0.5);
    Region->SetText(QStringLiteral("copy"));
    // Clone reads the copy back through the database, as the comment below says.
    const std::unique_ptr<TRegionInfo> Copy = Region->Clone(Db());
    auto* Kind = dynamic_cast<TTemperatureRegionInfo*>(Copy.get());
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Kind->Text(), QStringLiteral("copy"));
    EXPECT_DOUBLE_EQ(Kind->Delt(), -0.5);
    // The rows the copy was read from are gone again; the copy writes its
    // own when it is saved.
    EXPECT_EQ(RowCount(QStringLiteral("TemperatureRegionParams")), 0);
    // The copy saves under its own ParamsId, and exactly one row appears.
    Kind->SaveToDatabase(Db(), Kind->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("TemperatureRegionParams")), 1);

    // Deleting removes the row in both TemperatureRegionParams and RegionParams.
    Kind->DeleteFromDatabase(Db(), Kind->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("TemperatureRegionParams")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);

    {
        // The transaction is never committed, so when it leaves scope the first save is undone
        // along with the failed one.
        TSqlTransaction Transaction = Data().Transaction();
        Region->SaveToDatabase(Db(), 1);
        Data().Execute(QStringLiteral("drop table TemperatureRegionParams"));
        // Once the table is gone, the second save throws ESqlError to the caller.
        EXPECT_THROW(Region->SaveToDatabase(Db(), 2), ESqlError);
    }
    // The caller's transaction undid the whole save.
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);
}
