// Screens and the screen list: the current program, the change handler chain,
// cloning screens and programs through the project database, deleting a
// screen's rows, the overlap check before a send and the limits of the card
// model table.
#include "model/screen/ledfactory.h"

#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/ledfactorylist.h"
#include "projectdbfixture.h"
#include "projectsample.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <limits>

using namespace ProjectSample;

namespace {

// A variable text region (the cheapest kind) at the given bounds.
std::unique_ptr<TRegionInfo> RegionAt(int AX, int AY, int AWidth, int AHeight, TMonitorInfo* AScreen)
{
    TRegionBaseInfo Base;
    Base.SetX(AX);
    Base.SetY(AY);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    // The region is given the screen's width and height along with its own bounds, then linked to
    // that same screen. The caller receives it as a unique_ptr and hands it on with release().
    auto Region = std::make_unique<TCharRegionInfo>(nullptr, &Base, AScreen->Width(), AScreen->Height());
    Region->SetScreen(AScreen);
    return Region;
}

// Creates a program sized to the screen's current width and height, links and names it, and
// appends it to the screen's program list. The pointer returned is the one the list holds, so
// tests can reach the program directly afterwards.
TProgramInfo* AddProgram(TLedFactory& AScreen, const QString& AName)
{
    auto* Program =
        new TProgramInfo(nullptr, AScreen.MonitorInfo()->Width(), AScreen.MonitorInfo()->Height());
    Program->SetScreen(AScreen.MonitorInfo());
    Program->SetName(AName);
    AScreen.Programs()->Add(Program);
    return Program;
}

} // namespace

// Current program, preview and change handler ---------------------------------------------

TEST(Screens, CurrentProgramFallsBackToTheFirstAndPreviewFollowsIt)
{
    TLedFactory Screen;
    // With no programs there is no current program, yet SetPreview still returns the value it was
    // given: true, then false.
    EXPECT_EQ(Screen.GetCurrentProgram(), nullptr);
    EXPECT_TRUE(Screen.SetPreview(true));
    EXPECT_TRUE(Screen.Previewing());
    EXPECT_FALSE(Screen.SetPreview(false));

    TProgramInfo* First = AddProgram(Screen, QStringLiteral("a"));
    TProgramInfo* Second = AddProgram(Screen, QStringLiteral("b"));
    // With two programs, index 1 selects the second. Every index outside 0..1, whether -1, 2 or
    // 1000, falls back to the first rather than failing.
    const struct
    {
        qint32 Index;
        TProgramInfo* Expected;
    } Cases[] = {{-1, First}, {0, First}, {1, Second}, {2, First}, {1000, First}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Index);
        Screen.SetCurrentProgramIndex(Case.Index);
        EXPECT_EQ(Screen.GetCurrentProgram(), Case.Expected);
    }

    // Only the current program previews; an equal value changes nothing.
    Screen.SetCurrentProgramIndex(1);
    // Index 1 is current, so turning preview on marks only the second program.
    Screen.SetPreview(true);
    EXPECT_TRUE(Second->Preview());
    EXPECT_FALSE(First->Preview());
    Screen.SetCurrentProgramIndex(0);
    Screen.SetPreview(true);
    // Preview is already on, so this call is the equal value that changes nothing: the first
    // program, although now current, is not switched on.
    EXPECT_FALSE(First->Preview());
    Screen.SetCurrentProgramIndex(1);
    // Turning preview off with the second program current again clears the flag it was given
    // earlier.
    Screen.SetPreview(false);
    EXPECT_FALSE(Second->Preview());
}

