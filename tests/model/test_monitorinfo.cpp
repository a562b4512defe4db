/*
 * Tests the screen model TMonitorInfo: how a new screen takes its size, scan setting and timing
 * defaults from a configs.xml written per test, how its setters clamp values and raise change
 * events, what Assign copies, and how each field is saved to and loaded from the project database.
 * The fixture writes the configuration before the database fixture starts, and deletes it
 * afterwards, reloading the scan-setting list both times; every test therefore starts from 320 x
 * 32, scan index 1 and three scan settings. Card-model tables are written to the config folder and
 * installed as the global handler only by the tests that need them, and TearDown clears that
 * handler. The shared colour filter is global state: several tests put it in a known state first,
 * then check whether a screen's colour mode, grey setting, load or copy drives it or leaves it
 * alone.
 */
#include "model/screen/monitorinfo.h"

#include "common/colour/colorfilter.h"
#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/monitorsettingrules.h"
#include "projectdbfixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A "configs.xml" with the given screen defaults and ScanSetCount scan
// settings; entry k has ScanType k + 1 (the first two named per language,
// as the built-in ones are).
QByteArray Configs(const QByteArray& Width, const QByteArray& Height, const QByteArray& ModuleIndex,
                   int ScanSetCount)
{
    QByteArray Entries;
    for (int K = 0; K < ScanSetCount; ++K) {
        const QByteArray Number = QByteArray::number(K + 1);
        // Only the first two entries get a per-language Name element with zh-CN and en children.
        // Later entries have a plain name, which lets a test remove the third entry by writing two
        // entries and match it by the name Scan 3.
        const QByteArray Name = K < 2 ? "<Name><zh-CN>扫描" + Number + "</zh-CN><en>Scan " + Number + "</en></Name>"
                                      : "<Name>Scan " + Number + "</Name>";
        Entries += "<ScanSetInfo>" + Name + "<ScanType>" + Number + "</ScanType><RowCount>16</RowCount>"
                   "<ColorCount>2</ColorCount><DefaultTemplate>false</DefaultTemplate></ScanSetInfo>";
    }
    // Width, height and module index are pasted in as raw text, not numbers. A test can therefore
    // write values that are not integers or that carry spaces, and see how the screen defaults
    // read them. The card mode is always M4S, the model a new screen reports.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><CardMode>M4S</CardMode>"
           "<ModuleIndex>" + ModuleIndex + "</ModuleIndex><Width>" + Width + "</Width><Height>" + Height
           + "</Height></ParametersMode><ScanSetInfos>" + Entries + "</ScanSetInfos></ConfigsInfo>\n";
}

// Every entry gets the same largest screen, 1024 x 256, with MaxArea as their product. Tests that
// need another limit change these fields afterwards, as the size-rule test does.
TCardModelInfo ModelEntry(const char* Name, int ColorCount, int GreyCode, int CapacityKB)
{
    TCardModelInfo Info;
    Info.Name = QString::fromUtf8(Name);
    Info.ColorCount = ColorCount;
    Info.GreyCode = GreyCode;
    Info.CapacityKB = CapacityKB;
    Info.MaxWidth = 1024;
    Info.MaxHeight = 256;
    Info.MaxArea = 1024 * 256;
    return Info;
}

// Sets the default locale for one scope.
class TDefaultLocale
{
public:
    // FOld is a member, so it is built before the constructor body runs and holds the default in
    // force before setDefault. The destructor puts that one back.
    explicit TDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TDefaultLocale() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

// A fresh project file and a configuration with screen defaults 320 x 32,
// scan setting index 1 and three scan settings.
class MonitorInfoTest : public TProjectDbFixture
{
protected:
    // The config folder must exist before configs.xml can be written into it. The language handler
    // is cleared so colour-mode names do not carry over from an earlier test. The configuration is
    // in place before TProjectDbFixture::SetUp runs.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(GSystemConfigHandler()->GetConfigFolder()));
        TLanguageHandler::SetGlobal(nullptr);
        WriteConfigs(Configs("320", "32", "1", 3));
        TProjectDbFixture::SetUp();
    }
    // Runs in the reverse order of SetUp. The database fixture goes first; then configs.xml is
    // deleted and the scan-setting list is reread without it, so no other test sees this file. A
    // card-model handler that a test installed is dropped as well.
    void TearDown() override
    {
        TProjectDbFixture::TearDown();
        QFile::remove(GSystemConfigHandler()->GetConfigFileName());
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        TCardModelInfoHandler::SetGlobal(nullptr);
    }

    // Replaces "configs.xml" and rebuilds the scan-setting list from it.
    static void WriteConfigs(const QByteArray& Text)
    {
        QFile File(GSystemConfigHandler()->GetConfigFileName());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(File.write(Text), Text.size());
        File.close();
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
    }

    // Returns a copy of the entry at Index in the current scan-setting list, used as the expected
    // value for ScanSet().
    static TScanSetInfo Entry(int Index) { return GSystemConfigHandler()->ScanSets().GetScanSetInfo(Index); }

    // Table, column and key names go into the SQL text as given, so Column may be an expression
    // such as typeof(GammaReviseValue); only Id is bound. An invalid QVariant comes back when no
    // row matches.
    QVariant Column(const QString& Table, const QString& Column, const QString& Where, int Id)
    {
        TSqlStatement Query =
            Data().Query(QStringLiteral("select ") + Column + QStringLiteral(" as V from ") + Table
                           + QStringLiteral(" where ") + Where + QStringLiteral("=?"),
                       {Id});
        return Query.Step() ? Query.Value(QStringLiteral("V")) : QVariant();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Creation and queries

TEST_F(MonitorInfoTest, NewScreenTakesItsDefaultsFromTheConfiguration)
{
    // The fixture's list has three entries; the one at index 2 has ScanType 3, as Configs numbers
    // them.
    ASSERT_EQ(GSystemConfigHandler()->ScanSets().GetScanSetCount(), 3);
    ASSERT_EQ(Entry(2).ScanType, 3);

    TMonitorInfo Screen;
    EXPECT_EQ(Screen.Width(), 320);
    EXPECT_EQ(Screen.Height(), 32);
    EXPECT_EQ(Screen.ScanSetIndex(), 1);
    EXPECT_EQ(Screen.ScanSet(), TScanSetInfo()); // copied only when the index changes
    EXPECT_EQ(Screen.Threshold(), 32);
    EXPECT_TRUE(Screen.DotFrequencyAuto());
    EXPECT_TRUE(Screen.LineBlankingAuto());
    EXPECT_EQ(Screen.DotFrequency(), 1);
    EXPECT_EQ(Screen.LineBlanking(), 20);
    EXPECT_EQ(Screen.InterlaceControl(), 0);
    EXPECT_FLOAT_EQ(Screen.GammaReviseValue(), 3.0f);
    EXPECT_EQ(Screen.ColorMode(), 0);
    EXPECT_EQ(Screen.ColorGrayed(), 0);
    EXPECT_FALSE(Screen.IsClone());
    EXPECT_TRUE(Screen.NameSuffix().isEmpty());
    EXPECT_FALSE(Screen.UseAdvancedConfig());
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Screen.GetBounds(), TLedRect::Create(0, 0, 320, 32));

    struct TCase
    {
        QByteArray Width, Height, ModuleIndex;
        qint32 ExpectedWidth, ExpectedHeight, ExpectedIndex, DotFrequency, LineBlanking;
    };
    // Each case rewrites configs.xml before building the screen. 3073 lands in the 6 and 100
    // timing band. wide falls back to 512, with timing 1 and 20. Heights 0 and -7 become 1. The
    // index text x gives 0, while -1 is kept as -1. Spaces around 2048 are ignored.
    const TCase Cases[] = {
        {"3073", "48", "2", 3073, 48, 2, 6, 100},
        // Texts that are no integers give the defaults; a size is at least 1 dot.
        {"wide", "0", "x", 512, 1, 0, 1, 20},
        {" 2048 ", "-7", "-1", 2048, 1, -1, 2, 80},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Width.constData());
        WriteConfigs(Configs(C.Width, C.Height, C.ModuleIndex, 3));
        TMonitorInfo S;
        EXPECT_EQ(S.Width(), C.ExpectedWidth);
        EXPECT_EQ(S.Height(), C.ExpectedHeight);
        EXPECT_EQ(S.ScanSetIndex(), C.ExpectedIndex);
        EXPECT_EQ(S.DotFrequency(), C.DotFrequency);
        EXPECT_EQ(S.LineBlanking(), C.LineBlanking);
    }
}

