// The dial region: its defaults, setters, rows, copies and its drawing in the
// editor at the adjusted time.
#include "model/regionkinds/watchregioninfo.h"

#include "model/regions/regionbaseinfo.h"
#include "projectdbfixture.h"

#include <functional>

namespace {

// The base takes the given size, while the maximum stays 128 by 64 for every dial.
std::unique_ptr<TWatchRegionInfo> MakeDial(int AWidth = 64, int AHeight = 64)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    return std::make_unique<TWatchRegionInfo>(nullptr, &Base, 128, 64);
}

// Compares field by field so that a failure names the field. Only the numeral font's name and size
// are checked, and GetRect is compared too, so the region's rectangle must survive as well.
void ExpectSameDial(const TWatchRegionInfo& AGot, const TWatchRegionInfo& AWant)
{
    EXPECT_EQ(AGot.Style(), AWant.Style());
    EXPECT_EQ(AGot.HourTick(), AWant.HourTick());
    EXPECT_EQ(AGot.Tick369(), AWant.Tick369());
    EXPECT_EQ(AGot.MinuteTick(), AWant.MinuteTick());
    EXPECT_EQ(AGot.HourHand(), AWant.HourHand());
    EXPECT_EQ(AGot.MinuteHand(), AWant.MinuteHand());
    EXPECT_EQ(AGot.SecondHand(), AWant.SecondHand());
    EXPECT_EQ(AGot.IsShowDigital(), AWant.IsShowDigital());
    EXPECT_EQ(AGot.InnerDigitalStyle(), AWant.InnerDigitalStyle());
    EXPECT_EQ(AGot.DigitalFont().Name, AWant.DigitalFont().Name);
    EXPECT_EQ(AGot.DigitalFont().Size, AWant.DigitalFont().Size);
    EXPECT_EQ(AGot.HandStyle(), AWant.HandStyle());
    EXPECT_EQ(AGot.Font(), AWant.Font());
    EXPECT_EQ(AGot.Text(), AWant.Text());
    EXPECT_EQ(AGot.EnabledText(), AWant.EnabledText());
    EXPECT_EQ(AGot.TextLeft(), AWant.TextLeft());
    EXPECT_EQ(AGot.TextTop(), AWant.TextTop());
    EXPECT_EQ(AGot.TextRight(), AWant.TextRight());
    EXPECT_EQ(AGot.TextBottom(), AWant.TextBottom());
    EXPECT_EQ(AGot.TimeDelt(), AWant.TimeDelt());
    EXPECT_EQ(AGot.GetRect(), AWant.GetRect());
}

// The dial's own fixed clock: 2014-12-29 03:00:00.
QDateTime FixedNow()
{
    return QDateTime(QDate(2014, 12, 29), QTime(3, 0, 0));
}

// Accepts any dot with strong green and little red or blue, so a dimmed hand dot still counts
// while the dark blue background of the tests does not.
bool IsGreen(const TLedBitmap& ABitmap, int AX, int AY)
{
    const TLedColor Dot = ABitmap.GetPixelColor(AX, AY);
    return Dot.GetGreen() >= 128 && Dot.GetRed() < 64 && Dot.GetBlue() < 64;
}

} // namespace

class WatchRegion : public TProjectDbFixture
{
protected:
    // Commits before returning, so the row is there for the load that follows.
    void SaveUnder(const TWatchRegionInfo& ARegion, qint32 AId)
    {
        TSqlTransaction Transaction = Data().Transaction();
        ARegion.SaveToDatabase(Db(), AId);
        Transaction.Commit();
    }
};