TEST(Screens, ChangeHandlerReachesEveryPartAndScreensAddedLater)
{
    TChangeCounter Counter;
    TLedFactoryList Screens;
    // The notifier is set while the list is empty; every screen added afterwards, and each part
    // below it, reports through this same counter.
    Screens.SetNotifier(Counter.Notifier());

    auto* Early = new TLedFactory;
    Screens.Add(Early);
    // Adding a screen is reported once, with the list itself as sender and the children property
    // set.
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_EQ(Counter.Last.As<TLedFactoryList>(), &Screens);
    EXPECT_TRUE(Counter.Last.Has(TChangedProperty::Children));

    TProgramInfo* Program = AddProgram(*Early, QStringLiteral("p"));
    // release() hands the region to the program's region list, and it is read back at index 0 so
    // the case table can change it.
    Program->Regions()->Add(RegionAt(0, 0, 8, 8, Early->MonitorInfo()).release());
    TRegionInfo* Region = Program->Regions()->GetItem(0);

    // Each case changes one part under the screen and names who must be reported last. Changes to
    // the monitor's parameters, display settings and card information come out as the screen
    // Early, while program and region changes name those objects themselves.
    const struct
    {
        const char* Name;
        std::function<void()> Change;
        const void* Sender;
    } Cases[] = {
        {"screen parameters", [&] { Early->MonitorInfo()->SetThreshold(77); }, Early},
        {"display settings", [&] { Early->MonitorInfo()->DisplayInfo()->SetBrightValue(3); }, Early},
        {"card information", [&] { Early->MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("X")); },
         Early},
        {"program", [&] { Program->SetHeartInterval(9); }, Program},
        {"region", [&] { Region->DoChange(); }, Region},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The count is taken per case and only a rise is required, since one change may send more
        // than one notice.
        const int Before = Counter.Count;
        Case.Change();
        EXPECT_GT(Counter.Count, Before);
        EXPECT_EQ(Counter.LastObject(), Case.Sender);
    }

    // A screen added later is wired like the others; removing one reports
    // it gone with its program and region, then the list's change.
    auto* Late = new TLedFactory;
    Screens.Add(Late);
    Late->MonitorInfo()->SetName(QStringLiteral("late"));
    // Renaming the late screen reports the screen itself, with the name as the only changed
    // property, which shows it was wired when added.
    EXPECT_EQ(Counter.Last.As<TLedFactory>(), Late);
    EXPECT_EQ(Counter.Last.Properties, TChangedProperties(TChangedProperty::Name));
    const int Before = Counter.Count;
    Screens.Delete(0);
    // Four notices: the deleted screen, its one program and its one region, then the list as the
    // last sender.
    EXPECT_EQ(Counter.Count, Before + 4);
    EXPECT_EQ(Counter.Last.As<TLedFactoryList>(), &Screens);
    EXPECT_EQ(Screens.Count(), 1);
    // Only Late remains, at index 0, so asking for index 1 throws instead of returning a null
    // item.
    EXPECT_THROW(Screens.GetItem(1), EArgumentOutOfRange);
}

// Overlap check --------------------------------------------------------------------------

