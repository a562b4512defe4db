// The screen-parameter rules without widgets: card model list, colours and
// grey, board presets and rounding, automatic timing values, size warnings,
// the close check, the hidden re-derivation and writing the result into a screen.
#include "model/screen/monitorsettingrules.h"

#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/monitorinfo.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

TCardModelInfo Model(const char* Name, int ColorCount, int GreyCode, int MaxWidth, int MaxHeight, int MaxArea,
                     int CapacityKB = 1024)
{
    TCardModelInfo Info;
    Info.Name = QString::fromUtf8(Name);
    Info.ColorCount = ColorCount;
    Info.GreyCode = GreyCode;
    Info.MaxWidth = MaxWidth;
    Info.MaxHeight = MaxHeight;
    Info.MaxArea = MaxArea;
    Info.CapacityKB = CapacityKB;
    return Info;
}

// Scan sets: 0 single colour, 1 dual colour (bit 0x800), 2 three colours
// (bit 0x1000), 3 single colour.
QByteArray Configs(const QByteArray& CardListDef)
{
    struct TEntry
    {
        const char* Name;
        int ColorCount;
        int BitControl;
    };
    const TEntry Entries[] = {{"P10", 1, 0}, {"F375", 2, 0x800}, {"RGB", 3, 0x1000}, {"Mono", 1, 0}};
    QByteArray Xml;
    for (int K = 0; K < 4; ++K) {
        const TEntry& E = Entries[K];
        const QByteArray Name = K < 2 ? QByteArray("<Name><en>") + E.Name + "</en></Name>"
                                      : QByteArray("<Name>") + E.Name + "</Name>";
        Xml += "<ScanSetInfo>" + Name + "<ScanType>4</ScanType><RowCount>16</RowCount><BitControl>"
               + QByteArray::number(E.BitControl) + "</BitControl><ColorCount>" + QByteArray::number(E.ColorCount)
               + "</ColorCount><DefaultTemplate>true</DefaultTemplate></ScanSetInfo>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><CardMode>M8</CardMode>"
           "<ModuleIndex>0</ModuleIndex><Width>512</Width><Height>64</Height><CardListDef>"
           + CardListDef + "</CardListDef></ParametersMode><ScanSetInfos>" + Xml + "</ScanSetInfos></ConfigsInfo>\n";
}

class MonitorSettingRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        ASSERT_TRUE(QDir().mkpath(GSystemConfigHandler()->GetConfigFolder()));
        WriteConfigs("0");
        WriteModels({
            Model("M4S", 1, 0, 2048, 128, 65536), Model("M4S", 2, 0, 2048, 128, 32768),
            Model("M8", 1, 0, 4096, 256, 131072, 8192), Model("M8", 2, 0, 4096, 256, 65536, 8192),
            Model("M8", 3, 0, 4096, 256, 43008, 8192),
            Model("M16", 1, 0, 4096, 512, 262144), Model("M16", 2, 0, 4096, 512, 131072),
            Model("M16", 3, 0, 4096, 512, 87040), Model("M16", 3, 1, 4096, 512, 43008),
            Model("M16", 3, 2, 4096, 512, 32768, 16384),
            Model("X9", 1, 0, 512, 32, 16384),
        });
    }
    void TearDown() override
    {
        QFile::remove(GSystemConfigHandler()->GetConfigFileName());
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        TCardModelInfoHandler::SetGlobal(nullptr);
    }

    static void WriteConfigs(const QByteArray& CardListDef)
    {
        QFile File(GSystemConfigHandler()->GetConfigFileName());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Configs(CardListDef));
        File.close();
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
    }
    static void WriteModels(const TCardModelInfoDynArray& Records)
    {
        TCardModelFileWriter::Save(GSystemConfigHandler()->GetConfigFolder() + TCardModelInfoHandler::FileName(),
                                   Records);
        TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
    }

    // A screen of ModelName and size on scan set ScanSet.
    static std::unique_ptr<TMonitorInfo> Screen(const char* ModelName, int Width, int Height, int ScanSet)
    {
        auto S = std::make_unique<TMonitorInfo>();
        S->ControlCardInfo()->SetModel(QString::fromUtf8(ModelName));
        S->SetWidth(Width);
        S->SetHeight(Height);
        S->SetScanSetIndex(ScanSet);
        return S;
    }

    // Rules loaded with Screen and shown, as the dialog is when it opens.
    static std::unique_ptr<TMonitorSettingRules> Shown(const TMonitorInfo& S)
    {
        auto Rules = std::make_unique<TMonitorSettingRules>(true);
        Rules->LoadMonitorInfo(&S);
        Rules->FormShow();
        return Rules;
    }

    TTempAppFolder FFolder;
};

} // namespace

