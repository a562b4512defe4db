// Project files: a project saved and opened again is the same field by field;
// a save is all or nothing whichever file it goes to; save-as replaces another
// project; opening something that is no project leaves the open one alone;
// screens saved as clones are dropped at the next open.
#include "model/project/projecthandler.h"

#include "common/languagehandler.h"
#include "model/storage/dm.h"
#include "model/screen/ledfactorylist.h"
#include "projectdbfixture.h"
#include "projectsample.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace ProjectSample;

namespace {

// A variable text region whose rows are written and then refused, as a disk
// or database failure in the middle of a save.
class TFailingRegion : public TCharRegionInfo
{
public:
    using TCharRegionInfo::TCharRegionInfo;
    void SaveToDatabase(qint32 ARegionParamsId) const override
    {
        TCharRegionInfo::SaveToDatabase(ARegionParamsId);
        throw ESqlError(QStringLiteral("injected failure"));
    }
};

int CountRows(const QString& ATable)
{
    TSqlStatement Query = dm().Query(QStringLiteral("select count(*) as N from ") + ATable);
    return Query.Step() ? Query.Int(QStringLiteral("N")) : -1;
}

void WriteFile(const QString& APath, const QByteArray& ABytes)
{
    QFile File(APath);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(ABytes), ABytes.size());
}

// The message of the ELedException AAction raises; empty when it raises none.
QString RaisedMessage(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const ELedException& Error) {
        return Error.Message();
    }
    return QString();
}

} // namespace

class ProjectFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        dm().OpenDatabase(QString());
    }
    void TearDown() override { dm().OpenDatabase(QString()); }

    QString File(const QString& ARelative) const { return FFolder.File(ARelative); }
    static QString FolderOf(const QString& APath) { return QFileInfo(APath).absolutePath() + QLatin1Char('/'); }

    // Screens AFirst, AFirst + 1, ... of the sample, APrograms programs each.
    static void Fill(TLedFactoryList& AScreens, int AFirst, int ACount, int APrograms = 2)
    {
        for (int Index = 0; Index < ACount; ++Index)
            AScreens.Add(MakeScreen(AFirst + Index, APrograms).release());
    }
    static void Save(TLedFactoryList& AScreens, const QString& APath)
    {
        GetProjectHandler()->SaveProject(AScreens, APath);
    }
    // The fields of the project in APath (which becomes the open project).
    static std::vector<std::string> Reopened(const QString& APath)
    {
        TLedFactoryList Screens;
        GetProjectHandler()->OpenProject(Screens, APath);
        return ProjectFields(Screens);
    }
    // Files a save leaves behind anywhere in the temporary folder: new files
    // that never replaced their target, and journals.
    QStringList Leftovers() const
    {
        QStringList Found;
        QDirIterator It(FFolder.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString Name = It.next();
            if (Name.endsWith(QStringLiteral(".saving")) || Name.endsWith(QStringLiteral("-journal")))
                Found << Name;
        }
        return Found;
    }

    TTempAppFolder FFolder;
};

TEST_F(ProjectFiles, SavedProjectOpensEqualFieldByField)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    const QString Path = File(QStringLiteral("new/folder/项目.ledprj"));
    Save(Screens, Path);
    EXPECT_TRUE(QFileInfo(Path).isFile());
    EXPECT_EQ(dm().DatabaseFileName(), Path);
    EXPECT_TRUE(Leftovers().isEmpty());
    // The screens in memory keep their IDs.
    EXPECT_EQ(Screens.GetItem(0)->ID(), 0);

    TChangeCounter Counter;
    TLedFactoryList Loaded;
    Loaded.SetNotifier(Counter.Notifier());
    GetProjectHandler()->OpenProject(Loaded, Path);
    ASSERT_EQ(Loaded.Count(), 2);
    EXPECT_EQ(FieldDifferences(ProjectFields(Loaded), ProjectFields(Screens)), "");
    EXPECT_EQ(Loaded.GetItem(0)->ID(), 1);
    EXPECT_EQ(Loaded.GetItem(1)->ID(), 2);
    EXPECT_EQ(Counter.Count, 2);
    // The opened screens carry the list's notifier down to their regions.
    TRegionInfo* Region = Loaded.GetItem(1)->Programs()->GetItem(1)->Regions()->GetItem(3);
    Region->DoChange();
    EXPECT_EQ(Counter.Last.As<TRegionInfo>(), Region);
}

TEST_F(ProjectFiles, SavingIntoTheOpenFileAgainReplacesItsScreens)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    const QString Path = File(QStringLiteral("p.ledprj"));
    Save(Screens, Path);
    Screens.GetItem(1)->MonitorInfo()->SetName(QStringLiteral("renamed"));
    Screens.Delete(0);
    Fill(Screens, 4, 1, 3);
    Save(Screens, Path);
    EXPECT_EQ(dm().DatabaseFileName(), Path);
    EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("ProgramInfo")), 5);
    EXPECT_EQ(CountRows(QStringLiteral("RegionParams")), 5 * int(SampleKinds().size()));
    EXPECT_EQ(FieldDifferences(Reopened(Path), ProjectFields(Screens)), "");
}

