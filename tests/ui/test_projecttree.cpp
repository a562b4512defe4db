// The project tree over a small project built in memory: deleting, moving,
// copying and pasting, renaming, and that the tree always mirrors the model.
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/files/safefilewriter.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/project/projectdocument.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/mainwindow/projecttree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Takes the shared setup's model of that name and caps its text regions at AMaxText. SetUp gives
// "WIDE" two and "TIGHT" one, so 屏幕2's 节目1, which already holds 字幕1, has no room for a pasted text
// region.
TCardModelInfo CardModel(const char* AName, qint32 AMaxText)
{
    TCardModelInfo Info = TCardModelSetup::Model(AName);
    Info.MaxTextRegionCount = AMaxText;
    return Info;
}

// Builds a two-screen project in memory inside FDocument and hands it to FTree, with every message
// box recorded rather than shown. Node and PathOf translate between slash-joined node texts and
// tree items. ModelText renders the model in list order so that a case's whole outcome is one
// string compare. ExpectTreeMirrorsModel then checks the tree against that model node by node.
class ProjectTreeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        // Boxes are recorded and answered Yes unless a case sets another answer, so delete
        // confirmations go ahead by default.
        MessageBoxes::Install(FBoxes);
        FBoxes->SetAnswer(idYes);
        QString Error;
        // The database file lies in the temporary app folder; if it cannot be opened the test
        // stops and prints the error it gave.
        ASSERT_TRUE(FDocument.DataModule().OpenDatabase(FFolder.File(QStringLiteral("tree.ledprj")), &Error)) << Error.toStdString();
        // "WIDE" allows two text regions per program, "TIGHT" one.
        TCardModelSetup::Install({CardModel("WIDE", 2), CardModel("TIGHT", 1)});

        // 屏幕1 (512 × 64, WIDE): 节目1 [字幕1, 图文1, 时钟1], 节目2 [字幕1]
        // 屏幕2 (128 × 32, TIGHT): 节目1 [字幕1]
        TLedFactory* First = AddScreen("屏幕1", 512, 64, "WIDE");
        AddRegions(AddProgram(First, "节目1"), {{TRegionType::Text, "字幕1"},
                                               {TRegionType::Picture, "图文1"},
                                               {TRegionType::Clock, "时钟1"}});
        AddRegions(AddProgram(First, "节目2"), {{TRegionType::Text, "字幕1"}});
        TLedFactory* Second = AddScreen("屏幕2", 128, 32, "TIGHT");
        AddRegions(AddProgram(Second, "节目1"), {{TRegionType::Text, "字幕1"}});
        // The tree gets the document only after every screen, program and region exists, so it is
        // built from the complete starting project.
        FTree->SetDocument(&FDocument);
    }

    void TearDown() override
    {
        // The tree goes first, so the Clear below is not mirrored into a tree that is about to be
        // destroyed; the per-case loop also relies on building a fresh tree afterwards.
        FTree.reset();
        FScreens.Clear();
        FDocument.DataModule().OpenDatabase(QString());
        TCardModelInfoHandler::SetGlobal(nullptr);
        // Removes the recording boxes installed in SetUp.
        MessageBoxes::Install(nullptr);
    }

    // The list takes the raw pointer with Add and TearDown's Clear empties it. The width and
    // height set here are what AddProgram sizes a program to, and what a program pasted onto this
    // screen must take.
    TLedFactory* AddScreen(const char* AName, int AWidth, int AHeight, const char* AModel)
    {
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(QString::fromUtf8(AName));
        Screen->MonitorInfo()->SetWidth(AWidth);
        Screen->MonitorInfo()->SetHeight(AHeight);
        Screen->MonitorInfo()->ControlCardInfo()->SetModel(QString::fromLatin1(AModel));
        FScreens.Add(Screen);
        return Screen;
    }

    static TProgramInfo* AddProgram(TLedFactory* AScreen, const char* AName)
    {
        // Sized to its screen and linked to the screen's monitor info, then appended, so programs
        // appear in the order this is called.
        auto* Program = new TProgramInfo(nullptr, AScreen->MonitorInfo()->Width(), AScreen->MonitorInfo()->Height());
        Program->SetName(QString::fromUtf8(AName));
        Program->SetScreen(AScreen->MonitorInfo());
        AScreen->Programs()->Add(Program);
        return Program;
    }

    static void AddRegions(TProgramInfo* AProgram, const QList<QPair<TRegionType, const char*>>& ARegions)
    {
        for (const auto& [Type, Name] : ARegions) {
            // Every region is created at 512 × 64 whatever its program's screen is. The unique_ptr
            // is released only once the program's region list receives the pointer.
            std::unique_ptr<TRegionInfo> Region = TProgramInfo::CreateRegion(Type, nullptr, 512, 64);
            Region->SetName(QString::fromUtf8(Name));
            Region->SetScreen(AProgram->Screen());
            AProgram->Regions()->Add(Region.release());
        }
    }

    // The node at a path of texts such as "屏幕1/节目1/图文1"; null when none.
    QTreeWidgetItem* Node(const QString& APath) const
    {
        // Walks the path part by part from the top-level items and takes the first child whose
        // column-0 text matches. Where names repeat, as after a rename to an existing program
        // name, the earliest sibling wins.
        QTreeWidgetItem* Current = nullptr;
        for (const QString& Part : APath.split(QLatin1Char('/'))) {
            QTreeWidgetItem* Found = nullptr;
            // No current node yet means the search is among the top-level items.
            const int Count = Current ? Current->childCount() : FTree->topLevelItemCount();
            for (int I = 0; I < Count && !Found; ++I) {
                QTreeWidgetItem* Child = Current ? Current->child(I) : FTree->topLevelItem(I);
                if (Child->text(0) == Part)
                    Found = Child;
            }
            // Any part with no match makes the whole result null, and cases then pass that null
            // straight to the tree.
            if (!Found)
                return nullptr;
            Current = Found;
        }
        return Current;
    }

    static QString PathOf(const QTreeWidgetItem* ANode)
    {
        // Climbs from the node to the root, prepending each text; a null node gives an empty
        // string, so an unset current item compares as "".
        QStringList Parts;
        for (; ANode; ANode = ANode->parent())
            Parts.prepend(ANode->text(0));
        return Parts.join(QLatin1Char('/'));
    }

    // The model as text, in list order: "屏幕1[节目1[字幕1,图文1],节目2[]],...".
    QString ModelText() const
    {
        // Each screen is written as its name, then its programs in brackets, each program followed
        // by its region names in brackets; a program without regions shows "[]".
        QStringList Screens;
        for (TLedFactory* Screen : FScreens) {
            QStringList Programs;
            for (TProgramInfo* Program : *Screen->Programs()) {
                QStringList Regions;
                for (TRegionInfo* Region : *Program->Regions())
                    Regions.append(Region->BaseInfo()->Name());
                Programs.append(Program->Name() + QLatin1Char('[') + Regions.join(QLatin1Char(',')) + QLatin1Char(']'));
            }
            Screens.append(Screen->MonitorInfo()->Name() + QLatin1Char('[') + Programs.join(QLatin1Char(',')) +
                           QLatin1Char(']'));
        }
        return Screens.join(QLatin1Char(','));
    }

    // Every node shows its object's name, at its object's place in the model's
    // list (data = position + 1), and the object knows its node.
    void ExpectTreeMirrorsModel() const
    {
        // The count checks are ASSERTs so the loops below never index past the nodes that exist.
        ASSERT_EQ(FTree->topLevelItemCount(), FScreens.Count());
        for (int S = 0; S < FScreens.Count(); ++S) {
            QTreeWidgetItem* ScreenNode = FTree->topLevelItem(S);
            TLedFactory* Screen = FScreens.GetItem(S);
            // NodeData is the 1-based list position. For example, after 图文1 is deleted, 时钟1's node
            // must carry 2, not its old 3.
            EXPECT_EQ(TProjectTree::NodeData(ScreenNode), S + 1);
            EXPECT_EQ(ScreenNode->text(0), Screen->MonitorInfo()->Name());
            EXPECT_EQ(FTree->NodeOfScreen(Screen), ScreenNode);
            ASSERT_EQ(ScreenNode->childCount(), Screen->Programs()->Count());
            for (int P = 0; P < Screen->Programs()->Count(); ++P) {
                QTreeWidgetItem* ProgramNode = ScreenNode->child(P);
                TProgramInfo* Program = Screen->Programs()->GetItem(P);
                EXPECT_EQ(TProjectTree::NodeData(ProgramNode), P + 1);
                EXPECT_EQ(ProgramNode->text(0), Program->Name());
                EXPECT_EQ(FTree->ProgramOfNode(ProgramNode), Program);
                ASSERT_EQ(ProgramNode->childCount(), Program->Regions()->Count());
                for (int R = 0; R < Program->Regions()->Count(); ++R) {
                    QTreeWidgetItem* RegionNode = ProgramNode->child(R);
                    EXPECT_EQ(TProjectTree::NodeData(RegionNode), R + 1);
                    EXPECT_EQ(RegionNode->text(0), Program->Regions()->GetItem(R)->BaseInfo()->Name());
                    EXPECT_EQ(FTree->NodeOfRegion(Program->Regions()->GetItem(R)), RegionNode);
                }
            }
        }
    }

    QStringList BoxTexts() const
    {
        // Texts of every recorded request, in order. Cases compare the whole list, so an extra or
        // missing box fails as surely as a wrong text.
        QStringList Texts;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Texts.append(Request.Text);
        return Texts;
    }

    TTempAppFolder FFolder{true};
    // Shared because MessageBoxes::Install keeps a handle to the same recorder that the cases read
    // back.
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    // The project the tree shows; its screens.
    TProjectDocument FDocument;
    // Declared after FDocument, so it binds to a document that is already constructed.
    TLedFactoryList& FScreens = FDocument.Screens();
    // Declared last, so on destruction the tree goes before the document and its screens.
    std::unique_ptr<TProjectTree> FTree = std::make_unique<TProjectTree>();
};

