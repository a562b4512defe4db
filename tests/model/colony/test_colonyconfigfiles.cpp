#include "common/config/scansetcatalogue.h"
#include "common/config/secretstore.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "support/deepnesting.h"
#include "support/tempappfolder.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A configuration folder and a secret store of the test's own, each in its
// own folder, as the program keeps them apart.
class ColonyFilesTest : public ::testing::Test
{
protected:
    QTemporaryDir Config;
    QTemporaryDir UserFolder;
    TSecretStore Secrets{UserFolder.path(), false};
    GprsColonySettingsInfo Settings;
    TColonyConfigFiles Files{Config.path(), &Secrets, &Settings};

    void Write(const QString& Name, const QByteArray& Data)
    {
        QFile File(Config.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
    }
    QByteArray Read(const QString& Name)
    {
        QFile File(Config.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // Every file under Folder whose bytes hold Text.
    static QStringList FilesHolding(const QString& Folder, const QByteArray& Text)
    {
        QStringList Found;
        QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            QFile File(It.next());
            if (File.open(QIODevice::ReadOnly) && File.readAll().contains(Text))
                Found << File.fileName();
        }
        return Found;
    }
};

TEST_F(ColonyFilesTest, SettingsFontEntriesNeedBothValuesAndReloadReplacesThem)
{
    Write("gcsettings.xml", "<GprsColonySettingsInfo><Ip>10.0.0.9</Ip><Port>7000</Port><EnableAuthen>TRUE</EnableAuthen>"
                            "<GprsColonyFontInfos><F><Height>16</Height><Size>0</Size></F>"
                            "<F><Height>16</Height><Size>12</Size></F></GprsColonyFontInfos>"
                            "</GprsColonySettingsInfo>");
    Files.LoadGprsColonySettings(Settings);
    Files.LoadGprsColonySettings(Settings);
    EXPECT_EQ(Settings.Ip, "10.0.0.9");
    EXPECT_EQ(Settings.Port, 7000);
    EXPECT_TRUE(Settings.EnableAuthen);
    EXPECT_FALSE(Settings.EnableAutoFillScreen);
    EXPECT_EQ(Settings.GprsColonyFontInfos, (QList<GprsColonyFontInfo>{{16, 12}}));

    // Saving keeps the font list of the file untouched.
    Settings.Port = 7001;
    ASSERT_TRUE(Files.SaveGprsColonySettings(Settings));
    GprsColonySettingsInfo Again;
    Files.LoadGprsColonySettings(Again);
    EXPECT_EQ(Again.Port, 7001);
    EXPECT_EQ(Again.GprsColonyFontInfos, Settings.GprsColonyFontInfos);
}

TEST_F(ColonyFilesTest, PortOutsideRangeReadsAsZero)
{
    Write("gcsettings.xml", "<S><Ip>h</Ip><Port>70000</Port></S>");
    Files.LoadGprsColonySettings(Settings);
    EXPECT_EQ(Settings.Port, 0);
}

TEST_F(ColonyFilesTest, CardsRoundTripWithLinkFromColonySettings)
{
    Settings.Ip = QStringLiteral("server.example");
    Settings.Port = 6000;
    Settings.Account = QStringLiteral("colony");
    Settings.Password = QStringLiteral("s3cret-colony");
    Settings.EnableAuthen = true;

    TGprsColonyCardGroupsInfo Groups;
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->Id = QStringLiteral("861234");
    Card->Name = QStringLiteral("Stop 1");
    Card->Port = 5005;
    Card->IsIp = true;
    Card->GroupId = 3;
    Card->Width = 256;
    Card->Capacity = 4096;
    Card->Selected = true;
    Card->GprsParameter->SetIp(QStringLiteral("elsewhere"));
    Card->GprsParameter->SetPassword(QStringLiteral("card-pass-77"));
    Groups.AddCard(std::move(Card));
    Groups.Groups = {{3, QStringLiteral("Line 3")}};
    ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));
    EXPECT_EQ(Files.ColonyCardNames(), QStringList{"Stop 1"});

    TGprsColonyCardGroupsInfo Loaded;
    Loaded.AddCard(std::make_unique<TColonyCardInfo>());
    Loaded.Groups = {{9, "stale"}};
    Files.LoadColonyCardGroups(Loaded);
    ASSERT_EQ(Loaded.CardCount(), 1);
    const TColonyCardInfo* Read = Loaded.FindCard("861234");
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Name, "Stop 1");
    EXPECT_EQ(Read->Port, 5005);
    EXPECT_TRUE(Read->IsIp);
    EXPECT_EQ(Read->GroupId, 3);
    EXPECT_EQ(Read->Width, 256);
    EXPECT_EQ(Read->Capacity, 4096);
    EXPECT_TRUE(Read->Selected);
    EXPECT_EQ(Read->GprsParameter->ModemId(), "861234");
    EXPECT_EQ(Read->GprsParameter->Ip(), "server.example");
    EXPECT_EQ(Read->GprsParameter->Port(), 6000);
    EXPECT_EQ(Read->GprsParameter->Account(), "colony");
    EXPECT_EQ(Read->GprsParameter->Password(), "s3cret-colony");
    EXPECT_TRUE(Read->GprsParameter->EnableAuth());
    EXPECT_EQ(Loaded.Groups, (QList<TColonyCardGroupInfo>{{3, "Line 3"}}));
}

TEST_F(ColonyFilesTest, MissingCardElementsTakeTheirDefaults)
{
    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos><Any><Id>a</Id><Name>x</Name></Any>"
                            "<Any><Id>a</Id><Name>y</Name></Any></ColonyCardInfos></GprsGroups>");
    TGprsColonyCardGroupsInfo Groups;
    Files.LoadColonyCardGroups(Groups);
    ASSERT_EQ(Groups.CardCount(), 2);
    EXPECT_EQ(Groups.Card(0)->GroupId, -1);
    EXPECT_FALSE(Groups.Card(0)->IsIp);
    // Without a link element the card keeps the link's own defaults.
    EXPECT_EQ(Groups.Card(0)->GprsParameter->ModemId(), "");
    EXPECT_EQ(Groups.FindCard("a")->Name, "x");
}