TEST(Screens, ValidateRegionsFindsTheFirstProgramWithRegionsSharingADot)
{
    // The expected messages below are compared with no global language handler installed.
    TLanguageHandler::SetGlobal(nullptr);
    struct TRect
    {
        int X, Y, W, H;
    };
    // Bounds are X, Y, width and height, with the right and bottom edges exclusive: {0,0,10,10}
    // covers dots 0..9, so a region starting at 10 only touches it, while one at 9,9 shares dot
    // (9,9). The cross shares dots 5..6 by 5..6 although neither rectangle has a corner inside the
    // other, so corner tests alone would miss it.
    const struct
    {
        const char* Name;
        TRect A, B;
        bool Valid;
    } Cases[] = {
        {"apart", {0, 0, 10, 10}, {20, 0, 10, 10}, true},
        {"side by side", {0, 0, 10, 10}, {10, 0, 10, 10}, true},
        {"one above the other", {0, 0, 10, 10}, {0, 10, 10, 10}, true},
        {"one shared corner dot", {0, 0, 10, 10}, {9, 9, 10, 10}, false},
        {"a cross without corners inside", {5, 0, 2, 30}, {0, 5, 30, 2}, false},
        {"along the last column", {0, 0, 10, 10}, {9, 0, 1, 10}, false},
        {"one inside the other", {0, 0, 30, 30}, {5, 5, 2, 2}, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLedFactory Screen;
        Screen.MonitorInfo()->SetWidth(64);
        Screen.MonitorInfo()->SetHeight(32);
        // The program name keeps its literal %1, and the expected message below contains it
        // unchanged, so the name is inserted as text and not treated as a format.
        TProgramInfo* Program = AddProgram(Screen, QStringLiteral("节目%1"));
        for (const TRect& R : {Case.A, Case.B})
            Program->Regions()->Add(RegionAt(R.X, R.Y, R.W, R.H, Screen.MonitorInfo()).release());
        // Guards the table: every rectangle fits the 64 by 32 screen, and if adding B moved or
        // clipped it, the case would be testing other bounds.
        ASSERT_EQ(Program->Regions()->GetItem(1)->GetRect(), TLedRect::Create(Case.B.X, Case.B.Y, Case.B.W, Case.B.H));
        // Preset so that a valid result can be shown to leave the message alone.
        QString Message = QStringLiteral("untouched");
        EXPECT_EQ(Screen.ValidateRegions(Message), Case.Valid);
        EXPECT_EQ(Message, Case.Valid ? QStringLiteral("untouched") : QStringLiteral("操作失败，节目%1:含有重叠区域。"));
    }
}

TEST(Screens, ValidateRegionsComparesRegionsOfOneProgramOnly)
{
    TLanguageHandler::SetGlobal(nullptr);
    TLedFactory Screen;
    QString Message;
    // A screen without programs has nothing to compare and passes.
    EXPECT_TRUE(Screen.ValidateRegions(Message));

    // The same rectangle in two programs is no overlap.
    TProgramInfo* First = AddProgram(Screen, QStringLiteral("first"));
    TProgramInfo* Second = AddProgram(Screen, QStringLiteral("second"));
    First->Regions()->Add(RegionAt(0, 0, 16, 16, Screen.MonitorInfo()).release());
    Second->Regions()->Add(RegionAt(0, 0, 16, 16, Screen.MonitorInfo()).release());
    // Regions are compared only within one program, so identical rectangles in different programs
    // pass and the message stays empty.
    EXPECT_TRUE(Screen.ValidateRegions(Message));
    EXPECT_TRUE(Message.isEmpty());

    // Both programs overlap now: the first one is named.
    AddProgram(Screen, QStringLiteral("third"))->Regions()->Add(RegionAt(40, 0, 8, 8, Screen.MonitorInfo()).release());
    // The second program now holds 0,0,16,16 and 8,8,16,16, which share dots 8..15 in both
    // directions.
    Second->Regions()->Add(RegionAt(8, 8, 16, 16, Screen.MonitorInfo()).release());
    // The first program's new region 15,15,4,4 shares dot (15,15) with its 0,0,16,16. The third
    // program's single region cannot overlap anything.
    First->Regions()->Add(RegionAt(15, 15, 4, 4, Screen.MonitorInfo()).release());
    EXPECT_FALSE(Screen.ValidateRegions(Message));
    // Both programs overlap, but they are checked in list order, so the first is named even though
    // the second's overlap was added earlier.
    EXPECT_EQ(Message, QStringLiteral("操作失败，first:含有重叠区域。"));
}

// Card model limits --------------------------------------------------------------------------

class ScreenLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        // The config folder must exist before the table file is written into it.
        ASSERT_TRUE(QDir().mkpath(GSystemConfigHandler()->GetConfigFolder()));
        // The single-colour entry of "LIM" is generous; the screen is dual
        // colour, so the tight dual-colour entry applies.
        TCardModelInfo Single = Entry("LIM", 1);
        // Chained assignment sets both counts to 50.
        Single.MaxProgramCount = Single.MaxRegionCount = 50;
        TCardModelInfo Dual = Entry("LIM", 2);
        Dual.MaxProgramCount = 1;
        Dual.MaxRegionCount = 3;
        Dual.MaxTextRegionCount = 1;
        Dual.MaxPictureRegionCount = 0;
        Dual.MaxClockRegionCount = 2;
        Dual.MaxWatchRegionCount = 0; // dials are not offered
        Dual.MaxFlashTextRegionCount = 0;
        Dual.MaxTimingRegionCount = 1;
        Dual.MaxTemperatureRegionCount = 1;
        TCardModelInfo Overlapping = Entry("OVL", 2);
        Overlapping.OverlapAllowed = true;
        // The file is written first and a new global handler is installed after it; three models
        // afterwards show that this file was read.
        TCardModelFileWriter::Save(GSystemConfigHandler()->GetConfigFolder() + TCardModelInfoHandler::FileName(),
                                   {Single, Dual, Overlapping});
        TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
        ASSERT_EQ(GCardModelInfoHandler()->Models().size(), 3);

        FScreen.MonitorInfo()->SetColorMode(TMonitorInfo::DualColor);
        // The model is set as lower-case lim while the entry is named LIM; the limit tests expect
        // the LIM entries to apply, so the lookup ignores case.
        FScreen.MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("lim"));
        FProgram = AddProgram(FScreen, QStringLiteral("p"));
        // One clock and one variable text region.
        FProgram->Regions()->Add(MakeRegion(TRegionType::Clock, 0, 0, FScreen.MonitorInfo()).release());
        FProgram->Regions()->Add(MakeRegion(TRegionType::Char, 1, 0, FScreen.MonitorInfo()).release());
    }
    // Removing the global handler after each test keeps this table from reaching other tests.
    void TearDown() override { TCardModelInfoHandler::SetGlobal(nullptr); }

    // Every entry gets the same size bounds, 1024 by 1024 with a 1048576-dot area, so only the
    // name, the colour count and the counts set in SetUp tell entries apart.
    static TCardModelInfo Entry(const char* AName, int AColorCount)
    {
        TCardModelInfo Info;
        Info.Name = QString::fromLatin1(AName);
        Info.MaxWidth = Info.MaxHeight = 1024;
        Info.MaxArea = 1024 * 1024;
        Info.ColorCount = AColorCount;
        return Info;
    }

    TTempAppFolder FFolder;
    TLedFactory FScreen;
    TProgramInfo* FProgram = nullptr;
};