TEST_F(MonitorSettingRulesTest, CardModelListFollowsCardListDef)
{
    struct TCase
    {
        QByteArray Setting;
        QStringList Expected;
    };
    const TCase Cases[] = {
        // The fixed order, only names the table knows.
        {"0", {"M4S", "M8", "M16"}},
        // Every listed model, sorted.
        {"1", {"M16", "M4S", "M8", "X9"}},
        // A damaged setting falls back to the fixed list instead of failing.
        {"abc", {"M4S", "M8", "M16"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Setting.constData());
        WriteConfigs(C.Setting);
        TMonitorSettingRules Rules;
        EXPECT_EQ(Rules.CardModelItems(), C.Expected);
        EXPECT_EQ(Rules.BoardTypeItems().size(), 4);
    }
    // Without a screen M8 is chosen.
    TMonitorSettingRules Rules;
    Rules.LoadMonitorInfo(nullptr);
    EXPECT_EQ(Rules.CardModelText(), QStringLiteral("M8"));
}

TEST_F(MonitorSettingRulesTest, CardModelGivesColourItemsAndGreyVisibility)
{
    struct TCase
    {
        const char* Model;
        int ColorItems;
        bool GreyVisible;
    };
    const TCase Cases[] = {{"M4S", 2, false}, {"M8", 3, false}, {"M16", 4, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Model);
        auto S = Screen(C.Model, 320, 32, 3);
        auto Rules = Shown(*S);
        EXPECT_EQ(Rules->CardModelText(), QString::fromUtf8(C.Model));
        EXPECT_EQ(Rules->ColorModeItems().size(), C.ColorItems);
        EXPECT_EQ(Rules->GreyVisible(), C.GreyVisible);
        EXPECT_EQ(Rules->ModelRecord().Name, QString::fromUtf8(C.Model));
    }
}

TEST_F(MonitorSettingRulesTest, BoardPresetsRoundTheSizeToWholeBoards)
{
    struct TCase
    {
        int ScanSet, Width, Height;
        int Preset, ExpectedWidth, ExpectedHeight;
        const char *Row, *Column; // nullptr: not shown (the panel is hidden)
        int WidthIncrement, HeightIncrement, ColorItem;
        bool EditEnabled;
        int DataPolarity, StrPolarity;
    };
    const TCase Cases[] = {
        {0, 100, 40, 0, 96, 32, "3", "2", 32, 16, 0, false, 0, 0},
        {1, 100, 40, 1, 64, 32, "1", "1", 64, 32, 1, false, 0, 1},
        // Other boards keep the size; the colour follows the scan set's colour count.
        {2, 100, 40, 2, 100, 40, nullptr, nullptr, 1, 1, 2, true, 1, 0},
        {3, 37, 5, 2, 37, 5, nullptr, nullptr, 1, 1, 0, true, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.ScanSet);
        auto S = Screen("M8", C.Width, C.Height, C.ScanSet);
        auto Rules = Shown(*S);
        EXPECT_EQ(Rules->BoardTypeIndex(), C.ScanSet);
        EXPECT_EQ(Rules->PresetIndex(), C.Preset);
        EXPECT_EQ(Rules->PanelOtherVisible(), C.Preset == 2);
        EXPECT_EQ(Rules->PanelSpecialVisible(), C.Preset != 2);
        EXPECT_EQ(Rules->Width(), C.ExpectedWidth);
        EXPECT_EQ(Rules->Height(), C.ExpectedHeight);
        if (C.Row) {
            EXPECT_EQ(Rules->RowText(), QString::fromLatin1(C.Row));
            EXPECT_EQ(Rules->ColumnText(), QString::fromLatin1(C.Column));
        }
        EXPECT_EQ(Rules->WidthIncrement(), C.WidthIncrement);
        EXPECT_EQ(Rules->HeightIncrement(), C.HeightIncrement);
        EXPECT_EQ(Rules->ColorModeIndex(), C.ColorItem);
        EXPECT_EQ(Rules->EditScanSetEnabled(), C.EditEnabled);
        EXPECT_EQ(Rules->DeleteScanSetEnabled(), C.EditEnabled);
        EXPECT_EQ(Rules->DataPolarity(), C.DataPolarity);
        EXPECT_EQ(Rules->StrPolarity(), C.StrPolarity);
    }

    // Typed sizes under the P10 preset: rounded down, 0 (and below one board) a board.
    auto S = Screen("M8", 320, 32, 0);
    auto Rules = Shown(*S);
    const int Widths[][2] = {{100, 96}, {0, 32}, {31, 32}, {20000, 9984}};
    for (const auto& W : Widths) {
        Rules->UserSetWidth(W[0]);
        EXPECT_EQ(Rules->Width(), W[1]) << W[0];
    }
    Rules->UserSetHeight(2000);
    EXPECT_EQ(Rules->Height(), 1024);

    // Choosing the F3.75 preset selects its board type and dual colour.
    Rules->UserSelectPreset(TMonitorSettingRules::PresetF375);
    EXPECT_EQ(Rules->BoardTypeIndex(), 1);
    EXPECT_EQ(Rules->ColorModeIndex(), 1);
    EXPECT_EQ(Rules->Width() % 64, 0);
    EXPECT_EQ(Rules->RowDotText(), QStringLiteral("64"));

    // Other boards then: the choice and the board and colour the user had stay.
    Rules->UserSelectPreset(TMonitorSettingRules::PresetOther);
    EXPECT_EQ(Rules->PresetIndex(), int(TMonitorSettingRules::PresetOther));
    EXPECT_TRUE(Rules->PanelOtherVisible());
    EXPECT_EQ(Rules->BoardTypeIndex(), 1);
    EXPECT_EQ(Rules->ColorModeIndex(), 1);
    EXPECT_EQ(Rules->WidthIncrement(), 1);
}

TEST_F(MonitorSettingRulesTest, AutomaticDotFrequencyAndLineBlankingFollowTheWidth)
{
    struct TCase
    {
        const char* Model;
        int Width, DotFrequency, LineBlanking;
    };
    const TCase Cases[] = {
        // The width default for the listed models, the model rule for the others.
        {"M8", 2000, 2, 80},   {"M4S", 2000, 3, 80}, {"M8", 1024, 1, 20},  {"M4S", 511, 1, 20},
        {"M4S", 1000, 2, 20}, {"M16", 1025, 2, 80}, {"M16", 3073, 6, 100}, {"M8", 5000, 7, 100},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Model) + " " + std::to_string(C.Width));
        auto S = Screen(C.Model, 64, 32, 3);
        S->SetDotFrequencyAuto(true);
        S->SetLineBlankingAuto(true);
        auto Rules = Shown(*S);
        Rules->UserSetWidth(C.Width);
        EXPECT_EQ(Rules->DotFrequency(), C.DotFrequency);
        EXPECT_EQ(Rules->LineBlanking(), C.LineBlanking);
        EXPECT_FALSE(Rules->DotFrequencyEnabled());
    }

    // Not automatic: the screen's values stay, the boxes are enabled.
    auto S = Screen("M8", 2000, 32, 3);
    S->SetDotFrequencyAuto(false);
    S->SetDotFrequency(9);
    S->SetLineBlankingAuto(false);
    S->SetLineBlanking(33);
    auto Rules = Shown(*S);
    Rules->UserSetWidth(4000);
    EXPECT_EQ(Rules->DotFrequency(), 9);
    EXPECT_EQ(Rules->LineBlanking(), 33);
    EXPECT_TRUE(Rules->DotFrequencyEnabled());
    Rules->UserSetDotFrequencyAuto(true);
    EXPECT_EQ(Rules->DotFrequency(), 6);
}

