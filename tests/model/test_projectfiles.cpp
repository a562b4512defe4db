// Project files: a project saved and opened again is the same field by field;
// a save is all or nothing whichever file it goes to; save-as replaces another
// project; opening something that is no project leaves the open one alone;
// screens saved as clones are dropped at the next open; a copy made through
// the open file leaves the saved project as it was; a save the database
// refuses says why; another program's journal and file are left alone.
#include "model/project/projecthandler.h"

#include "common/files/regularfilereader.h"
#include "model/project/projectfiles.h"

#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "model/storage/columnvalues.h"
#include "model/project/projectdocument.h"
#include "model/storage/dm.h"
#include "model/regions/headlessregionview.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "projectdbfixture.h"
#include "projectsample.h"
#include "support/filesizelimit.h"
#include "support/freshprocess.h"
#include "support/oddentries.h"
#include "support/unprivilegedfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QDir>
#include <QScopeGuard>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <nettle/aes.h>
#include <nettle/cbc.h>

using namespace ProjectSample;

namespace {

// A variable text region whose rows are written and then refused, as a disk
// or database failure in the middle of a save.
class TFailingRegion : public TCharRegionInfo
{
public:
    using TCharRegionInfo::TCharRegionInfo;
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override
    {
        TCharRegionInfo::SaveToDatabase(ADb, ARegionParamsId);
        throw ESqlError(QStringLiteral("injected failure"));
    }
};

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

// The pages of the project file APath as the database sees them: each page
// deciphered with the key the project key gives for the file's salt (the
// SQLCipher 3 layout: 1024-byte pages, AES-256-CBC, each page's IV at the
// start of its 48 reserved bytes; the first page's first 16 bytes are the
// salt).
QByteArray DecipheredPages(const QString& APath)
{
    constexpr int KPageSize = 1024;
    constexpr int KReserved = 48;
    constexpr int KSaltSize = 16;
    QFile File(APath);
    if (!File.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray Bytes = File.readAll();
    const TSqlConnection::TDerivedKey Key =
        TSqlConnection::TDerivedKey::ForSalt(GSystemConfigHandler()->GetProjectKey(), Bytes.left(KSaltSize));
    aes256_ctx Cipher;
    aes256_set_decrypt_key(&Cipher, reinterpret_cast<const uint8_t*>(Key.Key.constData()));
    QByteArray Pages;
    for (qsizetype Start = 0; Start + KPageSize <= Bytes.size(); Start += KPageSize) {
        const qsizetype From = Start == 0 ? KSaltSize : 0;
        const qsizetype Length = KPageSize - KReserved - From;
        QByteArray Iv = Bytes.mid(Start + KPageSize - KReserved, AES_BLOCK_SIZE);
        QByteArray Plain(Length, Qt::Uninitialized);
        cbc_decrypt(&Cipher, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), AES_BLOCK_SIZE,
                    reinterpret_cast<uint8_t*>(Iv.data()), size_t(Length), reinterpret_cast<uint8_t*>(Plain.data()),
                    reinterpret_cast<const uint8_t*>(Bytes.constData() + Start + From));
        Pages += Plain;
    }
    return Pages;
}

} // namespace

class ProjectFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        // The project's files lie beside the files the tests save.
        GSystemConfigHandler()->SetProjectFolderOverride(FFolder.Path());
    }
    void TearDown() override
    {
        TSafeFileWriter::SetFailureHook({});
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        Data().OpenDatabase(QString());
    }

    QString File(const QString& ARelative) const { return FFolder.File(ARelative); }
    // The project's data module (no file open at the start) and a handler on it.
    Tdm& Data() { return FDocument.DataModule(); }
    TProjectHandler Handler() { return TProjectHandler(Data()); }
    int CountRows(const QString& ATable)
    {
        TSqlStatement Query = Data().Query(QStringLiteral("select count(*) as N from ") + ATable);
        return Query.Step() ? Query.Int(QStringLiteral("N")) : -1;
    }
    static QString FolderOf(const QString& APath) { return QFileInfo(APath).absolutePath() + QLatin1Char('/'); }

    // Screens AFirst, AFirst + 1, ... of the sample, APrograms programs each.
    static void Fill(TLedFactoryList& AScreens, int AFirst, int ACount, int APrograms = 2)
    {
        for (int Index = 0; Index < ACount; ++Index)
            AScreens.Add(MakeScreen(AFirst + Index, APrograms).release());
    }
    void Save(TLedFactoryList& AScreens, const QString& APath)
    {
        Handler().SaveProject(AScreens, APath);
    }
    // The fields of the project in APath (which becomes the open project).
    std::vector<std::string> Reopened(const QString& APath)
    {
        TLedFactoryList Screens;
        Handler().OpenProject(Screens, APath);
        return ProjectFields(Screens);
    }
    // Files a save leaves behind anywhere in the temporary folder: new files
    // that never replaced their target, old files kept aside, and journals.
    QStringList Leftovers() const
    {
        QStringList Found;
        QDirIterator It(FFolder.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString Name = It.next();
            if (Name.endsWith(QStringLiteral(".new")) || Name.endsWith(QStringLiteral(".old"))
                || Name.endsWith(QStringLiteral("-journal")))
                Found << Name;
        }
        return Found;
    }

    TTempAppFolder FFolder;
    TProjectDocument FDocument;
};

TEST_F(ProjectFiles, SavedProjectOpensEqualFieldByField)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    const QString Path = File(QStringLiteral("new/folder/项目.ledprj"));
    Save(Screens, Path);
    EXPECT_TRUE(QFileInfo(Path).isFile());
    EXPECT_EQ(Data().DatabaseFileName(), Path);
    EXPECT_TRUE(Leftovers().isEmpty());
    // The screens in memory keep their IDs.
    EXPECT_EQ(Screens.GetItem(0)->ID(), 0);

    TChangeCounter Counter;
    TLedFactoryList Loaded;
    Loaded.SetNotifier(Counter.Notifier());
    GSystemConfigHandler()->SetProjectFolderOverride(FolderOf(Path));
    Handler().OpenProject(Loaded, Path);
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

TEST_F(ProjectFiles, AnOpenedProjectMakesTheViewsOfAProgramWhenItIsShown)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 2);
    const QString Path = File(QStringLiteral("views.ledprj"));
    Save(Screens, Path);
    TLedFactoryList Loaded;
    Handler().OpenProject(Loaded, Path);
    ASSERT_EQ(Loaded.Count(), 1);
    TProgramList& Programs = *Loaded.GetItem(0)->Programs();
    ASSERT_EQ(Programs.Count(), 2);
    const auto ViewsMade = [](const TProgramInfo& AProgram) {
        int Made = 0;
        for (const TRegionInfo* Region : *AProgram.Regions())
            Made += Region->HasRegionImage() ? 1 : 0;
        return Made;
    };
    ASSERT_GT(Programs.GetItem(0)->Regions()->Count(), 0);
    EXPECT_EQ(ViewsMade(*Programs.GetItem(0)), 0);
    EXPECT_EQ(ViewsMade(*Programs.GetItem(1)), 0);

    TProgramInfo& Shown = *Programs.GetItem(0);
    Shown.SetVisible(true);
    EXPECT_EQ(ViewsMade(Shown), Shown.Regions()->Count());
    EXPECT_EQ(ViewsMade(*Programs.GetItem(1)), 0);
    for (const TRegionInfo* Region : *Shown.Regions()) {
        const auto& View = dynamic_cast<const THeadlessRegionView&>(*Region->RegionImage());
        EXPECT_TRUE(View.IsVisible());
        EXPECT_EQ(View.Width(), Region->GetWidth()); // placed where the region is
        EXPECT_EQ(View.Left(), Region->GetX());
    }
}

TEST_F(ProjectFiles, EventsAreServedWhileAProjectIsSavedAndOpened)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    const QString Path = File(QStringLiteral("served.ledprj"));
    // The caller's progress serves the queue, as the window's does; it hears
    // of every screen as a milestone and of the programs and regions between.
    int Milestones = 0;
    int Items = 0;
    const TWorkProgress Serving([&](TWorkProgress::TStep AStep) {
        ++(AStep == TWorkProgress::TStep::Milestone ? Milestones : Items);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A queued call stands for the window's repaint: it runs inside the
    // operation.
    const auto ServedDuring = [&](const std::function<void()>& AOperation) {
        Milestones = Items = 0;
        bool Inside = false;
        bool RanInside = false;
        QObject Receiver;
        QMetaObject::invokeMethod(&Receiver, [&] { RanInside = Inside; }, Qt::QueuedConnection);
        Inside = true;
        AOperation();
        Inside = false;
        QCoreApplication::sendPostedEvents(&Receiver);
        EXPECT_EQ(Milestones, 2);
        // Two programs per screen, each with its regions.
        EXPECT_GE(Items, 2 * 2 * 2);
        return RanInside;
    };
    EXPECT_TRUE(ServedDuring([&] { Handler().SaveProject(Screens, Path, Serving); }));
    EXPECT_TRUE(ServedDuring([&] { Handler().SaveProject(Screens, Path, Serving); }));
    TLedFactoryList Loaded;
    EXPECT_TRUE(ServedDuring([&] { Handler().OpenProject(Loaded, Path, Serving); }));
    EXPECT_EQ(Loaded.Count(), 2);

    // Without a progress nothing is served: the model leaves that to its caller.
    bool Ran = false;
    QObject Receiver;
    QMetaObject::invokeMethod(&Receiver, [&] { Ran = true; }, Qt::QueuedConnection);
    Save(Screens, Path);
    EXPECT_FALSE(Ran);
    QCoreApplication::sendPostedEvents(&Receiver);
    EXPECT_TRUE(Ran);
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
    EXPECT_EQ(Data().DatabaseFileName(), Path);
    EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("ProgramInfo")), 5);
    EXPECT_EQ(CountRows(QStringLiteral("RegionParams")), 5 * int(SampleKinds().size()));
    EXPECT_EQ(FieldDifferences(Reopened(Path), ProjectFields(Screens)), "");
}

TEST_F(ProjectFiles, SavingIntoTheOpenFileTenTimesKeepsTheRowCounts)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    TProgramInfo* Slideshow = Screens.GetItem(0)->Programs()->GetItem(0);
    Slideshow->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
    Slideshow->SetDynamicBackgroundImages({File(QStringLiteral("a.bmp")), File(QStringLiteral("b.bmp"))});
    const QString Path = File(QStringLiteral("again.ledprj"));
    Save(Screens, Path);
    auto Counts = [this] {
        std::vector<int> Rows;
        for (const QString& Table : Tdm::AllTables())
            Rows.push_back(CountRows(Table));
        return Rows;
    };
    const std::vector<int> First = Counts();
    EXPECT_EQ(CountRows(QStringLiteral("DynamicBackgroundImages")), 2);
    EXPECT_GT(CountRows(QStringLiteral("CharRegionParams")), 0);
    for (int Round = 2; Round <= 10; ++Round)
        Save(Screens, Path);
    EXPECT_EQ(Counts(), First);
    EXPECT_EQ(FieldDifferences(Reopened(Path), ProjectFields(Screens)), "");
}

TEST_F(ProjectFiles, ValuesOutOfRangeAreBroughtWithinTheLimitsBeforeUse)
{
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    const QString Path = File(QStringLiteral("extreme.ledprj"));
    Save(Screens, Path);
    // A damaged file: a screen far beyond any card, and values at the ends of
    // the integer range that sums and products of them would overflow.
    const qint64 Huge = std::numeric_limits<qint32>::max();
    const qint64 Tiny = std::numeric_limits<qint32>::min();
    Data().Execute(QStringLiteral("update ScreenParams set Width=4096, Height=100000"));
    Data().Execute(QStringLiteral("update RegionBaseInfo set X=?, Y=?, Width=?, Height=?"), {Huge, Tiny, Huge, Huge});
    Data().Execute(QStringLiteral("update RegionParams set RectLeft=?, RectTop=?, RectRight=?, RectBottom=?"),
                 {Tiny, Tiny, Huge, Huge});
    Data().Execute(QStringLiteral("update CharRegionParams set CharStartX=?, CharStartY=?"), {Tiny, Huge});
    Data().Execute(QStringLiteral("update ClockRegionParams set FieldSpace=?, FontSize=?"), {Huge, Huge});
    Data().OpenDatabase(QString());

    TLedFactoryList Loaded;
    Handler().OpenProject(Loaded, Path);
    ASSERT_EQ(Loaded.Count(), 1);
    const TMonitorInfo& Screen = *Loaded.GetItem(0)->MonitorInfo();
    EXPECT_LE(Screen.Width(), ProjectLimits::MaxDots);
    EXPECT_LE(Screen.Height(), ProjectLimits::MaxDots);
    for (TRegionInfo* Region : *Loaded.GetItem(0)->Programs()->GetItem(0)->Regions()) {
        SCOPED_TRACE(int(Region->Type()));
        EXPECT_GE(Region->GetX(), 0);
        EXPECT_LE(qint64(Region->GetX()) + Region->GetWidth(), ProjectLimits::MaxDots + 1);
        EXPECT_LE(qint64(Region->GetY()) + Region->GetHeight(), ProjectLimits::MaxDots + 1);
        if (const auto* Char = dynamic_cast<TCharRegionInfo*>(Region)) {
            EXPECT_EQ(Char->CharStartX(), -ProjectLimits::MaxOffset);
            EXPECT_EQ(Char->CharStartY(), ProjectLimits::MaxOffset);
        }
        if (const auto* Clock = dynamic_cast<TClockRegionInfo*>(Region)) {
            EXPECT_EQ(Clock->FieldSpace(), ProjectLimits::MaxOffset);
            EXPECT_LE(Clock->Font().Size, ProjectLimits::MaxFontSize);
        }
    }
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
        ASSERT_EQ(Data().DatabaseFileName(), Open);
        // The message names the folder and the reason.
        EXPECT_EQ(RaisedMessage([&] { Save(Failing, Case.Target); }),
                  QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Case.Target) + QStringLiteral("\r\ninjected failure"));
        // The open project is still open and whole.
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(FolderOf(Case.Target) + QStringLiteral("new.ledprj")));
        if (Case.Content) {
            EXPECT_EQ(FieldDifferences(Reopened(Case.Target), ProjectFields(*Case.Content)), "");
        }
        ASSERT_TRUE(Data().OpenDatabase(Open));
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
         [this](const QString& APath) {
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
        ASSERT_TRUE(Data().OpenDatabase(Open));
        Save(Screens, Target);
        EXPECT_EQ(Data().DatabaseFileName(), Target);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 1);
        EXPECT_EQ(FieldDifferences(Reopened(Target), ProjectFields(Screens)), "");
        EXPECT_TRUE(Leftovers().isEmpty());
    }
}