// The width maps to timings as follows: up to 1024 gives 1 and 20, up to 2048 gives 2 and 80, up
// to 3072 gives 4 and 80, up to 4096 gives 6 and 100, and anything wider gives 7 and 100. Each
// boundary is tested on both sides, for example 1024 and 1025.
TEST(MonitorInfoDefaults, DotFrequencyAndLineBlankingFollowTheWidth)
{
    struct TCase
    {
        qint32 Width, DotFrequency, LineBlanking;
    };
    const TCase Cases[] = {
        {1, 1, 20},    {1024, 1, 20},  {1025, 2, 80},  {2048, 2, 80},  {2049, 4, 80},
        {3072, 4, 80}, {3073, 6, 100}, {4096, 6, 100}, {4097, 7, 100},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(TMonitorInfo::GetDefaultDotFrequency(C.Width), C.DotFrequency) << C.Width;
        EXPECT_EQ(TMonitorInfo::GetDefaultLineBlanking(C.Width), C.LineBlanking) << C.Width;
    }
}

// While DotFrequencyAuto is on, GetDotFrequency ignores the stored 9 and derives the value from
// model and width; turning auto off makes it return the stored value. For example, M32 at 3000
// gets 4 from the default table, while M4S at 1023 gets 2 from the other rule.
TEST_F(MonitorInfoTest, AutomaticDotFrequencyDependsOnTheCardModel)
{
    struct TCase
    {
        const char* Model;
        qint32 Width, Expected;
    };
    const TCase Cases[] = {
        // The seven models follow the width in the default steps.
        {"M4", 511, 1}, {"M4", 512, 1}, {"M8", 1024, 1}, {"M16", 1025, 2}, {"M32", 3000, 4},
        {"M6", 4000, 6}, {"M8E", 4097, 7}, {"M64E", 512, 1},
        // Every other model: 1 below 512, 2 below 1024, else 3.
        {"M4S", 511, 1}, {"M4S", 512, 2}, {"M4S", 1023, 2}, {"M4S", 1024, 3}, {"M4S", 5000, 3},
        // The names are compared exactly.
        {"m4", 1024, 3}, {"M4 ", 1024, 3},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Model) + " " + std::to_string(C.Width));
        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(QString::fromUtf8(C.Model));
        Screen.SetWidth(C.Width);
        Screen.SetDotFrequency(9);
        EXPECT_EQ(Screen.GetDotFrequency(), C.Expected);
        Screen.SetDotFrequencyAuto(false);
        EXPECT_EQ(Screen.GetDotFrequency(), 9);
    }

    // GetLineBlanking works the same way: width 3073 gives 100 while auto is on, and the stored 7
    // only once auto is off.
    TMonitorInfo Screen;
    Screen.SetWidth(3073);
    Screen.SetLineBlanking(7);
    EXPECT_EQ(Screen.GetLineBlanking(), 100);
    Screen.SetLineBlankingAuto(false);
    EXPECT_EQ(Screen.GetLineBlanking(), 7);
}

// Protocol types 0 to 3 each select one of the link's own parameter objects, compared by pointer.
// Any other value, here 9, gives null.
TEST_F(MonitorInfoTest, ProtocolParameterInfoFollowsTheLink)
{
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    const std::pair<quint8, ProtocolParameterInfo*> Cases[] = {
        {0, Link->SerialPortParameterInfo()},
        {1, Link->NetWorkParameterInfo()},
        {2, Link->DirectUdpParameterInfo()},
        {3, Link->GprsParameterInfo()},
        {9, nullptr},
    };
    for (const auto& [Type, Expected] : Cases) {
        Link->SetProtocolType(TProtocolType(Type));
        EXPECT_EQ(Screen.GetProtocolParameterInfo(), Expected) << int(Type);
    }
}

// 1.0 and 4.0 are both accepted; 0.99, 4.01, 0, negatives and NaN are not. A refused value makes
// SetGammaReviseValue return false and leaves the default 3.0 in place. The test has no fixture,
// so a TTempAppFolder is held while the screens are built.
TEST(MonitorInfoGamma, ValidRangeIncludesBothEnds)
{
    const std::pair<float, bool> Cases[] = {
        {1.0f, true}, {4.0f, true}, {2.2f, true}, {0.99f, false}, {4.01f, false},
        {0.0f, false}, {-2.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
    };
    TTempAppFolder Folder;
    for (const auto& [Value, Valid] : Cases) {
        EXPECT_EQ(IsValidGammaReviseValue(Value), Valid) << Value;
        TMonitorInfo Screen;
        EXPECT_EQ(Screen.SetGammaReviseValue(Value), Valid) << Value;
        EXPECT_FLOAT_EQ(Screen.GammaReviseValue(), Valid ? Value : 3.0f) << Value;
    }
}

// ---------------------------------------------------------------------------
// Setters and events

TEST_F(MonitorInfoTest, SetScanSetIndexClampsAndCopiesTheEntry)
{
    // ExpectedEntry is the list index whose entry ScanSet must equal. ExpectedChanges counts the
    // OnChange calls that reach the counter.
    struct TCase
    {
        const char* Title;
        int ListSize;
        std::vector<qint32> Calls;
        qint32 ExpectedIndex;
        int ExpectedEntry; // -1: ScanSet stays empty
        int ExpectedChanges;
    };
    // Traced with three entries: 5 and -1 are clamped to 0 and entry 0 is copied, with one event;
    // asking for 0 afterwards is no change. Asking for 1, the current index, fires nothing and
    // leaves ScanSet empty. -1 then 1 moves away and back, so the entry is copied and two events
    // fire. With an empty list the index stays 1 and nothing is copied, yet one event fires.
    const TCase Cases[] = {
        {"outside the list", 3, {5}, 0, 0, 1},
        {"outside, then the current index again", 3, {5, 0}, 0, 0, 1},
        {"inside the list", 3, {2}, 2, 2, 1},
        {"negative", 3, {-1}, 0, 0, 1},
        {"the current index does nothing", 3, {1}, 1, -1, 0},
        {"-1 first copies the entry again", 3, {-1, 1}, 1, 1, 2},
        {"an empty list stores nothing", 0, {2}, 1, -1, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Title);
        // Each case writes its own list size before the screen is made. With size 0, the screen
        // still starts at the configuration's index 1.
        WriteConfigs(Configs("320", "32", "1", C.ListSize));
        TMonitorInfo Screen;
        ASSERT_EQ(Screen.ScanSetIndex(), 1);
        TChangeCounter Counter;
        Screen.SetChangeTarget(Counter.Target());
        for (qint32 Index : C.Calls)
            Screen.SetScanSetIndex(Index);
        EXPECT_EQ(Screen.ScanSetIndex(), C.ExpectedIndex);
        EXPECT_EQ(Screen.ScanSet(), C.ExpectedEntry < 0 ? TScanSetInfo() : Entry(C.ExpectedEntry));
        EXPECT_EQ(Counter.Count, C.ExpectedChanges);
        if (C.ExpectedChanges > 0) {
            EXPECT_EQ(Counter.Last.Properties, TChangedProperties(TChangedProperty::ScreenSettings));
        }
    }
}

TEST_F(MonitorInfoTest, ColorModeEventsAndTheStoredValue)
{
    struct TStep
    {
        int Value;
        quint8 Stored;
        std::vector<int> ColorModeCalls;
    };
    // One screen, step after step; every step fires OnChange once.
    const TStep Steps[] = {
        {0, 0, {}},  // unchanged: no colour-mode event
        {1, 1, {1}},
        {3, 2, {2}}, // the old full colour is three primaries
        {2, 2, {}},
        {3, 2, {}},
        {7, 2, {}},
        {-1, 0, {0}},
    };
    // Traced on one screen: 3 and 7 are stored as 2, and -1 as 0. The colour-mode callback fires
    // only when the stored value changes, so 3 after 2 and 7 after 3 fire none. OnChange fires on
    // every call, unchanged ones included.
    TMonitorInfo Screen;
    TChangeCounter Counter;
    Screen.SetChangeTarget(Counter.Target());
    std::vector<int> Calls;
    Screen.SetOnColorModeChange([&Calls](quint8 Mode) { Calls.push_back(Mode); });
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Value);
        Calls.clear();
        const int Before = Counter.Count;
        Screen.SetColorMode(S.Value);
        EXPECT_EQ(Screen.ColorMode(), S.Stored);
        EXPECT_EQ(Calls, S.ColorModeCalls);
        EXPECT_EQ(Counter.Count, Before + 1);
    }
}

