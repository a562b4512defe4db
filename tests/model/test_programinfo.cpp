// Programs: their geometry and setters, the program list, and their rows
// (round trip with a region of every kind, parameters, copies, deletion, and
// an all-or-nothing save).
#include "model/program/programinfo.h"

#include "common/config/systemconfighandler.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/regions/headlessregionview.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "projectdbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 128;
constexpr int ScreenHeight = 32;

// Running-border patterns that are AHeight dots high, for every family and index.
struct TBorderPatterns
{
    explicit TBorderPatterns(int AHeight)
    {
        SetBorderPatternLoader([AHeight](int, int) {
            // The loader ignores the family and index it is given, so every pattern is the same
            // 8-dot-wide red block, AHeight dots high.
            QImage Pattern(8, AHeight, QImage::Format_RGB32);
            Pattern.fill(Qt::red);
            return Pattern;
        });
    }
    // Clears the loader on destruction so that later tests do not draw borders from this stub.
    ~TBorderPatterns() { SetBorderPatternLoader({}); }
};

// A region of kind TKind at (AX, 0), 16 x 16, in a program of the screen's size.
template <typename TKind>
std::unique_ptr<TKind> MakeRegion(const QString& AName, int AX)
{
    // Base exists only for this call and is handed to the region's constructor by address together
    // with the screen's size.
    TRegionBaseInfo Base;
    Base.SetName(AName);
    Base.SetX(AX);
    Base.SetY(0);
    Base.SetWidth(16);
    Base.SetHeight(16);
    // The region has a null owner, so the caller decides where it goes, usually by releasing it
    // into a program's region list.
    return std::make_unique<TKind>(nullptr, &Base, ScreenWidth, ScreenHeight);
}