// Whatever the file, the open project stays; the message names the file
// and says why it did not open.
TEST_F(ProjectFiles, OpeningWhatIsNoProjectLeavesTheOpenProjectAsItWasAndSaysWhy)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    {
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 1);
        Save(Screens, Open);
    }
    {
        // The same project written with another key.
        TLedFactoryList Screens;
        Fill(Screens, 0, 1, 1);
        Save(Screens, File(QStringLiteral("otherkey.ledprj")));
        Data().Execute(QStringLiteral("PRAGMA rekey = 'another key'"));
    }
    // A project another tool put into WAL mode, in a folder no one may
    // write: SQLite cannot make the "-shm" file it needs beside it.
    const QString WalFolder = File(QStringLiteral("walfolder"));
    const QString Wal = WalFolder + QStringLiteral("/wal.ledprj");
    {
        QDir().mkpath(WalFolder);
        TLedFactoryList Screens;
        Fill(Screens, 0, 1, 1);
        Save(Screens, Wal);
        Data().OpenDatabase(QString());
        Tdm::OpenKeyed(Wal, false)->ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    TLedFactoryList Screens;
    Handler().OpenProject(Screens, Open);
    const std::vector<std::string> Before = ProjectFields(Screens);

    QFile Source(Open);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const QByteArray Whole = Source.readAll();
    WriteFile(File(QStringLiteral("truncated.ledprj")), Whole.left(Whole.size() / 2));
    WriteFile(File(QStringLiteral("cutinpage.ledprj")), Whole.left(Whole.size() - 300));
    WriteFile(File(QStringLiteral("firstpage.ledprj")), Whole.left(700));
    WriteFile(File(QStringLiteral("text.ledprj")), "{\\rtf1 this is no project}");
    WriteFile(File(QStringLiteral("chinese.ledprj")), QString(400, QChar(0x4e00)).toUtf8() + "这不是工程文件");
    WriteFile(File(QStringLiteral("empty.ledprj")), QByteArray());
    WriteFile(File(QStringLiteral("unreadable.ledprj")), Whole);
    QDir().mkpath(File(QStringLiteral("folder.ledprj")));
    {
        // A database of the project key without project tables.
        TSqlConnection Other;
        Other.Open(File(QStringLiteral("other.ledprj")), true);
        Other.Key(GSystemConfigHandler()->GetProjectKey());
        Other.ExecuteScript(QStringLiteral("create table Notes (ID integer)"));
    }
    {
        // A database that is not enciphered.
        TSqlConnection Plain;
        Plain.Open(File(QStringLiteral("plain.ledprj")), true);
        Plain.ExecuteScript(QStringLiteral("create table ScreenInfo (ID integer)"));
    }
    // Only others may pass through the folder; the file is no one's to read.
    QFile::setPermissions(FFolder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther);
    QFile::setPermissions(File(QStringLiteral("unreadable.ledprj")), QFileDevice::Permissions());
    QFile::setPermissions(Wal, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther);
    QFile::setPermissions(WalFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const auto RestoreWalFolder = qScopeGuard([&WalFolder] {
        QFile::setPermissions(WalFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    const QString Missing = QStringLiteral("文件不存在。");
    const QString NotAProject = QStringLiteral("该文件不是工程文件。");
    const QString WrongKey = QStringLiteral("该工程文件用另一个密钥加密，当前的工程密钥打不开它。");
    const QString CutShort = QStringLiteral("该工程文件不完整（被截断）或已损坏。");
    const QString NoPermission = QStringLiteral("没有读取该文件的权限。");
    const struct
    {
        const char* Name;
        QString Path;
        QString Reason;
        bool Unprivileged; // opened as an ordinary user
    } Cases[] = {
        {"a missing file", File(QStringLiteral("missing.ledprj")), Missing, false},
        {"no name", QString(), Missing, false},
        {"a text file", File(QStringLiteral("text.ledprj")), NotAProject, false},
        {"a text of Chinese characters", File(QStringLiteral("chinese.ledprj")), NotAProject, false},
        {"a folder", File(QStringLiteral("folder.ledprj")), NotAProject, false},
        {"a database of other tables", File(QStringLiteral("other.ledprj")), NotAProject, false},
        {"a database not enciphered", File(QStringLiteral("plain.ledprj")), NotAProject, false},
        {"a project of another key", File(QStringLiteral("otherkey.ledprj")), WrongKey, false},
        {"a project cut in half", File(QStringLiteral("truncated.ledprj")), CutShort, false},
        {"a project cut within a page", File(QStringLiteral("cutinpage.ledprj")), CutShort, false},
        {"a project cut within its first page", File(QStringLiteral("firstpage.ledprj")), CutShort, false},
        {"an empty file", File(QStringLiteral("empty.ledprj")), CutShort, false},
        {"a project no one may read", File(QStringLiteral("unreadable.ledprj")), NoPermission, true},
        {"a project in WAL mode in a folder no one may write", Wal,
         QStringLiteral("工程文件所在的文件夹不能写入，而打开该文件需要在它旁边建立文件（-shm 或 -journal）。"), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile Refused(Case.Path);
        const QByteArray Content = Refused.open(QIODevice::ReadOnly) ? Refused.readAll() : QByteArray();
        Refused.close();
        const QString Expected = QStringLiteral("打开工程失败！\r\n>>") + QDir::toNativeSeparators(Case.Path) +
                                 QStringLiteral("\r\n") + Case.Reason;
        QString Message;
        {
            std::optional<TUnprivilegedFiles> Ordinary;
            if (Case.Unprivileged)
                Ordinary.emplace();
            Message = RaisedMessage([&] { Handler().OpenProject(Screens, Case.Path); });
        }
        EXPECT_EQ(Message.toStdString(), Expected.toStdString());
        // The check an import makes first says the same.
        EXPECT_EQ(RaisedMessage([&] {
                      std::optional<TUnprivilegedFiles> Ordinary;
                      if (Case.Unprivileged)
                          Ordinary.emplace();
                      Handler().CheckProjectFile(Case.Path);
                  }),
                  Expected);
        EXPECT_EQ(FieldDifferences(ProjectFields(Screens), Before), "");
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 2);
        // The refused file is left as it was.
        if (Refused.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(Refused.readAll(), Content);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("missing.ledprj"))));
    EXPECT_EQ(RaisedMessage([&] { Handler().CheckProjectFile(Open); }), QString());
    QFile::setPermissions(File(QStringLiteral("unreadable.ledprj")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A read whose own write the disk refuses (a project holding a group send's
// copies of screens drops their rows when it is read) says so, not that the
// file is damaged; the open project stays. Once the disk takes writes again,
// the file opens. The writes here fail as past a file-size limit, which
// SQLite reports as a disk error; on a full disk it reports SQLITE_FULL,
// told as a full disk.
TEST_F(ProjectFiles, AReadWhoseWriteTheDiskRefusesSaysSoRatherThanDamaged)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    const QString Clones = File(QStringLiteral("clones.ledprj"));
    {
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 1);
        Save(Screens, Clones);
        Data().Execute(QStringLiteral("update ScreenInfo set IsClone=1 where ID=(select max(ID) from ScreenInfo)"));
        TLedFactoryList OpenScreens;
        Fill(OpenScreens, 3, 1, 1);
        Save(OpenScreens, Open);
    }
    TLedFactoryList Screens;
    QString Message;
    {
        const TFileSizeLimit Refused(100);
        Message = RaisedMessage([&] { Handler().OpenProject(Screens, Clones); });
    }
    EXPECT_EQ(Message.toStdString(),
              (QStringLiteral("打开工程失败！\r\n>>") + QDir::toNativeSeparators(Clones) +
               QStringLiteral("\r\n读写磁盘时出错，工程文件无法打开。"))
                  .toStdString());
    EXPECT_EQ(Screens.Count(), 0);
    EXPECT_EQ(Data().DatabaseFileName(), Open);
    EXPECT_EQ(Tdm::ProblemOf(ESqlError(QStringLiteral("database or disk is full"), 13), Clones),
              Tdm::TFileProblem::DiskFull);
    Handler().OpenProject(Screens, Clones);
    EXPECT_EQ(Screens.Count(), 1);
}

// A save the system refuses for want of permission says which file cannot
// be written and why, before anything is emptied: the open project's file
// and its rows stay as they were.
TEST_F(ProjectFiles, ASaveWherePermissionIsMissingNamesTheFile)
{
    using P = QFileDevice;
    const P::Permissions Everyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                    P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    const P::Permissions ReadOnlyFolder = P::ReadOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther;
    const P::Permissions ReadOnlyFile = P::ReadOwner | P::ReadGroup | P::ReadOther;
    const P::Permissions Writable = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup | P::ReadOther | P::WriteOther;
    const QString Folder = File(QStringLiteral("shared/"));
    const QString Open = Folder + QStringLiteral("open.ledprj");
    // Others may pass through the temporary folder.
    QFile::setPermissions(FFolder.Path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeGroup | P::ExeOther);
    const QString FolderText = QStringLiteral("文件夹不能写入，工程文件无法保存到那里：");
    const QString FileText = QStringLiteral("工程文件不能写入：");
    const struct
    {
        const char* Name;
        P::Permissions FolderMode;
        P::Permissions FileMode;
        QString Target;
        QString Reason;
    } Cases[] = {
        {"into the open file in a read-only folder", ReadOnlyFolder, Writable, Open, FolderText + Open},
        {"into the open file, itself read-only", Everyone, ReadOnlyFile, Open, FileText + Open},
        {"as a new file into a read-only folder", ReadOnlyFolder, Writable, Folder + QStringLiteral("new.ledprj"),
         FolderText + Folder + QStringLiteral("new.ledprj")},
    };
    // The project's own files lie beside it.
    QDir().mkpath(Folder);
    GSystemConfigHandler()->SetProjectFolderOverride(Folder);
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::setPermissions(Folder, Everyone);
        QFile::remove(Open);
        Data().OpenDatabase(QString());
        Save(Screens, Open);
        const std::vector<std::string> Saved = ProjectFields(Screens);
        const QStringList Files = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
        QFile::setPermissions(Open, Case.FileMode);
        QFile::setPermissions(Folder, Case.FolderMode);
        QString Message;
        {
            TUnprivilegedFiles Ordinary;
            Message = RaisedMessage([&] { Save(Screens, Case.Target); });
        }
        QFile::setPermissions(Folder, Everyone);
        QFile::setPermissions(Open, Writable);
        EXPECT_EQ(Message.toStdString(),
                  (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Case.Target) + QStringLiteral("\r\n") + Case.Reason)
                      .toStdString());
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 1);
        EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), Files);
        Data().OpenDatabase(QString());
        EXPECT_EQ(FieldDifferences(Reopened(Open), Saved), "");
    }
}

// An older project keeps its GPRS password in its file; a save into the
// same file moves it to the secret store, and the rows it deleted leave no
// copy of it in the file's free space.
TEST_F(ProjectFiles, APasswordMovedOutOfTheFileLeavesNoBytesBehind)
{
    const QString Path = File(QStringLiteral("older.ledprj"));
    const QByteArray Password = "old-relay-password-4711";
    {
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 1);
        Save(Screens, Path);
        Data().Execute(QStringLiteral("update GprsParams set Password=?"), {QString::fromLatin1(Password)});
        Data().OpenDatabase(QString());
    }
    // The pages are read as they are meant to be: the password is there.
    ASSERT_TRUE(DecipheredPages(Path).contains(Password));

    TLedFactoryList Screens;
    Handler().OpenProject(Screens, Path);
    ASSERT_EQ(Screens.GetItem(0)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->Password(),
              QString::fromLatin1(Password));
    Save(Screens, Path);
    Data().OpenDatabase(QString());

    const QByteArray Pages = DecipheredPages(Path);
    ASSERT_TRUE(Pages.contains("CREATE TABLE"));
    EXPECT_FALSE(Pages.contains(Password));
    const TGprsParameterInfo* Gprs = Screens.GetItem(0)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
    EXPECT_EQ(FFolder.Secrets().Read(Gprs->PasswordKey()), QString::fromLatin1(Password));
}