TEST_F(ColonyFilesTest, CapacityElementIsCapcityAndTheOtherSpellingStillLoads)
{
    // The group file's own spelling, and the spelling this program wrote
    // before; where both stand, the file's own wins.
    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos>"
                            "<ColonyCardInfo><Id>a</Id><Capcity>4096</Capcity></ColonyCardInfo>"
                            "<ColonyCardInfo><Id>b</Id><Capacity>2048</Capacity></ColonyCardInfo>"
                            "<ColonyCardInfo><Id>c</Id><Capacity>1</Capacity><Capcity>512</Capcity></ColonyCardInfo>"
                            "<ColonyCardInfo><Id>d</Id></ColonyCardInfo>"
                            "</ColonyCardInfos></GprsGroups>");
    TGprsColonyCardGroupsInfo Groups;
    Files.LoadColonyCardGroups(Groups);
    ASSERT_EQ(Groups.CardCount(), 4);
    EXPECT_EQ(Groups.FindCard("a")->Capacity, 4096);
    EXPECT_EQ(Groups.FindCard("b")->Capacity, 2048);
    EXPECT_EQ(Groups.FindCard("c")->Capacity, 512);
    EXPECT_EQ(Groups.FindCard("d")->Capacity, 0);

    // Written back in the file's own spelling only.
    ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));
    const QByteArray Saved = Read("gprsgroups.xml");
    EXPECT_EQ(Saved.count("<Capcity>"), 4);
    EXPECT_FALSE(Saved.contains("<Capacity>"));
    EXPECT_TRUE(Saved.contains("<Capcity>2048</Capcity>"));
}

TEST_F(ColonyFilesTest, RenameTouchesOnlyAKnownName)
{
    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos><C><Name>Stop</Name></C><C><Name>stop</Name></C>"
                            "</ColonyCardInfos></GprsGroups>");
    Files.LoadColonyCardNames();
    EXPECT_TRUE(Files.IsColonyCardName("STOP"));
    EXPECT_FALSE(Files.IsColonyCardName("Stops"));

    const QByteArray Before = Read("gprsgroups.xml");
    EXPECT_FALSE(Files.RenameColonyCard("Nobody", "X"));
    EXPECT_EQ(Read("gprsgroups.xml"), Before);
    EXPECT_EQ(Files.ColonyCardNames(), (QStringList{"Stop", "stop"}));

    EXPECT_TRUE(Files.RenameColonyCard("stop", "Depot"));
    EXPECT_EQ(Files.ColonyCardNames(), (QStringList{"Stop", "Depot"}));
}

// A screen shown by several terminals: every one of them follows its new
// name, so none is left on a name a later screen could take.
TEST_F(ColonyFilesTest, RenameTakesEveryTerminalOfTheScreen)
{
    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos><C><Id>1</Id><Name>Stop</Name></C>"
                            "<C><Id>2</Id><Name>Hall</Name></C><C><Id>3</Id><Name>Stop</Name></C>"
                            "<C><Id>4</Id><Name>Stop</Name></C></ColonyCardInfos></GprsGroups>");
    EXPECT_TRUE(Files.RenameColonyCard("Stop", "Depot"));
    EXPECT_EQ(Files.ColonyCardNames().join(u',').toStdString(), "Depot,Hall,Depot,Depot");
    TGprsColonyCardGroupsInfo Groups;
    Files.LoadColonyCardGroups(Groups);
    QStringList Names;
    for (const TColonyCardInfo* Card : Groups.CardList())
        Names << Card->Id + QLatin1Char('=') + Card->Name;
    EXPECT_EQ(Names.join(u',').toStdString(), "1=Depot,2=Hall,3=Depot,4=Depot");
    EXPECT_FALSE(Files.IsColonyCardName("Stop"));
}

TEST_F(ColonyFilesTest, RenameWithoutGroupFileWritesNothing)
{
    EXPECT_FALSE(Files.RenameColonyCard("a", "b"));
    EXPECT_FALSE(QFile::exists(Config.filePath("gprsgroups.xml")));
}

// A terminal keeps its board type's name beside its place: a scan-file
// pair (in the scan-setting folder or a subfolder of it) by its path
// relative to that folder, an entry of the settings file by its name. A
// built-in entry, and a terminal that never took a board type, keep their
// place alone; so does an older file without the names where the list
// holds no board type at that place (none here: see
// ATerminalReadByItsPlaceKeepsItsBoardTypeWhenThePlacesMove for one that
// does).
TEST_F(ColonyFilesTest, ATerminalsBoardTypeKeepsItsNameBesideItsPlace)
{
    const QString ScanFolder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    const auto Pair = [&ScanFolder](const char* ASubfolder, const char* AName) {
        TScanSetInfo Info = TScanSetInfo::Create(QString::fromUtf8(AName));
        Info.Folder = ScanFolder + QString::fromUtf8(ASubfolder);
        Info.FileIndex = 4;
        return Info;
    };
    const struct
    {
        const char* Case;
        TScanSetInfo BoardType;
        int Index;
        const char* Written; // the element beside the place; null: none
    } Cases[] = {
        {"a scan-file pair", Pair("", "BoardB"), 3, "<ScanSetFile>BoardB</ScanSetFile>"},
        {"a pair of the language folder", Pair("ScanSetsen/", "BoardC"), 2,
         "<ScanSetFile>ScanSetsen/BoardC</ScanSetFile>"},
        {"an entry of the settings file", TScanSetInfo::CreateWithValues("Board9", 4, 4, 8, 0, 0, 1, false), 6,
         "<ScanSetName>Board9</ScanSetName>"},
        {"a built-in entry", TScanSetInfo::CreateWithValues("Normal", 1, 16, 0, 0, 0, 1, true), 1, nullptr},
        {"no board type taken", TScanSetInfo(), 5, nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        TGprsColonyCardGroupsInfo Groups;
        auto Card = std::make_unique<TColonyCardInfo>();
        Card->Id = QStringLiteral("861234");
        Card->ScanSetIndex = Case.Index;
        Card->ScanSet = Case.BoardType;
        Groups.AddCard(std::move(Card));
        ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));
        const QByteArray Saved = Read("gprsgroups.xml");
        EXPECT_TRUE(Saved.contains("<ScanSetIndex>" + QByteArray::number(Case.Index) + "</ScanSetIndex>"));
        if (Case.Written) {
            EXPECT_TRUE(Saved.contains(Case.Written)) << Saved.toStdString();
        } else {
            EXPECT_FALSE(Saved.contains("<ScanSetFile>") || Saved.contains("<ScanSetName>")) << Saved.toStdString();
        }

        TGprsColonyCardGroupsInfo Loaded;
        Files.LoadColonyCardGroups(Loaded);
        ASSERT_EQ(Loaded.CardCount(), 1);
        const TColonyCardInfo& Read = *Loaded.Card(0);
        EXPECT_EQ(Read.ScanSetIndex, Case.Index);
        if (Case.Written) {
            EXPECT_TRUE(Read.ScanSet.IsSameBoardType(Case.BoardType)) << Read.ScanSet.Name.toStdString();
        } else {
            EXPECT_TRUE(Read.ScanSet.KnownByPlaceOnly()) << Read.ScanSet.Name.toStdString();
        }
    }

    // An older file: the place alone.
    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos><ColonyCardInfo><Id>a</Id><ScanSetIndex>4</ScanSetIndex>"
                            "</ColonyCardInfo></ColonyCardInfos></GprsGroups>");
    TGprsColonyCardGroupsInfo Older;
    Files.LoadColonyCardGroups(Older);
    ASSERT_EQ(Older.CardCount(), 1);
    EXPECT_EQ(Older.Card(0)->ScanSetIndex, 4);
    EXPECT_TRUE(Older.Card(0)->ScanSet.KnownByPlaceOnly());
}