TEST_F(MonitorInfoTest, ColorFilterFollowsColorModeAndGrey)
{
    TLanguageHandler::SetGlobal(nullptr);
    struct TStep
    {
        const char* Title;
        std::function<void(TMonitorInfo&)> Change;
        bool Enabled;
        int PaletteSize;
        const char* Name;
    };
    // The steps build on each other: full colour is the previous step's mode 2 plus grey 2, and
    // grey 9 is stored as 2, as the final check confirms. In these steps the filter is enabled
    // only with grey 0 and mode 0 or 1. Mode 2 gives a seven-entry palette, and the other modes
    // give three.
    const TStep Steps[] = {
        {"dual colour", [](TMonitorInfo& S) { S.SetColorMode(1); }, true, 3, "双色"},
        {"three primaries", [](TMonitorInfo& S) { S.SetColorMode(2); }, false, 7, "七彩"},
        {"full colour", [](TMonitorInfo& S) { S.SetColorGrayed(2); }, false, 7, "全彩"},
        {"single colour with grey", [](TMonitorInfo& S) { S.SetColorMode(0); }, false, 3, "单色"},
        {"single colour", [](TMonitorInfo& S) { S.SetColorGrayed(0); }, true, 3, "单色"},
        {"grey above 2 is 2", [](TMonitorInfo& S) { S.SetColorGrayed(9); }, false, 3, "单色"},
    };
    // Start from a filter state none of the steps gives.
    GetColorFilter().SetColorMode(3, 1);
    // The shared filter takes the screen mode plus one (see the Own filter in the last test). So
    // (3, 1) matches a screen in mode 2 with grey 1, which no step produces, and each step's check
    // shows that the screen reset the filter.
    TMonitorInfo Screen;
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Title);
        S.Change(Screen);
        const TColorFilterSettings Settings = GetColorFilter().Settings();
        EXPECT_EQ(Settings.Enabled, S.Enabled);
        EXPECT_EQ(Settings.Palette.size(), S.PaletteSize);
        EXPECT_EQ(Screen.GetColorModeName(), QString::fromUtf8(S.Name));
    }
    EXPECT_EQ(Screen.ColorGrayed(), 2);
}

// A new screen is 320 x 32, so the first two setters change nothing and raise no event. 640 and 0
// each raise a size event, and the height 0 is stored as 1. Threshold 32 is the default and is
// silent, while 40 raises a settings event. SetName raises a name event both times, even when the
// name does not change.
TEST_F(MonitorInfoTest, SizeSettersAnnounceOnlyRealChanges)
{
    TMonitorInfo Screen;
    TProjectNotifier Notifier;
    Screen.SetChangeTarget(TChangeTarget(&Notifier, static_cast<const TLedFactory*>(nullptr)));
    QStringList Events;
    Notifier.Subscribe([&Events](const TChangeEvent& AEvent) {
        Events << (AEvent.Has(TChangedProperty::ScreenSize) ? QStringLiteral("size")
                   : AEvent.Has(TChangedProperty::Name)     ? QStringLiteral("name")
                                                            : QStringLiteral("settings"));
    });

    Screen.SetWidth(320);
    Screen.SetHeight(32);
    EXPECT_TRUE(Events.isEmpty());
    Screen.SetWidth(640);
    Screen.SetHeight(0);
    EXPECT_EQ(Events, QStringList({"size", "size"}));
    EXPECT_EQ(Screen.GetBounds(), TLedRect::Create(0, 0, 640, 1));

    Events.clear();
    Screen.SetThreshold(32);
    EXPECT_TRUE(Events.isEmpty());
    Screen.SetThreshold(40);
    Screen.SetName(QStringLiteral("A"));
    Screen.SetName(QStringLiteral("A"));
    EXPECT_EQ(Events, QStringList({"settings", "name", "name"}));
}

// The display info, the link, the link's network parameters and the control card all report
// through the screen's change target with ScreenSettings: four calls, four events.
TEST_F(MonitorInfoTest, ChangeHandlerReachesTheOwnedObjects)
{
    TMonitorInfo Screen;
    TChangeCounter Counter;
    Screen.SetChangeTarget(Counter.Target());

    Screen.DisplayInfo()->SetBrightValue(3);
    Screen.CommunicationParameter()->SetDelay(9);
    Screen.CommunicationParameter()->NetWorkParameterInfo()->SetPort(5000);
    Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
    EXPECT_EQ(Counter.Count, 4);
    EXPECT_EQ(Counter.Last.Properties, TChangedProperties(TChangedProperty::ScreenSettings));

    TControlCardInfo Card;
    Card.SetModel(QStringLiteral("M64E"));
    Card.SetGreyScale(2);
    Counter.Count = 0;
    // Replacing the card with one of another model raises two events, counted from zero.
    Screen.SetControlCardInfo(Card);
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M64E"));
    EXPECT_EQ(Screen.ControlCardInfo()->GreyScale(), 2);
    EXPECT_EQ(Counter.Count, 2); // the card's model, then the screen
}

// With width 2048, switching defaults on resets dot frequency and line blanking to the table
// values 2 and 80. It also resets threshold to 32, interlace to 0, and the link's delay and frame
// length to 6 and 512. Switching it off first shows that off alone keeps the hand-set values.
TEST_F(MonitorInfoTest, UseDefaultParamsResetsTheTimingAndTheLink)
{
    TMonitorInfo Screen;
    Screen.SetWidth(2048);
    Screen.SetDotFrequency(9);
    Screen.SetLineBlanking(9);
    Screen.SetThreshold(9);
    Screen.SetInterlaceControl(9);
    Screen.CommunicationParameter()->SetDelay(30);
    Screen.CommunicationParameter()->SetFrameLength(128);

    Screen.SetUseDefaultParams(false);
    EXPECT_FALSE(Screen.UseDefaultParams());
    EXPECT_EQ(Screen.DotFrequency(), 9);

    Screen.SetUseDefaultParams(true);
    EXPECT_TRUE(Screen.UseDefaultParams());
    EXPECT_EQ(Screen.DotFrequency(), 2);
    EXPECT_EQ(Screen.LineBlanking(), 80);
    EXPECT_EQ(Screen.Threshold(), 32);
    EXPECT_EQ(Screen.InterlaceControl(), 0);
    EXPECT_EQ(Screen.CommunicationParameter()->Delay(), 6);
    EXPECT_EQ(Screen.CommunicationParameter()->FrameLength(), 512);
}