// A save whose screens have no GPRS password leaves the secret store alone:
// one that cannot be read stays as it is, untold, and a password another
// project keeps under the same module is not removed. The project is saved.
TEST_F(ProjectFiles, ASaveWithoutPasswordsLeavesTheSecretStoreAlone)
{
    const QString Store = FFolder.Secrets().FileName();
    TLedFactoryList Screens;
    Fill(Screens, 0, 2, 1);
    const QString Key = Screens.GetItem(0)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->PasswordKey();
    const struct
    {
        const char* Name;
        QByteArray Content; // of the store file; empty: a folder
    } Cases[] = {
        {"a folder", {}},
        {"3 MB", QByteArray(3 * 1024 * 1024, ' ')},
        {"another project's password", "{\"" + Key.toUtf8() + "\":\"pw-other\"}"},
    };
    const auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // What reopening the last case's project told.
        QCoreApplication::processEvents();
        Boxes->ClearRequests();
        QDir(Store).removeRecursively();
        QFile::remove(Store);
        ASSERT_TRUE(QDir().mkpath(Case.Content.isEmpty() ? Store : QFileInfo(Store).absolutePath()));
        if (!Case.Content.isEmpty())
            WriteFile(Store, Case.Content);
        const QString Path = File(QStringLiteral("plain.ledprj"));
        QFile::remove(Path);
        Data().OpenDatabase(QString());

        QStringList NotKept;
        EXPECT_EQ(RaisedMessage([&] { NotKept = Handler().SaveProject(Screens, Path); }).toStdString(), "");
        EXPECT_TRUE(NotKept.isEmpty()) << NotKept.join(QLatin1Char('|')).toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Boxes->Requests().isEmpty());
        EXPECT_EQ(QFileInfo(Store).isDir(), Case.Content.isEmpty());
        if (!Case.Content.isEmpty()) {
            QFile Kept(Store);
            ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
            EXPECT_TRUE(Kept.readAll() == Case.Content);
        }
        EXPECT_EQ(FieldDifferences(Reopened(Path), ProjectFields(Screens)), "");
    }
    MessageBoxes::Install(nullptr);
}

// A GPRS password the secret store cannot keep (its file cannot be read and
// not be moved aside) does not stop the save: the save names the module and
// the reason, every screen is saved, and a copy of the screen made through
// the open file keeps the password it had.
TEST_F(ProjectFiles, APasswordTheStoreCannotKeepIsToldWhileTheProjectIsSaved)
{
    const QString Store = FFolder.Secrets().FileName();
    ASSERT_TRUE(QDir().mkpath(Store));
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
        return ATarget.contains(QStringLiteral(".bad"));
    });
    MessageBoxes::Install(std::make_shared<TRecordingMessageBoxes>());
    TLedFactoryList Screens;
    Fill(Screens, 0, 2, 1);
    TGprsParameterInfo* Gprs = Screens.GetItem(1)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
    Gprs->SetPassword(QStringLiteral("pw-1"));
    const QString Path = File(QStringLiteral("gprs.ledprj"));

    QStringList NotKept;
    EXPECT_EQ(RaisedMessage([&] { NotKept = Handler().SaveProject(Screens, Path); }).toStdString(), "");
    ASSERT_EQ(NotKept.size(), 1);
    EXPECT_TRUE(NotKept[0].contains(Gprs->ModemId())) << NotKept[0].toStdString();
    EXPECT_TRUE(NotKept[0].contains(QStringLiteral("它是文件夹"))) << NotKept[0].toStdString();
    const std::vector<std::string> Saved = ProjectFields(Screens);
    EXPECT_EQ(CountRows(QStringLiteral("GprsParams")), 2);
    {
        TSqlStatement Column = Data().Query(QStringLiteral("select count(*) as N from GprsParams where Password<>''"));
        ASSERT_TRUE(Column.Step());
        EXPECT_EQ(Column.Int(QStringLiteral("N")), 0);
    }
    const std::unique_ptr<TLedFactory> Copy = Screens.GetItem(1)->Clone(Data().Database(), true);
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->Password(), QStringLiteral("pw-1"));
    TSafeFileWriter::SetFailureHook({});
    EXPECT_EQ(FieldDifferences(Reopened(Path), Saved), "");
    QCoreApplication::processEvents();
    MessageBoxes::Install(nullptr);
}

TEST_F(ProjectFiles, ScreensSavedAsClonesAreDroppedAtTheNextOpen)
{
    const QString Path = File(QStringLiteral("p.ledprj"));
    TLedFactoryList Saved;
    Fill(Saved, 0, 2);
    Save(Saved, Path);
    {
        TLedFactoryList Opened;
        Handler().OpenProject(Opened, Path);
        // A copy of the first screen saved as a clone into the open file, as
        // group sends once left them there.
        TProjectDatabase& Db = Data().Database();
        TSqlTransaction Transaction = Db.Transaction();
        Opened.GetItem(0)->SaveToDatabase(Db, Db.GetNextId(QStringLiteral("ScreenInfo")), true);
        Transaction.Commit();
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
    EXPECT_EQ(Data().DatabaseFileName(), Open);
    EXPECT_EQ(CountRows(QStringLiteral("ScreenInfo")), 1);
}

namespace {

// The content of every file in AFolder (not below it), by name.
QMap<QString, QByteArray> FolderContent(const QString& AFolder)
{
    QMap<QString, QByteArray> Content;
    const QDir Dir(AFolder);
    for (const QString& Name : Dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile File(Dir.filePath(Name));
        if (File.open(QIODevice::ReadOnly))
            Content.insert(Name, File.readAll());
    }
    return Content;
}

TRichEditLedColor* NewRun(int AStart, int AEnd)
{
    auto* Run = new TRichEditLedColor;
    Run->Info.StartIndex = AStart;
    Run->Info.EndIndex = AEnd;
    Run->Info.FontName = QStringLiteral("Arial");
    Run->Info.FontSize = 12;
    Run->LedColor.IsRandom = 1;
    return Run;
}

// The sample's text and picture regions (the kinds that own files) of every
// program of AScreens get colour runs; the RTF items a companion file.
void GiveFiles(TLedFactoryList& AScreens)
{
    for (TLedFactory* Screen : AScreens) {
        for (TProgramInfo* Program : *Screen->Programs()) {
            for (TRegionInfo* Region : *Program->Regions()) {
                if (auto* Text = dynamic_cast<TTextRegionInfo*>(Region)) {
                    Text->Colors().Add(NewRun(0, 2));
                    Text->Colors().Add(NewRun(3, 5));
                }
                if (auto* Picture = dynamic_cast<TPictureRegionInfo*>(Region)) {
                    TRtfRegion& Item = *Picture->Items().Items(0);
                    Item.Colors().Add(NewRun(1, 4));
                    QFile Companion(Item.GetFullFileName() + QStringLiteral(".rvf"));
                    ASSERT_TRUE(Companion.open(QIODevice::WriteOnly));
                    Companion.write("companion of " + Item.FileName().toUtf8());
                }
            }
        }
    }
}

// The number of colour runs of every text region and picture item, and
// whether each RTF item's companion exists, as "path=value" lines.
std::vector<std::string> FileFields(const TLedFactoryList& AScreens)
{
    std::vector<std::string> Lines;
    int ScreenIndex = 0;
    for (const TLedFactory* Screen : AScreens) {
        for (int P = 0; P < Screen->Programs()->Count(); ++P) {
            const TRegionList& Regions = *Screen->Programs()->GetItem(P)->Regions();
            for (int R = 0; R < Regions.Count(); ++R) {
                const QString Path = QStringLiteral("S%1/P%2/R%3").arg(ScreenIndex).arg(P).arg(R);
                if (const auto* Text = dynamic_cast<const TTextRegionInfo*>(Regions[R]))
                    Lines.push_back((Path + QStringLiteral(" runs=%1").arg(Text->Colors().Count())).toStdString());
                if (const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(Regions[R])) {
                    for (int I = 0; I < Picture->Items().Count(); ++I) {
                        const TRtfRegion& Item = *Picture->Items().Items(I);
                        Lines.push_back((Path + QStringLiteral("/I%1 runs=%2 companion=%3")
                                                    .arg(I)
                                                    .arg(Item.Colors().Count())
                                                    .arg(int(QFileInfo::exists(Item.GetFullFileName() +
                                                                               QStringLiteral(".rvf")))))
                                            .toStdString());
                    }
                }
            }
        }
        ++ScreenIndex;
    }
    return Lines;
}

} // namespace

TEST_F(ProjectFiles, SaveAsIntoAnotherFolderTakesEveryFileOfTheProjectAlong)
{
    const QString OldFolder = File(QStringLiteral("old/"));
    GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
    {
        TLedFactoryList Made;
        Fill(Made, 0, 1, 2);
        GiveFiles(Made);
        Save(Made, OldFolder + QStringLiteral("p.ledprj"));
    }
    // As opened from disk, the regions name their files relative to the folder.
    TLedFactoryList Screens;
    Handler().OpenProject(Screens, OldFolder + QStringLiteral("p.ledprj"));
    // Names that are no files (library pictures) follow the project folder.
    std::vector<std::string> Fields = ScreenFields(*Screens.GetItem(0), QStringLiteral("S"), false);
    const QString NewFolder = File(QStringLiteral("elsewhere/"));
    for (std::string& Line : Fields)
        Line = QString::fromStdString(Line).replace(OldFolder, NewFolder).toStdString();
    const std::vector<std::string> Files = FileFields(Screens);

    // The new folder already holds a different file of one of the names.
    QDir().mkpath(NewFolder);
    WriteFile(NewFolder + QStringLiteral("item0.rtf"), "another project's item");
    const QString Target = NewFolder + QStringLiteral("copy.ledprj");
    Save(Screens, Target);
    // The window makes the new folder the project's, as for an opened file.
    GSystemConfigHandler()->SetProjectFolderOverride(NewFolder);
    EXPECT_EQ(FolderContent(NewFolder).value(QStringLiteral("item0.rtf")), "another project's item");
    EXPECT_TRUE(Leftovers().isEmpty());

    // Without the old folder, the project in the new one shows all it showed,
    // and a later save there keeps it so.
    ASSERT_TRUE(QDir(OldFolder).removeRecursively());
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round == 0 ? "after save-as" : "after saving again");
        TLedFactoryList Loaded;
        Handler().OpenProject(Loaded, Target);
        ASSERT_EQ(Loaded.Count(), 1);
        EXPECT_EQ(FieldDifferences(ScreenFields(*Loaded.GetItem(0), QStringLiteral("S"), false), Fields), "");
        EXPECT_EQ(FileFields(Loaded), Files);
        Save(Screens, Target);
    }
    EXPECT_FALSE(QFileInfo::exists(OldFolder));
}

// A save-as into another folder that fails while it copies the project's
// files (the disk fills up at a file in a sub-folder, a file cannot be
// read) changes nothing there: not the files, and not the folders, which
// the save made for the project file and its files and takes away again.
TEST_F(ProjectFiles, ASaveAsThatFailsWhileItCopiesLeavesNoFolderBehind)
{
    const QString OldFolder = File(QStringLiteral("old/"));
    ASSERT_TRUE(QDir().mkpath(OldFolder));
    GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 2);
    GiveFiles(Screens);
    // An item's file in a sub-folder.
    for (TProgramInfo* Program : *Screens.GetItem(0)->Programs())
        for (TRegionInfo* Region : *Program->Regions())
            if (auto* Picture = dynamic_cast<TPictureRegionInfo*>(Region)) {
                QDir().mkpath(OldFolder + QStringLiteral("pics/deep"));
                WriteFile(OldFolder + QStringLiteral("pics/deep/p.png"), "a picture");
                Picture->AddItem(TRtfRegion::TypePicture, QStringLiteral("pics/deep/p.png"), false, false);
            }
    Save(Screens, OldFolder + QStringLiteral("p.ledprj"));
    const QString Into = File(QStringLiteral("new"));
    const QString Target = Into + QStringLiteral("/a/b/copy.ledprj");
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString& AName) {
        return AStep == TSafeFileWriter::TStep::Write && AName.endsWith(QStringLiteral("/pics/deep/p.png"));
    });
    EXPECT_TRUE(RaisedMessage([&] { Save(Screens, Target); }).startsWith(QStringLiteral("保存工程失败！")));
    TSafeFileWriter::SetFailureHook({});
    EXPECT_FALSE(QFileInfo::exists(Into));
    EXPECT_EQ(Data().DatabaseFileName(), OldFolder + QStringLiteral("p.ledprj"));
}

