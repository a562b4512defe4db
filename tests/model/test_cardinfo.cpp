/*
 * Tests TControlCardInfo: the model a new object takes from the configuration, the grey code to
 * level mapping, parsing a comma-separated reply made of a one-letter tag and a value per item,
 * Assign, and saving and loading through the project database fixture. FillSample and ExpectSame
 * give a known state across all fourteen fields, so a test can show that failing input left
 * everything as it was. Change notifications are counted by attaching a TChangeCounter's target
 * with SetChangeTarget before the calls under test; a value set before that attachment is not
 * counted.
 */
#include "model/screen/controlcardinfo.h"

#include "projectdbfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives each of the fourteen fields a distinct value through its setter; with a change target
// attached that makes fourteen notifications, which EverySetterFiresAlsoForAnUnchangedValue counts
// on.
void FillSample(TControlCardInfo& C)
{
    C.SetModel(QStringLiteral("M8E"));
    C.SetVersion(QStringLiteral("V2.1"));
    C.SetCapacity(4 << 20);
    C.SetTagdValue(1);
    C.SetTagwValue(2);
    C.SetTagbValue(3);
    C.SetTagTValue(4);
    C.SetTagIValue(5);
    C.SetTagiValue(6);
    C.SetCardId(QStringLiteral("ABCDEF01234567"));
    C.SetTagWValue(1024);
    C.SetTagHValue(256);
    C.SetColorCount(3);
    C.SetGreyScale(256);
}

// Compares every field that FillSample sets, so two objects filled alike can show whether an
// operation touched one of them.
void ExpectSame(const TControlCardInfo& A, const TControlCardInfo& B)
{
    EXPECT_EQ(A.Model(), B.Model());
    EXPECT_EQ(A.Version(), B.Version());
    EXPECT_EQ(A.Capacity(), B.Capacity());
    EXPECT_EQ(A.TagdValue(), B.TagdValue());
    EXPECT_EQ(A.TagwValue(), B.TagwValue());
    EXPECT_EQ(A.TagbValue(), B.TagbValue());
    EXPECT_EQ(A.TagTValue(), B.TagTValue());
    EXPECT_EQ(A.TagIValue(), B.TagIValue());
    EXPECT_EQ(A.TagiValue(), B.TagiValue());
    EXPECT_EQ(A.CardId(), B.CardId());
    EXPECT_EQ(A.TagWValue(), B.TagWValue());
    EXPECT_EQ(A.TagHValue(), B.TagHValue());
    EXPECT_EQ(A.ColorCount(), B.ColorCount());
    EXPECT_EQ(A.GreyScale(), B.GreyScale());
}

} // namespace

TEST(ControlCardInfo, NewObjectTakesTheModelFromTheConfiguration)
{
    // The configuration file written below goes into this temporary folder, and a new
    // TControlCardInfo reads its model from there.
    TTempAppFolder Folder;
    {
        TControlCardInfo Info;
        // With no configuration file the model is M4S and every other field starts empty or zero.
        EXPECT_EQ(Info.Model(), QStringLiteral("M4S"));
        EXPECT_EQ(Info.CardId(), QString());
        EXPECT_EQ(Info.Capacity(), 0);
        EXPECT_EQ(Info.ColorCount(), 0);
        EXPECT_EQ(Info.GreyScale(), 0);
    }
    // The config folder has to exist before the file inside it can be opened for writing.
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("config"))));
    QFile Config(Folder.File(QStringLiteral("config/configs.xml")));
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly));
    Config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<configs><ParametersMode><CardMode>M8E</CardMode></ParametersMode></configs>\n");
    Config.close();
    // The model is read when an object is constructed, so only an object made after the file
    // exists shows M8E from CardMode.
    EXPECT_EQ(TControlCardInfo().Model(), QStringLiteral("M8E"));
}

TEST(ControlCardInfo, GreyCodeToLevels)
{
    // Codes 5 and 8 give 32 and 256 levels, that is 2 raised to the code; every other code tried,
    // including 0, 7, 32 and a negative one, gives 0.
    const std::pair<int, int> Cases[] = {{5, 32}, {8, 256}, {0, 0}, {7, 0}, {32, 0}, {-5, 0}};
    for (const auto& [Code, Levels] : Cases)
        EXPECT_EQ(TControlCardInfo::GreyCodeToLevels(Code), Levels) << Code;
}