TEST_F(ScreenLimits, ProgramAndRegionCounts)
{
    // One program already exists and the dual-colour entry allows one: adding 0 gives 1, within
    // the limit, and adding 1 gives 2, over it.
    EXPECT_FALSE(FScreen.IsProgramLimitExceeded(0));
    EXPECT_TRUE(FScreen.IsProgramLimitExceeded(1));
    // Two regions exist against a limit of 3: adding 1 reaches 3 and passes, adding 2 reaches 4
    // and fails.
    EXPECT_FALSE(FScreen.IsRegionLimitExceeded(FProgram, 1));
    EXPECT_TRUE(FScreen.IsRegionLimitExceeded(FProgram, 2));
    // Huge additions do not wrap around.
    EXPECT_TRUE(FScreen.IsProgramLimitExceeded(std::numeric_limits<qint32>::max()));
    EXPECT_TRUE(FScreen.IsRegionLimitExceeded(FProgram, std::numeric_limits<qint32>::max()));

    // The single-colour entry of the same model is the generous one.
    FScreen.MonitorInfo()->SetColorMode(TMonitorInfo::SingleColor);
    // The single-colour entry allows 50, so 1 existing plus 10 gives 11 and passes.
    EXPECT_FALSE(FScreen.IsProgramLimitExceeded(10));
    // A model the table lacks allows nothing.
    FScreen.MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("NONE"));
    // With no entry for the model, even adding nothing counts as exceeded, for programs and for
    // regions alike.
    EXPECT_TRUE(FScreen.IsProgramLimitExceeded(0));
    EXPECT_TRUE(FScreen.IsRegionLimitExceeded(FProgram, 0));
}