// A save-as into another folder takes along what is there of the project's
// files. A file its rows name that is not there (an item's file, a colour
// file that could not be read when the project opened) is told as not taken
// along, and the rows and the regions name it where it was, by its full
// name, not by the same name in the new folder: once it is back there, the
// project in the new folder finds it.
TEST_F(ProjectFiles, ASaveAsIntoAnotherFolderKeepsNamingWhatIsNotThere)
{
    const struct
    {
        const char* Name;
        const char* Table;
        const char* Column;
        // The file of the saved screens that goes away.
        std::function<QString(const TLedFactoryList&)> File;
    } Cases[] = {
        {"an item's file", "PictureRegionParams", "FileName",
         [](const TLedFactoryList& AScreens) {
             const TRegionList& Regions = *AScreens.GetItem(0)->Programs()->GetItem(0)->Regions();
             return dynamic_cast<const TPictureRegionInfo&>(*Regions.GetItem(1)).Items().GetItem(0)->GetFullFileName();
         }},
        {"a colour file", "TextRegionParams", "ColorFile",
         [](const TLedFactoryList& AScreens) {
             const TRegionList& Regions = *AScreens.GetItem(0)->Programs()->GetItem(0)->Regions();
             return dynamic_cast<const TTextRegionInfo&>(*Regions.GetItem(0)).ColorFile();
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString OldFolder = File(QStringLiteral("old %1/").arg(QLatin1String(Case.Name)));
        GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
        const QString Old = OldFolder + QStringLiteral("p.ledprj");
        QString Gone;
        {
            TLedFactoryList Made;
            Fill(Made, 0, 1, 1);
            GiveFiles(Made);
            Save(Made, Old);
            Gone = QFileInfo(Case.File(Made)).absoluteFilePath();
        }
        std::vector<std::string> Whole;
        {
            TLedFactoryList Opened;
            Handler().OpenProject(Opened, Old);
            Whole = FileFields(Opened);
        }
        ASSERT_TRUE(Gone.startsWith(OldFolder)) << Gone.toStdString();
        QByteArray Bytes;
        {
            QFile Kept(Gone);
            ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
            Bytes = Kept.readAll();
        }
        ASSERT_TRUE(QFile::remove(Gone));

        TLedFactoryList Screens;
        Handler().OpenProject(Screens, Old);
        const QString NewFolder = File(QStringLiteral("new %1/").arg(QLatin1String(Case.Name)));
        const QString Target = NewFolder + QStringLiteral("copy.ledprj");
        TProjectHandler SaveAs(Data());
        SaveAs.SaveProject(Screens, Target);
        EXPECT_EQ(SaveAs.NotCarried(), QStringList{Gone});
        EXPECT_FALSE(QFileInfo::exists(NewFolder + QFileInfo(Gone).fileName()));
        QStringList Names;
        {
            TSqlStatement Query = Data().Query(QStringLiteral("select %1 as Name from %2")
                                                   .arg(QLatin1String(Case.Column), QLatin1String(Case.Table)));
            while (Query.Step())
                Names << Query.Text(QStringLiteral("Name"));
        }
        EXPECT_TRUE(Names.contains(Gone)) << Names.join(u'|').toStdString();
        EXPECT_EQ(Case.File(Screens), Gone);

        // Back where it was: the project in the new folder finds it.
        GSystemConfigHandler()->SetProjectFolderOverride(NewFolder);
        WriteFile(Gone, Bytes);
        TLedFactoryList Again;
        Handler().OpenProject(Again, Target);
        EXPECT_EQ(Case.File(Again), Gone);
        EXPECT_EQ(FileFields(Again), Whole);
        EXPECT_TRUE(TProjectFiles::UnreadableItems(Again).isEmpty())
            << TProjectFiles::UnreadableItems(Again).join(u'|').toStdString();
    }
}

namespace {

// Every row of every table of the project file APath, read through a
// connection of its own: what another program, or the next open, finds.
std::vector<std::string> FileRows(const QString& APath)
{
    const std::unique_ptr<TSqlConnection> Connection = Tdm::OpenKeyed(APath, false, false, nullptr, true);
    std::vector<std::string> Lines;
    for (const QString& Table : Tdm::AllTables()) {
        TSqlStatement Query(*Connection, QStringLiteral("select * from [%1] order by rowid").arg(Table));
        while (Query.Step()) {
            QStringList Values;
            for (int Column = 0; Column < Query.ColumnCount(); ++Column)
                Values << Query.Value(Query.ColumnName(Column)).toString();
            Lines.push_back((Table + QLatin1Char(':') + Values.join(QLatin1Char('|'))).toStdString());
        }
    }
    return Lines;
}

// The rows of ANow that ASaved does not hold ("+ ") and those of ASaved that
// ANow does not hold ("- "), one a line; empty when both hold the same rows.
std::string RowChanges(std::vector<std::string> ANow, std::vector<std::string> ASaved)
{
    std::sort(ANow.begin(), ANow.end());
    std::sort(ASaved.begin(), ASaved.end());
    std::vector<std::string> Added;
    std::vector<std::string> Gone;
    std::set_difference(ANow.begin(), ANow.end(), ASaved.begin(), ASaved.end(), std::back_inserter(Added));
    std::set_difference(ASaved.begin(), ASaved.end(), ANow.begin(), ANow.end(), std::back_inserter(Gone));
    std::string Text;
    for (const std::string& Row : Added)
        Text += "+ " + Row + "\n";
    for (const std::string& Row : Gone)
        Text += "- " + Row + "\n";
    return Text;
}

// The next ID of every table of ADb, as "Table=ID" words.
std::string NextIds(TProjectDatabase& ADb)
{
    QStringList Ids;
    for (const QString& Table : Tdm::AllTables())
        Ids << QStringLiteral("%1=%2").arg(Table).arg(ADb.GetNextId(Table));
    return Ids.join(QLatin1Char(' ')).toStdString();
}

using TRegions = std::vector<const TRegionInfo*>;

TRegions RegionsOf(const TProgramInfo& AProgram)
{
    TRegions Regions;
    for (const TRegionInfo* Region : *AProgram.Regions())
        Regions.push_back(Region);
    return Regions;
}

// The colour runs of each text region and picture item of ARegions, in order.
std::vector<int> RunCounts(const TRegions& ARegions)
{
    std::vector<int> Counts;
    for (const TRegionInfo* Region : ARegions) {
        if (const auto* Text = dynamic_cast<const TTextRegionInfo*>(Region))
            Counts.push_back(Text->Colors().Count());
        if (const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(Region))
            for (int I = 0; I < Picture->Items().Count(); ++I)
                Counts.push_back(Picture->Items().Items(I)->Colors().Count());
    }
    return Counts;
}

// The first picture region of AProgram; null when it has none.
TPictureRegionInfo* FirstPictureRegion(TProgramInfo& AProgram)
{
    for (TRegionInfo* Region : *AProgram.Regions())
        if (auto* Pictures = dynamic_cast<TPictureRegionInfo*>(Region))
            return Pictures;
    return nullptr;
}

// Expects no file below AFolder (links left out) to hold ABytes.
void ExpectNoFileHolds(const QString& AFolder, const QByteArray& ABytes)
{
    QDirIterator It(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        if (!Entry.isSymLink()) {
            QFile Read(Entry.filePath());
            ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
            EXPECT_FALSE(Read.readAll().contains(ABytes)) << Entry.filePath().toStdString();
        }
    }
}

} // namespace

// A pasted region gets rich-text files of its own only from the project
// folder: an item whose file (or a companion of it) is a link there that
// leads out of the folder is not copied into it, and the copy shares the
// file instead; an item's file of the folder is copied as before.
TEST_F(ProjectFiles, APastedRegionCopiesNoFileFromOutsideTheProjectFolder)
{
    const QTemporaryDir Elsewhere;
    const QString Outside = Elsewhere.path() + QStringLiteral("/");
    const QByteArray Secret = "{\\rtf1 a key from outside the project folder}";
    WriteFile(Outside + QStringLiteral("key.rtf"), Secret);
    WriteFile(Outside + QStringLiteral("key.rvf"), Secret);
    const QString Mine = File(QStringLiteral("p.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    TProgramInfo& Program = *Screens.GetItem(0)->Programs()->GetItem(0);
    TPictureRegionInfo* Pictures = FirstPictureRegion(Program);
    ASSERT_NE(Pictures, nullptr);
    // The first item's file leads out; a second item has a file of the
    // folder whose companion leads out.
    const QString Linked = Pictures->Items().Items(0)->GetFullFileName();
    ASSERT_TRUE(QFile::remove(Linked));
    ASSERT_TRUE(QFile::link(Outside + QStringLiteral("key.rtf"), Linked));
    const QString Own = WriteItemRtf(QStringLiteral("own.rtf"), QStringLiteral("own"));
    ASSERT_TRUE(QFile::link(Outside + QStringLiteral("key.rvf"), Own + QStringLiteral(".rvf")));
    Pictures->AddItem(TRtfRegion::TypeRtf, Own, false, false);
    Save(Screens, Mine);

    auto* Copy = dynamic_cast<TPictureRegionInfo*>(Screens.GetItem(0)->PasteRegion(Data().Database(), Program, *Pictures));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Items().Items(0)->GetFullFileName(), Linked);
    EXPECT_NE(Copy->Items().Items(1)->GetFullFileName(), Own);
    ExpectNoFileHolds(FFolder.Path(), Secret);
}

// A pasted region's rich-text file is read where it was judged to lie in the
// project folder: one swapped for a link out of the folder at the first step
// of its copy is not copied, and the copy shares the file instead.
TEST_F(ProjectFiles, APastedRegionReadsTheFileItJudged)
{
    const QTemporaryDir Elsewhere;
    const QString Outside = Elsewhere.path() + QStringLiteral("/key.rtf");
    const QByteArray Secret = "{\\rtf1 a key from outside the project folder}";
    WriteFile(Outside, Secret);
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    TProgramInfo& Program = *Screens.GetItem(0)->Programs()->GetItem(0);
    TPictureRegionInfo* Pictures = FirstPictureRegion(Program);
    ASSERT_NE(Pictures, nullptr);
    const QString Own = WriteItemRtf(QStringLiteral("own.rtf"), QStringLiteral("own"));
    Pictures->AddItem(TRtfRegion::TypeRtf, Own, false, false);
    const int Item = Pictures->Items().Count() - 1;
    Save(Screens, File(QStringLiteral("p.ledprj")));

    bool Swapped = false;
    TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& ATarget) {
        if (AStep == TSafeFileWriter::TStep::Write && !Swapped && QFileInfo(ATarget).fileName().startsWith(QStringLiteral("own"))) {
            Swapped = true;
            QFile::remove(Own);
            QFile::link(Outside, Own);
        }
        return false;
    });
    auto* Copy = dynamic_cast<TPictureRegionInfo*>(Screens.GetItem(0)->PasteRegion(Data().Database(), Program, *Pictures));
    TSafeFileWriter::SetFailureHook({});
    ASSERT_NE(Copy, nullptr);
    EXPECT_TRUE(Swapped);
    EXPECT_EQ(Copy->Items().Items(Item)->GetFullFileName(), Own);
    ExpectNoFileHolds(FFolder.Path(), Secret);
}

// A copy made through the open project's rows (a program pasted, regions
// pasted, a screen copied) leaves the project as it was last saved, whatever
// has changed in memory since: the file, read through another connection,
// holds none of its rows, the colour files and the password in the secret
// store are as saved, and the IDs handed out next are those of the saved
// file. The copy takes the colour runs the source has in memory.
TEST_F(ProjectFiles, ACopyLeavesTheSavedProjectAsItWas)
{
    const struct
    {
        const char* Name;
        // Makes the copy; gives the source's regions and the copy's.
        std::function<std::pair<TRegions, TRegions>(TLedFactoryList&, TProjectDatabase&)> Copy;
    } Cases[] = {
        {"a program pasted onto the other screen",
         [](TLedFactoryList& AScreens, TProjectDatabase& ADb) {
             const TProgramInfo& Source = *AScreens.GetItem(0)->Programs()->GetItem(0);
             return std::pair(RegionsOf(Source), RegionsOf(*AScreens.GetItem(1)->PasteProgram(ADb, Source)));
         }},
        {"regions pasted into their program",
         [](TLedFactoryList& AScreens, TProjectDatabase& ADb) {
             TProgramInfo& Program = *AScreens.GetItem(0)->Programs()->GetItem(0);
             const TRegions Sources = RegionsOf(Program);
             TRegions Copies;
             for (const TRegionInfo* Region : Sources)
                 Copies.push_back(AScreens.GetItem(0)->PasteRegion(ADb, Program, *Region));
             return std::pair(Sources, Copies);
         }},
        {"a screen copied",
         [](TLedFactoryList& AScreens, TProjectDatabase& ADb) {
             TLedFactory* Copy = AScreens.CloneScreen(ADb, *AScreens.GetItem(0));
             return std::pair(RegionsOf(*AScreens.GetItem(0)->Programs()->GetItem(0)),
                              RegionsOf(*Copy->Programs()->GetItem(0)));
         }},
    };
    // The colour files of the project folder with a digest of each.
    const auto ColourFiles = [this] {
        QStringList Files;
        const QMap<QString, QByteArray> Content = FolderContent(FFolder.Path());
        for (auto File = Content.cbegin(); File != Content.cend(); ++File)
            if (File.key().endsWith(QStringLiteral(".clr")))
                Files << File.key() + QLatin1Char(' ')
                             + QString::fromLatin1(QCryptographicHash::hash(File.value(), QCryptographicHash::Md5).toHex());
        return Files.join(QLatin1Char('\n')).toStdString();
    };
    int Round = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Path = File(QStringLiteral("copy %1.ledprj").arg(++Round));
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 1);
        GiveFiles(Screens);
        TGprsParameterInfo* Gprs = Screens.GetItem(0)->MonitorInfo()->CommunicationParameter()->GprsParameterInfo();
        Gprs->SetPassword(QStringLiteral("pw-saved"));
        Save(Screens, Path);
        const std::vector<std::string> Rows = FileRows(Path);
        const std::string Colours = ColourFiles();
        ASSERT_FALSE(Colours.empty());
        const std::string Ids = NextIds(Data().Database());

        // Changed since the save: a text region's runs cleared, a picture
        // item's runs added to, the password.
        const TRegionList& Regions = *Screens.GetItem(0)->Programs()->GetItem(0)->Regions();
        dynamic_cast<TTextRegionInfo&>(*Regions.GetItem(0)).Colors().Clear();
        dynamic_cast<TPictureRegionInfo&>(*Regions.GetItem(1)).Items().Items(0)->Colors().Add(NewRun(5, 6));
        Gprs->SetPassword(QStringLiteral("pw-unsaved"));

        const auto [Sources, Copies] = Case.Copy(Screens, Data().Database());
        EXPECT_EQ(RunCounts(Copies), RunCounts(Sources));
        EXPECT_EQ(RowChanges(FileRows(Path), Rows), "");
        EXPECT_EQ(ColourFiles(), Colours);
        EXPECT_EQ(FFolder.Secrets().Read(Gprs->PasswordKey()).toStdString(), "pw-saved");
        EXPECT_EQ(NextIds(Data().Database()), Ids);
    }
}

