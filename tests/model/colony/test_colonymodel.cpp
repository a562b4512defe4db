/*
 * Tests how colony terminal cards are read from controller text and how a card collection keeps
 * its groups and its id index consistent. Status text is a comma-separated list of items, each a
 * one-letter tag followed by a value, and is applied item by item onto an existing card. A
 * card-list reply holds semicolon-separated records that become the collection's cards, and
 * records that cannot be read are reported back. The group tests cover id allocation, the
 * difference between a list index and a group id, and what happens to cards when their group is
 * removed. The card tests show that the id index holds only the first card with a given id and
 * follows renames.
 */
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonycardlistparser.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "render/pictures/resourcehelper.h"

#include <gtest/gtest.h>

namespace {

// One status-text case: the input text, then the values the card must hold after parsing it onto a
// card whose Model starts as "old".
struct StatusCase
{
    const char* Text;
    QString Model;
    int Width, Height, ScanSetIndex, BrightValue, IsTimingSwitchScreen, Capacity;
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextTest, AppliesTaggedItems)
{
    const StatusCase& C = GetParam();
    TColonyCardInfo Card;
    // A case that never sets the model still reads "old", so a parse that clears untouched fields
    // would fail here.
    Card.Model = QStringLiteral("old");
    Card.ParseStatusText(QString::fromUtf8(C.Text));
    EXPECT_EQ(Card.Model, C.Model);
    EXPECT_EQ(Card.Width, C.Width);
    EXPECT_EQ(Card.Height, C.Height);
    EXPECT_EQ(Card.ScanSetIndex, C.ScanSetIndex);
    EXPECT_EQ(Card.BrightValue, C.BrightValue);
    EXPECT_EQ(Card.IsTimingSwitchScreen, C.IsTimingSwitchScreen);
    EXPECT_EQ(Card.Capacity, C.Capacity);
}

// In the first case, P sets the model, W the width, H the height, t the scan set index, B the
// brightness, A the timing switch and D the capacity, while the unknown tag x is ignored.
INSTANTIATE_TEST_SUITE_P(
    Colony, StatusTextTest,
    ::testing::Values(StatusCase{"PM4S,W256,H64,t3,B12,A1,D4096,x9", "M4S", 256, 64, 3, 12, 1, 4096},
                      // Too short an item is skipped.
                      StatusCase{"W,H32", "old", 0, 32, 0, 0, 0, 0},
                      // Tags are case-sensitive.
                      StatusCase{"T5,a1", "old", 0, 0, 0, 0, 0, 0},
                      // A later item of the same tag wins; empty items are dropped.
                      StatusCase{"W10,,W20,B-1", "old", 20, 0, 0, -1, 0, 0}));

TEST(ColonyStatusText, NonNumberStopsWithItemsBeforeApplied)
{
    TColonyCardInfo Card;
    // The throw comes at "Hxx": W128 has already been applied, and B3 is never reached.
    EXPECT_THROW(Card.ParseStatusText(QStringLiteral("W128,Hxx,B3")), EConvertError);
    EXPECT_EQ(Card.Width, 128);
    EXPECT_EQ(Card.Height, 0);
    EXPECT_EQ(Card.BrightValue, 0);
}

std::unique_ptr<TColonyCardInfo> MakeCard(const QString& Id, int GroupId, const QString& Name = {})
{
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->Id = Id;
    Card->GroupId = GroupId;
    Card->Name = Name;
    return Card;
}

// With ids 1, 2 and 4 taken, the smallest free id is 3, and once AddGroup takes it the next is 5.
// GetGroupId takes a list index: the order is then 1, 2, 4, 3, so index 1 gives id 2, index -1
// gives -1, and index 4 lies past the four entries and throws.
TEST(ColonyGroups, NewGroupIdIsSmallestFreeFromOne)
{
    TGprsColonyCardGroupsInfo Info;
    EXPECT_EQ(Info.GetNewGroupId(), 1);
    Info.Groups = {{1, "a"}, {2, "b"}, {4, "d"}};
    EXPECT_EQ(Info.GetNewGroupId(), 3);
    Info.AddGroup(QStringLiteral("c"));
    EXPECT_EQ(Info.Groups.last(), (TColonyCardGroupInfo{3, "c"}));
    EXPECT_EQ(Info.GetNewGroupId(), 5);
    EXPECT_EQ(Info.IndexOfGroup(4), 2);
    EXPECT_EQ(Info.GetGroupIndex(9), -1);
    EXPECT_EQ(Info.GetGroupId(-1), -1);
    EXPECT_EQ(Info.GetGroupId(1), 2);
    EXPECT_THROW(Info.GetGroupId(4), EArgumentOutOfRange);
}

TEST(ColonyGroups, RemovingGroupMovesItsCardsToAllScreens)
{
    TGprsColonyCardGroupsInfo Info;
    Info.Groups = {{1, "a"}, {2, "b"}};
    TColonyCardInfo* InGroup = Info.AddCard(MakeCard("m1", 2));
    TColonyCardInfo* Ungrouped = Info.AddCard(MakeCard("m2", -1));
    TColonyCardInfo* Other = Info.AddCard(MakeCard("m3", 1));
    // Cards of the removed group move to group 0, while a card at -1 (no group) and cards in other
    // groups keep their ids.
    Info.RemoveGroup(2);
    EXPECT_EQ(InGroup->GroupId, 0);
    EXPECT_EQ(Ungrouped->GroupId, -1);
    EXPECT_EQ(Other->GroupId, 1);
    EXPECT_EQ(Info.Groups, (QList<TColonyCardGroupInfo>{{1, "a"}}));
}

TEST(ColonyCards, DuplicateIdsKeepFirstInIndex)
{
    TGprsColonyCardGroupsInfo Info;
    TColonyCardInfo* First = Info.AddCard(MakeCard("dup", -1, "first"));
    Info.AddCard(MakeCard("dup", -1, "second"));
    ASSERT_EQ(Info.CardCount(), 2);
    // The index maps each id to the first card added with it.
    EXPECT_EQ(Info.FindCard("dup"), First);

    Info.RemoveCard("dup");
    ASSERT_EQ(Info.CardCount(), 1);
    EXPECT_EQ(Info.Card(0)->Name, "second");
    // The second card was never indexed, so the id is now unknown.
    EXPECT_EQ(Info.FindCard("dup"), nullptr);
    // Removing an id the index does not know leaves the cards unchanged.
    Info.RemoveCard("dup");
    EXPECT_EQ(Info.CardCount(), 1);
}

TEST(ColonyCards, UpdateCardIdMovesTheIndexKey)
{
    TGprsColonyCardGroupsInfo Info;
    TColonyCardInfo* Card = Info.AddCard(MakeCard("old", -1));
    TColonyCardInfo* Holder = Info.AddCard(MakeCard("taken", -1));
    Card->Id = QStringLiteral("new");
    Info.UpdateCardId(QStringLiteral("old"), Card);
    EXPECT_EQ(Info.FindCard("old"), nullptr);
    EXPECT_EQ(Info.FindCard("new"), Card);
    // A taken key keeps its card.
    Card->Id = QStringLiteral("taken");
    // Renaming to a key that is already taken still drops the old key, but the taken key keeps
    // pointing at its first holder.
    Info.UpdateCardId(QStringLiteral("new"), Card);
    EXPECT_EQ(Info.FindCard("taken"), Holder);
    EXPECT_EQ(Info.FindCard("new"), nullptr);
}

} // namespace