// A program with one region of every kind built so far, each with settings of
// its own that differ from the defaults. The picture region shows the RTF file
// ARtfFile.
std::unique_ptr<TProgramInfo> MakeFullProgram(const QString& ARtfFile)
{
    auto Program = std::make_unique<TProgramInfo>(nullptr, ScreenWidth, ScreenHeight);
    // The name mixes Chinese characters, single quotes and a percent sign, so a round trip shows
    // that quoting and non-ASCII text survive in the rows.
    Program->SetName(QStringLiteral("节目 'one' 100%"));
    Program->FlashBorder()->SetEnabled(true);
    Program->FlashBorder()->SetSpeed(3);
    Program->FlashBorder()->SetDirection(TRegionFlashBorder::DirectionFlashing);

    // Regions sit side by side 16 dots apart, from x 0 to x 96, so they fill the 128-dot width
    // without overlapping; list order is text, clock, dial, timing, temperature, variable,
    // picture.
    auto Text = MakeRegion<TTextRegionInfo>(QStringLiteral("text"), 0);
    Text->SetRtfLinespacing(3);
    Text->SetContinuousLeft(true);
    Program->Regions()->Add(Text.release());

    auto Clock = MakeRegion<TClockRegionInfo>(QStringLiteral("clock"), 16);
    Clock->SetShowWeek(false);
    Clock->SetDateColor(0x00FF00);
    Program->Regions()->Add(Clock.release());

    auto Watch = MakeRegion<TWatchRegionInfo>(QStringLiteral("dial"), 32);
    Watch->SetStyle(2);
    Watch->SetSecondHand(TWatchLineStyle::Create(2, 0x0000FF));
    Program->Regions()->Add(Watch.release());

    auto Timing = MakeRegion<TTimingRegionInfo>(QStringLiteral("timing"), 48);
    Timing->SetMode(1);
    Timing->SetDestDateTime(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
    Program->Regions()->Add(Timing.release());

    auto Temperature = MakeRegion<TTemperatureRegionInfo>(QStringLiteral("temperature"), 64);
    Temperature->SetDelt(-1.25);
    Temperature->SetIsUseRH(true);
    Program->Regions()->Add(Temperature.release());

    auto Char = MakeRegion<TCharRegionInfo>(QStringLiteral("variable"), 80);
    // Index 2 is what the round-trip test reads back from list position 5.
    Char->SetRegionIndex(2);
    Char->SetCharStartX(3);
    Char->SetTextColor(0x00FFFF);
    Program->Regions()->Add(Char.release());

    auto Picture = MakeRegion<TPictureRegionInfo>(QStringLiteral("picture"), 96);
    Picture->AddItem(TRtfRegion::TypeRtf, ARtfFile, false, false);
    Program->Regions()->Add(Picture.release());
    return Program;
}

// Rows as readable lines "column=value; ...", without the columns in ASkip.
using TRows = std::vector<std::string>;

TRows Rows(Tdm& AData, const QString& ASql, const QVariantList& AParams, const QStringList& ASkip = {})
{
    TRows Result;
    // Runs ASql once with AParams bound in order; each row becomes one line, with columns in the
    // statement's order.
    TSqlStatement Query = AData.Query(ASql, AParams);
    while (Query.Step()) {
        QStringList Line;
        for (int I = 0; I < Query.ColumnCount(); ++I) {
            const QString Name = Query.ColumnName(I);
            // Skipped names match without regard to case, so "id" and "ID" are both left out.
            if (ASkip.contains(Name, Qt::CaseInsensitive))
                continue;
            const QVariant Value = Query.Value(Name);
            // Byte-array columns are written as hex so that blobs such as pattern bitmaps compare
            // as plain text; other values use QVariant's string form.
            Line << Name + QLatin1Char('=')
                        + (Value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(Value.toByteArray().toHex())
                                                                   : Value.toString());
        }
        Result.push_back(Line.join(QStringLiteral("; ")).toStdString());
    }
    return Result;
}

// The value of AColumn in the first row of ASql.
QVariant Value(Tdm& AData, const QString& ASql, const QVariantList& AParams, const QString& AColumn)
{
    TSqlStatement Query = AData.Query(ASql, AParams);
    // Gives an invalid QVariant when no row matches, so a missing link still yields a value to
    // bind in the next query.
    return Query.Step() ? Query.Value(AColumn) : QVariant();
}

void Append(TRows& ADump, const TRows& ARows)
{
    ADump.insert(ADump.end(), ARows.begin(), ARows.end());
}

QString KindTable(int AType)
{
    // Maps a region's stored type to the table that holds its kind-specific row; for a picture
    // region that is the list row, and its items are in a separate table.
    switch (TRegionType(AType)) {
    case TRegionType::Text: return QStringLiteral("TextRegionParams");
    case TRegionType::Clock: return QStringLiteral("ClockRegionParams");
    case TRegionType::Watch: return QStringLiteral("WatchRegionParams");
    case TRegionType::Timing: return QStringLiteral("TimingRegionParams");
    case TRegionType::Temperature: return QStringLiteral("TemperatureRegionParams");
    case TRegionType::Char: return QStringLiteral("CharRegionParams");
    case TRegionType::Picture: return QStringLiteral("PictureRegionList");
    // Any type without a kind table gives an empty name.
    default: return {};
    }
}

// Every row of program AId, following the IDs from row to row, with the ID
// columns left out: two programs with equal content give equal dumps.
TRows ProgramRows(Tdm& AData, int AId)
{
    // These columns hold row IDs, which differ between two saves of the same program and so must
    // not appear in the dump.
    const QStringList Ids = {QStringLiteral("ID"), QStringLiteral("FlashBorderId"), QStringLiteral("ProgramParamId")};
    TRows Dump;
    const QString ProgramSql = QStringLiteral("select * from ProgramInfo where ID=?");
    // The program row comes first; if the ID has no row the dump stays empty and no linked rows
    // are looked up.
    Append(Dump, Rows(AData, ProgramSql, {AId}, Ids));
    if (Dump.empty())
        return Dump;
    // The border and parameter rows are found by reading their link columns from the program row
    // again.
    Append(Dump, Rows(AData, QStringLiteral("select * from FlashBorderInfo where ID=?"),
                      {Value(AData, ProgramSql, {AId}, QStringLiteral("FlashBorderId"))}, Ids));
    Append(Dump, Rows(AData, QStringLiteral("select * from ProgramParams where ID=?"),
                      {Value(AData, ProgramSql, {AId}, QStringLiteral("ProgramParamId"))}, Ids));
    // Only the picture names are selected, so these rows' own IDs never enter the dump; they are
    // looked up by the program's ID.
    Append(Dump, Rows(AData, QStringLiteral("select ImageFileName from DynamicBackgroundImages where ProgramParamsId=?"),
                      {AId}));
    // Regions are walked in ID order, which is the order they were saved in, so two equal programs
    // list their regions alike.
    TSqlStatement Infos = AData.Query(QStringLiteral("select * from RegionInfo where ProgramId=? order by ID"), {AId});
    while (Infos.Step()) {
        const int Type = Infos.Int(QStringLiteral("Type"));
        const QVariant ParamsId = Infos.Value(QStringLiteral("RegionParamId"));
        // A "Type=" line opens each region's block, so a region with missing rows shifts the dump
        // and the comparison fails.
        Dump.push_back("Type=" + std::to_string(Type));
        const QString ParamsSql = QStringLiteral("select * from RegionParams where ID=?");
        // Reads one link column from this region's RegionParams row, querying again on each call.
        const auto Id = [&](const char* AColumn) { return Value(AData, ParamsSql, {ParamsId}, QLatin1String(AColumn)); };
        // The parameter row is dumped without its own ID and without the four columns that link to
        // other rows.
        Append(Dump, Rows(AData, ParamsSql, {ParamsId},
                          {QStringLiteral("ID"), QStringLiteral("RegionParamId"), QStringLiteral("BaseInfoId"),
                           QStringLiteral("DisplayInfoId"), QStringLiteral("FlashBorderId")}));
        Append(Dump, Rows(AData, QStringLiteral("select * from RegionBaseInfo where ID=?"), {Id("BaseInfoId")}, Ids));
        Append(Dump, Rows(AData, QStringLiteral("select * from RegionDisplayInfo where ID=?"), {Id("DisplayInfoId")}, Ids));
        Append(Dump, Rows(AData, QStringLiteral("select * from FlashBorderInfo where ID=?"), {Id("FlashBorderId")}, Ids));
        // The kind row is found through the parameter row's RegionParamId, in the table that
        // KindTable names for this type.
        Append(Dump, Rows(AData, QStringLiteral("select * from %1 where ID=?").arg(KindTable(Type)), {Id("RegionParamId")},
                          Ids));
        // A picture region's items; a copy's files have names of their own.
        if (Type == int(TRegionType::Picture))
            Append(Dump, Rows(AData, QStringLiteral("select * from PictureRegionParams where PictureRegionListId=? order by ID"),
                          {Id("RegionParamId")},
                          {QStringLiteral("ID"), QStringLiteral("PictureRegionListId"), QStringLiteral("FileName")}));
    }
    return Dump;
}

// Every row of every table of the project, one line each.
std::string WholeDatabase(Tdm& AData)
{
    TRows Dump;
    // Each table's name goes in as its own line before its rows, so an empty table still shows and
    // rows cannot seem to move between tables.
    for (const QString& Table : Tdm::AllTables()) {
        Dump.push_back(Table.toStdString());
        // Rows are in rowid order, so the same inserts in the same order give the same text.
        Append(Dump, Rows(AData, QStringLiteral("select * from %1 order by rowid").arg(Table), {}));
    }
    std::string Text;
    for (const std::string& Line : Dump)
        Text += Line + "\n";
    return Text;
}

} // namespace