namespace {

// A kind of background picture: how a project is given one (by the full
// name the dialogs give), where its file stores the name and how the project
// in memory names it. The first region and the first program of the first
// screen carry it.
struct TBackgroundKind
{
    const char* Name;
    const char* Table;
    const char* Column;
    // The rows that name a picture.
    const char* Where;
    std::function<void(TLedFactoryList&, const QString&)> Set;
    std::function<QString(const TLedFactoryList&)> Get;
};

TRegionInfo& FirstRegion(const TLedFactoryList& AScreens)
{
    return *AScreens.GetItem(0)->Programs()->GetItem(0)->Regions()->GetItem(0);
}

const std::vector<TBackgroundKind>& BackgroundKinds()
{
    static const std::vector<TBackgroundKind> Kinds = {
        {"a region background", "RegionBaseInfo", "BackgroundImageFileName", "[BackgroundMode]=1",
         [](TLedFactoryList& AScreens, const QString& APicture) {
             TBackgroundData& Background = *FirstRegion(AScreens).BaseInfo()->Background();
             Background.SetBackgroundMode(TBackgroundData::ModePicture);
             Background.SetBackgroundImageFileName(APicture);
         },
         [](const TLedFactoryList& AScreens) {
             return FirstRegion(AScreens).BaseInfo()->Background()->BackgroundImageFileName();
         }},
        {"a slideshow picture", "DynamicBackgroundImages", "ImageFileName", "1=1",
         [](TLedFactoryList& AScreens, const QString& APicture) {
             TProgramInfo& Program = *AScreens.GetItem(0)->Programs()->GetItem(0);
             Program.SetEnabledDynamicBackground(true);
             Program.SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeSlideshow);
             Program.SetDynamicBackgroundImages({APicture});
         },
         [](const TLedFactoryList& AScreens) {
             const QStringList Images = AScreens.GetItem(0)->Programs()->GetItem(0)->DynamicBackgroundImages();
             return Images.isEmpty() ? QString() : Images.first();
         }},
    };
    return Kinds;
}

// Writes a red picture of 4 x 4 dots named AName into AFolder (made where
// missing); its full path.
QString WriteRedPicture(const QString& AFolder, const QString& AName)
{
    QDir().mkpath(AFolder);
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    const QString Path = QDir(AFolder).filePath(AName);
    return Picture.save(Path, "PNG") ? Path : QString();
}

// Whether the background pictures of AScreens show: the region background of
// the first region draws its picture (red) over its fill, and no slideshow
// picture is named as unreadable.
bool BackgroundPicturesShow(const TLedFactoryList& AScreens)

{
    QImage Canvas(4, 4, QImage::Format_RGB32);
    Canvas.fill(Qt::white);
    {
        QPainter Painter(&Canvas);
        FirstRegion(AScreens).BaseInfo()->Background()->Draw(Painter, Canvas.rect(), 2, 1);
    }
    const bool RegionShows = FirstRegion(AScreens).BaseInfo()->Background()->BackgroundMode() !=
                                 TBackgroundData::ModePicture ||
                             Canvas.pixel(2, 2) == qRgb(255, 0, 0);
    return RegionShows && TProjectFiles::UnreadableItems(AScreens).isEmpty();
}

// Saves into APath, through a handler on AData, a project of one screen of
// one program whose picture of AKind is APicture.
void SaveWithBackground(Tdm& AData, const TBackgroundKind& AKind, const QString& APicture, const QString& APath)
{
    TLedFactoryList Made;
    Made.Add(MakeScreen(0, 1).release());
    AKind.Set(Made, APicture);
    TProjectHandler(AData).SaveProject(Made, APath);
}

// The names the rows of AKind hold in ADb.
QStringList BackgroundNames(TSqlConnection& ADb, const TBackgroundKind& AKind)
{
    QStringList Names;
    TSqlStatement Query(ADb, QStringLiteral("select [%1] as Name from [%2] where %3")
                                 .arg(QLatin1String(AKind.Column), QLatin1String(AKind.Table), QLatin1String(AKind.Where)));
    while (Query.Step())
        Names << Query.Text(QStringLiteral("Name"));
    return Names;
}

// The rows of AKind in the open project of AData name AName instead, as an
// older program wrote them.
void NameAsAnOlderProgramDid(Tdm& AData, const TBackgroundKind& AKind, const QString& AName)
{
    AData.Execute(QStringLiteral("update [%2] set [%1]=? where %3")
                      .arg(QLatin1String(AKind.Column), QLatin1String(AKind.Table), QLatin1String(AKind.Where)),
                  {AName});
}

} // namespace

// A background picture chosen by its full name (as the dialogs give it) is
// stored relative to the project folder when it lies in it, as the files of
// items and the colour files are: the picture of a region background and a
// picture of a slideshow. One outside the folder keeps its full name, and is
// named as outside. Opened again, the project names each by its full name
// and shows it; Save As into another folder brings those of the folder
// along, and the project there shows them once the old folder is gone.
TEST_F(ProjectFiles, BackgroundPicturesInTheProjectFolderAreStoredRelativeToIt)
{
    const struct
    {
        const char* Name;
        bool Inside;
    } Places[] = {{"in a sub-folder of the project folder", true}, {"outside the project folder", false}};
    int Round = 0;
    for (const TBackgroundKind& Kind : BackgroundKinds()) {
        for (const auto& Place : Places) {
            SCOPED_TRACE(std::string(Kind.Name) + ", " + Place.Name);
            ++Round;
            const QString OldFolder = File(QStringLiteral("old-%1/").arg(Round));
            const QString NewFolder = File(QStringLiteral("new-%1/").arg(Round));
            const QString Picture = WriteRedPicture(
                Place.Inside ? OldFolder + QStringLiteral("bg") : File(QStringLiteral("outside-%1").arg(Round)),
                QStringLiteral("pic.png"));
            GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
            const QString Old = OldFolder + QStringLiteral("p.ledprj");
            {
                TLedFactoryList Made;
                Fill(Made, 0, 1, 1);
                Kind.Set(Made, Picture);
                Save(Made, Old);
                EXPECT_EQ(Kind.Get(Made).toStdString(), Picture.toStdString());
            }
            const QString Stored = Place.Inside ? QStringLiteral("bg/pic.png") : Picture;
            EXPECT_EQ(BackgroundNames(Data().Connection(), Kind).join(u'|').toStdString(), Stored.toStdString());
            QStringList Outside;
            const QStringList Inside = TProjectFiles::NamedInside(Data().Connection(), OldFolder, &Outside);
            EXPECT_EQ(Inside.contains(QStringLiteral("bg/pic.png")), Place.Inside) << Inside.join(u'|').toStdString();
            EXPECT_EQ(Outside.join(u'|').toStdString(), (Place.Inside ? QString() : Picture).toStdString());
            EXPECT_EQ(TProjectFiles::NamedOutside(Data().Connection()).join(u'|').toStdString(), Outside.join(u'|').toStdString());

            TLedFactoryList Screens;
            Handler().OpenProject(Screens, Old);
            EXPECT_EQ(Kind.Get(Screens).toStdString(), Picture.toStdString());
            EXPECT_TRUE(BackgroundPicturesShow(Screens));

            // Save As into another folder; the window then makes it the
            // project folder.
            const QString Target = NewFolder + QStringLiteral("copy.ledprj");
            Save(Screens, Target);
            GSystemConfigHandler()->SetProjectFolderOverride(NewFolder);
            const QString Carried = Place.Inside ? NewFolder + QStringLiteral("bg/pic.png") : Picture;
            EXPECT_EQ(Kind.Get(Screens).toStdString(), Carried.toStdString());
            EXPECT_EQ(BackgroundNames(Data().Connection(), Kind).join(u'|').toStdString(), Stored.toStdString());
            if (Place.Inside) {
                EXPECT_TRUE(QFileInfo(Carried).isFile());
                ASSERT_TRUE(QDir(OldFolder).removeRecursively());
            }
            TLedFactoryList Again;
            Handler().OpenProject(Again, Target);
            EXPECT_EQ(Kind.Get(Again).toStdString(), Carried.toStdString());
            EXPECT_TRUE(BackgroundPicturesShow(Again));
            EXPECT_TRUE(TProjectFiles::UnreadableItems(Again).isEmpty());
        }
    }
}

// A file written before background pictures were stored relative names a
// picture of its folder by its full name. It opens and shows as before; a
// copy of its files (an export, an import) takes the picture along at its
// place in the folder, and the copy's rows, made relative, name the copied
// picture; saved again, the file names it relative as well.
TEST_F(ProjectFiles, AnOlderFileNamingAPictureOfItsFolderInFullHasItCarried)
{
    int Round = 0;
    for (const TBackgroundKind& Kind : BackgroundKinds()) {
        SCOPED_TRACE(Kind.Name);
        ++Round;
        const QString Folder = File(QStringLiteral("older-%1/").arg(Round));
        const QString Picture = WriteRedPicture(Folder + QStringLiteral("bg"), QStringLiteral("pic.png"));
        GSystemConfigHandler()->SetProjectFolderOverride(Folder);
        const QString Path = Folder + QStringLiteral("p.ledprj");
        SaveWithBackground(Data(), Kind, Picture, Path);
        NameAsAnOlderProgramDid(Data(), Kind, Picture);
        ASSERT_EQ(BackgroundNames(Data().Connection(), Kind).join(u'|').toStdString(), Picture.toStdString());

        TLedFactoryList Screens;
        Handler().OpenProject(Screens, Path);
        EXPECT_EQ(Kind.Get(Screens).toStdString(), Picture.toStdString());
        EXPECT_TRUE(BackgroundPicturesShow(Screens));

        // Listed for a copy at its place in the folder, and not as outside.
        QStringList Outside;
        bool ByFullName = false;
        const QStringList Inside = TProjectFiles::NamedInside(Data().Connection(), Folder, &Outside, &ByFullName);
        EXPECT_TRUE(Inside.contains(QStringLiteral("bg/pic.png"))) << Inside.join(u'|').toStdString();
        EXPECT_TRUE(Outside.isEmpty()) << Outside.join(u'|').toStdString();
        EXPECT_TRUE(ByFullName);

        // A copy of the file elsewhere: its rows made relative name the
        // picture at its place beside it.
        const QString CopyFolder = File(QStringLiteral("copy-%1/").arg(Round));
        ASSERT_TRUE(QDir().mkpath(CopyFolder));
        ASSERT_TRUE(QFile::copy(Path, CopyFolder + QStringLiteral("p.ledprj")));
        Handler().NameFilesRelative(CopyFolder + QStringLiteral("p.ledprj"), Folder);
        {
            TSqlConnection Copy;
            Copy.OpenReadOnly(CopyFolder + QStringLiteral("p.ledprj"));
            Copy.Key(GSystemConfigHandler()->GetProjectKey());
            EXPECT_EQ(BackgroundNames(Copy, Kind).join(u'|').toStdString(), "bg/pic.png");
            bool CopyByFullName = true;
            EXPECT_EQ(TProjectFiles::NamedInside(Copy, CopyFolder, nullptr, &CopyByFullName).join(u'|').toStdString(),
                      Inside.join(u'|').toStdString());
            EXPECT_FALSE(CopyByFullName);
        }

        // Saved again, the file names it relative too.
        Save(Screens, Path);
        EXPECT_EQ(BackgroundNames(Data().Connection(), Kind).join(u'|').toStdString(), "bg/pic.png");
        EXPECT_EQ(Kind.Get(Screens).toStdString(), Picture.toStdString());
    }
}

// An older file names a picture outside its folder by a name that climbs
// out of it ("../x.png"). Its rows copied for another folder at another
// depth (Save As) name the picture by the full name that leads to it from
// the old folder, which leads to it from the new one too, and the copy
// tells that name for the picture, for the window's regions to take.
TEST_F(ProjectFiles, ACopyForAnotherFolderNamesAPictureThatAnOlderFileNamedOutOfItsFolderInFull)
{
    int Round = 0;
    for (const TBackgroundKind& Kind : BackgroundKinds()) {
        SCOPED_TRACE(Kind.Name);
        ++Round;
        const QString Root = File(QStringLiteral("climbing-%1/").arg(Round));
        const QString Folder = Root + QStringLiteral("p/");
        const QString Picture = WriteRedPicture(Root, QStringLiteral("x.png"));
        GSystemConfigHandler()->SetProjectFolderOverride(Folder);
        const QString Path = Folder + QStringLiteral("p.ledprj");
        SaveWithBackground(Data(), Kind, Picture, Path);
        NameAsAnOlderProgramDid(Data(), Kind, QStringLiteral("../x.png"));
        Data().OpenDatabase(QString());
        const QString CopyFolder = Folder + QStringLiteral("d1/d2/");
        ASSERT_TRUE(QDir().mkpath(CopyFolder));
        ASSERT_TRUE(QFile::copy(Path, CopyFolder + QStringLiteral("p.ledprj")));
        const std::unique_ptr<TSqlConnection> Copy = Tdm::OpenKeyed(CopyFolder + QStringLiteral("p.ledprj"), false, false);
        const QHash<QString, QString> Moved = TProjectFiles::CopyInto(*Copy, Folder, CopyFolder);
        const QStringList Rows = BackgroundNames(*Copy, Kind);
        ASSERT_EQ(Rows.size(), 1);
        EXPECT_FALSE(QDir::isRelativePath(Rows.front())) << Rows.front().toStdString();
        EXPECT_EQ(QFileInfo(Rows.front()).canonicalFilePath().toStdString(),
                  QFileInfo(Picture).canonicalFilePath().toStdString());
        EXPECT_EQ(Moved.value(QDir::cleanPath(Picture)).toStdString(), Rows.front().toStdString());
    }
}