TEST_F(ScreenLimits, RegionsPerKind)
{
    // A value no limit uses, so a kind without a limit is seen to leave Max unchanged.
    constexpr qint32 Untouched = -7;
    // Type numbers follow the case names. One clock and one variable text region are present, and
    // the latter is not counted as text kind 0: with a text limit of 1, adding 1 passes. For
    // clocks, 1 is present against 2, so adding 1 gives 2 and passes, adding 2 gives 3 and fails,
    // and adding 0 passes. A kind limited to 0 passes only when nothing is added. Max reports the
    // kind's limit.
    const struct
    {
        const char* Name;
        quint8 Type;
        qint32 Add;
        bool Exceeded;
        qint32 Max;
    } Cases[] = {
        {"text: the one allowed", 0, 1, false, 1},
        {"text: one too many", 0, 2, true, 1},
        {"picture: nothing added", 1, 0, false, 0},
        {"picture: not offered", 1, 1, true, 0},
        {"clock: one present, one more", 2, 1, false, 2},
        {"clock: one present, two more", 2, 2, true, 2},
        {"clock: the check itself", 2, 0, false, 2},
        {"dial: not offered", 3, 1, true, 0},
        {"flash text: not offered", 4, 1, true, 0},
        {"timing", 5, 1, false, 1},
        {"temperature", 6, 2, true, 1},
        {"variable text has no limit", 7, 100, false, Untouched},
        {"unknown type has no limit", 9, 1, false, Untouched},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Reset for each case, so a limit written by an earlier case cannot satisfy a later one.
        qint32 Max = Untouched;
        EXPECT_EQ(FScreen.IsRegionTypeLimitExceeded(FProgram, Case.Type, Case.Add, Max), Case.Exceeded);
        EXPECT_EQ(Max, Case.Max);
    }
}

TEST_F(ScreenLimits, OverlapIsAcceptedWhenTheModelAllowsIt)
{
    // A 20 by 20 region at the origin is added to the clock and text regions already in the
    // program, and the LIM entry rejects the result as overlapping.
    FProgram->Regions()->Add(RegionAt(0, 0, 20, 20, FScreen.MonitorInfo()).release());
    QString Message;
    EXPECT_FALSE(FScreen.ValidateRegions(Message));
    // The OVL entry is also dual colour, matching the screen, and allows overlap, so the same
    // regions now pass with no message.
    FScreen.MonitorInfo()->ControlCardInfo()->SetModel(QStringLiteral("OVL"));
    // Cleared because the failed check above wrote its message into it.
    Message.clear();
    EXPECT_TRUE(FScreen.ValidateRegions(Message));
    EXPECT_TRUE(Message.isEmpty());
}

// Rows: clone and delete -------------------------------------------------------------------

class ScreenRows : public TProjectDbFixture
{
protected:
    void SetUp() override
    {
        // The database fixture is set up first, then the language handler is cleared.
        TProjectDbFixture::SetUp();
        TLanguageHandler::SetGlobal(nullptr);
    }

    // Saves AScreen under AId in one transaction and loads it into a new screen.
    std::unique_ptr<TLedFactory> SaveAndLoad(TLedFactory& AScreen, qint32 AId)
    {
        {
            // Commit must come before the block ends, because an uncommitted TSqlTransaction rolls
            // its work back when it goes out of scope.
            TSqlTransaction Transaction = Data().Transaction();
            AScreen.SaveToDatabase(Db(), AId, false);
            Transaction.Commit();
        }
        // A fresh screen is loaded so the result holds only what came from the rows under AId.
        auto Loaded = std::make_unique<TLedFactory>();
        Loaded->LoadFromDatabase(Db(), AId);
        return Loaded;
    }
};