TEST_F(MonitorInfoTest, AssignCopiesTheParametersButNotTheScreenOwnFlags)
{
    // Every value set on Source differs from a new screen's, so each check on Target proves a
    // copy. The colour-mode callback fires once, with 2, and width and height each raise one size
    // event.
    TMonitorInfo Source;
    Source.SetName(QStringLiteral("Hall"));
    Source.SetNameSuffix(QStringLiteral("DEV9"));
    Source.SetIsClone(true);
    Source.SetWidth(1500);
    Source.SetHeight(96);
    Source.SetColorMode(2);
    Source.SetColorGrayed(1);
    Source.SetThreshold(50);
    Source.SetDotFrequency(5);
    Source.SetDotFrequencyAuto(false);
    Source.SetLineBlanking(60);
    Source.SetLineBlankingAuto(false);
    Source.SetInterlaceControl(2);
    Source.SetGammaReviseValue(2.5f);
    Source.SetUseAdvancedConfig(true);
    Source.SetTimingStatus(2);
    Source.SetBrightnessStatus(1);
    Source.SetOcStatus(2);
    Source.SetScanSetIndex(2);
    Source.DisplayInfo()->SetBrightValue(7);
    Source.CommunicationParameter()->SetProtocolType(TProtocolType::Gprs);
    Source.ControlCardInfo()->SetModel(QStringLiteral("M8E"));
    Source.ControlCardInfo()->SetCapacity(4096);
    Source.SetUseDefaultParams(false);

    TMonitorInfo Target;
    std::vector<int> ColorModes;
    Target.SetOnColorModeChange([&ColorModes](quint8 Mode) { ColorModes.push_back(Mode); });
    QStringList Events;
    TProjectNotifier Notifier;
    Target.SetChangeTarget(TChangeTarget(&Notifier, static_cast<const TLedFactory*>(nullptr)));
    Notifier.Subscribe([&Events](const TChangeEvent& AEvent) {
        if (AEvent.Has(TChangedProperty::ScreenSize))
            Events << QStringLiteral("size");
    });
    Target.Assign(Source);

    EXPECT_EQ(Target.Name(), QStringLiteral("Hall"));
    EXPECT_EQ(Target.Width(), 1500);
    EXPECT_EQ(Target.Height(), 96);
    EXPECT_EQ(Target.ColorMode(), 2);
    EXPECT_EQ(Target.ColorGrayed(), 1);
    EXPECT_EQ(Target.Threshold(), 50);
    EXPECT_EQ(Target.DotFrequency(), 5);
    EXPECT_EQ(Target.LineBlanking(), 60);
    EXPECT_EQ(Target.InterlaceControl(), 2);
    EXPECT_FLOAT_EQ(Target.GammaReviseValue(), 2.5f);
    EXPECT_TRUE(Target.UseAdvancedConfig());
    EXPECT_EQ(Target.TimingStatus(), 2);
    EXPECT_EQ(Target.BrightnessStatus(), 1);
    EXPECT_EQ(Target.OcStatus(), 2);
    EXPECT_EQ(Target.ScanSetIndex(), 2);
    EXPECT_EQ(Target.ScanSet(), Entry(2));
    EXPECT_EQ(Target.DisplayInfo()->BrightValue(), 7);
    EXPECT_EQ(Target.CommunicationParameter()->ProtocolType(), TProtocolType::Gprs);
    EXPECT_EQ(Target.ControlCardInfo()->Model(), QStringLiteral("M8E"));
    EXPECT_EQ(Target.ControlCardInfo()->Capacity(), 4096);
    EXPECT_EQ(ColorModes, std::vector<int>({2}));
    EXPECT_EQ(Events, QStringList({"size", "size"}));
    // Not copied.
    EXPECT_TRUE(Target.NameSuffix().isEmpty());
    EXPECT_FALSE(Target.IsClone());
    // Source turned both auto flags off, yet Target keeps its own true, even though the stored
    // timings 5 and 60 were copied.
    EXPECT_TRUE(Target.DotFrequencyAuto());
    EXPECT_TRUE(Target.LineBlankingAuto());
}

// A copy made for a worker starts at the default scan setting index; it must
// still carry the source's scan setting when the source sits at that index.
TEST_F(MonitorInfoTest, AssignCopiesTheScanSettingWhateverTheIndexTheTargetStartsAt)
{
    // Another index than the target's, and the index the target starts at.
    for (const qint32 Index : {2, 1}) {
        SCOPED_TRACE(Index);
        TMonitorInfo Source;
        // Setting -1 first moves Source to index 0, so setting Index, 1 included, is a real change
        // that copies the entry. Without it, index 1 would leave ScanSet empty.
        Source.SetScanSetIndex(-1);
        Source.SetScanSetIndex(Index);
        ASSERT_EQ(Source.ScanSet(), Entry(Index));

        TMonitorInfo Target;
        // Target starts at index 1 with an empty ScanSet. For Index 1, Assign must still copy the
        // entry and not treat the equal index as nothing to do.
        ASSERT_EQ(Target.ScanSetIndex(), 1);
        Target.Assign(Source);
        EXPECT_EQ(Target.ScanSetIndex(), Index);
        EXPECT_EQ(Target.ScanSet(), Entry(Index));
    }
}

// ---------------------------------------------------------------------------
// Project database