TEST_F(WatchRegion, Defaults)
{
    auto Dial = MakeDial();
    EXPECT_EQ(Dial->Type(), TRegionType::Watch);
    EXPECT_TRUE(Dial->Constructed());
    EXPECT_EQ(Dial->Style(), TWatchRegionInfo::StyleTraditional);
    EXPECT_EQ(Dial->HourTick(), TWatchLineStyle::Create(2, 255));
    EXPECT_EQ(Dial->Tick369(), TWatchLineStyle::Create(2, 255));
    EXPECT_EQ(Dial->MinuteTick(), TWatchLineStyle::Create(0, 255));
    EXPECT_EQ(Dial->HourHand(), TWatchLineStyle::Create(1, 255));
    EXPECT_EQ(Dial->MinuteHand(), TWatchLineStyle::Create(1, 255));
    EXPECT_EQ(Dial->SecondHand(), TWatchLineStyle::Create(1, 255));
    EXPECT_FALSE(Dial->IsShowDigital());
    EXPECT_EQ(Dial->InnerDigitalStyle(), TWatchRegionInfo::DigitalArabic);
    EXPECT_EQ(Dial->HandStyle(), TWatchRegionInfo::HandKite);
    EXPECT_FALSE(Dial->DigitalFont().Name.isEmpty());
    EXPECT_GT(Dial->DigitalFont().Size, 0);
}

// The dial round-trips through its rows, whatever its fields hold.
TEST_F(WatchRegion, RoundTripsThroughItsRows)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TWatchRegionInfo&)> Change;
    };
    // Each case changes a fresh 48 by 40 dial, saves it under its own ID counting from 1 and loads
    // it into an 8 by 8 dial. The rect ExpectSameDial compares can therefore only come from the
    // rows.
    const TCase Cases[] = {
        {"defaults", [](TWatchRegionInfo&) {}},
        {"every field",
         [](TWatchRegionInfo& D) {
             D.SetStyle(TWatchRegionInfo::StyleWindmill);
             D.SetHourTick(TWatchLineStyle::Create(9, 0x00FF00));
             D.Set369Tick(TWatchLineStyle::Create(4, 0xFFFFFF));
             D.SetMinuteTick(TWatchLineStyle::Create(1, 0x123456));
             D.SetHourHand(TWatchLineStyle::Create(7, 0xFF0000));
             D.SetMinuteHand(TWatchLineStyle::Create(5, 0x00FFFF));
             D.SetSecondHand(TWatchLineStyle::Create(3, 0x0000FF));
             D.SetIsShowDigital(true);
             D.SetInnerDigitalStyle(TWatchRegionInfo::DigitalRoman);
             TFont Digits = D.DigitalFont();
             Digits.Name = QStringLiteral("Times New Roman");
             Digits.Size = 14;
             D.SetDigitalFont(Digits);
             D.SetHandStyle(TWatchRegionInfo::HandLine);
             TFont Font = D.Font();
             Font.Name = QStringLiteral("黑体");
             Font.Size = 16;
             Font.Color = 0x00FF00;
             Font.Bold = true;
             Font.Italic = true;
             D.SetFont(Font);
             // Chinese, an apostrophe, a percent sign, a semicolon and double quotes, each of
             // which matters to SQL text or to format strings.
             D.SetText(QStringLiteral("北京 it's 100%; \"ok\""));
             D.SetEnabledText(true);
             D.SetTextRect(1, 2, 3, 4);
             // Together with the next two lines, an offset of minus 1 h 30 min.
             D.SetTimeDeltSign(false);
             D.SetTimeDeltHours(1);
             D.SetTimeDeltMinutes(30);
         }},
        // Widths are kept as set: 0 hides a hand, the second hand keeps 3.
        {"hidden hands", [](TWatchRegionInfo& D) {
             D.SetHourHand(TWatchLineStyle::Create(0, 255));
             D.SetSecondHand(TWatchLineStyle::Create(0, 255));
             D.SetHourTick(TWatchLineStyle::Create(0, 255));
             D.SetStyle(TWatchRegionInfo::StyleDiamond);
         }},
        {"font name with a quote", [](TWatchRegionInfo& D) {
             TFont Digits = D.DigitalFont();
             Digits.Name = QStringLiteral("O'Brien Sans");
             D.SetDigitalFont(Digits);
             D.SetSecondHand(TWatchLineStyle::Create(9, 0x00FFFFFF));
         }},
    };
    qint32 Id = 1;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Dial = MakeDial(48, 40);
        Case.Change(*Dial);
        SaveUnder(*Dial, Id);
        auto Loaded = MakeDial(8, 8);
        Loaded->LoadFromDatabase(Db(), Id);
        ExpectSameDial(*Loaded, *Dial);
        ++Id;
    }
    // One WatchRegionParams row per case, so no case overwrote another's.
    EXPECT_EQ(RowCount(QStringLiteral("WatchRegionParams")), int(std::size(Cases)));
}