// The text of the model SetUp builds; cases whose action must change nothing expect exactly this
// back.
const QString KStart = QStringLiteral("屏幕1[节目1[字幕1,图文1,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1]]");

struct TTreeCase
{
    const char* Name;
    std::function<void(ProjectTreeTest&, TProjectTree&)> Action;
    // Current stays empty unless a case names the node that must end up selected.
    QString Model;         // the model afterwards (and so the tree)
    QStringList Boxes;     // texts of the message boxes shown, in order
    QString Current = {};  // the current node's path afterwards; empty: not checked
};

TEST_F(ProjectTreeTest, EditsKeepTreeAndModelInStep)
{
    // The confirmation every delete asks; a refused delete of the last screen shows only its
    // warning, without this question.
    const QString Ask = QStringLiteral("确认要删除吗？");
    const TTreeCase Cases[] = {
        {"deleting the middle region renumbers the third and selects it",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1/节目1/图文1")))); },
         QStringLiteral("屏幕1[节目1[字幕1,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1]]"), {Ask},
         QStringLiteral("屏幕1/节目1/时钟1")},
        {"deleting the last region selects the new last one",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1/节目1/时钟1")))); },
         QStringLiteral("屏幕1[节目1[字幕1,图文1],节目2[字幕1]],屏幕2[节目1[字幕1]]"), {Ask},
         QStringLiteral("屏幕1/节目1/图文1")},
        {"a delete answered No changes nothing",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Only this case answers No: the question is still recorded, DeleteNode returns
             // false, and the model stays as it started.
             T.FBoxes->SetAnswer(idNo);
             EXPECT_FALSE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1/节目2"))));
         },
         KStart, {Ask}},
        {"deleting a program renumbers the later programs",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1/节目1")))); },
         QStringLiteral("屏幕1[节目2[字幕1]],屏幕2[节目1[字幕1]]"), {Ask}},
        {"one of two screens can be deleted, the last one cannot",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             EXPECT_TRUE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1"))));
             // With one screen left the delete is refused outright: the expected boxes are the
             // first question and then the warning, with no second question.
             EXPECT_FALSE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕2"))));
         },
         QStringLiteral("屏幕2[节目1[字幕1]]"), {Ask, QStringLiteral("不能删除，工程必须至少存在一个屏幕！")}},
        {"moving a program down exchanges it with the next in the model",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.MoveNodeDown(T.Node(QStringLiteral("屏幕1/节目1")))); },
         QStringLiteral("屏幕1[节目2[字幕1],节目1[字幕1,图文1,时钟1]],屏幕2[节目1[字幕1]]"), {}},
        {"moving a region up changes the model's region order",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.MoveNodeUp(T.Node(QStringLiteral("屏幕1/节目1/时钟1")))); },
         QStringLiteral("屏幕1[节目1[字幕1,时钟1,图文1],节目2[字幕1]],屏幕2[节目1[字幕1]]"), {}},
        {"moving a screen down changes the screen order",
         [](ProjectTreeTest& T, TProjectTree& Tree) { EXPECT_TRUE(Tree.MoveNodeDown(T.Node(QStringLiteral("屏幕1")))); },
         QStringLiteral("屏幕2[节目1[字幕1]],屏幕1[节目1[字幕1,图文1,时钟1],节目2[字幕1]]"), {}},
        {"nothing moves past the ends; no selection warns",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Neither end-of-list refusal shows a box; the single warning expected comes from
             // MoveNodeUp with no node once nothing is current.
             EXPECT_FALSE(Tree.MoveNodeUp(T.Node(QStringLiteral("屏幕1/节目1/字幕1"))));
             EXPECT_FALSE(Tree.MoveNodeDown(T.Node(QStringLiteral("屏幕2"))));
             Tree.setCurrentItem(nullptr);
             EXPECT_FALSE(Tree.MoveNodeUp());
         },
         KStart, {QStringLiteral("请选择一个节点！")}},
        {"dropping a region before an earlier sibling moves it there in the model",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // DropNode(dragged, target) puts the dragged node just before the target: 时钟1 before
             // 字幕1 gives [时钟1,字幕1,图文1].
             EXPECT_TRUE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目1/时钟1")), T.Node(QStringLiteral("屏幕1/节目1/字幕1"))));
         },
         QStringLiteral("屏幕1[节目1[时钟1,字幕1,图文1],节目2[字幕1]],屏幕2[节目1[字幕1]]"), {}},
        {"dropping a region before a later sibling puts it just before that one",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Dragged forward, 字幕1 leaves index 0 and lands just before 时钟1, giving
             // [图文1,字幕1,时钟1], not after the target.
             EXPECT_TRUE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目1/字幕1")), T.Node(QStringLiteral("屏幕1/节目1/时钟1"))));
         },
         QStringLiteral("屏幕1[节目1[图文1,字幕1,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1]]"), {}},
        {"dropping a program before the first reorders the screen's programs",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             EXPECT_TRUE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目2")), T.Node(QStringLiteral("屏幕1/节目1"))));
         },
         QStringLiteral("屏幕1[节目2[字幕1],节目1[字幕1,图文1,时钟1]],屏幕2[节目1[字幕1]]"), {}},
        {"drops onto another program's region, another level or itself do nothing",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // All four refusals leave the model at the start and show no box, although
             // CanDragOver accepts the first two as drag targets.
             EXPECT_FALSE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目1/字幕1")), T.Node(QStringLiteral("屏幕1/节目2/字幕1"))));
             EXPECT_FALSE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目1/字幕1")), T.Node(QStringLiteral("屏幕1/节目2"))));
             EXPECT_FALSE(Tree.DropNode(T.Node(QStringLiteral("屏幕1/节目1/字幕1")), T.Node(QStringLiteral("屏幕1/节目1/字幕1"))));
             EXPECT_FALSE(Tree.DropNode(T.Node(QStringLiteral("屏幕2")), T.Node(QStringLiteral("屏幕1"))));
         },
         KStart, {}},
        {"pasting a region twice names the copies 复件 X and 复件 (2) X",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Each round copies again and pastes onto a region of 节目2, which adds to that
             // region's program at its end. The second copy finds "复件 图文1" taken and becomes "复件
             // (2) 图文1", and that last paste ends up current.
             for (int I = 0; I < 2; ++I) {
                 Tree.CopyNode(T.Node(QStringLiteral("屏幕1/节目1/图文1")));
                 EXPECT_NE(Tree.PasteNode(T.Node(QStringLiteral("屏幕1/节目2/字幕1"))), nullptr);
             }
         },
         QStringLiteral("屏幕1[节目1[字幕1,图文1,时钟1],节目2[字幕1,复件 图文1,复件 (2) 图文1]],屏幕2[节目1[字幕1]]"), {},
         QStringLiteral("屏幕1/节目2/复件 (2) 图文1")},
        {"a region paste onto a screen node pastes nothing and keeps the copy",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             Tree.CopyNode(T.Node(QStringLiteral("屏幕1/节目1/图文1")));
             EXPECT_EQ(Tree.PasteNode(T.Node(QStringLiteral("屏幕2"))), nullptr);
             // The refused paste keeps the copy source, so a later paste onto a proper target
             // still works.
             EXPECT_EQ(Tree.CopySource(), T.Node(QStringLiteral("屏幕1/节目1/图文1")));
         },
         KStart, {}},
        {"a region paste is checked against the target program's card model",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             Tree.CopyNode(T.Node(QStringLiteral("屏幕1/节目2/字幕1")));
             // 屏幕2 uses TIGHT, which allows one text region, and its 节目1 already has 字幕1, so the
             // paste gives null and a warning.
             EXPECT_EQ(Tree.PasteNode(T.Node(QStringLiteral("屏幕2/节目1"))), nullptr);
         },
         KStart, {QStringLiteral("该区域最大支持1个！")}},
        {"a program pasted onto another screen takes its size and a copy name",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             Tree.CopyNode(T.Node(QStringLiteral("屏幕1/节目1")));
             // Pasting onto a region of 屏幕2's program adds the program copy at the end of 屏幕2's
             // list.
             QTreeWidgetItem* Pasted = Tree.PasteNode(T.Node(QStringLiteral("屏幕2/节目1/字幕1")));
             ASSERT_NE(Pasted, nullptr);
             const QRect Client = Tree.ProgramOfNode(Pasted)->GetClientRect();
             // 128 × 32 is 屏幕2's size, not the 512 × 64 of the program it was copied from.
             EXPECT_EQ(Client.width(), 128);
             EXPECT_EQ(Client.height(), 32);
             // After a successful program paste the copy source is cleared, unlike the refused
             // region paste above.
             EXPECT_EQ(Tree.CopySource(), nullptr);
         },
         QStringLiteral("屏幕1[节目1[字幕1,图文1,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1],复件 节目1[字幕1,图文1,时钟1]]"),
         {}, QStringLiteral("屏幕2/复件 节目1")},
        {"a deleted copy source is forgotten, also below the deleted node",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             Tree.CopyNode(T.Node(QStringLiteral("屏幕1/节目1/字幕1")));
             // Deleting 节目1 also deletes the copied 字幕1 beneath it, so the copy source must go and
             // the later paste gives null.
             EXPECT_TRUE(Tree.DeleteNode(T.Node(QStringLiteral("屏幕1/节目1"))));
             EXPECT_EQ(Tree.CopySource(), nullptr);
             EXPECT_EQ(Tree.PasteNode(T.Node(QStringLiteral("屏幕1/节目2"))), nullptr);
         },
         QStringLiteral("屏幕1[节目2[字幕1]],屏幕2[节目1[字幕1]]"), {Ask}},
        {"renaming a screen to another screen's name is refused; empty keeps the name",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Screen names must be unique; the empty name is refused too, but only the duplicate
             // shows a box.
             EXPECT_FALSE(Tree.RenameNode(T.Node(QStringLiteral("屏幕1")), QStringLiteral("屏幕2")));
             EXPECT_FALSE(Tree.RenameNode(T.Node(QStringLiteral("屏幕1")), QString()));
             // Names are compared as given: "屏幕2 " with a trailing space is not "屏幕2", so this
             // rename is accepted.
             EXPECT_TRUE(Tree.RenameNode(T.Node(QStringLiteral("屏幕1")), QStringLiteral("屏幕2 ")));
         },
         QStringLiteral("屏幕2 [节目1[字幕1,图文1,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1]]"),
         {QStringLiteral("屏幕名称不允许重复!")}},
        {"program and region names need not be unique",
         [](ProjectTreeTest& T, TProjectTree& Tree) {
             // Neither rename shows a box, although the new names repeat existing ones.
             EXPECT_TRUE(Tree.RenameNode(T.Node(QStringLiteral("屏幕1/节目2")), QStringLiteral("节目1")));
             EXPECT_TRUE(Tree.RenameNode(T.Node(QStringLiteral("屏幕1/节目1/时钟1")), QStringLiteral("字幕1")));
         },
         QStringLiteral("屏幕1[节目1[字幕1,图文1,字幕1],节目1[字幕1]],屏幕2[节目1[字幕1]]"), {}},
        {"an edit in place renames through the same checks",
         [](ProjectTreeTest& T, TProjectTree&) {
             // Editing the node text goes through the same rename checks: the duplicate is refused
             // with its box. The mirror check then sees the node text back at 屏幕2.
             T.Node(QStringLiteral("屏幕2"))->setText(0, QStringLiteral("屏幕1"));
             T.Node(QStringLiteral("屏幕1/节目1/图文1"))->setText(0, QStringLiteral("新图文"));
         },
         QStringLiteral("屏幕1[节目1[字幕1,新图文,时钟1],节目2[字幕1]],屏幕2[节目1[字幕1]]"),
         {QStringLiteral("屏幕名称不允许重复!")}},
    };

    for (const TTreeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case starts over: the old tree is destroyed, a new one is made, recorded boxes are
        // dropped, and SetUp reopens the database and rebuilds KStart.
        TearDown();
        FScreens.Clear();
        FTree = std::make_unique<TProjectTree>();
        FBoxes->ClearRequests();
        SetUp();
        // An ASSERT, so no case runs on a start other than KStart.
        ASSERT_EQ(ModelText(), KStart);

        Case.Action(*this, *FTree);
        EXPECT_EQ(ModelText(), Case.Model);
        ExpectTreeMirrorsModel();
        EXPECT_EQ(BoxTexts(), Case.Boxes);
        if (!Case.Current.isEmpty()) {
            EXPECT_EQ(PathOf(FTree->currentItem()), Case.Current);
        }
    }
}