TEST_F(MonitorInfoTest, EveryFieldRoundTripsThroughTheDatabase)
{
    // Stored is the text ScreenInfo.Name should hold: the name alone when the suffix is empty,
    // otherwise the name, a tab and the suffix.
    struct TCase
    {
        const char* Title;
        const char* Name; // UTF-8
        const char* Suffix;
        const char* Stored; // ScreenInfo.Name
        qint32 Width, Height;
        int ColorMode, ColorGrayed;
        qint32 Threshold, DotFrequency;
        bool DotFrequencyAuto;
        qint32 LineBlanking;
        bool LineBlankingAuto;
        qint32 InterlaceControl;
        float Gamma;
        bool Advanced;
        quint8 Timing, Brightness, Oc;
        qint32 ScanSetIndex;
        bool IsClone;
        const char* Model;
        qint32 ColorCount, GreyScale;
        qint32 Delay, BrightValue;
        TProtocolType Protocol;
    };
    // The cases cover SQL metacharacters in the name and model, wide characters, the size extremes
    // 1 and 4096, the gamma bounds 1.0 and 4.0, and every protocol type. On load the stored name
    // is split at the first tab: A\tB\tC gives name A and suffix B\tC, and \tX'%; gives an empty
    // name.
    const TCase Cases[] = {
        {"quote, percent and semicolons", "It's 100%; drop table ScreenInfo;--", "",
         "It's 100%; drop table ScreenInfo;--", 1024, 256, 1, 0, 40, 3, false, 70, false, 1, 1.0f, true, 2, 0, 1,
         2, false, "M8E", 2, 0, 8, 4, TProtocolType::Udp},
        {"Chinese, full colour", "显示屏１「大厅」", "", "显示屏１「大厅」", 64, 32, 2, 2, 32, 1, true, 20, true, 0,
         2.2f, false, 0, 2, 0, 0, true, "M4S", 3, 256, 6, 15, TProtocolType::SerialPort},
        {"name, tab, suffix", "Front", "DEV-0042", "Front\tDEV-0042", 4097, 1, 0, 1, 1, 7, true, 100, false, 3,
         4.0f, true, 1, 1, 2, 1, false, "M64E", 1, 1, 12, 0, TProtocolType::Gprs},
        {"two tabs: the second stays in the suffix", "A", "B\tC", "A\tB\tC", 1, 4096, 2, 0, 0, 0, false, 0, true,
         0, 3.0f, false, 0, 0, 0, 2, true, "中文'%;", 3, 0, 1, 1, TProtocolType::DirectUdp},
        {"empty name with a suffix", "", "X'%;", "\tX'%;", 200, 20, 1, 1, 99, 2, true, 20, true, 0, 1.5f, false,
         2, 2, 2, 0, false, "M4", 2, 32, 6, 9, TProtocolType::SerialPort},
    };

    int Id = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Title);
        ++Id;
        TMonitorInfo Saved;
        Saved.SetName(QString::fromUtf8(C.Name));
        Saved.SetNameSuffix(QString::fromUtf8(C.Suffix));
        Saved.SetIsClone(C.IsClone);
        Saved.SetWidth(C.Width);
        Saved.SetHeight(C.Height);
        Saved.SetColorMode(C.ColorMode);
        Saved.SetColorGrayed(C.ColorGrayed);
        Saved.SetThreshold(C.Threshold);
        Saved.SetDotFrequency(C.DotFrequency);
        Saved.SetDotFrequencyAuto(C.DotFrequencyAuto);
        Saved.SetLineBlanking(C.LineBlanking);
        Saved.SetLineBlankingAuto(C.LineBlankingAuto);
        Saved.SetInterlaceControl(C.InterlaceControl);
        ASSERT_TRUE(Saved.SetGammaReviseValue(C.Gamma));
        Saved.SetUseAdvancedConfig(C.Advanced);
        Saved.SetTimingStatus(C.Timing);
        Saved.SetBrightnessStatus(C.Brightness);
        Saved.SetOcStatus(C.Oc);
        // Setting -1 first makes the entry be copied even where the index equals the default 1, as
        // in the third case.
        Saved.SetScanSetIndex(-1);
        Saved.SetScanSetIndex(C.ScanSetIndex);
        Saved.ControlCardInfo()->SetModel(QString::fromUtf8(C.Model));
        Saved.ControlCardInfo()->SetColorCount(C.ColorCount);
        Saved.ControlCardInfo()->SetGreyScale(C.GreyScale);
        Saved.CommunicationParameter()->SetDelay(C.Delay);
        Saved.CommunicationParameter()->SetProtocolType(C.Protocol);
        Saved.DisplayInfo()->SetBrightValue(C.BrightValue);
        {
            TSqlTransaction Transaction = Data().Transaction();
            Saved.SaveToDatabase(Db(), Id);
            Transaction.Commit();
        }
        // The raw column is read back to check how name and suffix were joined.
        EXPECT_EQ(Column(QStringLiteral("ScreenInfo"), QStringLiteral("Name"), QStringLiteral("ID"), Id).toString(),
                  QString::fromUtf8(C.Stored));

        TMonitorInfo Loaded;
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(Loaded.Name(), QString::fromUtf8(C.Name));
        EXPECT_EQ(Loaded.NameSuffix(), QString::fromUtf8(C.Suffix));
        EXPECT_EQ(Loaded.IsClone(), C.IsClone);
        EXPECT_EQ(Loaded.Width(), C.Width);
        EXPECT_EQ(Loaded.Height(), C.Height);
        EXPECT_EQ(Loaded.ColorMode(), C.ColorMode);
        EXPECT_EQ(Loaded.ColorGrayed(), C.ColorGrayed);
        EXPECT_EQ(Loaded.Threshold(), C.Threshold);
        EXPECT_EQ(Loaded.DotFrequency(), C.DotFrequency);
        EXPECT_EQ(Loaded.DotFrequencyAuto(), C.DotFrequencyAuto);
        EXPECT_EQ(Loaded.LineBlanking(), C.LineBlanking);
        EXPECT_EQ(Loaded.LineBlankingAuto(), C.LineBlankingAuto);
        EXPECT_EQ(Loaded.InterlaceControl(), C.InterlaceControl);
        EXPECT_EQ(Loaded.GammaReviseValue(), C.Gamma); // the same single-precision value
        EXPECT_EQ(Loaded.UseAdvancedConfig(), C.Advanced);
        EXPECT_EQ(Loaded.TimingStatus(), C.Timing);
        EXPECT_EQ(Loaded.BrightnessStatus(), C.Brightness);
        EXPECT_EQ(Loaded.OcStatus(), C.Oc);
        EXPECT_EQ(Loaded.ScanSetIndex(), C.ScanSetIndex);
        EXPECT_EQ(Loaded.ScanSet(), Entry(C.ScanSetIndex)); // also when the index equals the default
        EXPECT_EQ(Loaded.ControlCardInfo()->Model(), QString::fromUtf8(C.Model));
        EXPECT_EQ(Loaded.ControlCardInfo()->ColorCount(), C.ColorCount);
        EXPECT_EQ(Loaded.ControlCardInfo()->GreyScale(), C.GreyScale);
        EXPECT_EQ(Loaded.CommunicationParameter()->Delay(), C.Delay);
        EXPECT_EQ(Loaded.CommunicationParameter()->ProtocolType(), C.Protocol);
        EXPECT_EQ(Loaded.DisplayInfo()->BrightValue(), C.BrightValue);

        // Saving the loaded screen writes the same name text back.
        Loaded.SaveToDatabase(Db(), 100 + Id);
        // Saved under 100 + Id so the second save never reuses an ID; a repeated ScreenInfo ID
        // throws, as a later test shows.
        EXPECT_EQ(Column(QStringLiteral("ScreenInfo"), QStringLiteral("Name"), QStringLiteral("ID"), 100 + Id)
                      .toString(),
                  QString::fromUtf8(C.Stored));
    }
    // Each case saves twice, and each save adds one row to each of these tables, so 5 cases give
    // 10 rows.
    EXPECT_EQ(RowCount(QStringLiteral("ScreenParams")), 2 * Id);
    EXPECT_EQ(RowCount(QStringLiteral("DisplayInfo")), 2 * Id);
    EXPECT_EQ(RowCount(QStringLiteral("ControlCardInfo")), 2 * Id);
}

// A default screen is saved under screen ID 5. The background columns hold fixed values, the file
// name holds an empty string rather than NULL, and typeof shows the gamma is stored as a real, not
// as text. Left and FrameFre are not written, so they show the table's own defaults.
TEST_F(MonitorInfoTest, ScreenParamsRowHoldsTheConstantsAndTheGammaAsANumber)
{
    TMonitorInfo Screen;
    Screen.SaveToDatabase(Db(), 5);
    TSqlStatement Query = Data().Query(QStringLiteral("select *, typeof(GammaReviseValue) as GammaType"
                                                    " from ScreenParams where ScreenId=5"));
    ASSERT_TRUE(Query.Step());
    EXPECT_EQ(Query.Int(QStringLiteral("BackgroundMode")), 0);
    EXPECT_EQ(Query.Text(QStringLiteral("BackgroundImageFileName")), QString());
    EXPECT_FALSE(Query.IsNull(QStringLiteral("BackgroundImageFileName")));
    EXPECT_EQ(Query.Int(QStringLiteral("BackgroundImageStyle")), 0);
    EXPECT_EQ(Query.Int(QStringLiteral("BackgroundColor")), 0);
    EXPECT_EQ(Query.Int(QStringLiteral("EnableMove")), 1);
    EXPECT_EQ(Query.Text(QStringLiteral("GammaType")), QStringLiteral("real"));
    EXPECT_EQ(Query.Double(QStringLiteral("GammaReviseValue")), 3.0);
    // Columns this class does not own keep their defaults.
    EXPECT_TRUE(Query.IsNull(QStringLiteral("Left")));
    EXPECT_EQ(Query.Int(QStringLiteral("FrameFre")), 120);
}