TEST(ControlCardInfo, ReplyItemsGoThroughTheirSetters)
{
    // Each case holds the reply text, how many notifications parsing it must raise, and a check of
    // the fields it leaves.
    struct TCase
    {
        const char* Text;
        int Changes;
        std::function<void(const TControlCardInfo&)> Check;
    };
    const TCase Cases[] = {
        {"PM8E,V1.2.3,D4194304,d1,w2,b3,T4,I5,i6,S12345678901234567890,W1024,H256,c3,g5,", 14,
         [](const TControlCardInfo& C) {
             // Fourteen items give fourteen notifications; the leading V of V1.2.3 is dropped from
             // the stored version.
             EXPECT_EQ(C.Model(), QStringLiteral("M8E"));
             EXPECT_EQ(C.Version(), QStringLiteral("1.2.3"));
             EXPECT_EQ(C.Capacity(), 4194304);
             EXPECT_EQ(C.TagdValue(), 1);
             EXPECT_EQ(C.TagwValue(), 2);
             EXPECT_EQ(C.TagbValue(), 3);
             EXPECT_EQ(C.TagTValue(), 4);
             EXPECT_EQ(C.TagIValue(), 5);
             EXPECT_EQ(C.TagiValue(), 6);
             EXPECT_EQ(C.CardId(), QStringLiteral("12345678901234")); // first 14 characters
             EXPECT_EQ(C.TagWValue(), 1024);
             EXPECT_EQ(C.TagHValue(), 256);
             EXPECT_EQ(C.ColorCount(), 3);
             // The g item carries a grey code, and the field stores its level count: code 5 gives
             // 32.
             EXPECT_EQ(C.GreyScale(), 32);
         }},
        {"g8", 1, [](const TControlCardInfo& C) { EXPECT_EQ(C.GreyScale(), 256); }},
        {"g0", 1, [](const TControlCardInfo& C) { EXPECT_EQ(C.GreyScale(), 0); }},
        {"g7", 1, [](const TControlCardInfo& C) { EXPECT_EQ(C.GreyScale(), 0); }},
        // An item of one character is skipped; the later of two equal tags wins.
        {"PM8,c3,g", 2, [](const TControlCardInfo& C) {
             EXPECT_EQ(C.Model(), QStringLiteral("M8"));
             EXPECT_EQ(C.ColorCount(), 3);
         }},
        {"P,D,PA,PB", 2, [](const TControlCardInfo& C) {
             // P and D have no value and are skipped; PA then PB make two changes and B wins,
             // while Capacity keeps the 777 set before parsing.
             EXPECT_EQ(C.Model(), QStringLiteral("B"));
             EXPECT_EQ(C.Capacity(), 777);
         }},
        // The GPRS query's own tags B, t, A are ignored; tags are case-sensitive.
        {"PM4,W64,H32,B1,t2,A3,D1024,", 4, [](const TControlCardInfo& C) {
             EXPECT_EQ(C.Model(), QStringLiteral("M4"));
             EXPECT_EQ(C.TagWValue(), 64);
             EXPECT_EQ(C.TagHValue(), 32);
             EXPECT_EQ(C.Capacity(), 1024);
             // Only P, W, H and D are applied, giving four notifications; B1 does not reach the
             // lower-case b tag, so TagbValue stays 0.
             EXPECT_EQ(C.TagbValue(), 0);
         }},
        // Texts are stored as they are, commas excepted.
        {"P中文'%;型号,S O'x%;", 2, [](const TControlCardInfo& C) {
             // The text is decoded from UTF-8 below, so the Chinese characters and quote, percent
             // and semicolon signs reach the model unchanged.
             EXPECT_EQ(C.Model(), QStringLiteral("中文'%;型号"));
             EXPECT_EQ(C.CardId(), QStringLiteral(" O'x%;"));
         }},
        // The old colour count of full colour is three primaries.
        {"c4", 1, [](const TControlCardInfo& C) { EXPECT_EQ(C.ColorCount(), 3); }},
        {"c-1", 1, [](const TControlCardInfo& C) { EXPECT_EQ(C.ColorCount(), -1); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TControlCardInfo Info;
        // Set before the change target is attached, so this does not count; a case with no valid D
        // item can then show that Capacity survives.
        Info.SetCapacity(777);
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        QString Error;
        ASSERT_TRUE(Info.ParseReply(QString::fromUtf8(C.Text), &Error)) << Error.toStdString();
        // One notification per applied item, a repeated tag counting each time it appears.
        EXPECT_EQ(Counter.Count, C.Changes);
        // Only when at least one notification arrived does Last hold anything to inspect.
        if (C.Changes > 0) {
            EXPECT_TRUE(Counter.Last.Has(TChangedProperty::ScreenSettings));
        }
        C.Check(Info);
    }
}

TEST(ControlCardInfo, MalformedReplyChangesNothing)
{
    // Every text must make ParseReply return false with a message, raise no notification and leave
    // every field as FillSample set it.
    const char* Cases[] = {
        "",
        "  ",
        "Dx",
        "D 12x",
        "PM8,V2,D12a,c3",      // a bad item after good ones: none is applied
        "D99999999999",        // beyond 32 bits
        "W1.5",
    };
    for (const char* Text : Cases) {
        SCOPED_TRACE(Text);
        TControlCardInfo Info, Before;
        FillSample(Info);
        FillSample(Before);
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        QString Error;
        // All of these texts are ASCII, so Latin-1 decoding keeps them as written.
        EXPECT_FALSE(Info.ParseReply(QString::fromLatin1(Text), &Error));
        EXPECT_FALSE(Error.isEmpty());
        EXPECT_EQ(Counter.Count, 0);
        ExpectSame(Info, Before);
    }
}

// Assign copies every field yet raises a single notification, unlike the fourteen of FillSample.
TEST(ControlCardInfo, AssignCopiesEverythingAndFiresOnceForTheModel)
{
    TControlCardInfo Source, Target;
    FillSample(Source);
    TChangeCounter Counter;
    Target.SetChangeTarget(Counter.Target());
    Target.Assign(Source);
    ExpectSame(Target, Source);
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_TRUE(Counter.Last.Has(TChangedProperty::ScreenSettings));
}

// Setters notify without comparing with the current value: fourteen from FillSample, then a
// fifteenth for setting the model to what it already is.
TEST(ControlCardInfo, EverySetterFiresAlsoForAnUnchangedValue)
{
    TControlCardInfo Info;
    TChangeCounter Counter;
    Info.SetChangeTarget(Counter.Target());
    FillSample(Info);
    EXPECT_EQ(Counter.Count, 14);
    Info.SetModel(Info.Model());
    EXPECT_EQ(Counter.Count, 15);
}

class ControlCardInfoDb : public TProjectDbFixture
{
};

TEST_F(ControlCardInfoDb, SavedObjectsReadBackTheStoredFields)
{
    // LoadedColorCount is what reads back; it differs from ColorCount only in the old full colour
    // row, where 4 reads as 3, as in the c4 reply case.
    struct TCase { const char* Name; QString Model; int ColorCount; int GreyScale; int LoadedColorCount; };
    // The models hold quotes, percent signs, SQL text and non-ASCII characters, and each must read
    // back exactly as saved.
    const TCase Cases[] = {
        {"plain", QStringLiteral("M4S"), 1, 0, 1},
        {"quote", QStringLiteral("M8'E \"x\""), 2, 1, 2},
        {"percent", QStringLiteral("100% %s %d"), 3, 2, 3},
        {"semicolon", QStringLiteral("x'); delete from ScreenInfo; --"), 3, 32, 3},
        {"chinese", QStringLiteral("全彩控制卡"), 3, 256, 3},
        {"empty", QString(), 0, 0, 0},
        {"old full colour", QStringLiteral("M64E"), 4, 2, 3},
    };
    int Id = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TControlCardInfo Source;
        Source.SetModel(C.Model);
        Source.SetColorCount(C.ColorCount);
        Source.SetGreyScale(C.GreyScale);
        // Version is not a stored field, so it reads back empty below.
        Source.SetVersion(QStringLiteral("not stored"));
        // Each case saves under a new id, so the rows add up to one per case.
        Source.SaveToDatabase(Db(), ++Id);

        TControlCardInfo Loaded;
        TChangeCounter Counter;
        // Loading raises no notification, as Counter.Count staying at 0 shows.
        Loaded.SetChangeTarget(Counter.Target());
        Loaded.LoadFromDatabase(Db(), Id);
        EXPECT_EQ(Loaded.Model(), C.Model);
        EXPECT_EQ(Loaded.ColorCount(), C.LoadedColorCount);
        EXPECT_EQ(Loaded.GreyScale(), C.GreyScale);
        EXPECT_EQ(Loaded.Version(), QString());
        EXPECT_EQ(Counter.Count, 0);
    }
    // One ControlCardInfo row per case and no rows in ScreenInfo, the table the semicolon case
    // names.
    EXPECT_EQ(RowCount(QStringLiteral("ControlCardInfo")), int(std::size(Cases)));
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 0);
}

TEST_F(ControlCardInfoDb, MissingRowKeepsTheValues)
{
    TControlCardInfo Loaded, Before;
    FillSample(Loaded);
    FillSample(Before);
    // Id 12 was never saved, so the load finds no row and every field keeps its FillSample value.
    Loaded.LoadFromDatabase(Db(), 12);
    ExpectSame(Loaded, Before);
}