TEST_F(ScreenRows, CloneIsAnEqualScreenUnderNewRows)
{
    auto Original = MakeScreen(1, 2);
    // A screen as it is after opening a project: its rows exist under IDs.
    auto Source = SaveAndLoad(*Original, 1);
    // The save and load round trip is checked first, so any difference found later comes from
    // cloning alone.
    ASSERT_EQ(FieldDifferences(ScreenFields(*Source), ScreenFields(*Original)), "");

    // Both clone modes must give a new ID and carry the requested flag in the copy's monitor
    // information.
    for (const bool IsClone : {false, true}) {
        SCOPED_TRACE(IsClone);
        const std::unique_ptr<TLedFactory> Copy = Source->Clone(Db(), IsClone);
        ASSERT_NE(Copy, nullptr);
        EXPECT_NE(Copy->ID(), Source->ID());
        EXPECT_EQ(Copy->MonitorInfo()->IsClone(), IsClone);
        EXPECT_EQ(FieldDifferences(ScreenFields(*Copy, QStringLiteral("S"), false),
                                   ScreenFields(*Source, QStringLiteral("S"), false)),
                  "");
        // The copy's RTF items have files of their own; the source's stay.
        for (int P = 0; P < Source->Programs()->Count(); ++P) {
            const auto* From = dynamic_cast<TPictureRegionInfo*>(Source->Programs()->GetItem(P)->Regions()->GetItem(1));
            const auto* To = dynamic_cast<TPictureRegionInfo*>(Copy->Programs()->GetItem(P)->Regions()->GetItem(1));
            ASSERT_TRUE(From && To);
            const QString SourceFile = From->Items().Items(0)->GetFullFileName();
            const QString CopyFile = To->Items().Items(0)->GetFullFileName();
            // The copy's first item points at a different file in the same folder, and both files
            // exist, so cloning copied the file rather than sharing or moving it.
            EXPECT_NE(CopyFile, SourceFile);
            EXPECT_TRUE(QFileInfo::exists(CopyFile));
            EXPECT_TRUE(QFileInfo::exists(SourceFile));
            EXPECT_EQ(QFileInfo(CopyFile).absolutePath(), QFileInfo(SourceFile).absolutePath());
            // The library item names no file and is kept as it is.
            EXPECT_EQ(To->Items().Items(1)->FileName(), From->Items().Items(1)->FileName());
        }

        // Every row ID of the copy must differ from every row ID of the source.
        const QStringList SourceIds = RowIds(*Source);
        for (const QString& Id : RowIds(*Copy))
            EXPECT_FALSE(SourceIds.contains(Id)) << Id.toStdString();
        // Cloning leaves the source under its ID 1.
        EXPECT_EQ(Source->ID(), 1);
        // The rows the copy was read from are gone again.
        TSqlStatement Row = Data().Query(QStringLiteral("select IsClone from ScreenInfo where ID=?"), {Copy->ID()});
        EXPECT_FALSE(Row.Step());
    }
    // After both rounds, the source's screen row is the only one in ScreenInfo.
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 1);
}

TEST_F(ScreenRows, ClonedProgramIsEqualUnderANewId)
{
    auto Source = SaveAndLoad(*MakeScreen(2, 1), 5);
    const TProgramInfo& Program = *Source->Programs()->GetItem(0);
    // The program is cloned under the source screen's ID and must come back with a program ID of
    // its own.
    const std::unique_ptr<TProgramInfo> Copy = Program.Clone(Db(), Source->ID());
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy->ID(), Program.ID());

    auto FieldsOf = [](const TProgramInfo& AProgram) {
        TFieldDump D;
        // File names are left out of the dump, since the copied files carry names of their own.
        D.FileNames = false;
        DumpProgram(D, AProgram);
        for (const TRegionInfo* Region : *AProgram.Regions())
            DumpRegion(D, *Region);
        return D.Lines();
    };
    EXPECT_EQ(FieldDifferences(FieldsOf(*Copy), FieldsOf(Program)), "");
    // No ParamsId in the copy may appear in the source's set, so the copied regions point at new
    // parameter rows.
    QSet<qint32> Ids;
    for (const TRegionInfo* Region : *Program.Regions())
        Ids.insert(Region->ParamsId());
    for (const TRegionInfo* Region : *Copy->Regions())
        EXPECT_FALSE(Ids.contains(Region->ParamsId()));
}