TEST_F(MonitorInfoTest, GammaIsWrittenWithAPointWhateverTheLocale)
{
    TDefaultLocale German(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    TMonitorInfo Screen;
    ASSERT_TRUE(Screen.SetGammaReviseValue(2.2f));
    Screen.SaveToDatabase(Db(), 1);
    EXPECT_EQ(Column(QStringLiteral("ScreenParams"), QStringLiteral("typeof(GammaReviseValue)"),
                     QStringLiteral("ScreenId"), 1)
                  .toString(),
              QStringLiteral("real"));
    EXPECT_NEAR(Column(QStringLiteral("ScreenParams"), QStringLiteral("GammaReviseValue"), QStringLiteral("ScreenId"), 1)
                    .toDouble(),
                2.2, 1e-6);

    TMonitorInfo Loaded;
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.GammaReviseValue(), 2.2f);
}

// Each case saves a default screen under its own ID, overwrites one ScreenParams column with an
// out-of-range value, and loads the row into a fresh screen.
TEST_F(MonitorInfoTest, StoredValuesOutsideTheirRangesAreReadInRange)
{
    struct TCase
    {
        const char* Column;
        QVariant Stored;
        std::function<double(const TMonitorInfo&)> Read;
        double Expected;
    };
    // Each reader turns one field into a double, so all cases share one comparison.
    const auto Width = [](const TMonitorInfo& S) { return double(S.Width()); };
    const auto Height = [](const TMonitorInfo& S) { return double(S.Height()); };
    const auto Mode = [](const TMonitorInfo& S) { return double(S.ColorMode()); };
    const auto Grey = [](const TMonitorInfo& S) { return double(S.ColorGrayed()); };
    const auto Gamma = [](const TMonitorInfo& S) { return double(S.GammaReviseValue()); };
    const auto Timing = [](const TMonitorInfo& S) { return double(S.TimingStatus()); };
    const auto ScanIndex = [](const TMonitorInfo& S) { return double(S.ScanSetIndex()); };
    // Traced: widths and heights of 0 or below become 1. Colour modes above 2 become 2, and those
    // below 0 become 0. Grey 7 becomes 2 and -3 becomes 0. Gammas outside 1 to 4, NULL or
    // non-numeric become 3.0, while 2,2 is read as 2.2f. A timing status of 300 becomes 255, and
    // an index of -3 becomes 0.
    const TCase Cases[] = {
        {"Width", 0, Width, 1},
        {"Width", -5, Width, 1},
        {"Height", 0, Height, 1},
        {"ColorMode", 3, Mode, 2}, // the old full colour
        {"ColorMode", 9, Mode, 2},
        {"ColorMode", -1, Mode, 0},
        {"ColorGrayed", 7, Grey, 2},
        {"ColorGrayed", -3, Grey, 0},
        {"GammaReviseValue", 0.5, Gamma, 3.0},
        {"GammaReviseValue", 4.5, Gamma, 3.0},
        {"GammaReviseValue", QVariant(), Gamma, 3.0},
        {"GammaReviseValue", QStringLiteral("abc"), Gamma, 3.0},
        // A decimal comma written by another program is still read.
        {"GammaReviseValue", QStringLiteral("2,2"), Gamma, double(2.2f)},
        {"TimingStatus", 300, Timing, 255},
        // An index beyond the list is kept (AScreenKeepsItsBoardTypeThroughASaveAndALoad).
        {"ScanSetIndex", -3, ScanIndex, 0},
    };
    int Id = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Column) + " " + C.Stored.toString().toStdString());
        ++Id;
        TMonitorInfo Screen;
        // Saved with grey 1, so a read grey of 0 or 2 can only come from the overwritten column.
        Screen.SetColorGrayed(1);
        Screen.SaveToDatabase(Db(), Id);
        // Only the column name is pasted into the SQL; value and ID are bound.
        Data().Execute(QStringLiteral("update ScreenParams set ") + QLatin1String(C.Column)
                         + QStringLiteral("=? where ScreenId=?"),
                     {C.Stored, Id});
        TMonitorInfo Loaded;
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(C.Read(Loaded), C.Expected);
    }

    // A stored 3 with grey is full colour.
    TMonitorInfo Screen;
    // A stored ColorMode 3 on its own is read as 2 (see the cases). Paired with grey 2 it is full
    // colour with list index 3, and the card record is looked up for M4S with colour count 3 and
    // grey code 2.
    Screen.SaveToDatabase(Db(), 99);
    Data().Execute(QStringLiteral("update ScreenParams set ColorMode=3, ColorGrayed=2 where ScreenId=99"));
    TMonitorInfo Loaded;
    Loaded.LoadFromDatabase(Db(), 99);
    EXPECT_TRUE(Loaded.IsFullColor());
    EXPECT_EQ(Loaded.GetColorModeListIndex(), 3);
    EXPECT_EQ(Loaded.GetCardModelInfo(), GCardModelInfoHandler()->GetCardModelInfo(QStringLiteral("M4S"), 3, 2));
}

TEST_F(MonitorInfoTest, LoadingSetsTheColorFilterAndTheCapacityFromTheModelTable)
{
    // Five records are written to the config folder's model file, and a new global handler is
    // built from it. TearDown removes the handler again.
    TCardModelFileWriter::Save(GSystemConfigHandler()->GetConfigFolder() + TCardModelInfoHandler::FileName(),
                               {ModelEntry("M4S", 1, 0, 512), ModelEntry("M4S", 3, 1, 2048),
                                ModelEntry("M4S", 3, 2, 8192), ModelEntry("M8E", 2, 0, 1024),
                                ModelEntry("Huge", 1, 0, std::numeric_limits<qint32>::max())});
    TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
    ASSERT_EQ(GCardModelInfoHandler()->Models().size(), 5);

    struct TCase
    {
        const char* Model;
        qint32 ColorCount, GreyScale;
        qint64 CapacityBytes;
    };
    // Capacity is CapacityKB times 1024, so 8192 KB gives 8388608 bytes. Grey 256 and 2 both find
    // the grey-code-2 record, and 32 and 1 find the grey-code-1 record. Colour count 2 has no M4S
    // record, so the model's first, 512 KB, is used. m8e finds the M8E record, and X9 gives 0.
    // Huge's INT_MAX KB gives INT_MAX bytes, not the overflowing product.
    const TCase Cases[] = {
        {"M4S", 3, 256, 8192 * 1024}, // grey levels of a card reply
        {"M4S", 3, 2, 8192 * 1024},   // grey code of the dialogs
        {"M4S", 3, 32, 2048 * 1024},
        {"M4S", 3, 1, 2048 * 1024},
        {"M4S", 2, 0, 512 * 1024},    // no such entry: the model's first
        {"m8e", 2, 0, 1024 * 1024},
        {"X9", 1, 0, 0},              // unknown model: the zero record
        {"Huge", 1, 0, std::numeric_limits<qint32>::max()},
    };
    int Id = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Model) + " " + std::to_string(C.GreyScale));
        ++Id;
        TMonitorInfo Screen; // single colour without grey, as a new screen
        Screen.ControlCardInfo()->SetModel(QString::fromUtf8(C.Model));
        Screen.ControlCardInfo()->SetColorCount(C.ColorCount);
        Screen.ControlCardInfo()->SetGreyScale(C.GreyScale);
        Screen.SaveToDatabase(Db(), Id);

        // Another screen left the shared filter in another state; the
        // loaded screen decides it even though its colour values equal a
        // new screen's.
        GetColorFilter().SetColorMode(3, 2);
        // (3, 2) is screen mode 2 with grey 2, a disabled filter according to the colour-filter
        // test. The loaded single-colour screen must enable it again and fire at least one change.
        TMonitorInfo Loaded;
        TChangeCounter Counter;
        Loaded.SetChangeTarget(Counter.Target());
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(Loaded.ControlCardInfo()->Capacity(), C.CapacityBytes);
        EXPECT_TRUE(GetColorFilter().Settings().Enabled);
        EXPECT_GT(Counter.Count, 0);
    }
    // 8 and -1 are grey levels the mapping has no code for, and both give code 0.
    EXPECT_EQ(TMonitorInfo::CardGreyScaleToCode(8), 0);
    EXPECT_EQ(TMonitorInfo::CardGreyScaleToCode(-1), 0);
}

