// The structural edits of the project's lists (move, delete, rename, clone,
// paste): each changes its list and is announced once, naming the list's
// owner; a refused edit changes and announces nothing.
#include "common/text/languagehandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "projectdbfixture.h"

#include <functional>

namespace
{

// Fixture that rebuilds the same two-screen project for every case; each case calls TearDown then
// SetUp on this one object, so the model, the counter and the notifier start over each time.
class StructuralEdits : public TProjectDbFixture
{
public:
    // The model is built before the notifier is attached and the counter is reset last, so only
    // events raised by the edit under test are counted.
    void SetUp() override
    {
        TProjectDbFixture::SetUp();
        TLanguageHandler::SetGlobal(nullptr);
        // A (512 × 64): P1 [r1, r2, r3], P2 []; B (128 × 32): P1 [r1]
        TLedFactory* A = AddScreen("A", 512, 64);
        AddRegions(AddProgram(A, "P1"), {"r1", "r2", "r3"});
        AddProgram(A, "P2");
        AddRegions(AddProgram(AddScreen("B", 128, 32), "P1"), {"r1"});
        // The notifier is attached only after the whole tree exists, so building screens, programs
        // and regions goes unheard.
        FScreens.SetNotifier(FCounter.Notifier());
        FCounter.Reset();
    }

    void TearDown() override
    {
        // FScreens is emptied before the base fixture tears down. This also lets the next SetUp
        // start at index 0: without Clear, SetUp would append A and B after the previous case's
        // screens, and every Screen(i) index would shift.
        FScreens.Clear();
        TProjectDbFixture::TearDown();
    }

    // The project database the copies are made through.
    TProjectDatabase& Database() { return Db(); }
    // Indexes follow FScreens order: after SetUp, Screen(0) is A and Screen(1) is B.
    TLedFactory* Screen(int AIndex) const { return FScreens.GetItem(AIndex); }
    TProgramInfo* Program(int AScreen, int AIndex) const { return Screen(AScreen)->Programs()->GetItem(AIndex); }
    // Always reads from screen A's first program. In the start model, Region(1) is r2 of A's P1.
    TRegionInfo* Region(int AIndex) const { return Program(0, 0)->Regions()->GetItem(AIndex); }

    // The project as text, in list order: "A[P1[r1,r2],P2[]],B[...]".
    QString ModelText() const
    {
        // For the start model this gives KStart. For an empty list the join yields an empty
        // string, which the delete-all case compares with QString().
        QStringList Screens;
        for (const TLedFactory* Screen : FScreens) {
            QStringList Programs;
            for (const TProgramInfo* Program : *Screen->Programs())
                Programs.append(Program->Name() + QLatin1Char('[') +
                                Program->Regions()->Names().join(QLatin1Char(',')) + QLatin1Char(']'));
            Screens.append(Screen->MonitorInfo()->Name() + QLatin1Char('[') + Programs.join(QLatin1Char(',')) +
                           QLatin1Char(']'));
        }
        return Screens.join(QLatin1Char(','));
    }

    // Holds the Children and Name properties, the two that the cases compare with Last.Properties.
    TChangeCounter FCounter{TChangedProperty::Children | TChangedProperty::Name};
    TLedFactoryList FScreens;

private:
    TLedFactory* AddScreen(const char* AName, int AWidth, int AHeight)
    {
        auto* Screen = new TLedFactory;
        Screen->MonitorInfo()->SetName(QString::fromLatin1(AName));
        Screen->MonitorInfo()->SetWidth(AWidth);
        Screen->MonitorInfo()->SetHeight(AHeight);
        FScreens.Add(Screen);
        return Screen;
    }

    static TProgramInfo* AddProgram(TLedFactory* AScreen, const char* AName)
    {
        const TMonitorInfo* Info = AScreen->MonitorInfo();
        // Each program takes its screen's size, so P1 on A is 512 × 64 and P1 on B is 128 × 32.
        auto* Program = new TProgramInfo(nullptr, Info->Width(), Info->Height());
        Program->SetScreen(AScreen->MonitorInfo());
        Program->SetName(QString::fromLatin1(AName));
        AScreen->Programs()->Add(Program);
        return Program;
    }