TEST_F(ScreenRows, CloneWithoutAnOpenProjectRaisesAndMakesNothing)
{
    auto Screen = MakeScreen(0, 1);
    Data().OpenDatabase(QString());
    // With no open project, Clone must throw ESqlError and leave the source screen without the
    // clone flag.
    EXPECT_THROW(Screen->Clone(Db(), false), ESqlError);
    EXPECT_FALSE(Screen->MonitorInfo()->IsClone());
}

TEST_F(ScreenRows, CloneThatFailsToSaveRollsBackItsRows)
{
    auto Screen = SaveAndLoad(*MakeScreen(0, 2), 1);
    // The RegionParams count before the failed clone, kept to compare against afterwards.
    const int Regions = RowCount(QStringLiteral("RegionParams"));
    // The second program's region rows cannot be written.
    Data().Execute(QStringLiteral("create trigger Refuse before insert on TemperatureRegionParams"
                                " when (select count(*) from TemperatureRegionParams) >= 3"
                                " begin select raise(abort, 'refused'); end"));
    // The trigger counts rows before each insert and aborts once three are present, so the clone's
    // save fails partway through and throws ESqlError.
    EXPECT_THROW(Screen->Clone(Db(), false), ESqlError);
    // One screen, two programs and the earlier RegionParams count remain, so every row the clone
    // wrote before the failure was rolled back.
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ProgramInfo")), 2);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), Regions);
}

TEST_F(ScreenRows, DeleteRemovesOnlyThatScreensRows)
{
    auto First = MakeScreen(0, 2);
    auto Second = MakeScreen(1, 1);
    // Every program of both screens gets two dynamic background images, so each program owns two
    // image rows.
    for (TLedFactory* Screen : {First.get(), Second.get()}) {
        for (TProgramInfo* Program : *Screen->Programs())
            Program->SetDynamicBackgroundImages({QStringLiteral("a.png"), QStringLiteral("b.png")});
    }
    auto Loaded = SaveAndLoad(*First, 1);
    auto SecondLoaded = SaveAndLoad(*Second, 2);
    // One RegionParams row per sample kind per program.
    const int RegionsPerProgram = int(SampleKinds().size());

    EXPECT_TRUE(Loaded->DeleteFromDatabase(Db(), 1));
    // Deleting screen 1 must leave exactly the second screen's rows. That screen has one program,
    // so what remains is one screen, one program, two images and one program's worth of region
    // rows.
    const struct
    {
        const char* Table;
        int Left;
    } Expected[] = {
        {"ScreenInfo", 1},
        {"ScreenParams", 1},
        {"ProgramInfo", 1},
        {"ProgramParams", 1},
        {"DynamicBackgroundImages", 2},
        {"RegionParams", RegionsPerProgram},
        {"ClockRegionParams", 1},
        {"PictureRegionParams", 2},
        {"CharRegionParams", 1},
    };
    for (const auto& Row : Expected) {
        SCOPED_TRACE(Row.Table);
        EXPECT_EQ(RowCount(QString::fromLatin1(Row.Table)), Row.Left);
    }
    TLedFactory Remaining;
    Remaining.LoadFromDatabase(Db(), 2);
    // The remaining screen loads equal to how it loaded before the delete, so none of its rows
    // were touched.
    EXPECT_EQ(FieldDifferences(ScreenFields(Remaining), ScreenFields(*SecondLoaded)), "");
}