// A terminal of an older group file, which names its board type by its
// place alone, takes the name of the board type at that place when it is
// read, and the group file holds that name from the read on, whether or not
// anything saves the terminals afterwards (a window closed unchanged, a
// send): a scan-file pair added later, which moves the places of the board
// types after it, leaves each terminal on its own board type, a pair and an
// entry of the settings file alike. A built-in entry keeps its place.
TEST_F(ColonyFilesTest, ATerminalReadByItsPlaceKeepsItsBoardTypeWhenThePlacesMove)
{
    const struct
    {
        const char* Case;
        bool Saved; // the terminals saved after the read
    } Ways[] = {{"saved after the read", true}, {"only read", false}};
    const struct
    {
        const char* Id;
        int Index;           // the place in the older file
        const char* Written; // what the file holds beside the place after the read; null: nothing
    } Cases[] = {{"a built-in entry", 1, nullptr},
                 {"a pair", 2, "<ScanSetFile>Board</ScanSetFile>"},
                 {"the pair after it", 3, "<ScanSetFile>Module</ScanSetFile>"},
                 {"an entry of the settings file", 4, "<ScanSetName>Board9</ScanSetName>"}};
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    // Read again once the program folder of the test is gone.
    const auto RereadScanSets = qScopeGuard([&ScanSets] { ScanSets.LoadScanSetInfos(); });
    for (const auto& Way : Ways) {
        SCOPED_TRACE(Way.Case);
        TTempAppFolder Program;
        ASSERT_TRUE(GSystemConfigHandler()->Init());
        ASSERT_TRUE(ScanSets.SaveScanSetInfo(
            TScanSetInfo::CreateWithValues(QStringLiteral("Board9"), 4, 4, 8, 0, 0, 1, false), -1,
            TScanSetCatalogue::KScanSetAdd));
        const auto WritePair = [](const QString& AFolder, const QString& AName) {
            ASSERT_TRUE(QDir().mkpath(AFolder));
            for (const auto& [Extension, Size] : {std::pair{".SCF", 78}, std::pair{".SEF", 600}}) {
                QFile File(AFolder + AName + QLatin1String(Extension));
                ASSERT_TRUE(File.open(QIODevice::WriteOnly));
                File.write(QByteArray(Size, '\0'));
            }
        };
        WritePair(ScanSets.GetScanSetFolder(), QStringLiteral("Board"));
        WritePair(ScanSets.GetScanSetFolder(), QStringLiteral("Module"));
        ScanSets.LoadScanSetInfos();
        const auto Names = [&ScanSets] {
            QStringList Listed;
            for (const TScanSetInfo& Info : ScanSets.GetScanSetList())
                Listed << Info.Name;
            return Listed;
        };
        const QList<TScanSetInfo> Before = ScanSets.GetScanSetList();
        ASSERT_EQ(Names().mid(2), (QStringList{"Board", "Module", "Board9"}));

        QByteArray Older = "<GprsGroups><ColonyCardInfos>";
        for (const auto& Case : Cases)
            Older += "<ColonyCardInfo><Id>" + QByteArray(Case.Id) + "</Id><ScanSetIndex>"
                     + QByteArray::number(Case.Index) + "</ScanSetIndex></ColonyCardInfo>";
        Write("gprsgroups.xml", Older + "</ColonyCardInfos></GprsGroups>");
        TGprsColonyCardGroupsInfo Groups;
        Files.LoadColonyCardGroups(Groups);
        // The file names each board type found at a place once it is read.
        QDomDocument AfterRead;
        ASSERT_TRUE(AfterRead.setContent(Read("gprsgroups.xml")));
        QDomElement Node = AfterRead.documentElement().firstChildElement().firstChildElement();
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Id);
            ASSERT_FALSE(Node.isNull());
            QString Text;
            QTextStream Stream(&Text);
            Node.save(Stream, 0);
            const QByteArray Terminal = Text.toUtf8();
            EXPECT_TRUE(Terminal.contains("<Id>" + QByteArray(Case.Id) + "</Id>")) << Terminal.toStdString();
            EXPECT_TRUE(Terminal.contains("<ScanSetIndex>" + QByteArray::number(Case.Index) + "</ScanSetIndex>"))
                << Terminal.toStdString();
            if (Case.Written) {
                EXPECT_TRUE(Terminal.contains(Case.Written)) << Terminal.toStdString();
            } else {
                EXPECT_FALSE(Terminal.contains("<ScanSetFile>") || Terminal.contains("<ScanSetName>"))
                    << Terminal.toStdString();
            }
            Node = Node.nextSiblingElement();
        }
        EXPECT_TRUE(Files.TakeNotices().isEmpty());
        if (Way.Saved) {
            ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));
        }

        // A pair of the language folder comes before those of the scan-setting
        // folder: every place after the built-in entries moves by one.
        WritePair(ScanSets.GetScanSetLanguageFolder(), QStringLiteral("Aisle"));
        ScanSets.LoadScanSetInfos();
        ASSERT_EQ(Names().mid(2), (QStringList{"Aisle", "Board", "Module", "Board9"}));
        const QList<TScanSetInfo> After = ScanSets.GetScanSetList();
        TGprsColonyCardGroupsInfo Reread;
        Files.LoadColonyCardGroups(Reread);
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Id);
            const TColonyCardInfo* Card = Reread.FindCard(QString::fromLatin1(Case.Id));
            ASSERT_NE(Card, nullptr);
            const qint32 Index = TScanSetInfo::IndexIn(After, Card->ScanSet, Card->ScanSetIndex);
            ASSERT_GE(Index, 0);
            EXPECT_TRUE(After.at(Index).IsSameBoardType(Before.at(Case.Index)))
                << After.at(Index).Name.toStdString() << " in place of " << Before.at(Case.Index).Name.toStdString();
        }
    }
}