TEST_F(ProjectTreeTest, SelectingANodeSelectsItInTheModel)
{
    // Selecting a program node makes its screen current and sets the screen's current program
    // index to the node's list position.
    FTree->setCurrentItem(Node(QStringLiteral("屏幕1/节目2")));
    EXPECT_EQ(FTree->CurrentScreen(), FScreens.GetItem(0));
    EXPECT_EQ(FScreens.GetItem(0)->CurrentProgramIndex(), 1);

    // A region node moves the current program back to 节目1 (index 0) and marks only that region as
    // selected.
    FTree->setCurrentItem(Node(QStringLiteral("屏幕1/节目1/图文1")));
    TProgramInfo* Program = FScreens.GetItem(0)->Programs()->GetItem(0);
    EXPECT_EQ(FScreens.GetItem(0)->CurrentProgramIndex(), 0);
    EXPECT_TRUE(Program->Regions()->GetItem(1)->IsSelected());
    EXPECT_FALSE(Program->Regions()->GetItem(0)->IsSelected());

    FTree->setCurrentItem(Node(QStringLiteral("屏幕2")));
    EXPECT_EQ(FTree->CurrentScreen(), FScreens.GetItem(1));
}

// The nodes follow the model's own edits: moved nodes keep their expansion,
// the current node stays current, nodes of removed members go.
TEST_F(ProjectTreeTest, EditsMadeInTheModelShowInTheTree)
{
    // These edits go straight to the model lists, never through the tree, which must follow on its
    // own.
    TLedFactory* First = FScreens.GetItem(0);
    TProgramInfo* Program = First->Programs()->GetItem(0);
    TRegionInfo* Clock = Program->Regions()->GetItem(2);
    Node(QStringLiteral("屏幕2"))->setExpanded(true);
    FTree->setCurrentItem(Node(QStringLiteral("屏幕1/节目1/时钟1")));

    // The screens swap places, and 屏幕2's expansion and the current clock node must survive the
    // reorder.
    EXPECT_TRUE(FScreens.MoveMember(0, 1));
    EXPECT_TRUE(Program->Regions()->MoveMember(2, 0));
    // Removing 节目2 must remove its node and its region's node with it.
    EXPECT_TRUE(First->Programs()->DeleteMember(First->Programs()->GetItem(1)));
    AddRegions(Program, {{TRegionType::Clock, "时钟2"}});
    EXPECT_EQ(ModelText(), QStringLiteral("屏幕2[节目1[字幕1]],屏幕1[节目1[时钟1,字幕1,图文1,时钟2]]"));
    ExpectTreeMirrorsModel();
    EXPECT_TRUE(Node(QStringLiteral("屏幕2"))->isExpanded());
    EXPECT_EQ(FTree->currentItem(), FTree->NodeOfRegion(Clock));

    FScreens.DeleteAll();
    // Deleting every screen leaves no top-level node.
    EXPECT_EQ(FTree->topLevelItemCount(), 0);
}