// The size rule the screen-parameter dialog refuses by is the one an open
// cuts by: a size it lets through is loaded as it was saved, one it refuses
// is cut to the model's largest screen; a model the table lacks takes any.
TEST_F(MonitorInfoTest, WhatTheSizeRuleLetsThroughTheOpenKeeps)
{
    // Two records of one model: single colour without grey allows 256 x 16, and colour count 3
    // with grey code 2 allows 128 x 64.
    TCardModelInfo Small = ModelEntry("M0S", 1, 0, 512);
    Small.MaxWidth = 256;
    Small.MaxHeight = 16;
    TCardModelInfo Grey = ModelEntry("M0S", 3, 2, 512);
    Grey.MaxWidth = 128;
    Grey.MaxHeight = 64;
    TCardModelFileWriter::Save(GSystemConfigHandler()->GetConfigFolder() + TCardModelInfoHandler::FileName(),
                               {Small, Grey});
    TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
    const struct
    {
        const char* Model;
        quint8 ColorMode;
        qint32 ColorGrayed, Width, Height;
        bool Refused;
    } Cases[] = {
        {"M0S", 0, 0, 256, 16, false}, {"M0S", 0, 0, 512, 64, true}, {"M0S", 0, 0, 256, 17, true},
        {"M0S", 2, 2, 128, 64, false}, {"M0S", 2, 2, 256, 16, true}, {"X9", 0, 0, 4000, 900, false},
    };
    int Id = 0;
    // Traced: in mode 0, 512 x 64 and 256 x 17 are refused and load as 256 x 16. In mode 2 with
    // grey 2, 256 x 16 exceeds the width 128 and loads as 128 x 16, the smaller value on each
    // side. X9 has no record, so 4000 x 900 passes and loads unchanged.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Model << " " << C.Width << " x " << C.Height << " grey " << C.ColorGrayed);
        TMonitorSettingValues Values;
        Values.CardModel = QString::fromUtf8(C.Model);
        Values.ColorMode = C.ColorMode;
        Values.ColorGrayed = C.ColorGrayed;
        Values.Width = C.Width;
        Values.Height = C.Height;
        // The dialog's check and the screen's own SizeBeyondCardText must agree word for word, and
        // both are empty when the size is accepted.
        const QString Refusal =
            TMonitorInfo::SizeBeyondCardText(Values.Width, Values.Height, Values.CardModelRecord());
        EXPECT_EQ(!Refusal.isEmpty(), C.Refused) << Refusal.toStdString();

        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(Values.CardModel);
        // The model is set on the card first; ApplyTo then brings in colour mode, grey and size.
        Values.ApplyTo(Screen);
        EXPECT_EQ(Screen.SizeBeyondCardText(), Refusal);
        Screen.SaveToDatabase(Db(), ++Id);
        TMonitorInfo Loaded;
        Loaded.LoadFromDatabase(Db(), Id);
        const QSize Largest = TMonitorInfo::LargestSize(Values.CardModelRecord());
        EXPECT_EQ(QSize(Loaded.Width(), Loaded.Height()),
                  C.Refused ? QSize(std::min(C.Width, Largest.width()), std::min(C.Height, Largest.height()))
                            : QSize(C.Width, C.Height));
    }
}

TEST_F(MonitorInfoTest, MissingRowsKeepTheValuesTheScreenHad)
{
    // ID 42 has no rows, so the load leaves the name and width that were set alone.
    TMonitorInfo Screen;
    Screen.SetName(QStringLiteral("Before"));
    Screen.SetWidth(99);
    Screen.LoadFromDatabase(Db(), 42);
    EXPECT_EQ(Screen.Name(), QStringLiteral("Before"));
    EXPECT_EQ(Screen.Width(), 99);

    // A ScreenInfo row without its ScreenParams row gives only the name.
    Data().Execute(QStringLiteral("insert into ScreenInfo (ID,Name,IsClone) values(?,?,?)"),
                 {7, QStringLiteral("Only\tname"), 1});
    // Row 7 exists only in ScreenInfo. The name, split at the tab, and the clone flag come from
    // it, while the width stays 99.
    Screen.LoadFromDatabase(Db(), 7);
    EXPECT_EQ(Screen.Name(), QStringLiteral("Only"));
    EXPECT_EQ(Screen.NameSuffix(), QStringLiteral("name"));
    EXPECT_TRUE(Screen.IsClone());
    EXPECT_EQ(Screen.Width(), 99);
}

TEST_F(MonitorInfoTest, AnUnreadableRowChangesNothing)
{
    TMonitorInfo Saved;
    Saved.SetName(QStringLiteral("Stored"));
    Saved.SaveToDatabase(Db(), 1);
    // A ScreenParams table that lacks most columns: the row cannot be read whole.
    Data().Execute(QStringLiteral("drop table ScreenParams"));
    // The table is rebuilt with only three columns, so the full ScreenParams read fails. The load
    // then alters nothing and fires no change, and Width is still the configuration's 320.
    Data().Execute(QStringLiteral("create table ScreenParams (ID INTEGER PRIMARY KEY, ScreenId INTEGER, Width INTEGER)"));
    Data().Execute(QStringLiteral("insert into ScreenParams (ID,ScreenId,Width) values(1,1,999)"));

    TMonitorInfo Screen;
    Screen.SetName(QStringLiteral("Before"));
    TChangeCounter Counter;
    Screen.SetChangeTarget(Counter.Target());
    Screen.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Screen.Name(), QStringLiteral("Before"));
    EXPECT_EQ(Screen.Width(), 320);
    EXPECT_EQ(Counter.Count, 0);
}

TEST_F(MonitorInfoTest, FailingInsertsReachTheCallersTransaction)
{
    TMonitorInfo Screen;
    // The first save under ID 1 succeeds; a second save with the same ID throws ESqlError out of
    // SaveToDatabase.
    Screen.SaveToDatabase(Db(), 1);
    // The same ScreenInfo ID again.
    EXPECT_THROW(Screen.SaveToDatabase(Db(), 1), ESqlError);

    // A ScreenParams insert that fails: the caller rolls the whole screen back.
    Data().Execute(QStringLiteral("drop table ScreenParams"));
    {
        // ScreenParams is gone, so the save under ID 2 throws. The transaction ends without
        // Commit, and the rows written before the failure are gone afterwards, leaving one row per
        // table from ID 1.
        TSqlTransaction Transaction = Data().Transaction();
        EXPECT_THROW(Screen.SaveToDatabase(Db(), 2), ESqlError);
    }
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("DisplayInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ControlCardInfo")), 1);
}

namespace {

// The pair "<AName>.SCF" (78 bytes) and "<AName>.SEF" (600 bytes) in AFolder.
void WriteScanPair(const QString& AFolder, const QString& AName)
{
    // The files are zero-filled; each QFile closes its file when it leaves scope at the end of its
    // loop turn.
    for (const auto& [Extension, Size] : {std::pair{".SCF", 78}, std::pair{".SEF", 600}}) {
        QFile File(AFolder + AName + QLatin1String(Extension));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(QByteArray(Size, '\0'));
    }
}

} // namespace