// Geometry, setters and lists --------------------------------------------------------

TEST(ProgramInfo, ClientRectFollowsTheRunningBorder)
{
    // Border patterns 2 dots high make an enabled border take 2 dots from each side of the
    // program.
    const TBorderPatterns Patterns(2);
    TProgramInfo Program(nullptr, ScreenWidth, ScreenHeight);
    // With no border the client area is the whole 128 x 32 screen, and the smallest client side is
    // the height, 32.
    EXPECT_EQ(Program.GetClientRect(), QRect(QPoint(0, 0), QPoint(127, 31)));
    EXPECT_EQ(Program.GetMinClientSide(), 32);

    Program.FlashBorder()->SetStyle(TRegionFlashBorder::FamilySingleColor);
    Program.FlashBorder()->SetEnabled(true);
    // With the 2-dot border, 128 x 32 shrinks to (2,2)-(125,29), which is 124 x 28, so the smaller
    // side becomes 28.
    EXPECT_EQ(Program.GetClientRect(), QRect(QPoint(2, 2), QPoint(125, 29)));
    EXPECT_EQ(Program.GetMinClientSide(), 28);

    // A region added takes the client rectangle, the zoom and the handler.
    TChangeCounter Changes;
    // Set before the region is added, so adding it is the first change counted.
    Program.SetNotifier(Changes.Notifier());
    Program.SetZoom(2);
    auto Region = MakeRegion<TCharRegionInfo>(QStringLiteral("v"), 0);
    TRegionInfo* Added = Region.get();
    Program.Regions()->Add(Region.release());
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Changes.Last.As<TProgramInfo>(), &Program);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Children));
    // The region's limits are the program's client rectangle, which is inside the border, not the
    // whole screen.
    EXPECT_EQ(QRect(QPoint(Added->RectLeft(), Added->RectTop()), QPoint(Added->RectRight(), Added->RectBottom())),
              QRect(QPoint(2, 2), QPoint(125, 29)));
    EXPECT_EQ(Added->Zoom(), 2);
    // The region was made at x 0 and ends up at x 2 or more, inside the client area.
    EXPECT_GE(Added->GetX(), 2);
    Added->BaseInfo()->SetHeight(10);
    EXPECT_GT(Changes.Count, 1) << "the region's settings reach the program's notifier";
    EXPECT_EQ(Changes.Last.As<TRegionInfo>(), Added);

    // A smaller screen re-limits the regions.
    Program.FlashBorder()->SetEnabled(false);
    // With the border off and a 64 x 16 screen, the client area becomes (0,0)-(63,15), and the
    // region already in the list gets the new right and bottom limits.
    Program.SetSize(64, 16);
    EXPECT_EQ(Program.GetClientRect(), QRect(QPoint(0, 0), QPoint(63, 15)));
    EXPECT_EQ(Added->RectRight(), 63);
    EXPECT_EQ(Added->RectBottom(), 15);
}