TEST_F(MonitorSettingRulesTest, SizeWarningsNameTheFirstLimitExceeded)
{
    // M4S single colour: 2048 x 128, area 65536.
    struct TCase
    {
        int Width, Height;
        const char* Expected; // nullptr: no warning
    };
    // A size beyond the largest screen is named as such (OK refuses it)
    // before the suggested area.
    const TCase Cases[] = {
        {1024, 64, nullptr},
        {1024, 128, "面积"},        // within the largest screen, beyond the area
        {3000, 64, "2048 x 128"},   // width and area too large: the largest screen is named
        {2100, 16, "2048 x 128"},
        {8, 200, "2048 x 128"},
    };
    auto S = Screen("M4S", 64, 32, 3);
    auto Rules = Shown(*S);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Width);
        Rules->UserSetWidth(C.Width);
        Rules->UserSetHeight(C.Height);
        EXPECT_EQ(Rules->StatusVisible(), C.Expected != nullptr);
        if (C.Expected) {
            EXPECT_TRUE(Rules->StatusText().contains(QString::fromUtf8(C.Expected))) << Rules->StatusText().toStdString();
            EXPECT_TRUE(Rules->StatusText().contains(QStringLiteral("M4S")));
        }
    }
    // Before the first show no warning is made.
    TMonitorSettingRules Hidden;
    Hidden.LoadMonitorInfo(S.get());
    EXPECT_FALSE(Hidden.CheckSizeLimits(99999, 99999));
    EXPECT_FALSE(Hidden.StatusVisible());
}