// A group file that names every board type it can (by name, or by a place
// the list holds nothing at, or a built-in one) is read without being
// written.
TEST_F(ColonyFilesTest, AGroupFileThatNeedsNoNamesIsNotWrittenByItsRead)
{
    const QByteArray Cases[] = {
        "<GprsGroups><ColonyCardInfos><ColonyCardInfo><Id>a</Id><ScanSetIndex>1</ScanSetIndex></ColonyCardInfo>"
        "<ColonyCardInfo><Id>b</Id><ScanSetIndex>40</ScanSetIndex></ColonyCardInfo></ColonyCardInfos></GprsGroups>",
        "<GprsGroups><ColonyCardInfos><ColonyCardInfo><Id>a</Id><ScanSetIndex>2</ScanSetIndex>"
        "<ScanSetName>Gone</ScanSetName></ColonyCardInfo></ColonyCardInfos></GprsGroups>",
    };
    for (const QByteArray& Older : Cases) {
        SCOPED_TRACE(Older.toStdString());
        Write("gprsgroups.xml", Older);
        const QDateTime Written = QFileInfo(Config.filePath("gprsgroups.xml")).lastModified();
        TGprsColonyCardGroupsInfo Groups;
        Files.LoadColonyCardGroups(Groups);
        EXPECT_EQ(Read("gprsgroups.xml"), Older);
        EXPECT_EQ(QFileInfo(Config.filePath("gprsgroups.xml")).lastModified(), Written);
        EXPECT_TRUE(Files.TakeNotices().isEmpty());
    }
}

// An older group file the user made read-only is not replaced when its
// terminals read by place take their board types' names: they keep those
// names while the program runs, the file keeps its places, and the user is
// told once why (not at every read). Run as an ordinary user, for whom the
// file's mode holds.
TEST_F(ColonyFilesTest, AReadOnlyGroupFileIsNotReplacedByItsReadAndTheUserIsToldOnce)
{
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const auto RereadScanSets = qScopeGuard([&ScanSets] { ScanSets.LoadScanSetInfos(); });
    TTempAppFolder Program;
    ASSERT_TRUE(GSystemConfigHandler()->Init());
    ASSERT_TRUE(ScanSets.SaveScanSetInfo(
        TScanSetInfo::CreateWithValues(QStringLiteral("Board9"), 4, 4, 8, 0, 0, 1, false), -1,
        TScanSetCatalogue::KScanSetAdd));
    ASSERT_EQ(ScanSets.GetScanSetList().value(2).Name, QStringLiteral("Board9"));

    using P = QFileDevice;
    const P::Permissions Everyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup
                                    | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Config.path(), Everyone));
    const QString FileName = Config.filePath("gprsgroups.xml");
    const QByteArray Older = "<GprsGroups><ColonyCardInfos><ColonyCardInfo><Id>a</Id><ScanSetIndex>2</ScanSetIndex>"
                             "</ColonyCardInfo></ColonyCardInfos></GprsGroups>";
    Write("gprsgroups.xml", Older);
    ASSERT_TRUE(QFile::setPermissions(FileName, P::ReadOwner | P::ReadGroup | P::ReadOther));
    QStringList Told;
    {
        TUnprivilegedFiles Ordinary;
        for (int Read = 0; Read < 3; ++Read) {
            TGprsColonyCardGroupsInfo Groups;
            Files.LoadColonyCardGroups(Groups);
            ASSERT_EQ(Groups.CardCount(), 1);
            EXPECT_EQ(Groups.Card(0)->ScanSet.Name, QStringLiteral("Board9"));
            Told << Files.TakeNotices();
        }
    }
    EXPECT_EQ(Read("gprsgroups.xml"), Older);
    EXPECT_EQ(QFileInfo(FileName).permissions() & Everyone, P::ReadOwner | P::ReadGroup | P::ReadOther);
    ASSERT_EQ(Told.size(), 1) << Told.join(u'|').toStdString();
    EXPECT_TRUE(Told[0].contains(QDir::toNativeSeparators(FileName))) << Told[0].toStdString();
    EXPECT_TRUE(Told[0].contains(QStringLiteral("文件是只读的"))) << Told[0].toStdString();
}