// A colour file of a text region and of a picture item that cannot be read
// (gone, a named pipe, a folder, a link to nothing) or is damaged (cut
// short, a byte changed) is told when the project opens, naming the region,
// the file and why; the texts show without their colour runs. A save keeps
// both names in the rows and leaves what is under them as it is, so the runs
// come back once the files do.
TEST_F(ProjectFiles, AColourFileThatCannotBeReadIsToldAndKeptBySaves)
{
    const QString Path = File(QStringLiteral("colours.ledprj"));
    {
        TLedFactoryList Made;
        Fill(Made, 0, 1, 1);
        GiveFiles(Made);
        Save(Made, Path);
    }
    const auto RowNames = [this] {
        QStringList Names;
        for (const char* Table : {"TextRegionParams", "PictureRegionParams"}) {
            TSqlStatement Query = Data().Query(QStringLiteral("select ColorFile from %1 where ColorFile<>'' order by ID")
                                                   .arg(QLatin1String(Table)));
            while (Query.Step())
                Names << Query.Text(QStringLiteral("ColorFile"));
        }
        return Names;
    };
    const QStringList Names = RowNames();
    ASSERT_EQ(Names.size(), 2);
    QStringList Files;
    QList<QByteArray> Bytes;
    for (const QString& Name : Names) {
        Files << GSystemConfigHandler()->MakeAbsolutePath(Name);
        QFile Colours(Files.last());
        ASSERT_TRUE(Colours.open(QIODevice::ReadOnly));
        Bytes << Colours.readAll();
        ASSERT_GT(Bytes.last().size(), 12);
    }
    std::vector<std::string> Whole;
    {
        TLedFactoryList Opened;
        Handler().OpenProject(Opened, Path);
        Whole = FileFields(Opened);
        EXPECT_TRUE(TProjectFiles::UnreadableItems(Opened).isEmpty());
    }

    const struct
    {
        const char* Name;
        std::function<bool(const QString&, const QByteArray&)> Spoil;
        bool ReaderSaysWhy;
    } Cases[] = {
        {"gone", [](const QString&, const QByteArray&) { return true; }, true},
        {"a named pipe", [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Pipe, A); }, true},
        {"a folder", [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Folder, A); }, true},
        {"a link to nothing",
         [](const QString& A, const QByteArray&) { return MakeOddEntry(TOddEntry::Dangling, A); }, true},
        {"cut short",
         [](const QString& A, const QByteArray& B) {
             WriteFile(A, B.left(5));
             return true;
         },
         false},
        {"a byte changed",
         [](const QString& A, const QByteArray& B) {
             QByteArray Changed = B;
             Changed[12] = char(Changed[12] ^ 0x21);
             WriteFile(A, Changed);
             return true;
         },
         false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (const QString& Colours : Files) {
            ASSERT_TRUE(QFile::remove(Colours));
            ASSERT_TRUE(Case.Spoil(Colours, Bytes[Files.indexOf(Colours)]));
        }
        QStringList States;
        for (const QString& Colours : Files)
            States << EntryState(Colours);

        TLedFactoryList Opened;
        Handler().OpenProject(Opened, Path);
        const TRegionList& Regions = *Opened.GetItem(0)->Programs()->GetItem(0)->Regions();
        EXPECT_EQ(dynamic_cast<const TTextRegionInfo&>(*Regions.GetItem(0)).Colors().Count(), 0);
        EXPECT_EQ(dynamic_cast<const TPictureRegionInfo&>(*Regions.GetItem(1)).Items().GetItem(0)->Colors().Count(), 0);
        const QStringList Lines = TProjectFiles::UnreadableItems(Opened);
        EXPECT_EQ(Lines.size(), 2) << Lines.join(u'\n').toStdString();
        for (int I = 0; I < std::min(int(Lines.size()), 2); ++I) {
            const QString& Line = Lines[I];
            EXPECT_TRUE(Line.contains(QDir::toNativeSeparators(Files[I]))) << Line.toStdString();
            EXPECT_TRUE(Line.contains(Regions.GetItem(I)->BaseInfo()->Name())) << Line.toStdString();
            if (Case.ReaderSaysWhy) {
                EXPECT_TRUE(Line.contains(TRegularFileReader::Check(Files[I], 1 << 20).Reason)) << Line.toStdString();
            }
        }

        // Saved twice: the rows keep the names, the names keep what they hold.
        EXPECT_NO_THROW(Save(Opened, Path));
        EXPECT_NO_THROW(Save(Opened, Path));
        EXPECT_EQ(RowNames(), Names);
        for (int I = 0; I < Files.size(); ++I)
            EXPECT_EQ(EntryState(Files[I]), States[I]);

        for (int I = 0; I < Files.size(); ++I)
            ASSERT_TRUE(PutFileBack(Files[I], Bytes[I]));
        TLedFactoryList Again;
        Handler().OpenProject(Again, Path);
        EXPECT_EQ(FileFields(Again), Whole);
        EXPECT_TRUE(TProjectFiles::UnreadableItems(Again).isEmpty());
    }
}

// A save-as into another folder where a file of the project has its name
// held by a named pipe or a link to an endless device (both as empty as the
// file) copies the file under a free name: what holds the name is never
// opened to compare it, nor taken for the file. In a process of its own with
// a bounded wait: a comparison that waits on the pipe fails the test.
TEST_F(ProjectFiles, ASaveAsNextToANameHoldingNoRegularFileCopiesUnderAFreeName)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_SAVE_AS_TARGET")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_SAVE_AS_TARGET", QStringLiteral("1"),
            QStringLiteral("ProjectFiles.ASaveAsNextToANameHoldingNoRegularFileCopiesUnderAFreeName"));
        return;
    }
    const struct
    {
        const char* Name;
        TOddEntry Entry;
    } Entries[] = {{"pipe", TOddEntry::Pipe}, {"device", TOddEntry::Device}};
    for (const auto& Entry : Entries) {
        SCOPED_TRACE(Entry.Name);
        const QString OldFolder = File(QStringLiteral("old-%1/").arg(QLatin1String(Entry.Name)));
        GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
        TLedFactoryList Screens;
        Fill(Screens, 0, 1, 1);
        WriteFile(OldFolder + QStringLiteral("item0.rtf"), QByteArray());
        const QString NewFolder = File(QStringLiteral("new-%1/").arg(QLatin1String(Entry.Name)));
        ASSERT_TRUE(QDir().mkpath(NewFolder));
        ASSERT_TRUE(MakeOddEntry(Entry.Entry, NewFolder + QStringLiteral("item0.rtf")));
        Save(Screens, NewFolder + QStringLiteral("copy.ledprj"));
        EXPECT_TRUE(QFileInfo(NewFolder + QStringLiteral("item0_1.rtf")).isFile());
        EXPECT_FALSE(QFileInfo(NewFolder + QStringLiteral("item0.rtf")).isFile());
    }
}

// Save As into a folder brings an item's companions along under the item's
// name. A folder that holds the same item beside a companion of its own (two
// projects that share a picture, each with its own edit of it), or only a
// companion of that name, keeps what it holds: the project's item and its
// companion take a free name, as an item of a different content does.
TEST_F(ProjectFiles, SaveAsIntoAnotherFolderLeavesTheCompanionsThereAlone)
{
    const struct
    {
        const char* Name;
        bool SameItemThere;
    } Cases[] = {{"the same item beside a companion of its own", true}, {"a companion without its item", false}};
    int Round = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString OldFolder = File(QStringLiteral("old-%1/").arg(++Round));
        const QString NewFolder = File(QStringLiteral("new-%1/").arg(Round));
        ASSERT_TRUE(QDir().mkpath(OldFolder));
        ASSERT_TRUE(QDir().mkpath(NewFolder));
        GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
        TLedFactoryList Screens;
        Fill(Screens, 0, 1, 1);
        WriteFile(OldFolder + QStringLiteral("item0.rtf"), "the item");
        WriteFile(OldFolder + QStringLiteral("item0.rtf.rvf"), "our companion");
        if (Case.SameItemThere)
            WriteFile(NewFolder + QStringLiteral("item0.rtf"), "the item");
        WriteFile(NewFolder + QStringLiteral("item0.rtf.rvf"), "their companion");
        const QMap<QString, QByteArray> Theirs = FolderContent(NewFolder);

        Save(Screens, NewFolder + QStringLiteral("copy.ledprj"));
        const QMap<QString, QByteArray> After = FolderContent(NewFolder);
        for (auto It = Theirs.begin(); It != Theirs.end(); ++It)
            EXPECT_EQ(After.value(It.key()), It.value()) << It.key().toStdString();
        EXPECT_EQ(After.value(QStringLiteral("item0_1.rtf")), "the item");
        EXPECT_EQ(After.value(QStringLiteral("item0_1.rtf.rvf")), "our companion");
        EXPECT_TRUE(Leftovers().isEmpty());
    }
}

TEST_F(ProjectFiles, AFileThatCannotBeWrittenFailsTheWholeSaveAndKeepsThePreviousFiles)
{
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QString Open = Folder + QStringLiteral("open.ledprj");
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 2);
    GiveFiles(Screens);
    Save(Screens, Open);
    const std::vector<std::string> Saved = ProjectFields(Screens);
    const QMap<QString, QByteArray> Before = FolderContent(Folder);
    ASSERT_GE(std::count_if(Before.keyBegin(), Before.keyEnd(),
                            [](const QString& Name) { return Name.endsWith(QStringLiteral(".clr")); }),
              4);

    // Every colour run changes; the disk fills up at the third colour file.
    for (TLedFactory* Screen : Screens)
        for (TProgramInfo* Program : *Screen->Programs())
            for (TRegionInfo* Region : *Program->Regions())
                if (auto* Text = dynamic_cast<TTextRegionInfo*>(Region))
                    Text->Colors().Add(NewRun(6, 7));
    for (const QString& Target : {Open, Folder + QStringLiteral("other.ledprj")}) {
        SCOPED_TRACE(Target.toStdString());
        int Written = 0;
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AFile) {
            return AStep == TSafeFileWriter::TStep::Flush && AFile.endsWith(QStringLiteral(".clr")) && ++Written == 3;
        });
        EXPECT_TRUE(RaisedMessage([&] { Save(Screens, Target); }).startsWith(QStringLiteral("保存工程失败！")));
        TSafeFileWriter::SetFailureHook({});
        EXPECT_EQ(FolderContent(Folder), Before);
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_EQ(FieldDifferences(Reopened(Open), Saved), "");
    }
}

TEST_F(ProjectFiles, ASaveIntoAFileAnotherProgramChangedIsRefusedAndSaysWhy)
{
    // The project the other program writes: its file's bytes.
    TLedFactoryList OtherScreens;
    Fill(OtherScreens, 5, 1);
    QByteArray Theirs;
    {
        const QString Written = File(QStringLiteral("theirs.ledprj"));
        Save(OtherScreens, Written);
        QFile Source(Written);
        ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
        Theirs = Source.readAll();
    }
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList OpenScreens;
    Fill(OpenScreens, 0, 2);

    const struct
    {
        const char* Name;
        std::function<void()> Change; // what the other program does to the open file
        bool TheirsStays;
    } Cases[] = {
        {"another project written over it in place", [&] { WriteFile(Open, Theirs); }, true},
        {"another project put in its place",
         [&] {
             WriteFile(Open + QStringLiteral(".tmp"), Theirs);
             ASSERT_TRUE(QFile::remove(Open));
             ASSERT_TRUE(QFile::rename(Open + QStringLiteral(".tmp"), Open));
         },
         true},
        // The same bytes: only the file under the name is another one.
        {"a copy of it put in its place",
         [&] {
             ASSERT_TRUE(QFile::copy(Open, Open + QStringLiteral(".tmp")));
             ASSERT_TRUE(QFile::remove(Open));
             ASSERT_TRUE(QFile::rename(Open + QStringLiteral(".tmp"), Open));
         },
         false},
        {"emptied", [&] { WriteFile(Open, QByteArray()); }, false},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(Open)); }, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(Open);
        Data().OpenDatabase(QString());
        Save(OpenScreens, Open);
        ASSERT_EQ(Data().DatabaseFileName(), Open);
        // Our own saves into it are no change by another program.
        Save(OpenScreens, Open);
        Case.Change();
        EXPECT_EQ(RaisedMessage([&] { Save(OpenScreens, Open); }),
                  QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Open) +
                      QStringLiteral("\r\n工程文件已被其他程序修改，不能保存到该文件。请另存为其他文件。"));
        if (Case.TheirsStays) {
            Data().OpenDatabase(QString());
            EXPECT_EQ(FieldDifferences(Reopened(Open), ProjectFields(OtherScreens)), "");
        }
        // Under another name the project saves.
        const QString Elsewhere = File(QStringLiteral("elsewhere.ledprj"));
        QFile::remove(Elsewhere);
        Save(OpenScreens, Elsewhere);
        EXPECT_EQ(FieldDifferences(Reopened(Elsewhere), ProjectFields(OpenScreens)), "");
    }
}

namespace {

// One copy of the program with a project file open: its own document (and
// so its own connection to the file) and the screens it shows.
struct TProgramCopy
{
    TProjectDocument Document;
    TLedFactoryList Screens;

    void Open(const QString& APath)
    {
        while (Screens.Count() > 0)
            Screens.Delete(0);
        TProjectHandler(Document.DataModule()).OpenProject(Screens, APath);
    }
    // An edit: the first screen's name, which the file then holds.
    void Rename(const QString& AName) { Screens.GetItem(0)->MonitorInfo()->SetName(AName); }
    QString Name() const { return Screens.GetItem(0)->MonitorInfo()->Name(); }
    // Saves into APath; the message of the refusal, empty when saved.
    QString Save(const QString& APath)
    {
        return RaisedMessage([&] { TProjectHandler(Document.DataModule()).SaveProject(Screens, APath); });
    }
};

// The name of the first screen the project file APath holds, read through a
// document of its own that commits nothing.
QString NameInFile(const QString& APath)
{
    TProgramCopy Reader;
    Reader.Open(APath);
    return Reader.Name();
}

// Why a save into the open file APath is refused when another program wrote
// into it since: the save's failure, its folder and the reason naming the file.
QString WrittenElsewhereText(const QString& APath)
{
    return QStringLiteral("保存工程失败！\r\n>>") + QFileInfo(APath).absolutePath() + QStringLiteral("/\r\n") +
           QStringLiteral("另一个程序在本程序打开或上次保存之后写入了工程文件 %1，保存会覆盖它写入的内容，因此工程没有保存。"
                          "请另存为其他文件。")
               .arg(QDir::toNativeSeparators(APath));
}

} // namespace