TEST_F(WatchRegion, OlderRowWithoutNumeralFontKeepsTheDefault)
{
    auto Dial = MakeDial();
    Dial->SetStyle(TWatchRegionInfo::StyleSquare);
    SaveUnder(*Dial, 1);
    // Clears the three columns on every row, as an older row holds them.
    Data().Execute(QStringLiteral("update WatchRegionParams set DigitalFontName=NULL, DigitalFontSize=NULL,"
                                " IsShowDigital=NULL"));
    auto Loaded = MakeDial();
    Loaded->LoadFromDatabase(Db(), 1);
    // The NULL columns leave the built-in numeral font and hidden numerals, while the style, still
    // set, loads normally.
    EXPECT_EQ(Loaded->Style(), TWatchRegionInfo::StyleSquare);
    EXPECT_EQ(Loaded->DigitalFont().Name, Dial->DigitalFont().Name);
    EXPECT_EQ(Loaded->DigitalFont().Size, Dial->DigitalFont().Size);
    EXPECT_FALSE(Loaded->IsShowDigital());
}

TEST_F(WatchRegion, CloneAndDelete)
{
    auto Dial = MakeDial(48, 40);
    Dial->SetStyle(TWatchRegionInfo::StyleEllipse);
    Dial->SetMinuteHand(TWatchLineStyle::Create(4, 0x00FF00));
    Dial->SetText(QStringLiteral("Beijing"));
    const std::unique_ptr<TRegionInfo> Copy = Dial->Clone(Db());
    const auto* Clone = dynamic_cast<const TWatchRegionInfo*>(Copy.get());
    ASSERT_NE(Clone, nullptr);
    ExpectSameDial(*Clone, *Dial);
    // The rows the copy was read from are gone again; the copy writes its
    // own when it is saved.
    EXPECT_EQ(RowCount(QStringLiteral("WatchRegionParams")), 0);
    // Saving the copy under its own ParamsId writes exactly one row again.
    Clone->SaveToDatabase(Db(), Clone->ParamsId());
    ASSERT_EQ(RowCount(QStringLiteral("WatchRegionParams")), 1);

    // Deleting through the base pointer removes both the kind row and the shared RegionParams row.
    Copy->DeleteFromDatabase(Db(), Copy->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("WatchRegionParams")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);
}

TEST_F(WatchRegion, SaveErrorsReachTheCaller)
{
    auto Dial = MakeDial();
    TSqlTransaction Transaction = Data().Transaction();
    // Both saves run in one uncommitted transaction, so the first row already exists when the
    // second insert uses the same ID.
    Dial->SaveToDatabase(Db(), 1);
    // The same RegionParams ID again: the insert fails and says so.
    EXPECT_THROW(Dial->SaveToDatabase(Db(), 1), ESqlError);
}

TEST_F(WatchRegion, SettersReportRealChanges)
{
    auto Dial = MakeDial();
    TChangeCounter Changes;
    Dial->SetNotifier(Changes.Notifier());

    // Values equal to the current ones, including IsShowDigital's default false, notify nobody.
    Dial->SetHourTick(Dial->HourTick());
    Dial->SetStyle(Dial->Style());
    Dial->SetIsShowDigital(false);
    EXPECT_EQ(Changes.Count, 0);

    // A TWatchLineStyle counts as changed when its width or its colour differs, so each of these
    // two calls notifies once.
    Dial->SetHourTick(TWatchLineStyle::Create(2, 0x00FF00)); // colour alone
    Dial->SetSecondHand(TWatchLineStyle::Create(3, 255));    // width alone
    Dial->SetStyle(TWatchRegionInfo::StyleSquare);
    Dial->SetHandStyle(TWatchRegionInfo::HandLine);
    Dial->SetInnerDigitalStyle(TWatchRegionInfo::DigitalRoman);
    Dial->SetDigitalFont(Dial->DigitalFont()); // stored without comparing
    // Five real changes plus the SetDigitalFont call, which notifies even with an equal font, make
    // six, and each names the dial as its sender.
    EXPECT_EQ(Changes.Count, 6);
    EXPECT_EQ(Changes.LastObject(), Dial.get());
}