TEST_F(ProjectTreeTest, DragsAreAcceptedOverTheirOwnAndTheParentLevel)
{
    const struct
    {
        const char* Dragged;
        const char* Target;
        bool Accepted;
    } Cases[] = {
        {"屏幕1/节目1/字幕1", "屏幕1/节目1/时钟1", true},  // a sibling
        {"屏幕1/节目1/字幕1", "屏幕1/节目2/字幕1", true},  // same level elsewhere (the drop refuses it)
        {"屏幕1/节目1/字幕1", "屏幕1/节目2", true},        // the parent's level, another program
        {"屏幕1/节目1/字幕1", "屏幕1/节目1", false},       // its own parent
        {"屏幕1/节目1/字幕1", "屏幕1/节目1/字幕1", false}, // itself
        {"屏幕1/节目1/字幕1", "屏幕2", false},             // two levels up
        {"屏幕1/节目1", "屏幕2", true},
        {"屏幕1/节目1", "屏幕1", false},
        {"屏幕1", "屏幕2", false},                         // screens are not dragged
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Dragged) + " over " + Case.Target);
        // Accepted over a node of its own level or of its parent's level, never over its own
        // parent, itself or two levels up. Acceptance here is not a drop: DropNode still refuses a
        // region of another program.
        EXPECT_EQ(TProjectTree::CanDragOver(Node(QString::fromUtf8(Case.Dragged)), Node(QString::fromUtf8(Case.Target))),
                  Case.Accepted);
    }
    // Screen nodes cannot be dragged at all, which is why the screen-over-screen row above is
    // refused.
    EXPECT_FALSE(Node(QStringLiteral("屏幕1"))->flags() & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(Node(QStringLiteral("屏幕1/节目1"))->flags() & Qt::ItemIsDragEnabled);
}