TEST_F(MonitorSettingRulesTest, ColourItemsGreyAndModelRecord)
{
    auto S = Screen("M16", 320, 32, 3);
    auto Rules = Shown(*S);
    ASSERT_EQ(Rules->ColorModeItems().size(), 4);
    struct TCase
    {
        TCardModelInfo Record;
        int ColorItem;
        quint8 ColorMode;
        int MaxArea; // of the record CheckCardModelRecord then finds (with grey item 0 or the record's)
    };
    const TCase Cases[] = {
        {Model("M16", 1, 0, 0, 0, 0), 0, 0, 262144},
        {Model("M16", 2, 0, 0, 0, 0), 1, 1, 131072},
        {Model("M16", 3, 0, 0, 0, 0), 2, 2, 87040},
        // Full colour: item 3 stores three colours; the table has no 4-colour
        // entry, so the record falls back to the model's first.
        {Model("M16", 3, 2, 0, 0, 0), 3, 2, 262144},
        // A colour count the list lacks leaves no colour item: colour mode 0.
        {Model("M16", 0, 0, 0, 0, 0), -1, 0, 262144},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.ColorItem);
        Rules->SelectColorModeOfRecord(C.Record);
        EXPECT_EQ(Rules->ColorModeIndex(), C.ColorItem);
        EXPECT_EQ(Rules->GetColorMode(), C.ColorMode);
        EXPECT_TRUE(Rules->CheckCardModelRecord());
        EXPECT_EQ(Rules->ModelRecord().MaxArea, C.MaxArea);
    }
    // Three colours with 256 levels find their own entry.
    Rules->SelectColorModeOfRecord(Model("M16", 3, 0, 0, 0, 0));
    Rules->UserSelectGrey(2);
    EXPECT_EQ(Rules->ModelRecord().MaxArea, 32768);
}

TEST_F(MonitorSettingRulesTest, FullColourScreenSurvivesTheHiddenDerivation)
{
    auto S = Screen("M16", 640, 64, 2);
    S->SetColorMode(2);
    S->SetColorGrayed(2);
    S->SetThreshold(40);
    S->SetInterlaceControl(-2);
    S->SetGammaReviseValue(2.5f);
    S->SetUseAdvancedConfig(true);
    S->SetDotFrequencyAuto(false);
    S->SetDotFrequency(5);

    TMonitorSettingRules Loaded;
    Loaded.LoadMonitorInfo(S.get());
    EXPECT_EQ(Loaded.ColorModeIndex(), 2); // the board type's colour count (3) wins over item 3

    const TMonitorSettingValues V = TMonitorSettingRules::DeriveHidden(*S);
    EXPECT_EQ(V.Width, 640);
    EXPECT_EQ(V.Height, 64);
    EXPECT_EQ(V.ColorMode, 2);
    EXPECT_EQ(V.ColorGrayed, 2);
    EXPECT_EQ(V.CardModel, QStringLiteral("M16"));
    EXPECT_EQ(V.ColorCount, 3);
    EXPECT_EQ(V.ScanSetIndex, 2);
    EXPECT_EQ(V.Threshold, 40);
    EXPECT_EQ(V.InterlaceControl, -2);
    EXPECT_FLOAT_EQ(V.GammaReviseValue, 2.5f);
    EXPECT_TRUE(V.UseAdvancedConfig);
    EXPECT_FALSE(V.DotFrequencyAuto);
    EXPECT_EQ(V.DotFrequency, 5);

    // A single-colour board type takes the colour down to single colour.
    S->SetScanSetIndex(3);
    EXPECT_EQ(TMonitorSettingRules::DeriveHidden(*S).ColorMode, 0);
    // A card model outside the list: the first listed model is taken.
    S->ControlCardInfo()->SetModel(QStringLiteral("Unknown"));
    EXPECT_EQ(TMonitorSettingRules::DeriveHidden(*S).CardModel, QStringLiteral("M4S"));
}