// The editor's picture: the dial at the clock's time moved by the offset,
// over the region background.
TEST_F(WatchRegion, DrawingSettingsCarryTheFieldsAndTheContentSize)
{
    auto Dial = MakeDial(120, 90);
    Dial->SetStyle(TWatchRegionInfo::StyleDiamond);
    Dial->SetMinuteHand(TWatchLineStyle::Create(3, 0x00FF00));
    Dial->SetText(QStringLiteral("AB"));
    Dial->SetTextRect(1, 2, 3, 4);
    const TWatchSettings Settings = Dial->WatchSettings();
    // The drawing size is the inner rect, not the outer region. The radius is half the smaller of
    // the two, so for this wide region it comes from the inner height unless that is the larger
    // side.
    EXPECT_EQ(Settings.Width, Dial->GetInnerRect().Width);
    EXPECT_EQ(Settings.Height, Dial->GetInnerRect().Height);
    EXPECT_EQ(TWatchMaker(Settings).Radius(), std::min(Settings.Width, Settings.Height) / 2);
    EXPECT_EQ(Settings.Style, TWatchRegionInfo::StyleDiamond);
    EXPECT_EQ(Settings.MinuteHand, TWatchLineStyle::Create(3, 0x00FF00));
    EXPECT_EQ(Settings.Text, QStringLiteral("AB"));
    EXPECT_EQ(Settings.TextBottom, 4);
    EXPECT_EQ(Settings.DigitalFont, Dial->DigitalFont());
}

TEST_F(WatchRegion, DrawsTheAdjustedTime)
{
    auto Dial = MakeDial(64, 64);
    Dial->SetClock(FixedNow);
    Dial->SetHourHand(TWatchLineStyle::Create(2, 0x00FF00));
    Dial->SetMinuteHand(TWatchLineStyle::Create(0, 255));
    // The other hands get width 0, so the checks below see the green hour hand alone.
    Dial->SetSecondHand(TWatchLineStyle::Create(0, 255));

    // 3:00: the hour hand points right. What the bitmap held (the region
    // background) stays around the dial.
    TLedBitmap Bitmap(64, 64);
    Bitmap.Clear(TLedColor::Create(0x800000).GetArgb()); // dark blue
    Dial->DrawContent(Bitmap);
    // At 3:00 the hour hand lies along the positive X axis: the dot 8 to the right of the centre
    // (32, 32) is green, and the dot 8 below is not.
    EXPECT_TRUE(IsGreen(Bitmap, 32 + 8, 32));
    EXPECT_FALSE(IsGreen(Bitmap, 32, 32 + 8));
    // A corner outside the dial keeps the fill colour, so the dial draws over the background
    // instead of clearing it.
    EXPECT_EQ(Bitmap.GetPixelColor(2, 2), TLedColor::Create(0x800000));

    // Behind by 3 hours: 0:00, the hour hand points up.
    Dial->SetTimeDeltSign(false);
    Dial->SetTimeDeltHours(3);
    // A fresh bitmap, so no green left by the 3:00 hand can reach the check that the right side is
    // now free.
    Bitmap = TLedBitmap(64, 64);
    Dial->DrawContent(Bitmap);
    // 3:00 minus 3 hours is 0:00, so the hour hand points up to (32, 24) and no longer to the
    // right.
    EXPECT_TRUE(IsGreen(Bitmap, 32, 32 - 8));
    EXPECT_FALSE(IsGreen(Bitmap, 32 + 8, 32));

    // The snapshot of the preview shows the same.
    const std::unique_ptr<TLedBitmap> Snapshot = Dial->MakeSnapshot();
    ASSERT_NE(Snapshot, nullptr);
    EXPECT_TRUE(IsGreen(*Snapshot, 32, 32 - 8));
}