TEST_F(ProjectTreeTest, UniqueNamesAlwaysEnd)
{
    // The names are the model's, made among the members of one list.
    const TProgramList* Screen1 = FScreens.GetItem(0)->Programs();
    const TRegionList* Program1 = Screen1->GetItem(0)->Regions();
    // The first number, then 1, 2, 3 ... until a name is free.
    EXPECT_EQ(Screen1->UniqueName(QStringLiteral("节目%d"), 3), QStringLiteral("节目3"));
    // 节目2 is taken; counting then restarts at 1 and climbs, passing the taken 节目1 and 节目2, to 节目3.
    EXPECT_EQ(Screen1->UniqueName(QStringLiteral("节目%d"), 2), QStringLiteral("节目3"));
    // 屏幕1 and 屏幕2 are taken, so the count reaches 3.
    EXPECT_EQ(FScreens.UniqueName(QStringLiteral("屏幕%d"), 1), QStringLiteral("屏幕3"));
    // A format without a number gets one appended.
    EXPECT_EQ(Screen1->UniqueName(QStringLiteral("节目"), 1), QStringLiteral("节目3"));
    // Region names count the siblings of the same kind.
    EXPECT_EQ(Program1->NewRegionName(0), QStringLiteral("字幕2"));
    // 字幕1 exists, so a region of its kind is named 字幕2; a kind no region of 节目1 has starts at 1.
    EXPECT_EQ(Program1->NewRegionName(6), QStringLiteral("温度1"));
    EXPECT_EQ(Screen1->CopyName(QStringLiteral("节目1")), QStringLiteral("复件 节目1"));
}

} // namespace