// A screen keeps its board type through a save and a load while the list of
// board types changes between them, a scan-file pair and an entry of the
// settings file alike: a pair listed before its own that went away moves it
// up the list; where its own pair, or its own entry of the settings file,
// went away it still names it at its stored index (for the send and the
// export to refuse, naming it), not the board type now at that index nor
// board type 0; an index saved without a name (an older project) is taken
// by its place, and one beyond the list is kept as well. A copy for a
// worker takes the board type as it is.
TEST_F(MonitorInfoTest, AScreenKeepsItsBoardTypeThroughASaveAndALoad)
{
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    const QString SettingsFile = GSystemConfigHandler()->GetConfigFileName();
    // Two built-in entries, the pairs "Board" and "Module", "Scan 3" of the
    // settings file.
    constexpr int KModule = 3;
    // With the two pairs in the scan folder, the list runs: two built-in entries at 0 and 1, Board
    // at 2, Module at 3, and Scan 3 at 4.
    constexpr int KScan3 = 4;
    const struct
    {
        const char* Case;
        int Saved;             // the saved screen's board type
        const char* Gone;      // the pair removed before the load, or "Scan 3"; null: none
        int StoredIndex;       // written over the saved index, without the names; -1: as saved
        int Index;             // loaded
        const char* BoardType; // the loaded screen's; null: none named
        const char* Told;      // the file the refusal names; null: not refused
    } Cases[] = {
        {"a pair, nothing gone", KModule, nullptr, -1, 3, "Module", nullptr},
        {"a pair, the pair before it gone", KModule, "Board", -1, 2, "Module", nullptr},
        {"a pair, its own pair gone", KModule, "Module", -1, 3, "Module", "Module.SEF"},
        {"an entry of the settings file, nothing gone", KScan3, nullptr, -1, 4, "Scan 3", nullptr},
        {"an entry of the settings file, a pair before it gone", KScan3, "Board", -1, 3, "Scan 3", nullptr},
        {"an entry of the settings file, gone from it", KScan3, "Scan 3", -1, 4, "Scan 3", "configs.xml"},
        {"an older project: the place alone", KScan3, nullptr, 2, 2, "Board", nullptr},
        {"an index beyond the list, saved without a name", KScan3, nullptr, 9, 9, nullptr, ""},
    };
    int Id = 0;
    // Traced: removing Board shifts Module from 3 to 2 and Scan 3 from 4 to 3. Removing Module or
    // Scan 3 keeps the stored index and name, and the refusal names the missing file. A stored 2
    // without names loads as Board. A stored 9 loads as 9, with no board type and a non-empty
    // refusal.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        ++Id;
        // Each case rebuilds the configuration and scan folder from scratch, so a removal in one
        // case does not reach the next.
        WriteConfigs(Configs("320", "32", "1", 3));
        ASSERT_TRUE(QDir(ScanFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(ScanFolder));
        WriteScanPair(ScanFolder, QStringLiteral("Board"));
        WriteScanPair(ScanFolder, QStringLiteral("Module"));
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        ASSERT_EQ(GSystemConfigHandler()->ScanSets().GetScanSetCount(), 5);
        ASSERT_EQ(Entry(KModule).Name, QStringLiteral("Module"));
        ASSERT_EQ(Entry(KScan3).Name, QStringLiteral("Scan 3"));

        TMonitorInfo Saved;
        Saved.SetScanSetIndex(Case.Saved);
        Saved.SaveToDatabase(Db(), Id);
        // Overwriting the index and clearing CfgFile and BoardType leaves a row that holds only
        // the place.
        if (Case.StoredIndex >= 0)
            Data().Execute(
                QStringLiteral("update ScreenParams set ScanSetIndex=?, CfgFile=NULL, BoardType='' where ScreenId=?"),
                {Case.StoredIndex, Id});
        // Scan 3 is removed by rewriting the settings with two entries; a pair is removed by
        // deleting its two files and rereading the list.
        if (Case.Gone && QByteArray(Case.Gone) == "Scan 3") {
            WriteConfigs(Configs("320", "32", "1", 2));
        } else if (Case.Gone) {
            for (const char* Extension : {".SCF", ".SEF"})
                ASSERT_TRUE(QFile::remove(ScanFolder + QLatin1String(Case.Gone) + QLatin1String(Extension)));
            GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        }

        TMonitorInfo Loaded;
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(Loaded.ScanSetIndex(), Case.Index);
        if (Case.BoardType) {
            EXPECT_EQ(Loaded.ScanSet().Name.toStdString(), Case.BoardType);
            // Module is a pair. The stored-index case that reaches here loads Board, also a pair,
            // so both must report a scan file in the scan folder.
            const bool Pair = Case.Saved == KModule || Case.StoredIndex >= 0;
            EXPECT_EQ(Loaded.ScanSet().IsScanFile(), Pair);
            if (Pair) {
                EXPECT_EQ(QDir::cleanPath(Loaded.ScanSet().Folder).toStdString(),
                          QDir::cleanPath(ScanFolder).toStdString());
            }
        } else {
            EXPECT_TRUE(Loaded.ScanSet().Name.isEmpty()) << Loaded.ScanSet().Name.toStdString();
        }
        const QString Refusal = Loaded.ScanSetRefusal();
        if (!Case.Told) {
            EXPECT_TRUE(Refusal.isEmpty()) << Refusal.toStdString();
        } else {
            EXPECT_FALSE(Refusal.isEmpty());
            if (Case.BoardType) {
                EXPECT_TRUE(Refusal.contains(QLatin1String(Case.BoardType))) << Refusal.toStdString();
            }
            EXPECT_TRUE(Refusal.contains(QLatin1String(Case.Told))) << Refusal.toStdString();
        }

        // A copy for a worker keeps the index and entry, refused ones included.
        TMonitorInfo Copy;
        Copy.Assign(Loaded);
        EXPECT_EQ(Copy.ScanSetIndex(), Loaded.ScanSetIndex());
        EXPECT_TRUE(Copy.ScanSet() == Loaded.ScanSet()) << Copy.ScanSet().Name.toStdString();
    }
}

// A copy made for a send, an export or a check does not set the shared
// filter, the one the window shows with, however its colours reach it; its
// own filter setting follows its colours all the same.
TEST_F(MonitorInfoTest, ACopyThatDoesNotDriveTheSharedFilterLeavesItAndKnowsItsOwnColours)
{
    // Source is full colour and is saved under ID 1 for the loaded way.
    TMonitorInfo Source;
    Source.SetColorMode(2);
    Source.SetColorGrayed(2);
    Source.SaveToDatabase(Db(), 1);
    struct TWay
    {
        const char* Title;
        std::function<void(TMonitorInfo&)> Change;
    };
    // SetColorMode(2) before 0 makes the final 0 a real change for a new screen. The four ways
    // reach the colours by the setter, by grey, by Assign and by a load.
    const TWay Ways[] = {
        {"single colour", [](TMonitorInfo& S) { S.SetColorMode(2); S.SetColorMode(0); }},
        {"grey", [](TMonitorInfo& S) { S.SetColorGrayed(1); }},
        {"copied", [&Source](TMonitorInfo& S) { S.Assign(Source); }},
        {"loaded", [this](TMonitorInfo& S) { S.LoadFromDatabase(Db(), 1); }},
    };
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Title);
        // A dual-colour screen is shown.
        GetColorFilter().SetColorMode(2, 0);
        // (2, 0) is the dual-colour filter: enabled and not single colour. Every way must leave it
        // so, while the copy itself keeps DrivesColorFilter false.
        TMonitorInfo Copy;
        Copy.SetDrivesColorFilter(false);
        Way.Change(Copy);
        EXPECT_FALSE(Copy.DrivesColorFilter());
        EXPECT_TRUE(GetColorFilter().Enabled());
        EXPECT_FALSE(GetColorFilter().Settings().SingleColour);

        // A private filter set to the copy's mode plus one and its grey shows what the copy's own
        // settings must match.
        TColorFilter Own;
        Own.SetColorMode(Copy.ColorMode() + 1, Copy.ColorGrayed());
        EXPECT_TRUE(Copy.ColorFilterSettings().MapsLike(Own.Settings()));
        EXPECT_EQ(Copy.ColorFilterSettings().SingleColour, Own.Settings().SingleColour);
    }
}