// Two copies of the program on one project file, each with a connection of
// its own (the database tells the commits of every other connection alike,
// of this process or of another). A save never writes over what the other
// copy wrote into the file since this copy opened it or last saved it: it is
// refused, naming the file, and writes nothing, not even the files beside
// the project; the screens in memory stay as they are and Save As into
// another file takes them. A copy that alone writes the file is never
// refused, however often it saves, and the other copy merely having the file
// open counts for nothing. Opening the file again takes the other copy's
// work as read.
TEST_F(ProjectFiles, ASaveNeverWritesOverWhatAnotherCopyWroteIntoTheFile)
{
    const QString Shared = File(QStringLiteral("shared.ledprj"));
    const QString Elsewhere = File(QStringLiteral("elsewhere.ledprj"));
    enum class TDo {
        Save,       // saves into the open file
        OpenAgain,  // opens the file again: closed first, then opened
        ReadAgain,  // opens the open file again, read through its connection
        SaveAs,     // saves into another file, which becomes the open one
    };
    struct TStep
    {
        char Who; // 'A' or 'B'
        TDo Do;
        bool Refused = false;
    };
    const struct
    {
        const char* Name;
        std::vector<TStep> Steps;
    } Cases[] = {
        {"A saves, then B: B is refused",
         {{'A', TDo::Save}, {'B', TDo::Save, true}, {'B', TDo::Save, true}, {'A', TDo::Save}}},
        {"A alone saves again and again", {{'A', TDo::Save}, {'A', TDo::Save}, {'A', TDo::Save}, {'A', TDo::Save}}},
        {"B refused saves elsewhere, and again there",
         {{'A', TDo::Save}, {'B', TDo::Save, true}, {'B', TDo::SaveAs}, {'B', TDo::Save}, {'A', TDo::Save}}},
        {"B opens the file again after A's save",
         {{'A', TDo::Save}, {'B', TDo::OpenAgain}, {'B', TDo::Save}, {'A', TDo::Save, true}}},
        {"B reads the open file again after A's save",
         {{'A', TDo::Save}, {'B', TDo::ReadAgain}, {'B', TDo::Save}, {'B', TDo::Save}, {'A', TDo::Save, true}}},
        {"B saves first, then A", {{'B', TDo::Save}, {'A', TDo::Save, true}, {'B', TDo::Save}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(Shared);
        QFile::remove(Elsewhere);
        {
            TLedFactoryList Start;
            Fill(Start, 0, 1, 1);
            Start.GetItem(0)->MonitorInfo()->SetName(QStringLiteral("start"));
            Save(Start, Shared);
            Data().OpenDatabase(QString());
        }
        // Both copies show the project.
        TProgramCopy A;
        TProgramCopy B;
        A.Open(Shared);
        B.Open(Shared);
        QString InFile = QStringLiteral("start");
        int Edit = 0;
        for (const TStep& Step : Case.Steps) {
            TProgramCopy& Copy = Step.Who == 'A' ? A : B;
            const QString Open = Copy.Document.DataModule().DatabaseFileName();
            SCOPED_TRACE(std::string(1, Step.Who) + " step " + std::to_string(Edit));
            switch (Step.Do) {
            case TDo::Save: {
                Copy.Rename(QStringLiteral("%1 edit %2").arg(QLatin1Char(Step.Who)).arg(++Edit));
                const QString Edited = Copy.Name();
                const QMap<QString, QByteArray> Before = FolderContent(File(QString()));
                const QString Message = Copy.Save(Open);
                EXPECT_EQ(Copy.Name().toStdString(), Edited.toStdString());
                if (Step.Refused) {
                    EXPECT_EQ(Message.toStdString(), WrittenElsewhereText(Open).toStdString());
                    EXPECT_TRUE(FolderContent(File(QString())) == Before);
                    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
                } else {
                    EXPECT_EQ(Message.toStdString(), "");
                    if (Open == Shared)
                        InFile = Edited;
                }
                EXPECT_EQ(Copy.Document.DataModule().DatabaseFileName(), Open);
                break;
            }
            case TDo::OpenAgain:
                Copy.Document.DataModule().OpenDatabase(QString());
                Copy.Open(Shared);
                EXPECT_EQ(Copy.Name().toStdString(), InFile.toStdString());
                break;
            case TDo::ReadAgain:
                Copy.Open(Shared);
                EXPECT_EQ(Copy.Name().toStdString(), InFile.toStdString());
                break;
            case TDo::SaveAs: {
                const QString Kept = Copy.Name();
                EXPECT_EQ(Copy.Save(Elsewhere).toStdString(), "");
                EXPECT_EQ(Copy.Document.DataModule().DatabaseFileName(), Elsewhere);
                EXPECT_EQ(NameInFile(Elsewhere).toStdString(), Kept.toStdString());
                break;
            }
            }
            EXPECT_EQ(NameInFile(Shared).toStdString(), InFile.toStdString());
        }
    }
}

// A copy made through the rows (a program pasted, a screen copied) whose
// rows spill out of the page cache into the file before they are rolled
// back is this program's own write as well: the next save goes into the
// file. What another program wrote before the copy stays told all the same.
TEST_F(ProjectFiles, ACopyThatSpillsIntoTheFileLeavesTheNextSaveItsOwn)
{
    for (const bool OtherWroteFirst : {false, true}) {
        SCOPED_TRACE(OtherWroteFirst ? "another program wrote first" : "alone");
        const QString Mine = File(QStringLiteral("spill %1.ledprj").arg(int(OtherWroteFirst)));
        TLedFactoryList Screens;
        Fill(Screens, 0, 2, 8);
        Save(Screens, Mine);
        if (OtherWroteFirst) {
            TProjectDocument Other;
            TLedFactoryList Theirs;
            TProjectHandler(Other.DataModule()).OpenProject(Theirs, Mine);
            TProjectHandler(Other.DataModule()).SaveProject(Theirs, Mine);
        }
        Data().Execute(QStringLiteral("PRAGMA cache_size=4"));
        Screens.GetItem(1)->PasteProgram(Data().Database(), *Screens.GetItem(0)->Programs()->GetItem(0));
        Screens.CloneScreen(Data().Database(), *Screens.GetItem(0));
        EXPECT_EQ(Leftovers().join(u'|').toStdString(), "");
        if (OtherWroteFirst) {
            EXPECT_TRUE(RaisedMessage([&] { Save(Screens, Mine); }).contains(Mine));
        } else {
            Save(Screens, Mine);
            EXPECT_EQ(Reopened(Mine), ProjectFields(Screens));
        }
        Data().OpenDatabase(QString());
    }
}

// A save into the open file that fails once the page cache has spilled
// pages into the file (the disk full part way) is this program's own write,
// which the database rolls back: the next save, with room again, goes into
// the file; nothing of it is taken for another program's write.
TEST_F(ProjectFiles, ASaveThatFailsAfterItsCacheSpilledLeavesTheNextSaveItsOwn)
{
    const QString Mine = File(QStringLiteral("mine.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 1, 1);
    Save(Screens, Mine);
    ASSERT_EQ(Data().DatabaseFileName(), Mine);
    // A project far larger than the file, saved through a cache of a few
    // pages: the save spills pages into the file long before it commits,
    // and the file may not grow much.
    Fill(Screens, 1, 4, 8);
    Data().Execute(QStringLiteral("PRAGMA cache_size=4"));
    const qint64 Size = QFileInfo(Mine).size();
    {
        const TFileSizeLimit Full(Size + Size / 50 + 8192);
        EXPECT_THROW(Save(Screens, Mine), ELedException);
    }
    EXPECT_EQ(Leftovers().join(u'|').toStdString(), "");
    Save(Screens, Mine);
    EXPECT_EQ(Reopened(Mine), ProjectFields(Screens));
}

// The same with another process: a second copy of the program opens the
// file, changes it and saves, while this one has it open.
TEST_F(ProjectFiles, ASaveNeverWritesOverWhatAnotherProcessWroteIntoTheFile)
{
    const QByteArray Variable = qgetenv("LEDSIGN_OTHER_COPY_SAVES");
    if (!Variable.isEmpty()) {
        // The other copy.
        const QString Shared = QString::fromLocal8Bit(Variable);
        GSystemConfigHandler()->SetProjectFolderOverride(FolderOf(Shared));
        TProgramCopy Other;
        Other.Open(Shared);
        Other.Rename(QStringLiteral("other process"));
        EXPECT_EQ(Other.Save(Shared).toStdString(), "");
        return;
    }
    const QString Shared = File(QStringLiteral("shared.ledprj"));
    {
        TLedFactoryList Start;
        Fill(Start, 0, 1, 1);
        Save(Start, Shared);
        Data().OpenDatabase(QString());
    }
    TProgramCopy Mine;
    Mine.Open(Shared);
    Mine.Rename(QStringLiteral("mine"));
    EXPECT_EQ(Mine.Save(Shared).toStdString(), "");
    FreshProcess::ExpectCasePasses("LEDSIGN_OTHER_COPY_SAVES", Shared,
                                   QStringLiteral("ProjectFiles.ASaveNeverWritesOverWhatAnotherProcessWroteIntoTheFile"));
    Mine.Rename(QStringLiteral("mine again"));
    EXPECT_EQ(Mine.Save(Shared).toStdString(), WrittenElsewhereText(Shared).toStdString());
    EXPECT_EQ(NameInFile(Shared).toStdString(), "other process");
}

// The open project's file replaced by a named pipe or a link to an endless
// device: the save is refused at once, saying what the name holds now, and
// writes nothing, neither into what has the name nor beside it. A regular
// project file saves into itself as before. In a process of its own with a
// bounded wait: a save that waits on the pipe fails the test.
TEST_F(ProjectFiles, ASaveIntoAnOpenFileReplacedByAPipeOrADeviceIsRefusedAndSaysWhy)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_OPEN_PROJECT")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_OPEN_PROJECT", QStringLiteral("1"),
            QStringLiteral("ProjectFiles.ASaveIntoAnOpenFileReplacedByAPipeOrADeviceIsRefusedAndSaysWhy"));
        return;
    }
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const QString Open = Folder + QStringLiteral("open.ledprj");
    // The files beside the project file, which a save writes (its colour
    // files); what has the project file's name is never read.
    const auto Beside = [&] {
        QMap<QString, QByteArray> Content;
        const QDir Dir(Folder);
        for (const QString& Name : Dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile File(Dir.filePath(Name));
            if (Name != QStringLiteral("open.ledprj") && File.open(QIODevice::ReadOnly))
                Content.insert(Name, File.readAll());
        }
        return Content;
    };
    const struct
    {
        const char* Name;
        TOddEntry Entry;
    } Entries[] = {{"a named pipe", TOddEntry::Pipe}, {"a link to an endless device", TOddEntry::Device}};
    for (const auto& Entry : Entries) {
        SCOPED_TRACE(Entry.Name);
        Data().OpenDatabase(QString());
        QFile::remove(Open);
        TLedFactoryList Screens;
        Fill(Screens, 0, 1);
        GiveFiles(Screens);
        Save(Screens, Open);
        Save(Screens, Open);
        ASSERT_EQ(Data().DatabaseFileName(), Open);
        const QMap<QString, QByteArray> Before = Beside();
        ASSERT_TRUE(QFile::remove(Open));
        ASSERT_TRUE(MakeOddEntry(Entry.Entry, Open));
        // Every colour run changes: a save would write the colour files.
        for (TLedFactory* Screen : Screens)
            for (TProgramInfo* Program : *Screen->Programs())
                for (TRegionInfo* Region : *Program->Regions())
                    if (auto* Text = dynamic_cast<TTextRegionInfo*>(Region))
                        Text->Colors().Add(NewRun(6, 7));

        EXPECT_EQ(RaisedMessage([&] { Save(Screens, Open); }).toStdString(),
                  (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Open) +
                   QStringLiteral("\r\n工程文件已被其他程序修改，不能保存到该文件。请另存为其他文件。\r\n无法读取“") +
                   QDir::toNativeSeparators(Open) + QStringLiteral("”：它不是普通文件（而是设备、管道或套接字）"))
                      .toStdString());
        EXPECT_EQ(Beside(), Before);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(Open).isSymLink() || QFileInfo(Open).exists());
        EXPECT_FALSE(QFileInfo(Open).isFile());
        ASSERT_TRUE(QFile::remove(Open));
    }
}