TEST_F(MonitorSettingRulesTest, CloseCheck)
{
    auto S = Screen("M8", 320, 32, 3);
    S->SetUseAdvancedConfig(true);

    TMonitorSettingRules NotShown;
    NotShown.LoadMonitorInfo(S.get());
    EXPECT_FALSE(NotShown.CanClose(true)); // before the first show
    EXPECT_FALSE(NotShown.CanClose(false));

    struct TCase
    {
        double Gamma;
        bool Advanced, Allowed;
    };
    const TCase Cases[] = {{4.0, true, true}, {1.0, true, true}, {4.1, true, false}, {0.9, true, false},
                           {4.1, false, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Gamma);
        auto Rules = Shown(*S);
        if (Rules->AdvancedVisible() != C.Advanced)
            Rules->AdvancedClick();
        Rules->SetGammaReviseValue(C.Gamma);
        QString Warning;
        EXPECT_EQ(Rules->CanClose(true, &Warning), C.Allowed);
        EXPECT_EQ(Warning.isEmpty(), C.Allowed);
        EXPECT_TRUE(Rules->CanClose(false)); // cancel is always allowed here
    }

    // Without cancel only OK closes.
    TMonitorSettingRules NoCancel(false);
    NoCancel.LoadMonitorInfo(S.get());
    NoCancel.FormShow();
    EXPECT_FALSE(NoCancel.CanClose(false));
    EXPECT_TRUE(NoCancel.CanClose(true));

    // OK rounds the size to whole boards first.
    auto P10 = Screen("M8", 320, 32, 0);
    auto Rules = Shown(*P10);
    Rules->SetWidth(100);
    EXPECT_TRUE(Rules->CanClose(true));
    EXPECT_EQ(Rules->Width(), 96);

    // An empty card model table: OK is refused without a message.
    WriteModels({});
    TMonitorSettingRules Empty;
    Empty.LoadMonitorInfo(S.get());
    Empty.FormShow();
    QString Warning;
    EXPECT_FALSE(Empty.CanClose(true, &Warning));
    EXPECT_TRUE(Warning.isEmpty());
}

TEST_F(MonitorSettingRulesTest, ValuesAreWrittenIntoTheScreen)
{
    TMonitorSettingValues V;
    V.Width = 640;
    V.Height = 96;
    V.ColorMode = 2;
    V.ColorGrayed = 2;
    V.CardModel = QStringLiteral("m16"); // the table is searched ignoring case
    V.ScanSetIndex = 2;
    V.Threshold = 50;
    V.DotFrequency = 4;
    V.DotFrequencyAuto = false;
    V.LineBlanking = 99;
    V.LineBlankingAuto = true;
    V.InterlaceControl = 3;
    V.GammaReviseValue = 1.5f;
    V.UseAdvancedConfig = true;

    TMonitorInfo Screen;
    Screen.SetName(QStringLiteral("Kept"));
    Screen.ControlCardInfo()->SetCardId(QStringLiteral("ID7"));
    V.ApplyTo(Screen);
    EXPECT_EQ(Screen.Name(), QStringLiteral("Kept"));
    EXPECT_EQ(Screen.Width(), 640);
    EXPECT_EQ(Screen.Height(), 96);
    EXPECT_EQ(Screen.ColorMode(), 2);
    EXPECT_EQ(Screen.ColorGrayed(), 2);
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M16"));
    EXPECT_EQ(Screen.ControlCardInfo()->ColorCount(), 3);
    EXPECT_EQ(Screen.ControlCardInfo()->GreyScale(), 2);
    EXPECT_EQ(Screen.ControlCardInfo()->Capacity(), 16384 * 1024);
    EXPECT_EQ(Screen.ControlCardInfo()->CardId(), QStringLiteral("ID7")); // the rest of the card info is kept
    EXPECT_EQ(Screen.ScanSetIndex(), 2);
    EXPECT_EQ(Screen.ScanSet(), GSystemConfigHandler()->ScanSets().GetScanSetInfo(2));
    EXPECT_EQ(Screen.Threshold(), 50);
    EXPECT_EQ(Screen.DotFrequency(), 4);
    EXPECT_FALSE(Screen.DotFrequencyAuto());
    EXPECT_EQ(Screen.LineBlanking(), 99);
    EXPECT_TRUE(Screen.LineBlankingAuto());
    EXPECT_EQ(Screen.InterlaceControl(), 3);
    EXPECT_FLOAT_EQ(Screen.GammaReviseValue(), 1.5f);
    EXPECT_TRUE(Screen.UseAdvancedConfig());

    // The same index again still copies its entry afresh; an unknown model
    // keeps the card information; an invalid gamma keeps the screen's.
    V.CardModel = QStringLiteral("Nope");
    V.GammaReviseValue = 9.0f;
    V.ColorMode = 0;
    V.ColorGrayed = 0;
    V.ApplyTo(Screen);
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M16"));
    EXPECT_EQ(Screen.ControlCardInfo()->Capacity(), 16384 * 1024);
    EXPECT_FLOAT_EQ(Screen.GammaReviseValue(), 1.5f);
    EXPECT_EQ(Screen.ScanSetIndex(), 2);
}