// A board type of the settings file renamed: the terminals that name it
// take the new name, the others stay as they are; without terminals of
// that name, or without a group file, nothing is written.
TEST_F(ColonyFilesTest, ABoardTypeRenamedIsRenamedForItsTerminals)
{
    EXPECT_TRUE(Files.RenameBoardType(QStringLiteral("Board9"), QStringLiteral("Outdoor")));
    EXPECT_FALSE(QFile::exists(Config.filePath("gprsgroups.xml")));

    Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos>"
                            "<C><Id>1</Id><ScanSetIndex>6</ScanSetIndex><ScanSetName>Board9</ScanSetName></C>"
                            "<C><Id>2</Id><ScanSetIndex>6</ScanSetIndex></C>"
                            "<C><Id>3</Id><ScanSetIndex>3</ScanSetIndex><ScanSetFile>Board9</ScanSetFile></C>"
                            "<C><Id>4</Id><ScanSetIndex>7</ScanSetIndex><ScanSetName>Board10</ScanSetName></C>"
                            "</ColonyCardInfos></GprsGroups>");
    const QByteArray Before = Read("gprsgroups.xml");
    EXPECT_TRUE(Files.RenameBoardType(QStringLiteral("Nobody"), QStringLiteral("X")));
    EXPECT_EQ(Read("gprsgroups.xml"), Before);

    EXPECT_TRUE(Files.RenameBoardType(QStringLiteral("Board9"), QStringLiteral("Outdoor")));
    TGprsColonyCardGroupsInfo Groups;
    Files.LoadColonyCardGroups(Groups);
    QStringList Names;
    for (const TColonyCardInfo* Card : Groups.CardList())
        Names << Card->Id + QLatin1Char('=') + (Card->ScanSet.IsScanFile() ? QStringLiteral("pair ") : QString()) +
                     Card->ScanSet.Name;
    EXPECT_EQ(Names.join(u',').toStdString(), "1=Outdoor,2=,3=pair Board9,4=Board10");
}

// A settings or group file that does not read as a document (nested far
// deeper than any real one, or not well-formed) is kept as ".bad" and
// replaced by an empty one as it is read, without recursion (small stack)
// and at once even 200,000 levels deep; a save then works as on a new file.
TEST_F(ColonyFilesTest, ADamagedFileIsSetAsideAndReplacedByAnEmptyOne)
{
    const struct
    {
        const char* Name;
        const char* Root;
        std::function<void(TColonyConfigFiles&, GprsColonySettingsInfo&)> ReadIt;
    } Readers[] = {
        {"gcsettings.xml", "GprsColonySettingsInfo",
         [](TColonyConfigFiles& F, GprsColonySettingsInfo& S) { F.LoadGprsColonySettings(S); }},
        {"gprsgroups.xml", "GprsGroups", [](TColonyConfigFiles& F, GprsColonySettingsInfo&) { F.LoadColonyCardNames(); }},
        {"gprsgroups.xml", "GprsGroups",
         [](TColonyConfigFiles& F, GprsColonySettingsInfo&) {
             TGprsColonyCardGroupsInfo Groups;
             F.LoadColonyCardGroups(Groups);
         }},
    };
    const QByteArray Inside = "<Ip>10.0.0.9</Ip><ColonyCardInfos><C><Name>Stop</Name></C></ColonyCardInfos>";
    for (const auto& Reader : Readers) {
        for (const int Depth : {20000, 200000, -1}) {
            SCOPED_TRACE(std::string(Reader.Name) + " " + std::to_string(Depth));
            const QByteArray Damaged = Depth < 0 ? QByteArray("<") + Reader.Root + ">" + Inside
                                                 : DeepNesting::Document(Reader.Root, Depth, Inside);
            Write(Reader.Name, Damaged);
            QFile::remove(Config.filePath(QString::fromLatin1(Reader.Name) + ".bad"));
            GprsColonySettingsInfo Loaded;
            DeepNesting::RunOnSmallStack([&] { Reader.ReadIt(Files, Loaded); });
            EXPECT_EQ(Loaded.Ip, QString());
            EXPECT_EQ(Files.ColonyCardNames(), QStringList());
            EXPECT_TRUE(Read(QString::fromLatin1(Reader.Name) + ".bad") == Damaged);
            EXPECT_EQ(Files.TakeDamagedCopies(), QStringList{Config.filePath(QString::fromLatin1(Reader.Name) + ".bad")});
            EXPECT_EQ(Files.TakeDamagedCopies(), QStringList());
            QDomDocument Replaced;
            ASSERT_TRUE(Replaced.setContent(Read(Reader.Name)));
            EXPECT_EQ(Replaced.documentElement().tagName(), QString::fromLatin1(Reader.Root));
            EXPECT_FALSE(Replaced.documentElement().hasChildNodes());
        }
    }
    // The replaced files take a save and read back.
    Settings.Ip = QStringLiteral("10.0.0.7");
    ASSERT_TRUE(Files.SaveGprsColonySettings(Settings));
    TGprsColonyCardGroupsInfo Groups;
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->Name = QStringLiteral("Depot");
    Groups.AddCard(std::move(Card));
    ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));
    GprsColonySettingsInfo Again;
    Files.LoadGprsColonySettings(Again);
    EXPECT_EQ(Again.Ip, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(Files.ColonyCardNames(), QStringList{QStringLiteral("Depot")});
    EXPECT_EQ(Files.TakeDamagedCopies(), QStringList());
}

// Each damaged file found is kept under a name of its own: a second one
// never replaces the copy of the first.
TEST_F(ColonyFilesTest, EveryDamagedFileKeepsACopyOfItsOwn)
{
    const QByteArray Damaged[] = {"<GprsGroups><unclosed", "<GprsGroups><second", "<GprsGroups><third"};
    const QString Kept[] = {Config.filePath("gprsgroups.xml.bad"), Config.filePath("gprsgroups.xml.bad2"),
                            Config.filePath("gprsgroups.xml.bad3")};
    for (int I = 0; I < 3; ++I) {
        Write("gprsgroups.xml", Damaged[I]);
        Files.LoadColonyCardNames();
        EXPECT_EQ(Files.TakeDamagedCopies().join(u'|').toStdString(), Kept[I].toStdString()) << I;
    }
    for (int I = 0; I < 3; ++I)
        EXPECT_TRUE(Read(QFileInfo(Kept[I]).fileName()) == Damaged[I]) << I;
}