namespace {

// Another program in the middle of writing the project file APath: its own
// connection holds the write lock and has deleted the screens, so SQLite's
// journal of the old pages lies beside the file until it ends. Destroyed, it
// rolls back.
class TOtherWriter
{
public:
    explicit TOtherWriter(const QString& APath)
    {
        FConnection.Open(APath, false);
        FConnection.Key(GSystemConfigHandler()->GetProjectKey());
        FConnection.ExecuteScript(QStringLiteral("begin immediate; delete from ScreenInfo"));
    }

private:
    TSqlConnection FConnection;
};

QByteArray FileBytes(const QString& APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// What the database refuses is told in the user's words, with the
// database's own text after them; the open project and the target stay.
TEST_F(ProjectFiles, ASaveTheDatabaseRefusesSaysWhyAndChangesNothing)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList OpenScreens;
    Fill(OpenScreens, 0, 1);
    Save(OpenScreens, Open);
    // More than the open file holds now.
    TLedFactoryList Screens;
    Fill(Screens, 3, 3);
    const QString NewFile = File(QStringLiteral("new.ledprj"));
    const QString DiskFull = QStringLiteral("磁盘已满，工程文件无法写入。");
    const QString DiskError = QStringLiteral("读写磁盘时出错，工程文件无法写入。");
    const QString InUse = QStringLiteral("工程文件正被其他程序使用，请稍后再试或另存为其他文件。");
    enum class TFault {
        FileCannotGrow, // the database may take no more pages
        WritesRefused,  // no file grows past 100 bytes: the first write of a
                        // journal runs into that end
        OtherWriter,    // another program holds the file's write lock
    };
    const struct
    {
        const char* Name;
        QString Target;
        TFault Fault;
        QString Reason;
        QString DatabaseText;
    } Cases[] = {
        {"into the open file, which cannot grow", Open, TFault::FileCannotGrow, DiskFull,
         QStringLiteral("database or disk is full")},
        {"into the open file, the disk refusing writes", Open, TFault::WritesRefused, DiskError,
         QStringLiteral("disk I/O error")},
        {"as a new file, the disk refusing writes", NewFile, TFault::WritesRefused, DiskError,
         QStringLiteral("disk I/O error")},
        {"into the open file another program is writing", Open, TFault::OtherWriter, InUse,
         QStringLiteral("database is locked")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Data().OpenDatabase(QString());
        ASSERT_TRUE(Data().OpenDatabase(Open));
        if (Case.Fault == TFault::FileCannotGrow) {
            TSqlStatement Pages = Data().Query(QStringLiteral("PRAGMA page_count"));
            ASSERT_TRUE(Pages.Step());
            Data().Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(Pages.Int(QStringLiteral("page_count"))));
        }
        QString Message;
        {
            std::optional<TOtherWriter> Other;
            if (Case.Fault == TFault::OtherWriter)
                Other.emplace(Open);
            std::optional<TFileSizeLimit> Limit;
            if (Case.Fault == TFault::WritesRefused)
                Limit.emplace(100);
            Message = RaisedMessage([&] { Save(Screens, Case.Target); });
        }
        const QString Start = QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Case.Target) + QStringLiteral("\r\n") +
                              Case.Reason + QStringLiteral("\r\n");
        EXPECT_TRUE(Message.startsWith(Start) && Message.endsWith(Case.DatabaseText)) << Message.toStdString();
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_FALSE(QFileInfo::exists(NewFile));
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(FieldDifferences(Reopened(Open), ProjectFields(OpenScreens)), "");
    }
}

// A journal beside the target of a save as a new file may be another
// program's write in progress: it stays, and the file is not replaced.
TEST_F(ProjectFiles, ASaveAsLeavesAJournalOfAnotherProgramAlone)
{
    const QString Theirs = File(QStringLiteral("theirs.ledprj"));
    TLedFactoryList TheirScreens;
    Fill(TheirScreens, 5, 1);
    Save(TheirScreens, Theirs);
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    Save(Screens, Open);

    const QString Journal = Theirs + QStringLiteral("-journal");
    {
        TOtherWriter Other(Theirs);
        const QByteArray JournalBytes = FileBytes(Journal);
        ASSERT_FALSE(JournalBytes.isEmpty());
        EXPECT_EQ(RaisedMessage([&] { Save(Screens, Theirs); }).toStdString(),
                  (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Theirs) +
                   QStringLiteral("\r\n该文件旁有其他程序写入时的日志文件，文件可能正被使用，不能替换：") +
                   QDir::toNativeSeparators(Journal))
                      .toStdString());
        EXPECT_EQ(FileBytes(Journal), JournalBytes);
        EXPECT_EQ(Data().DatabaseFileName(), Open);
    }
    // Their write rolled back with its journal: their project is whole.
    EXPECT_FALSE(QFileInfo::exists(Journal));
    EXPECT_EQ(FieldDifferences(Reopened(Theirs), ProjectFields(TheirScreens)), "");
    // With no write of theirs in progress the file is replaced.
    ASSERT_TRUE(Data().OpenDatabase(Open));
    Save(Screens, Theirs);
    EXPECT_EQ(FieldDifferences(Reopened(Theirs), ProjectFields(Screens)), "");
}

// Between the save putting the new file in place and opening it, another
// program puts its own file there: the save reads no other file as its own,
// and leaves theirs where it is. A failing open of the file written puts the
// old file back.
TEST_F(ProjectFiles, ASaveAsChecksTheFileItWroteNotWhatHasItsNameNow)
{
    TLedFactoryList TheirScreens;
    Fill(TheirScreens, 5, 1);
    QByteArray TheirBytes;
    {
        const QString Written = File(QStringLiteral("written.ledprj"));
        Save(TheirScreens, Written);
        TheirBytes = FileBytes(Written);
    }
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList OpenScreens;
    Fill(OpenScreens, 0, 1);
    Save(OpenScreens, Open);
    const QString Target = File(QStringLiteral("target.ledprj"));
    TLedFactoryList OldScreens;
    Fill(OldScreens, 2, 1);
    TLedFactoryList Screens;
    Fill(Screens, 3, 2);

    const struct
    {
        const char* Name;
        bool PutTheirs; // else the open fails as on a full disk
        QString Reason;
        const TLedFactoryList* InTarget;
    } Cases[] = {
        {"their file put in its place", true,
         QStringLiteral("工程文件已被其他程序修改，不能保存到该文件。请另存为其他文件。"), &TheirScreens},
        {"the open fails", false,
         QStringLiteral("无法写入“%1”：No space left on device").arg(QDir::toNativeSeparators(Target)),
         &OldScreens},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Save(OldScreens, Target);
        ASSERT_TRUE(Data().OpenDatabase(Open));
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AFile) {
            if (AStep != TSafeFileWriter::TStep::Open || AFile != Target)
                return false;
            if (!Case.PutTheirs)
                return true;
            WriteFile(Target + QStringLiteral(".theirs"), TheirBytes);
            QFile::remove(Target);
            QFile::rename(Target + QStringLiteral(".theirs"), Target);
            return false;
        });
        const QString Message = RaisedMessage([&] { Save(Screens, Target); });
        TSafeFileWriter::SetFailureHook({});
        EXPECT_EQ(Message.toStdString(),
                  (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Target) + QStringLiteral("\r\n") + Case.Reason)
                      .toStdString());
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(Data().DatabaseFileName(), Open);
        EXPECT_EQ(FieldDifferences(Reopened(Target), ProjectFields(*Case.InTarget)), "");
    }
}

namespace {

// Another program that holds the lock of the project file APath, taken with
// ABegin ("begin exclusive": no other connection may read or write the file;
// "begin immediate": it is about to write), and has written nothing yet: no
// journal lies beside the file. Destroyed, it rolls back.
class TOtherLockHolder
{
public:
    TOtherLockHolder(const QString& APath, const QString& ABegin)
    {
        FConnection.Open(APath, false);
        FConnection.Key(GSystemConfigHandler()->GetProjectKey());
        FConnection.ExecuteScript(ABegin);
    }
    // Goes on with its write: ASql, then the commit.
    void Finish(const QString& ASql) { FConnection.ExecuteScript(ASql + QStringLiteral("; commit")); }

private:
    TSqlConnection FConnection;
};

// Puts a copy of APath under its name, as another program that writes a
// file new and renames it over the old one: the copy has the file's salt,
// so its first bytes and its content are those of the file; only the file
// under the name is another one.
void PutCopyInItsPlace(const QString& APath)
{
    const QString Copy = APath + QStringLiteral(".theirs");
    WriteFile(Copy, FileBytes(APath));
    ASSERT_TRUE(QFile::remove(APath));
    ASSERT_TRUE(QFile::rename(Copy, APath));
}

} // namespace

// A save as over a project file that another program holds under its lock,
// before it has written anything, waits as a save into the open file does,
// then leaves the file to it and says that it is in use: what the other
// program then commits is in the file under the name. So also where this
// user may only read the file and the other program may write it: it opened
// the file for writing before the file became read-only, and an open
// connection keeps its right to write (no power of root is needed for it).
TEST_F(ProjectFiles, ASaveAsOverAFileAnotherProgramHoldsLeavesItToThem)
{
    using P = QFileDevice;
    const P::Permissions Everyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadOther | P::WriteOther | P::ExeOther;
    const QString Folder = File(QStringLiteral("shared/"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    // Others may pass through the temporary folder and write into this one.
    QFile::setPermissions(FFolder.Path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeOther);
    QFile::setPermissions(Folder, Everyone);
    // The project's own files lie beside it.
    GSystemConfigHandler()->SetProjectFolderOverride(Folder);
    const QString Theirs = Folder + QStringLiteral("theirs.ledprj");
    TLedFactoryList TheirScreens;
    Fill(TheirScreens, 5, 1);
    const QString Open = Folder + QStringLiteral("open.ledprj");
    TLedFactoryList Screens;
    Fill(Screens, 0, 2);
    const struct
    {
        const char* Name;
        QString Begin;
        bool OnlyReadable; // by the user who saves, an ordinary one
    } Cases[] = {
        {"an exclusive lock", QStringLiteral("begin exclusive"), false},
        {"a write lock", QStringLiteral("begin immediate"), false},
        {"a write lock on a file this user may only read", QStringLiteral("begin immediate"), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Save(TheirScreens, Theirs);
        Save(Screens, Open);
        QFile::setPermissions(Theirs, Everyone);
        QFile::setPermissions(Open, Everyone);
        {
            TOtherLockHolder Other(Theirs, Case.Begin);
            if (Case.OnlyReadable) {
                ASSERT_TRUE(QFile::setPermissions(Theirs, P::ReadOwner | P::ReadOther));
            }
            ASSERT_FALSE(QFileInfo::exists(Theirs + QStringLiteral("-journal")));
            QString Message;
            {
                std::optional<TUnprivilegedFiles> Ordinary;
                if (Case.OnlyReadable)
                    Ordinary.emplace();
                Message = RaisedMessage([&] { Save(Screens, Theirs); });
            }
            EXPECT_EQ(Message.toStdString(),
                      (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Theirs) +
                       QStringLiteral("\r\n工程文件正被其他程序使用，请稍后再试或另存为其他文件。\r\ndatabase is locked"))
                          .toStdString());
            EXPECT_EQ(Data().DatabaseFileName(), Open);
            EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
            Other.Finish(QStringLiteral("delete from ScreenInfo"));
        }
        // Their commit is in their file: it holds no screen now.
        EXPECT_EQ(FieldDifferences(Reopened(Theirs), ProjectFields(TLedFactoryList())), "");
        if (Case.OnlyReadable) {
            // Once they are done, the file is replaced, read-only as it is.
            ASSERT_TRUE(Data().OpenDatabase(Open));
            {
                TUnprivilegedFiles Ordinary;
                Save(Screens, Theirs);
            }
            EXPECT_EQ(FieldDifferences(Reopened(Theirs), ProjectFields(Screens)), "");
        }
        QFile::setPermissions(Theirs, Everyone);
    }
}

// Another program puts a copy of the open file under its name while a save
// into it is under way. Before the save has written anything, the database
// refuses to write into a file that no longer has its name; once it has, the
// save goes on into the file that lost its name. Either way the save fails
// saying that another program replaced the file (the changes stay to be
// saved), and the copy stays as it was.
TEST_F(ProjectFiles, ASaveIntoTheOpenFileThatAnotherProgramReplacesMidwaySaysSo)
{
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList OpenScreens;
    Fill(OpenScreens, 0, 1);
    TLedFactoryList Screens;
    Fill(Screens, 3, 2);
    const QString Replaced =
        QStringLiteral("工程文件已被其他程序替换、移走或删除，工程没有保存到该文件中。请另存为其他文件。");
    const struct
    {
        const char* Name;
        TSafeFileWriter::TStep Step;
        QString Reason;
    } Cases[] = {
        {"before the rows are written", TSafeFileWriter::TStep::Write,
         Replaced + QStringLiteral("\r\nattempt to write a readonly database")},
        {"before the commit", TSafeFileWriter::TStep::Sync, Replaced},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(Open);
        Data().OpenDatabase(QString());
        Save(OpenScreens, Open);
        const QByteArray Before = FileBytes(Open);
        bool Done = false;
        TSafeFileWriter::SetFailureHook([&](TSafeFileWriter::TStep AStep, const QString& AFile) {
            if (AStep == Case.Step && AFile == Open && !Done) {
                Done = true;
                PutCopyInItsPlace(Open);
            }
            return false;
        });
        const QString Message = RaisedMessage([&] { Save(Screens, Open); });
        TSafeFileWriter::SetFailureHook({});
        EXPECT_TRUE(Done);
        EXPECT_EQ(Message.toStdString(),
                  (QStringLiteral("保存工程失败！\r\n>>") + FolderOf(Open) + QStringLiteral("\r\n") + Case.Reason)
                      .toStdString());
        EXPECT_EQ(FileBytes(Open), Before);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    }
}

// A project file that another program holds under its exclusive lock does
// not open: the message says that it is in use, and the open project stays.
TEST_F(ProjectFiles, OpeningAFileAnotherProgramHoldsSaysItIsInUse)
{
    const QString Theirs = File(QStringLiteral("theirs.ledprj"));
    TLedFactoryList TheirScreens;
    Fill(TheirScreens, 5, 1);
    Save(TheirScreens, Theirs);
    const QString Open = File(QStringLiteral("open.ledprj"));
    TLedFactoryList Screens;
    Fill(Screens, 0, 1);
    Save(Screens, Open);

    TOtherLockHolder Other(Theirs, QStringLiteral("begin exclusive"));
    TLedFactoryList Loaded;
    EXPECT_EQ(RaisedMessage([&] { Handler().OpenProject(Loaded, Theirs); }).toStdString(),
              (QStringLiteral("打开工程失败！\r\n>>") + QDir::toNativeSeparators(Theirs) +
               QStringLiteral("\r\n工程文件正被其他程序使用，请稍后再试。"))
                  .toStdString());
    EXPECT_EQ(Loaded.Count(), 0);
    EXPECT_EQ(Data().DatabaseFileName(), Open);
}