TEST(ProgramInfo, SettersFireOnlyOnChange)
{
    TProgramInfo Program(nullptr, ScreenWidth, ScreenHeight);
    TChangeCounter Changes;
    Program.SetNotifier(Changes.Notifier());

    // The first real change fires once, taking the count from 0 to 1.
    Program.SetDynamicBackgroundElements({1, 2});
    EXPECT_EQ(Changes.Count, 1);
    // Elements are compared as a set, so {2, 1} equals {1, 2} and nothing fires.
    Program.SetDynamicBackgroundElements({2, 1});
    EXPECT_EQ(Changes.Count, 1) << "order does not count";
    Program.SetDynamicBackgroundElements({2, 3});
    EXPECT_EQ(Changes.Count, 2);

    // Both calls change the list, because a new order of pictures is a different value, so the
    // count goes from 2 to 4.
    Program.SetDynamicBackgroundImages({QStringLiteral("a.png"), QStringLiteral("b.png")});
    Program.SetDynamicBackgroundImages({QStringLiteral("b.png"), QStringLiteral("a.png")});
    EXPECT_EQ(Changes.Count, 4) << "the picture order counts";

    TSignLedColor Pattern = TSignLedColor::Plain(255);
    Pattern.Bitmap = QImage(4, 4, QImage::Format_RGB32);
    Pattern.Bitmap.fill(Qt::green);
    // Setting a colour that has a bitmap is the fifth change.
    Program.SetDynamicBackgroundElementColor(Pattern);
    EXPECT_EQ(Changes.Count, 5);
    // Filling the caller's image afterwards must not reach the program's pattern.
    Pattern.Bitmap.fill(Qt::blue);
    EXPECT_EQ(Program.DynamicBackgroundElementColor().Bitmap.pixel(0, 0), QColor(Qt::green).rgb())
        << "the program keeps its own copy";
    // Setting the value the program already holds fires nothing.
    Program.SetDynamicBackgroundElementColor(Program.DynamicBackgroundElementColor());
    EXPECT_EQ(Changes.Count, 5);

    // The second call with the same play mode adds nothing, so the count goes from 5 to 6 only
    // once.
    Program.SetPlayMode(TProgramInfo::PlayTimed);
    Program.SetPlayMode(TProgramInfo::PlayTimed);
    EXPECT_EQ(Changes.Count, 6);
    // Bit 7 is no day: all days with it are still all days.
    Program.SetPlayWeekDays(0xFF);
    EXPECT_EQ(Changes.Count, 6);
}

TEST(ProgramInfo, DynamicBackgroundEffectType)
{
    const struct
    {
        quint8 Mode;
        quint32 Style;
        qint32 Action;
        qint32 Expected;
    } Cases[] = {{0, 0, 3, 0}, {0, 11, 3, 11}, {1, 5, 0, 43}, {1, 5, 11, 54}, {2, 7, 4, 42}, {9, 7, 4, 42}};
    for (const auto& C : Cases) {
        // A fresh program for each case, so no setting carries over from the case before.
        TProgramInfo Program(nullptr, ScreenWidth, ScreenHeight);
        Program.SetDynamicBackgroundMode(C.Mode);
        Program.SetDynamicBackgroundStyle(C.Style);
        Program.SetDynamicBackgroundAction(C.Action);
        EXPECT_EQ(Program.GetDynamicBackgroundEffectType(), C.Expected) << int(C.Mode) << " " << C.Style;
    }
}

TEST(ProgramInfo, FreeVariableTextRegionIndex)
{
    TProgramInfo Program(nullptr, ScreenWidth, ScreenHeight);
    // With no regions the lowest free variable-text index is 0.
    EXPECT_EQ(Program.GetFreeCharRegionIndex(), 0);
    // Indexes 0, 1 and 3 are taken, so 2 is the lowest one free.
    for (const int Index : {0, 1, 3}) {
        auto Region = MakeRegion<TCharRegionInfo>(QStringLiteral("v"), 0);
        Region->SetRegionIndex(Index);
        Program.Regions()->Add(Region.release());
    }
    // Other kinds' indexes do not count.
    auto Clock = MakeRegion<TClockRegionInfo>(QStringLiteral("c"), 0);
    // The clock also takes index 2, and the result is still 2, so only variable-text regions are
    // looked at.
    Clock->SetRegionIndex(2);
    Program.Regions()->Add(Clock.release());
    EXPECT_EQ(Program.GetFreeCharRegionIndex(), 2);
}