    static void AddRegions(TProgramInfo* AProgram, const QStringList& ANames)
    {
        for (const QString& Name : ANames) {
            TRegionBaseInfo Base;
            Base.SetName(Name);
            Base.SetWidth(8);
            Base.SetHeight(8);
            const TMonitorInfo* Info = AProgram->Screen();
            // Every region is 8 × 8 and is told the size of the screen its program belongs to.
            auto* Region = new TCharRegionInfo(nullptr, &Base, Info->Width(), Info->Height());
            Region->SetScreen(AProgram->Screen());
            AProgram->Regions()->Add(Region);
        }
    }
};

// The text ModelText gives for the model SetUp builds; cases that must leave the model unchanged
// expect it.
const QString KStart = QStringLiteral("A[P1[r1,r2,r3],P2[]],B[P1[r1]]");

TEST_F(StructuralEdits, EachEditChangesItsListAndIsAnnouncedOnce)
{
    // Used as an index into Objects in the loop below, so the order of these names must match that
    // array. Nothing is slot 0, the null entry.
    enum TNamed { Nothing, TheList, ScreenA, ScreenB, ProgramA1 };
    const struct
    {
        const char* Name;
        std::function<bool(StructuralEdits&)> Edit; // the edit's result
        bool Result;
        QString Model;
        TNamed Named; // the object of the one event; Nothing: no event
        // Children unless stated. Only the rename case passes Name.
        TChangedProperty Property = TChangedProperty::Children;
    } Cases[] = {
        {"a screen moves down", [](StructuralEdits& T) { return T.FScreens.MoveMember(0, 1); }, true,
         QStringLiteral("B[P1[r1]],A[P1[r1,r2,r3],P2[]]"), TheList},
        {"a program moves to the end", [](StructuralEdits& T) { return T.Screen(0)->Programs()->MoveMember(0, 1); },
         true, QStringLiteral("A[P2[],P1[r1,r2,r3]],B[P1[r1]]"), ScreenA},
        {"a region moves to the front", [](StructuralEdits& T) { return T.Program(0, 0)->Regions()->MoveMember(2, 0); },
         true, QStringLiteral("A[P1[r3,r1,r2],P2[]],B[P1[r1]]"), ProgramA1},
        {"a move onto its own place or outside the list is refused",
         [](StructuralEdits& T) {
             TRegionList* Regions = T.Program(0, 0)->Regions();
             // The || short-circuits, so all three moves run only if each one returns false. Index
             // 3 lies past the last of the three regions, and -1 lies before the first.
             return Regions->MoveMember(1, 1) || Regions->MoveMember(0, 3) || Regions->MoveMember(-1, 0);
         },
         false, KStart, Nothing},
        {"a region is deleted",
         [](StructuralEdits& T) { return T.Program(0, 0)->Regions()->DeleteMember(T.Region(1)); }, true, QStringLiteral("A[P1[r1,r3],P2[]],B[P1[r1]]"), ProgramA1},
        {"a program is deleted",
         [](StructuralEdits& T) { return T.Screen(0)->Programs()->DeleteMember(T.Program(0, 0)); }, true, QStringLiteral("A[P2[]],B[P1[r1]]"), ScreenA},
        {"a screen is deleted", [](StructuralEdits& T) { return T.FScreens.DeleteMember(T.Screen(0)); }, true,
         QStringLiteral("B[P1[r1]]"), TheList},
        {"all screens are deleted at once",
         [](StructuralEdits& T) {
             // DeleteAll's own result is not used here; the case result is whether the list ends
             // up empty.
             T.FScreens.DeleteAll();
             return T.FScreens.IsEmpty();
         },
         true, QString(), TheList},
        {"a member of another list is not deleted",
         [](StructuralEdits& T) {
             // Program(1, 0) is B's P1, which is not in A's program list. Null is refused as well.
             return T.Screen(0)->Programs()->DeleteMember(T.Program(1, 0)) ||
                    T.Screen(0)->Programs()->DeleteMember(nullptr);
         },
         false, KStart, Nothing},
        {"a screen takes a free name",
         [](StructuralEdits& T) { return T.FScreens.RenameScreen(T.Screen(0), QStringLiteral("C")); }, true, QStringLiteral("C[P1[r1,r2,r3],P2[]],B[P1[r1]]"), ScreenA, TChangedProperty::Name},
        {"another screen's name and the empty name are refused",
         [](StructuralEdits& T) {
             // "B" is already used by the other screen, so this rename must fail just like the
             // empty name.
             return T.FScreens.RenameScreen(T.Screen(0), QStringLiteral("B")) ||
                    T.FScreens.RenameScreen(T.Screen(0), QString());
         },
         false, KStart, Nothing},
        {"a cloned screen is appended under a copy name",
         [](StructuralEdits& T) { return T.FScreens.CloneScreen(T.Database(), *T.Screen(0)) == T.Screen(2); }, true,
         QStringLiteral("A[P1[r1,r2,r3],P2[]],B[P1[r1]],复件 A[P1[r1,r2,r3],P2[]]"), TheList},
        {"a program pasted onto another screen takes its size, hidden, under a copy name",
         [](StructuralEdits& T) {
             // The source is A's P1 (512 × 64); the copy is checked against B's 128 × 32 and B's
             // monitor info.
             TProgramInfo* Copy = T.Screen(1)->PasteProgram(T.Database(), *T.Program(0, 0));
             EXPECT_EQ(Copy->GetClientRect().size(), QSize(128, 32));
             EXPECT_EQ(Copy->Screen(), T.Screen(1)->MonitorInfo());
             EXPECT_FALSE(Copy->IsVisible());
             return Copy == T.Program(1, 1);
         },
         true, QStringLiteral("A[P1[r1,r2,r3],P2[]],B[P1[r1],复件 P1[r1,r2,r3]]"), ScreenB},
        {"a pasted region is appended under a copy name",
         [](StructuralEdits& T) { return T.Screen(0)->PasteRegion(T.Database(), *T.Program(0, 0), *T.Region(0)) == T.Region(3); },
         true, QStringLiteral("A[P1[r1,r2,r3,复件 r1],P2[]],B[P1[r1]]"), ProgramA1},
    };

    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Rebuilds the start model; the ASSERT stops the case if the rebuild went wrong.
        TearDown();
        SetUp();
        ASSERT_EQ(ModelText(), KStart);
        // The objects named before the edit (a deleted screen goes with it).
        const TChangedObject Objects[] = {static_cast<const TLedFactoryList*>(nullptr), &FScreens, Screen(0), Screen(1),
                                          Program(0, 0)};

        EXPECT_EQ(Case.Edit(*this), Case.Result);
        EXPECT_EQ(ModelText(), Case.Model);
        // ASSERT, so Last is never read when the edit raised no event.
        ASSERT_EQ(FCounter.Count, Case.Named == Nothing ? 0 : 1);
        if (Case.Named != Nothing) {
            EXPECT_EQ(FCounter.Last.Object, Objects[Case.Named]);
            EXPECT_EQ(FCounter.Last.Properties, TChangedProperties(Case.Property));
        }
    }
}