TEST_F(ProjectTreeTest, NamesChangedInTheModelShowOnTheirNodes)
{
    // Setters on the model objects must reach the node texts without any tree call.
    TLedFactory* Screen = FScreens.GetItem(0);
    TProgramInfo* Program = Screen->Programs()->GetItem(0);
    TRegionInfo* Region = Program->Regions()->GetItem(1);
    Screen->MonitorInfo()->SetName(QStringLiteral("Hall"));
    Program->SetName(QStringLiteral("Morning"));
    Region->SetName(QStringLiteral("Menu"));
    EXPECT_EQ(FTree->NodeOfScreen(Screen)->text(0), QStringLiteral("Hall"));
    EXPECT_EQ(FTree->NodeOfProgram(Program)->text(0), QStringLiteral("Morning"));
    EXPECT_EQ(FTree->NodeOfRegion(Region)->text(0), QStringLiteral("Menu"));
}

namespace {

TEST_F(ProjectTreeTest, RenamingAGroupCardRenamesItInTheGroupFileFirst)
{
    // The group file lives at a fixed path, so a file left by another run would make the test
    // depend on old data.
    const QString GroupFile = GColonyConfigFiles()->GroupsFileName();
    ASSERT_FALSE(QFile::exists(GroupFile)) << "a group file of another run is in the way";
    QDir().mkpath(QFileInfo(GroupFile).path());
    {
        QFile File(GroupFile);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // One card in the group file has the same name as the first screen, so renaming that
        // screen renames a group card too.
        File.write(QStringLiteral("<GprsGroups><ColonyCardInfos><C><Id>m1</Id><Name>屏幕1</Name></C>"
                                  "</ColonyCardInfos></GprsGroups>").toUtf8());
    }
    GColonyConfigFiles()->LoadColonyCardNames();
    int Saves = 0;
    // Counts project saves; only a rename that also changes the group file triggers one.
    FTree->SetOnColonyCardRenamed([&] { ++Saves; });

    // The group file renames the card, then the project is saved.
    EXPECT_TRUE(FTree->RenameNode(Node(QStringLiteral("屏幕1")), QStringLiteral("站台")));
    EXPECT_EQ(FScreens.GetItem(0)->MonitorInfo()->Name(), QStringLiteral("站台"));
    EXPECT_EQ(GColonyConfigFiles()->ColonyCardNames(), QStringList{QStringLiteral("站台")});
    EXPECT_EQ(Saves, 1);

    // A screen that is no group card is only renamed.
    EXPECT_TRUE(FTree->RenameNode(Node(QStringLiteral("屏幕2")), QStringLiteral("大厅")));
    EXPECT_EQ(Saves, 1);

    // When the group file cannot be written the name goes back and the user
    // is told; neither the file nor the project changes.
    const QByteArray Before = [&] {
        QFile File(GroupFile);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }();
    // A true result fails every Write step of the file writer, so the group file cannot be
    // rewritten.
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString&) {
        return AStep == TSafeFileWriter::TStep::Write;
    });
    EXPECT_FALSE(FTree->RenameNode(Node(QStringLiteral("站台")), QStringLiteral("月台")));
    // Unhooked at once, so no later write in the test, or in other tests, fails.
    TSafeFileWriter::SetFailureHook({});
    EXPECT_EQ(FScreens.GetItem(0)->MonitorInfo()->Name(), QStringLiteral("站台"));
    EXPECT_EQ(FTree->NodeOfScreen(FScreens.GetItem(0))->text(0), QStringLiteral("站台"));
    EXPECT_EQ(GColonyConfigFiles()->ColonyCardNames(), QStringList{QStringLiteral("站台")});
    EXPECT_EQ(Saves, 1);
    // Exactly one box is expected: the notice that the name stayed unchanged.
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests()[0].Text, QStringLiteral("无法在GPRS集群文件中重命名该屏幕，屏幕名称未更改。"));
    {
        QFile File(GroupFile);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        EXPECT_EQ(File.readAll(), Before);
    }

    // Removed and reloaded so the next run's empty-folder check and the global card names start
    // clean.
    QFile::remove(GroupFile);
    GColonyConfigFiles()->LoadColonyCardNames();
}

} // namespace