TEST(ProgramList, HandsTheHandlerToItsPrograms)
{
    TProgramList List;
    TChangeCounter Changes;
    // The list's change target is handed on to each program added to it, as the name change below
    // shows.
    List.SetChangeTarget(Changes.Target());
    auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
    // Adding the program counts as one change of the list.
    List.Add(Program);
    EXPECT_EQ(Changes.Count, 1);
    // The program's own setter now reaches the list's target with the program as sender and Name
    // as the property.
    Program->SetName(QStringLiteral("p"));
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Changes.Last.As<TProgramInfo>(), Program);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Name));
    // The list's visibility is passed down to the programs it holds.
    List.SetVisible(false);
    EXPECT_FALSE(Program->IsVisible());
    // The program is announced as gone, then the list's change.
    List.Delete(0);
    EXPECT_EQ(Changes.Count, 4);
    EXPECT_EQ(Changes.Last.Properties, TChangedProperties(TChangedProperty::Children));
    // Once the list is empty, index 0 is out of range and GetItem throws rather than returning
    // null.
    EXPECT_THROW(List.GetItem(0), EArgumentOutOfRange);
}

// Rows -------------------------------------------------------------------------------

class ProgramRowsTest : public TProjectDbFixture
{
protected:
    // Each test starts from the fixture's database and then gets an RTF file for the picture
    // region to point at.
    void SetUp() override
    {
        TProjectDbFixture::SetUp();
        // The item's file lies in the project folder, where copies go too.
        const QString Folder = GSystemConfigHandler()->GetProjectFolder();
        // The project folder may not exist yet in a fresh fixture, so it is created first.
        ASSERT_TRUE(QDir().mkpath(Folder));
        FRtfFile = Folder + QStringLiteral("item.rtf");
        QFile File(FRtfFile);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // These exact bytes are what the clone test expects to find in the copy's own file.
        File.write("{\\rtf1\\ansi HI}");
    }
    std::unique_ptr<TProgramInfo> MakeFullProgram() const { return ::MakeFullProgram(FRtfFile); }

    // Saves inside a transaction that is committed at once, so the checks that follow read the
    // written rows.
    void Save(const TProgramInfo& AProgram, int AScreenId, int AId)
    {
        TSqlTransaction Transaction = Data().Transaction();
        // AScreenId becomes the program row's ScreenId and AId its ID.
        AProgram.SaveToDatabase(Db(), AScreenId, AId);
        Transaction.Commit();
    }
    std::unique_ptr<TProgramInfo> Load(int AId)
    {
        auto Program = std::make_unique<TProgramInfo>(nullptr, ScreenWidth, ScreenHeight);
        // Uses EXPECT rather than ASSERT, so a failed load still returns a program, which the
        // caller's checks then catch.
        EXPECT_TRUE(Program->LoadFromDatabase(Db(), AId));
        return Program;
    }

    QString FRtfFile;
};