namespace {

TEST(ColonyCardList, RecordsBecomeTerminals)
{
    struct Case
    {
        const char* What;
        const char* Reply;
        QStringList Ids;
        QStringList Refused;
    };
    const QList<Case> Cases = {
        {"duplicate id dropped", "SA1,W64,H32;SA1,W128,H32", {"A1"}, {}},
        {"blank list", "   ", {}, {}},
        {"empty records skipped", ";SB2,W8;;", {"B2"}, {}},
        {"long id cut to 14", "S123456789012345678,W1", {"12345678901234"}, {}},
        {"bad number refused whole", "SA1,W64;SB2,Wxx,H8;SC3", {"A1", "C3"}, {"SB2,Wxx,H8"}},
        {"record without id refused", "W64,H32;SD4", {"D4"}, {"W64,H32"}},
    };
    for (const Case& C : Cases) {
        TGprsColonyCardGroupsInfo Cards;
        // This card, with an empty id, appears in no expected list, so Fill replaces the cards
        // that were already there.
        Cards.AddCard(std::make_unique<TColonyCardInfo>());
        QStringList Refused;
        const int Read = TColonyCardListParser::Fill(QString::fromUtf8(C.Reply), Cards, &Refused);
        QStringList Ids;
        for (const TColonyCardInfo* Card : Cards.CardList())
            Ids << Card->Id;
        EXPECT_EQ(Ids, C.Ids) << C.What;
        // The return value counts only the cards that were kept, so a dropped duplicate is not
        // counted.
        EXPECT_EQ(Read, C.Ids.size()) << C.What;
        EXPECT_EQ(Refused, C.Refused) << C.What;
    }
}

TEST(ColonyCardList, ReadsEveryLetter)
{
    TGprsColonyCardGroupsInfo Cards;
    // The letters differ from the status text: here M is the model, T the scan set index, U the
    // capacity and C the communication type, and Z is ignored.
    TColonyCardListParser::Fill(QStringLiteral("SA1,W64,H32,A1,B5,C3,MM4S,T2,U4096,Z9"), Cards);
    const TColonyCardInfo* Card = Cards.FindCard("A1");
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->Width, 64);
    EXPECT_EQ(Card->Height, 32);
    EXPECT_EQ(Card->IsTimingSwitchScreen, 1);
    EXPECT_EQ(Card->BrightValue, 5);
    EXPECT_EQ(Card->CommunicationType, 3);
    EXPECT_EQ(Card->Model, "M4S");
    EXPECT_EQ(Card->ScanSetIndex, 2);
    EXPECT_EQ(Card->Capacity, 4096);
}

} // namespace