// Whatever frees members of the project (a deletion by member or by index,
// a list emptied, a program or a screen with what it holds, every screen at
// once) announces each freed object as Removed while it still exists, what
// it holds first, and before the list announces Children; a refused
// deletion announces nothing. A project that is destroyed is not changed:
// its lists free their members without a word.
TEST_F(StructuralEdits, WhatIsFreedIsAnnouncedAsRemovedWhileItExists)
{
    // Removed and Children events as "gone <name>" and "<name> children",
    // the name read from the object when it is announced.
    QStringList Heard;
    // Events without Removed or Children are skipped. An object that is none of the three kinds is
    // the screen list, named "list".
    const auto Listen = [&Heard](const TChangeEvent& AEvent) {
        if (!(AEvent.Properties & (TChangedProperty::Removed | TChangedProperty::Children)))
            return;
        QString Name = QStringLiteral("list");
        // The name is read during the event itself, so a Removed event must arrive while its
        // object still exists.
        if (const TRegionInfo* Region = AEvent.As<TRegionInfo>())
            Name = Region->BaseInfo()->Name();
        else if (const TProgramInfo* Program = AEvent.As<TProgramInfo>())
            Name = Program->Name();
        else if (const TLedFactory* Screen = AEvent.As<TLedFactory>())
            Name = Screen->MonitorInfo()->Name();
        // An event carrying both flags counts as "gone".
        Heard.append(AEvent.Has(TChangedProperty::Removed) ? QStringLiteral("gone ") + Name
                                                           : Name + QStringLiteral(" children"));
    };
    const struct
    {
        const char* Name;
        std::function<void(StructuralEdits&)> Delete;
        QStringList Heard;
    } Cases[] = {
        {"a region by member", [](StructuralEdits& T) { T.Program(0, 0)->Regions()->DeleteMember(T.Region(1)); },
         {"gone r2", "P1 children"}},
        {"a region by index", [](StructuralEdits& T) { T.Program(0, 0)->Regions()->Delete(0); },
         {"gone r1", "P1 children"}},
        {"a program's regions emptied", [](StructuralEdits& T) { T.Program(0, 0)->Regions()->Clear(); },
         {"gone r1", "P1 children", "gone r2", "P1 children", "gone r3", "P1 children"}},
        {"a program with its regions", [](StructuralEdits& T) { T.Screen(0)->Programs()->Delete(0); },
         {"gone r1", "gone r2", "gone r3", "gone P1", "A children"}},
        {"a screen with its programs", [](StructuralEdits& T) { T.FScreens.DeleteMember(T.Screen(0)); },
         {"gone r1", "gone r2", "gone r3", "gone P1", "gone P2", "gone A", "list children"}},
        {"every screen at once", [](StructuralEdits& T) { T.FScreens.DeleteAll(); },
         {"gone r1", "gone r2", "gone r3", "gone P1", "gone P2", "gone A", "gone r1", "gone P1", "gone B",
          "list children"}},
        {"a refused deletion", [](StructuralEdits& T) { T.Screen(0)->Programs()->DeleteMember(T.Program(1, 0)); },
         {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TearDown();
        SetUp();
        // Subscribed after SetUp so that building the model is not heard. Unsubscribing at the end
        // of each case matters: otherwise subscriptions would pile up across cases and every event
        // would be appended more than once.
        const TProjectNotifier::TSubscription Subscription = FCounter.Notifier()->Subscribe(Listen);
        Heard.clear();
        Case.Delete(*this);
        EXPECT_EQ(Heard.join(QStringLiteral(", ")).toStdString(), Case.Heard.join(QStringLiteral(", ")).toStdString());
        FCounter.Notifier()->Unsubscribe(Subscription);
    }

    // A separate notifier and list outside the fixture, used to check what happens when a whole
    // project is destroyed.
    TProjectNotifier Notifier;
    Notifier.Subscribe(Listen);
    Heard.clear();
    {
        // Destroyed at the closing brace, together with everything added to it.
        TLedFactoryList Screens;
        Screens.SetNotifier(&Notifier);
        auto* Screen = new TLedFactory;
        Screens.Add(Screen);
        auto* Program = new TProgramInfo(nullptr, 64, 32);
        Screen->Programs()->Add(Program);
        Program->Regions()->Add(new TCharRegionInfo(nullptr, nullptr, 64, 32));
        // Discards the events from the additions, so only what the destruction announces is left
        // to check.
        Heard.clear();
    }
    // The list's destruction, at the end of the block above, must add nothing to Heard.
    EXPECT_TRUE(Heard.isEmpty()) << Heard.join(QStringLiteral(", ")).toStdString();
}

} // namespace