TEST_F(ProgramRowsTest, EveryRegionKindRoundTrips)
{
    const auto Program = MakeFullProgram();
    // Screen 7 and program ID 1; all seven regions must get a RegionInfo row.
    Save(*Program, 7, 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionInfo")), 7);
    // Mode was never set, so the row holds the default 0.
    EXPECT_EQ(Rows(Data(), QStringLiteral("select ScreenId,Mode from ProgramInfo where ID=1"), {}),
              TRows{"ScreenId=7; Mode=0"});

    const auto Loaded = Load(1);
    EXPECT_EQ(Loaded->ID(), 1);
    EXPECT_EQ(Loaded->Name(), Program->Name());
    ASSERT_EQ(Loaded->Regions()->Count(), Program->Regions()->Count());
    for (int I = 0; I < Program->Regions()->Count(); ++I) {
        const TRegionInfo* Saved = Program->Regions()->GetItem(I);
        const TRegionInfo* Read = Loaded->Regions()->GetItem(I);
        EXPECT_EQ(Read->Type(), Saved->Type());
        EXPECT_EQ(Read->GetRect(), Saved->GetRect()) << I;
        EXPECT_EQ(Read->BaseInfo()->Name(), Saved->BaseInfo()->Name());
        // Regions read from rows start out hidden.
        EXPECT_FALSE(Read->IsVisible());
    }
    // Position 5 is the variable-text region, which was given index 2.
    EXPECT_EQ(Loaded->Regions()->GetItem(5)->RegionIndex(), 2);
    const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(Loaded->Regions()->GetItem(6));
    ASSERT_TRUE(Picture);
    ASSERT_EQ(Picture->Items().Count(), 1);
    // The item comes back with its full path in the project folder, the path it was saved with.
    EXPECT_EQ(Picture->Items().GetItem(0)->GetFullFileName(), FRtfFile);

    // Saved again, the loaded program writes the same rows: nothing was lost.
    Save(*Loaded, 7, 2);
    // Program 2 is the loaded copy saved again. Its dump equals program 1's, so every column made
    // it through the load. The dump has 46 lines: 3 program rows, no background pictures, 6 lines
    // for each of the 7 regions, and 1 picture item.
    EXPECT_EQ(ProgramRows(Data(), 2), ProgramRows(Data(), 1));
    // Three program rows, then per region its type and five rows, and the
    // picture region's item.
    EXPECT_EQ(ProgramRows(Data(), 1).size(), 3 + 7 * 6 + 1);
}

TEST_F(ProgramRowsTest, ParametersRoundTrip)
{
    // A plain colour given a 3 x 2 bitmap tests that a pattern's pixels are stored, not just its
    // colour.
    TSignLedColor Pattern = TSignLedColor::Plain(0x123456);
    Pattern.Bitmap = QImage(3, 2, QImage::Format_RGB32);
    Pattern.Bitmap.fill(QColor(10, 200, 30));
    TSignLedColor Random = TSignLedColor::Plain(0x00FF00);
    // A random colour with no bitmap is the other kind of element colour.
    Random.IsRandom = 1;
    // A leap day one second before midnight shows that date and time come back exactly.
    const QDateTime Start(QDate(2024, 2, 29), QTime(23, 59, 58));
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();

    const struct
    {
        const char* Name;
        std::function<void(TProgramInfo&)> Set;
        std::function<void(const TProgramInfo&)> Check;
    } Cases[] = {
        {"defaults", [](TProgramInfo&) {},
         [](const TProgramInfo& P) {
             EXPECT_EQ(P.PlayMode(), 0);
             // A new program's heartbeat interval is 600, which the schedule case also gets back
             // for the interval that is not stored.
             EXPECT_EQ(P.HeartInterval(), 600u);
             EXPECT_TRUE(P.UseDate());
             EXPECT_EQ(P.PlayWeekDays(), TProgramInfo::AllWeekDays);
             EXPECT_FALSE(P.EnabledDynamicBackground());
             EXPECT_EQ(P.DynamicBackgroundSpeed(), 5);
             EXPECT_TRUE(P.DynamicBackgroundElements().isEmpty());
             EXPECT_EQ(P.DynamicBackgroundElementColor().Color, 255u);
         }},
        {"schedule",
         [&](TProgramInfo& P) {
             P.SetPlayMode(TProgramInfo::PlayTimed);
             // 4000000000 is more than a signed 32-bit integer holds, so the column must keep the
             // full unsigned value.
             P.SetHeartInterval(4000000000u);
             P.SetStartDateTime(Start);
             // Four hundred days after the start, which crosses a year end and tests a later end
             // date.
             P.SetEndDateTime(Start.addDays(400));
             P.SetUseDate(false);
             P.SetPlayWeekDays(0x41); // Sunday and Saturday
             P.SetExtrocontrolInterval(30);
         },
         [&](const TProgramInfo& P) {
             EXPECT_EQ(P.PlayMode(), 2);
             EXPECT_EQ(P.HeartInterval(), 4000000000u);
             EXPECT_EQ(P.StartDateTime(), Start);
             EXPECT_EQ(P.EndDateTime(), Start.addDays(400));
             EXPECT_FALSE(P.UseDate());
             EXPECT_EQ(P.PlayWeekDays(), 0x41);
             // The extra-control interval set to 30 does not survive the round trip and comes back
             // as the default 600.
             EXPECT_EQ(P.ExtrocontrolInterval(), 600u) << "not stored";
         }},
        {"classic style with elements and a pattern colour",
         [&](TProgramInfo& P) {
             P.SetEnabledDynamicBackground(true);
             P.SetDynamicBackgroundStyle(5);
             P.SetDynamicBackgroundMode(1);
             P.SetDynamicBackgroundSpeed(20);
             P.SetDynamicBackgroundAction(11);
             P.SetDynamicBackgroundElements({0, 3, 7});
             P.SetDynamicBackgroundElementColor(Pattern);
             P.SetDynamicBackgroundImages({QStringLiteral("a.png")});
         },
         [&](const TProgramInfo& P) {
             EXPECT_TRUE(P.EnabledDynamicBackground());
             EXPECT_EQ(P.DynamicBackgroundStyle(), 5u);
             EXPECT_EQ(P.DynamicBackgroundMode(), 1);
             EXPECT_EQ(P.DynamicBackgroundSpeed(), 20);
             EXPECT_EQ(P.DynamicBackgroundAction(), 11);
             EXPECT_EQ(P.DynamicBackgroundElements(), (QList<qint32>{0, 3, 7}));
             EXPECT_EQ(P.DynamicBackgroundElementColor().Color, 0x123456u);
             ASSERT_TRUE(P.DynamicBackgroundElementColor().HasBitmap());
             EXPECT_EQ(P.DynamicBackgroundElementColor().Bitmap.size(), QSize(3, 2));
             EXPECT_EQ(P.DynamicBackgroundElementColor().Bitmap.pixel(2, 1), QColor(10, 200, 30).rgb());
             // The picture was set in mode 1; it is saved but not loaded, because pictures are
             // loaded only in mode 2.
             EXPECT_TRUE(P.DynamicBackgroundImages().isEmpty()) << "pictures load only in mode 2";
             EXPECT_EQ(
                 Rows(Data(), QStringLiteral("select DynamicBackgroundStyle,DynamicBackgroundElements from ProgramParams"), {}),
                 TRows{"DynamicBackgroundStyle=65541; DynamicBackgroundElements=0,3,7"});
             EXPECT_EQ(RowCount(QStringLiteral("DynamicBackgroundImages")), 1) << "saved in every mode";
         }},
        // Pictures come by their full names (as the dialog gives them); one
        // in the project folder is named relative to it in the row, one
        // outside by its full name, and both read back by their full names.
        {"slideshow with a random colour",
         [&](TProgramInfo& P) {
             P.SetDynamicBackgroundMode(2);
             // The first picture is inside the project folder and its name has a space and quotes;
             // the second is outside the folder and has a non-ASCII name.
             P.SetDynamicBackgroundImages({Folder + QStringLiteral("b 'q'.png"), QStringLiteral("/elsewhere/图片.jpg")});
             P.SetDynamicBackgroundElementColor(Random);
         },
         [&](const TProgramInfo& P) {
             EXPECT_EQ(P.DynamicBackgroundImages(),
                       (QStringList{Folder + QStringLiteral("b 'q'.png"), QStringLiteral("/elsewhere/图片.jpg")}));
             // The row holds the first picture's name relative to the project folder and the
             // second one's full path.
             EXPECT_EQ(Rows(Data(), QStringLiteral("select ImageFileName from DynamicBackgroundImages"), {}),
                       (TRows{"ImageFileName=b 'q'.png", "ImageFileName=/elsewhere/图片.jpg"}));
             EXPECT_EQ(P.DynamicBackgroundElementColor().IsRandom, 1);
             EXPECT_EQ(P.DynamicBackgroundElementColor().Color, 0x00FF00u);
             EXPECT_FALSE(P.DynamicBackgroundElementColor().HasBitmap());
         }},
    };
    // Each case saves under a new ID, 1 to 4, so no case writes over a program row left by an
    // earlier one.
    int Id = 0;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clears the parameter and picture tables so that each case's row checks see only its own
        // rows.
        Data().Execute(QStringLiteral("delete from ProgramParams"));
        Data().Execute(QStringLiteral("delete from DynamicBackgroundImages"));
        TProgramInfo Program(nullptr, ScreenWidth, ScreenHeight);
        C.Set(Program);
        Save(Program, 1, ++Id);
        // The check runs on a program loaded from the rows, never on the program that was set.
        C.Check(*Load(Id));
    }
}