TEST_F(ProjectFiles, AFailureInTheMiddleOfASaveLeavesTheTargetAsItWas)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    const QString Other = File(QStringLiteral("other.ledprj"));
    TLedFactoryList OtherScreens;
    Fill(OtherScreens, 5, 1);
    Save(OtherScreens, Other);
    TLedFactoryList OpenScreens;
    Fill(OpenScreens, 0, 2);
    Save(OpenScreens, Open);

    // The failure comes with the last region of the second screen, long after
    // the first screen's rows were written.
    TLedFactoryList Failing;
    Fill(Failing, 7, 2);
    TLedFactory& Last = *Failing.GetItem(1);
    Last.Programs()->Last()->Regions()->Add(
        new TFailingRegion(nullptr, nullptr, ScreenWidth, ScreenHeight));

    const struct
    {
        const char* Name;
        QString Target;
        const TLedFactoryList* Content; // null: the file does not exist
    } Cases[] = {
        {"the open project file", Open, &OpenScreens},
        {"another project file", Other, &OtherScreens},
        {"a new file", File(QStringLiteral("sub/new.ledprj")), nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ASSERT_EQ(dm().DatabaseFileName(), Open);
        EXPECT_EQ(RaisedMessage([&] { Save(Failing, Case.Target); }),
                  QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Case.Target));
        // The open project is still open and whole.
        EXPECT_EQ(dm().DatabaseFileName(), Open);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(FolderOf(Case.Target) + QStringLiteral("new.ledprj")));
        if (Case.Content) {
            EXPECT_EQ(FieldDifferences(Reopened(Case.Target), ProjectFields(*Case.Content)), "");
        }
        ASSERT_TRUE(dm().OpenDatabase(Open));
    }
}

TEST_F(ProjectFiles, SaveAsOverAnotherFileReplacesItsContent)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    Save(Screens, Open);

    const struct
    {
        const char* Name;
        std::function<void(const QString&)> Prepare;
    } Cases[] = {
        {"a project with more screens",
         [](const QString& APath) {
             TLedFactoryList Three;
             Fill(Three, 3, 3, 1);
             Save(Three, APath);
         }},
        {"a text file", [](const QString& APath) { WriteFile(APath, "not a project\r\n"); }},
    };
    int Number = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Target = File(QStringLiteral("target%1.ledprj").arg(++Number));
        Case.Prepare(Target);
        ASSERT_TRUE(dm().OpenDatabase(Open));
        Save(Screens, Target);
        EXPECT_EQ(dm().DatabaseFileName(), Target);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 1);
        EXPECT_EQ(FieldDifferences(Reopened(Target), ProjectFields(Screens)), "");
        EXPECT_TRUE(Leftovers().isEmpty());
    }
}

TEST_F(ProjectFiles, OpeningWhatIsNoProjectLeavesTheOpenProjectAsItWas)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    {
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 1);
        Save(Screens, Open);
    }
    TLedFactoryList Screens;
    GetProjectHandler()->OpenProject(Screens, Open);
    const std::vector<std::string> Before = ProjectFields(Screens);

    QFile Source(Open);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    WriteFile(File(QStringLiteral("truncated.ledprj")), Source.read(Source.size() / 2));
    WriteFile(File(QStringLiteral("text.ledprj")), "{\\rtf1 this is no project}");
    QDir().mkpath(File(QStringLiteral("folder.ledprj")));

    const struct
    {
        const char* Name;
        QString Path;
    } Cases[] = {
        {"a missing file", File(QStringLiteral("missing.ledprj"))},
        {"no name", QString()},
        {"a text file", File(QStringLiteral("text.ledprj"))},
        {"a truncated project", File(QStringLiteral("truncated.ledprj"))},
        {"a folder", File(QStringLiteral("folder.ledprj"))},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(RaisedMessage([&] { GetProjectHandler()->OpenProject(Screens, Case.Path); }),
                  QStringLiteral("打开工程失败！"));
        EXPECT_EQ(FieldDifferences(ProjectFields(Screens), Before), "");
        EXPECT_EQ(dm().DatabaseFileName(), Open);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("missing.ledprj"))));
}

TEST_F(ProjectFiles, ScreensSavedAsClonesAreDroppedAtTheNextOpen)
{
    const QString Path = File(QStringLiteral("p.ledprj"));
    TLedFactoryList Saved;
    Fill(Saved, 0, 2);
    Save(Saved, Path);
    {
        TLedFactoryList Opened;
        GetProjectHandler()->OpenProject(Opened, Path);
        // A group send writes a copy of the first screen into the open file.
        const std::unique_ptr<TLedFactory> Copy = Opened.GetItem(0)->Clone(true);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 3);
    }
    EXPECT_EQ(FieldDifferences(Reopened(Path), ProjectFields(Saved)), "");
    const int Regions = 2 * 2 * int(SampleKinds().size());
    EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("ScreenParams")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("ProgramInfo")), 4);
    EXPECT_EQ(CountRows(QStringLiteral("ProgramParams")), 4);
    EXPECT_EQ(CountRows(QStringLiteral("RegionParams")), Regions);
}

TEST_F(ProjectFiles, AFolderThatCannotBeMadeIsReportedAndChangesNothing)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    Save(Screens, Open);
    WriteFile(File(QStringLiteral("plain")), "a file, not a folder");

    const QString Target = File(QStringLiteral("plain/sub/p.ledprj"));
    EXPECT_EQ(RaisedMessage([&] { Save(Screens, Target); }),
              QStringLiteral("创建目录失败！\r\n>>") + FolderOf(Target));
    EXPECT_EQ(dm().DatabaseFileName(), Open);
    EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 1);
}