// A colony file that exists but is no file that can be read (here a folder)
// reads as empty and is named in the notices for the user, once however
// often it was read before they were taken.
TEST_F(ColonyFilesTest, AColonyFileThatIsAFolderIsNamedToTheUser)
{
    const struct
    {
        const char* Name;
        std::function<void(TColonyConfigFiles&, GprsColonySettingsInfo&)> ReadIt;
    } Readers[] = {
        {"gcsettings.xml", [](TColonyConfigFiles& F, GprsColonySettingsInfo& S) { F.LoadGprsColonySettings(S); }},
        {"gprsgroups.xml", [](TColonyConfigFiles& F, GprsColonySettingsInfo&) { F.LoadColonyCardNames(); }},
        {"gprsgroups.xml",
         [](TColonyConfigFiles& F, GprsColonySettingsInfo&) {
             TGprsColonyCardGroupsInfo Groups;
             F.LoadColonyCardGroups(Groups);
         }},
        {"GprsFilters.dll", [](TColonyConfigFiles& F, GprsColonySettingsInfo&) { F.LoadGprsIdFilters(); }},
    };
    for (const auto& Reader : Readers) {
        SCOPED_TRACE(Reader.Name);
        const QString Path = Config.filePath(QString::fromLatin1(Reader.Name));
        ASSERT_TRUE(QDir().mkpath(Path));
        EXPECT_EQ(Files.TakeNotices(), QStringList());
        GprsColonySettingsInfo Loaded;
        Reader.ReadIt(Files, Loaded);
        Reader.ReadIt(Files, Loaded);
        const QStringList Notices = Files.TakeNotices();
        ASSERT_EQ(Notices.size(), 1) << Notices.join(u'|').toStdString();
        EXPECT_TRUE(Notices[0].contains(QDir::toNativeSeparators(Path))) << Notices[0].toStdString();
        EXPECT_EQ(Files.TakeNotices(), QStringList());
        EXPECT_TRUE(QFileInfo(Path).isDir());
        QDir(Path).removeRecursively();
    }
}

QByteArray FilterFile(qint32 Count, int Records, int Extra = 0)
{
    QByteArray Body(4, 0);
    for (int I = 0; I < 4; ++I)
        Body[I] = char((quint32(Count) >> (8 * I)) & 0xFF);
    for (int R = 0; R < Records; ++R)
        Body.append(QByteArray(60, char(R + 1)));
    Body.append(QByteArray(Extra, char(0x5A)));
    char Check = 0;
    for (char Byte : Body)
        Check ^= Byte;
    return Check + Body;
}

TEST_F(ColonyFilesTest, FilterFileIsTakenOnlyWhenCheckAndCountHold)
{
    struct Case
    {
        const char* What;
        QByteArray Data;
        int Expected;
    };
    QByteArray BadCheck = FilterFile(1, 1);
    BadCheck[0] = char(BadCheck[0] ^ 1);
    const QList<Case> Cases = {
        {"five bytes, count 0", FilterFile(0, 0), 0},
        {"two records and a tail", FilterFile(2, 2, 7), 2},
        {"wrong check byte", BadCheck, 0},
        {"count beyond the length", FilterFile(3, 2), 0},
        {"negative count", FilterFile(-1, 1), 0},
        {"shorter than the header", QByteArray(3, 0), 0},
    };
    for (const Case& C : Cases) {
        Write("GprsFilters.dll", C.Data);
        Files.LoadGprsIdFilters();
        EXPECT_EQ(Files.IdFilterManager().Filters.size(), C.Expected) << C.What;
    }
    Write("GprsFilters.dll", FilterFile(2, 2));
    Files.LoadGprsIdFilters();
    ASSERT_EQ(Files.IdFilterManager().Filters.size(), 2);
    EXPECT_EQ(Files.IdFilterManager().Filters[1].Bytes[59], 2);
}

TEST_F(ColonyFilesTest, ClientInfoNeedsConfigsFile)
{
    Files.ColonyClient() = {QStringLiteral("1.2.3.4"), 9000, QStringLiteral("client-pw-1"), 6};
    EXPECT_FALSE(Files.SaveColonyClientInfo());
    EXPECT_FALSE(QFile::exists(Config.filePath("configs.xml")));

    Write("configs.xml", "<ConfigsInfo><Other>kept</Other></ConfigsInfo>");
    ASSERT_TRUE(Files.SaveColonyClientInfo());
    EXPECT_TRUE(Read("configs.xml").contains("<Other>kept</Other>"));
    TColonyConfigFiles Reader(Config.path(), &Secrets, &Settings);
    Reader.LoadColonyClientInfo();
    EXPECT_EQ(Reader.ColonyClient().Ip, "1.2.3.4");
    EXPECT_EQ(Reader.ColonyClient().Port, 9000);
    EXPECT_EQ(Reader.ColonyClient().Password, "client-pw-1");
}

TEST_F(ColonyFilesTest, NoPasswordIsWrittenIntoTheConfigurationFolder)
{
    // Files of an older version with passwords in clear: they are taken
    // over, and the next save drops them from the files.
    Write("gcsettings.xml", "<GprsColonySettingsInfo><Password>old-colony-pw</Password></GprsColonySettingsInfo>");
    Write("configs.xml", "<ConfigsInfo><ColonyClientInfo><Password>old-client-pw</Password></ColonyClientInfo>"
                         "</ConfigsInfo>");
    Files.LoadGprsColonySettings(Settings);
    Files.LoadColonyClientInfo();
    EXPECT_EQ(Settings.Password, "old-colony-pw");
    EXPECT_EQ(Files.ColonyClient().Password, "old-client-pw");

    ASSERT_TRUE(Files.SaveGprsColonySettings(Settings));
    ASSERT_TRUE(Files.SaveColonyClientInfo());
    Settings.Password = QStringLiteral("new-colony-pw");
    ASSERT_TRUE(Files.SaveGprsColonySettings(Settings));
    TGprsColonyCardGroupsInfo Groups;
    auto Card = std::make_unique<TColonyCardInfo>();
    Card->GprsParameter->SetPassword(QStringLiteral("card-pw-9"));
    Groups.AddCard(std::move(Card));
    ASSERT_TRUE(Files.SaveColonyCardGroups(Groups));

    for (const char* Password : {"old-colony-pw", "old-client-pw", "new-colony-pw", "card-pw-9"})
        EXPECT_EQ(FilesHolding(Config.path(), Password), QStringList()) << Password;

    GprsColonySettingsInfo Again;
    Files.LoadGprsColonySettings(Again);
    EXPECT_EQ(Again.Password, "new-colony-pw");
    TColonyConfigFiles Reader(Config.path(), &Secrets, &Settings);
    Reader.LoadColonyClientInfo();
    EXPECT_EQ(Reader.ColonyClient().Password, "old-client-pw");
}