TEST_F(ProgramRowsTest, LoadingSkipsRegionRowsWithoutAClass)
{
    const auto Program = MakeFullProgram();
    Save(*Program, 1, 1);
    // Two rows of types no region kind has.
    Data().Execute(QStringLiteral("insert into RegionInfo (ID,ProgramId,Type,RegionParamId) values(?,?,?,?)"),
                 {100, 1, 8, 100});
    Data().Execute(QStringLiteral("insert into RegionInfo (ID,ProgramId,Type,RegionParamId) values(?,?,?,?)"),
                 {101, 1, 9, 101});
    const auto Loaded = Load(1);
    // Loading still succeeds: the seven known regions come back, and the two unknown rows are only
    // counted.
    EXPECT_EQ(Loaded->Regions()->Count(), 7);
    EXPECT_EQ(Loaded->SkippedRegionRows(), 2);

    TProgramInfo Missing(nullptr, ScreenWidth, ScreenHeight);
    // An ID with no program row makes the load return false and leaves the region list empty.
    EXPECT_FALSE(Missing.LoadFromDatabase(Db(), 42));
    EXPECT_EQ(Missing.Regions()->Count(), 0);
}

TEST_F(ProgramRowsTest, CloneIsAnEqualCopyWithNewIds)
{
    const auto Program = MakeFullProgram();
    // Mode 2 makes the slideshow picture load, so the clone has a picture list to copy.
    Program->SetDynamicBackgroundMode(2);
    const QString Slide = GSystemConfigHandler()->GetProjectFolder() + QStringLiteral("x.png");
    Program->SetDynamicBackgroundImages({Slide});
    Save(*Program, 3, 1);
    const auto Original = Load(1);

    // The clone goes to screen 3 and gets ID 2, the next one after the only program row.
    const auto Copy = Original->Clone(Db(), 3);
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->ID(), 2);
    EXPECT_EQ(Copy->Regions()->Count(), 7);
    EXPECT_EQ(Copy->DynamicBackgroundImages(), QStringList{Slide});
    for (int I = 0; I < Copy->Regions()->Count(); ++I)
        EXPECT_NE(Copy->Regions()->GetItem(I)->ParamsId(), Original->Regions()->GetItem(I)->ParamsId());
    // The rows the copy was read from are gone again; saved, the copy
    // writes the rows of the original.
    EXPECT_EQ(RowCount(QStringLiteral("ProgramInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("RegionInfo")), 7);
    // The copy saved as program 2 dumps the same as program 1, so only IDs and the item's file
    // name differ.
    Save(*Copy, 3, 2);
    EXPECT_EQ(ProgramRows(Data(), 2), ProgramRows(Data(), 1));

    // The copy's RTF item has a file of its own with the same text.
    const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(Copy->Regions()->GetItem(6));
    ASSERT_TRUE(Picture);
    const QString CopyFile = Picture->Items().GetItem(0)->GetFullFileName();
    // The copy's RTF item points to a different file, so editing one program's text does not
    // change the other's.
    EXPECT_NE(CopyFile, FRtfFile);
    QFile Copied(CopyFile);
    ASSERT_TRUE(Copied.open(QIODevice::ReadOnly));
    // The copy's file holds the same bytes that SetUp wrote to the original.
    EXPECT_EQ(Copied.readAll(), QByteArray("{\\rtf1\\ansi HI}"));
}

TEST_F(ProgramRowsTest, DeletionRemovesEveryRow)
{
    // Another program stays as it is.
    Save(*MakeFullProgram(), 1, 1);
    const std::string Before = WholeDatabase(Data());
    const auto Program = MakeFullProgram();
    // A picture name gives program 2 a DynamicBackgroundImages row that deletion must also remove.
    Program->SetDynamicBackgroundImages({QStringLiteral("x.png")});
    Save(*Program, 1, 2);
    // A flash-text row goes too.
    Data().Execute(QStringLiteral("insert into RegionParams (ID,Type,RegionParamId) values(?,?,?)"), {100, 4, 100});
    Data().Execute(QStringLiteral("insert into FlashTextRegionParams (ID) values(?)"), {100});
    Data().Execute(QStringLiteral("insert into RegionInfo (ID,ProgramId,Type,RegionParamId) values(?,?,?,?)"),
                 {100, 2, 4, 100});
    // Makes sure program 2 really added rows; otherwise the final equality would pass without
    // anything being deleted.
    ASSERT_NE(WholeDatabase(Data()), Before);

    {
        TSqlTransaction Transaction = Data().Transaction();
        // Deletion is static and works only from the rows, so no program object is loaded first.
        TProgramInfo::DeleteFromDatabase(Db(), 2);
        Transaction.Commit();
    }
    // The whole database text, every table and row in rowid order, must equal the snapshot taken
    // before program 2 was saved.
    EXPECT_EQ(WholeDatabase(Data()), Before);
}

TEST_F(ProgramRowsTest, AFailingRowUndoesTheWholeSave)
{
    Save(*MakeFullProgram(), 1, 1);
    const std::string Before = WholeDatabase(Data());
    const auto Program = MakeFullProgram();
    Program->SetDynamicBackgroundImages({QStringLiteral("x.png")});

    // Each table refuses its inserts in turn, from the program's first row to
    // a settings row and a kind row of a region in the middle.
    const char* Tables[] = {"ProgramInfo",   "FlashBorderInfo",   "ProgramParams",  "DynamicBackgroundImages",
                            "RegionInfo",    "RegionParams",      "RegionBaseInfo", "RegionDisplayInfo",
                            "WatchRegionParams", "TemperatureRegionParams", "PictureRegionParams"};
    for (const char* Table : Tables) {
        SCOPED_TRACE(Table);
        // The trigger aborts any insert into this table, so the save fails on its first row there
        // after earlier rows may already have been written.
        Data().Execute(QStringLiteral("create trigger Refuse before insert on %1 begin select raise(abort,'refused'); end")
                         .arg(QLatin1String(Table)));
        {
            // The transaction is never committed, so the rows written before the failure must not
            // remain once it goes out of scope.
            TSqlTransaction Transaction = Data().Transaction();
            // The refused insert must come out of the save as an ESqlError, not be swallowed.
            EXPECT_THROW(Program->SaveToDatabase(Db(), 1, 2), ESqlError);
        }
        // Dropped before the next table gets its own trigger under the same name.
        Data().Execute(QStringLiteral("drop trigger Refuse"));
        EXPECT_EQ(WholeDatabase(Data()), Before);
    }

    // A clone that cannot be written leaves nothing behind and an empty copy.
    Data().Execute(QStringLiteral("create trigger Refuse before insert on CharRegionParams begin "
                                "select raise(abort,'refused'); end"));
    // The clone is not wrapped in a transaction here; it must clean up by itself on failure.
    const auto Copy = Program->Clone(Db(), 1);
    Data().Execute(QStringLiteral("drop trigger Refuse"));
    // A failed clone still returns a program object, but one with no regions.
    EXPECT_EQ(Copy->Regions()->Count(), 0);
    // No row of the failed copy is left behind, and program 1 is unchanged.
    EXPECT_EQ(WholeDatabase(Data()), Before);
}