// Why a save into the colony file AFileName is refused when another program
// has written it since this one read or saved it.
QString ChangedElsewhereText(const QString& AFileName)
{
    return QStringLiteral("另一个程序在本程序读取或上次保存文件 %1 之后修改了它，保存会覆盖这些修改，因此没有保存。")
        .arg(QDir::toNativeSeparators(AFileName));
}

// Two copies of the program on one configuration folder, each with its own
// colony files object and the terminals it loaded. A save of the group file
// never writes over what the other copy wrote since this one read or saved
// it: it is refused with the reason naming the file, and the file stays as
// the other copy left it. A copy that alone writes the file saves as often
// as it likes; one that reads the file again saves. A file this copy found
// missing and another copy made counts as written by the other, as does a
// file removed after this copy read it; a file this copy never read and that
// does not exist is simply written.
TEST_F(ColonyFilesTest, AGroupSaveNeverWritesOverWhatAnotherCopyWrote)
{
    const QString GroupsFile = Config.filePath("gprsgroups.xml");
    // One copy: its files object and the terminals it loaded.
    struct TCopy
    {
        TColonyConfigFiles Files;
        TGprsColonyCardGroupsInfo Groups;
    };
    GprsColonySettingsInfo OtherSettings;
    // The terminal ids the group file holds, as a third copy reads them.
    const auto IdsInFile = [&] {
        if (!QFileInfo::exists(GroupsFile))
            return std::string("no file");
        TColonyConfigFiles Reader(Config.path(), &Secrets, &Settings);
        TGprsColonyCardGroupsInfo Groups;
        Reader.LoadColonyCardGroups(Groups);
        QStringList Ids;
        for (const TColonyCardInfo* Card : Groups.CardList())
            Ids << Card->Id;
        return Ids.join(u',').toStdString();
    };
    enum class TDo {
        Load,   // loads the terminals
        Delete, // deletes terminal Id and saves
        Add,    // adds terminal Id and saves
        Rename, // renames the screen of every terminal (as the main window does)
        RenameBoard, // renames the board type a terminal names (as the board-type dialog does)
        Remove, // another program removes the file
    };
    struct TStep
    {
        char Who;
        TDo Do;
        const char* Id = "";
        bool Refused = false;
    };
    const struct
    {
        const char* Name;
        bool FileAtStart;
        std::vector<TStep> Steps;
        const char* InFile;
    } Cases[] = {
        {"A deletes .21 and saves, then B deletes .23",
         true,
         {{'A', TDo::Load}, {'B', TDo::Load}, {'A', TDo::Delete, ".21"}, {'B', TDo::Delete, ".23", true}},
         ".23,.25"},
        {"A alone saves again and again",
         true,
         {{'A', TDo::Load},
          {'B', TDo::Load},
          {'A', TDo::Delete, ".21"},
          {'A', TDo::Delete, ".23"},
          {'A', TDo::Add, ".27"}},
         ".25,.27"},
        {"B loads again after A's save",
         true,
         {{'A', TDo::Load}, {'B', TDo::Load}, {'A', TDo::Delete, ".21"}, {'B', TDo::Load}, {'B', TDo::Delete, ".23"},
          {'A', TDo::Delete, ".25", true}},
         ".25"},
        {"A's own rename between its load and its save",
         true,
         {{'A', TDo::Load}, {'A', TDo::Rename}, {'A', TDo::Delete, ".21"}},
         ".23,.25"},
        {"B's rename after A's load",
         true,
         {{'A', TDo::Load}, {'B', TDo::Rename}, {'A', TDo::Delete, ".21", true}},
         ".21,.23,.25"},
        {"A's own board-type rename between its load and its save",
         true,
         {{'A', TDo::Load}, {'A', TDo::RenameBoard}, {'A', TDo::Delete, ".21"}},
         ".23,.25"},
        {"B's board-type rename after A's load",
         true,
         {{'A', TDo::Load}, {'B', TDo::RenameBoard}, {'A', TDo::Delete, ".21", true}},
         ".21,.23,.25"},
        {"the file A read is removed",
         true,
         {{'A', TDo::Load}, {'B', TDo::Remove}, {'A', TDo::Delete, ".21", true}},
         "no file"},
        {"both found no file; A makes it, then B",
         false,
         {{'A', TDo::Load}, {'B', TDo::Load}, {'A', TDo::Add, ".31"}, {'B', TDo::Add, ".33", true}},
         ".31"},
        {"no file, never read: written", false, {{'A', TDo::Add, ".31"}, {'A', TDo::Add, ".33"}}, ".31,.33"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(GroupsFile);
        if (Case.FileAtStart)
            Write("gprsgroups.xml", "<GprsGroups><ColonyCardInfos>"
                                    "<ColonyCardInfo><Id>.21</Id><Name>Stop</Name></ColonyCardInfo>"
                                    "<ColonyCardInfo><Id>.23</Id><Name>Stop</Name></ColonyCardInfo>"
                                    "<ColonyCardInfo><Id>.25</Id><Name>Stop</Name>"
                                    "<ScanSetName>Board9</ScanSetName></ColonyCardInfo>"
                                    "</ColonyCardInfos></GprsGroups>");
        // Copies that start afresh: nothing read yet.
        TCopy A{{Config.path(), &Secrets, &Settings}, {}};
        TCopy B{{Config.path(), &Secrets, &OtherSettings}, {}};
        for (const TStep& Step : Case.Steps) {
            TCopy& Copy = Step.Who == 'A' ? A : B;
            SCOPED_TRACE(std::string(1, Step.Who) + " " + std::to_string(int(Step.Do)) + " " + Step.Id);
            const QByteArray Before = Read("gprsgroups.xml");
            QString Error;
            switch (Step.Do) {
            case TDo::Load:
                Copy.Files.LoadColonyCardGroups(Copy.Groups);
                continue;
            case TDo::Delete:
                Copy.Groups.RemoveCard(QString::fromLatin1(Step.Id));
                break;
            case TDo::Add: {
                auto Card = std::make_unique<TColonyCardInfo>();
                Card->Id = QString::fromLatin1(Step.Id);
                Copy.Groups.AddCard(std::move(Card));
                break;
            }
            case TDo::Rename:
                EXPECT_TRUE(Copy.Files.RenameColonyCard(QStringLiteral("Stop"), QStringLiteral("Depot")));
                continue;
            case TDo::RenameBoard:
                EXPECT_TRUE(Copy.Files.RenameBoardType(QStringLiteral("Board9"), QStringLiteral("Outdoor")));
                EXPECT_TRUE(Read("gprsgroups.xml").contains("<ScanSetName>Outdoor</ScanSetName>"));
                continue;
            case TDo::Remove:
                ASSERT_TRUE(QFile::remove(GroupsFile));
                continue;
            }
            const int Count = Copy.Groups.CardCount();
            const bool Saved = Copy.Files.SaveColonyCardGroups(Copy.Groups, &Error);
            EXPECT_EQ(Saved, !Step.Refused);
            EXPECT_EQ(Error.toStdString(), Step.Refused ? ChangedElsewhereText(GroupsFile).toStdString() : "");
            if (Step.Refused) {
                EXPECT_TRUE(Read("gprsgroups.xml") == Before);
            }
            // The terminals in memory stay as edited.
            EXPECT_EQ(Copy.Groups.CardCount(), Count);
        }
        EXPECT_EQ(IdsInFile(), Case.InFile);
    }
}

// The same for the colony settings: a save refused for another copy's write
// leaves the file and the password store as the other copy left them.
TEST_F(ColonyFilesTest, ASettingsSaveNeverWritesOverWhatAnotherCopyWrote)
{
    const QString SettingsFile = Config.filePath("gcsettings.xml");
    GprsColonySettingsInfo OtherSettings;
    TColonyConfigFiles Other(Config.path(), &Secrets, &OtherSettings);
    const auto Edit = [](GprsColonySettingsInfo& S, const char* AIp) {
        S.Ip = QString::fromLatin1(AIp);
        S.Password = QStringLiteral("pw of ") + S.Ip;
    };
    for (const bool FileAtStart : {true, false}) {
        SCOPED_TRACE(FileAtStart ? "a settings file at the start" : "no settings file at the start");
        QFile::remove(SettingsFile);
        if (FileAtStart)
            Write("gcsettings.xml", "<GprsColonySettingsInfo><Ip>10.0.0.1</Ip><Port>7000</Port>"
                                    "</GprsColonySettingsInfo>");
        Files.LoadGprsColonySettings(Settings);
        Other.LoadGprsColonySettings(OtherSettings);
        // This copy alone writes: every save goes in.
        for (const char* Ip : {"10.0.0.2", "10.0.0.3"}) {
            Edit(Settings, Ip);
            ASSERT_TRUE(Files.SaveGprsColonySettings(Settings));
        }
        const QByteArray Written = Read("gcsettings.xml");
        Edit(OtherSettings, "10.0.0.9");
        QString Error;
        EXPECT_FALSE(Other.SaveGprsColonySettings(OtherSettings, &Error));
        EXPECT_EQ(Error.toStdString(), ChangedElsewhereText(SettingsFile).toStdString());
        EXPECT_TRUE(Read("gcsettings.xml") == Written);
        EXPECT_EQ(Secrets.Read(QStringLiteral("colony/server-password")), QStringLiteral("pw of 10.0.0.3"));
        EXPECT_EQ(OtherSettings.Ip, QStringLiteral("10.0.0.9"));
        // Read again, the other copy saves.
        Other.LoadGprsColonySettings(OtherSettings);
        EXPECT_EQ(OtherSettings.Ip, QStringLiteral("10.0.0.3"));
        Edit(OtherSettings, "10.0.0.9");
        EXPECT_TRUE(Other.SaveGprsColonySettings(OtherSettings, &Error)) << Error.toStdString();
        Edit(Settings, "10.0.0.4");
        EXPECT_FALSE(Files.SaveGprsColonySettings(Settings));
        GprsColonySettingsInfo InFile;
        TColonyConfigFiles(Config.path(), &Secrets, &InFile).LoadGprsColonySettings(InFile);
        EXPECT_EQ(InFile.Ip, QStringLiteral("10.0.0.9"));
    }
}

// A colony file the user made read-only is not replaced by a save, though
// the user may write its folder (and so could put a new file in its place):
// the save fails, naming the file and why, and writes nothing, the password
// neither. Run as an ordinary user, for whom the file's mode holds.
TEST_F(ColonyFilesTest, AFileMadeReadOnlyIsNotReplacedBySave)
{
    using P = QFileDevice;
    const P::Permissions Everyone = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup
                                    | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Config.path(), Everyone));
    ASSERT_TRUE(QFile::setPermissions(UserFolder.path(), Everyone));
    Settings.Password = QStringLiteral("pw-not-kept");
    const struct
    {
        const char* Name;
        QByteArray Content;
        std::function<bool(QString*)> Save;
    } Cases[] = {
        {"gcsettings.xml", "<GprsColonySettingsInfo><Ip>10.0.0.1</Ip></GprsColonySettingsInfo>",
         [&](QString* AError) { return Files.SaveGprsColonySettings(Settings, AError); }},
        {"gprsgroups.xml", "<GprsGroups/>",
         [&](QString* AError) {
             TGprsColonyCardGroupsInfo Groups;
             Groups.Groups = {{3, QStringLiteral("Line 3")}};
             return Files.SaveColonyCardGroups(Groups, AError);
         }},
        {"configs.xml", "<ConfigsInfo/>", [&](QString* AError) { return Files.SaveColonyClientInfo(AError); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Name = QString::fromLatin1(Case.Name);
        const QString FileName = Config.filePath(Name);
        Write(Name, Case.Content);
        const P::Permissions ReadOnly = P::ReadOwner | P::ReadGroup | P::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(FileName, ReadOnly));
        QString Error;
        {
            TUnprivilegedFiles Ordinary;
            EXPECT_FALSE(Case.Save(&Error));
        }
        EXPECT_EQ(Error.toStdString(),
                  QStringLiteral("无法写入“%1”：文件是只读的").arg(QDir::toNativeSeparators(FileName)).toStdString());
        EXPECT_EQ(Read(Name), Case.Content);
    }
    GprsColonySettingsInfo Again;
    TColonyConfigFiles(Config.path(), &Secrets, &Again).LoadGprsColonySettings(Again);
    EXPECT_EQ(Again.Ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Again.Password, QString());
}

} // namespace
