#include "common/config/apppaths.h"
#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "common/config/xmlhandler.h"
#include "common/files/safefilewriter.h"
#include "support/deepnesting.h"
#include "support/englishtexts.h"
#include "support/entrykind.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <gtest/gtest.h>


namespace {

QDomElement ParseRoot(const QByteArray& Xml, QDomDocument& Doc)
{
    EXPECT_TRUE(Doc.setContent(Xml)) << Xml.constData();
    return Doc.documentElement();
}

// ---------------------------------------------------------------------------
// TXmlHandler

TEST(XmlHandler, ReadsIntegersAndFallsBackOnBadText)
{
    QDomDocument Doc;
    const QDomElement Root = ParseRoot("<R><Good>12</Good><Blank> 7 </Blank><Letter>12a</Letter>"
                                       "<Empty/><Negative>-3</Negative><Huge>99999999999</Huge>"
                                       "<Nested><X>1</X></Nested><Hex>0x10</Hex></R>",
                                       Doc);
    struct TCase
    {
        const char* Name;
        int Int;
        int IntDef;
    };
    const TCase Cases[] = {
        {"Good", 12, 12},  {"Blank", 7, 7},      {"Letter", 0, -1}, {"Empty", 0, -1},  {"Negative", -3, -3},
        {"Huge", 0, -1},   {"Nested", 0, -1},    {"Hex", 0, -1},    {"Missing", 0, -1},
    };
    for (const TCase& Case : Cases) {
        const QString Name = QString::fromLatin1(Case.Name);
        EXPECT_EQ(TXmlHandler::GetChildInt(Root, Name), Case.Int) << Case.Name;
        EXPECT_EQ(TXmlHandler::GetChildIntDef(Root, Name, -1), Case.IntDef) << Case.Name;
    }
}

TEST(XmlHandler, ReadsTextsAndBooleans)
{
    QDomDocument Doc;
    const QDomElement Root = ParseRoot("<R><A>first</A><A>second</A><T>TRUE</T><F>yes</F><N><X>true</X></N></R>", Doc);
    EXPECT_EQ(TXmlHandler::GetChildText(Root, QStringLiteral("A")), QStringLiteral("first"));
    EXPECT_EQ(TXmlHandler::GetChildText(Root, QStringLiteral("Missing")), QString());
    // An element that holds elements is no text value.
    EXPECT_EQ(TXmlHandler::GetChildText(Root, QStringLiteral("N")), QString());
    EXPECT_EQ(TXmlHandler::GetChildText(QDomElement(), QStringLiteral("A")), QString());
    EXPECT_EQ(TXmlHandler::GetChildText(Root.firstChildElement(QStringLiteral("A")), QStringLiteral("A")), QString());

    EXPECT_TRUE(TXmlHandler::GetChildBool(Root, QStringLiteral("T")));
    EXPECT_FALSE(TXmlHandler::GetChildBool(Root, QStringLiteral("F")));
    EXPECT_FALSE(TXmlHandler::GetChildBool(Root, QStringLiteral("Missing")));
    EXPECT_FALSE(TXmlHandler::GetChildBool(Root, QStringLiteral("N")));
}

TEST(XmlHandler, SetChildValueReplacesTheFirstOrAppends)
{
    QDomDocument Doc;
    QDomElement Root = ParseRoot("<R><A>1</A><B><Old/>x</B><A>2</A></R>", Doc);
    EXPECT_TRUE(TXmlHandler::SetChildInt(Root, QStringLiteral("A"), -42));
    EXPECT_TRUE(TXmlHandler::SetChildText(Root, QStringLiteral("B"), QStringLiteral("a<b&c")));
    EXPECT_TRUE(TXmlHandler::SetChildBool(Root, QStringLiteral("C"), true));
    EXPECT_TRUE(TXmlHandler::SetChildText(Root, QStringLiteral("D"), QString()));

    QDomDocument Reread;
    const QDomElement Back = ParseRoot(Doc.toByteArray(), Reread);
    EXPECT_EQ(Back.text(), QStringLiteral("-42a<b&c2true"));
    QStringList Order;
    for (QDomElement E = Back.firstChildElement(); !E.isNull(); E = E.nextSiblingElement())
        Order << E.tagName();
    EXPECT_EQ(Order, QStringList({"A", "B", "A", "C", "D"}));
    EXPECT_EQ(TXmlHandler::GetChildInt(Back, QStringLiteral("A")), -42);
    EXPECT_EQ(TXmlHandler::GetChildText(Back, QStringLiteral("B")), QStringLiteral("a<b&c"));
    EXPECT_TRUE(TXmlHandler::GetChildBool(Back, QStringLiteral("C")));

    QDomElement Null;
    EXPECT_FALSE(TXmlHandler::SetChildText(Null, QStringLiteral("A"), QStringLiteral("x")));
}

// ---------------------------------------------------------------------------
// TSystemConfigHandler

class SystemConfigTest : public ::testing::Test
{
protected:
    QString ConfigFile() const { return Folder.File(QStringLiteral("config/configs.xml")); }
    QString ProjectFolder() const { return Folder.File(QStringLiteral("Project/")); }
    void WriteConfigs(const QByteArray& Xml) { WriteFile(ConfigFile(), Xml); }
    QDomElement ReadConfigsRoot(QDomDocument& Doc) const { return ParseRoot(ReadFile(ConfigFile()), Doc); }

    TTempAppFolder Folder;
    TSystemConfigHandler Handler;
};

TEST_F(SystemConfigTest, FoldersAndFixedFiles)
{
    EXPECT_EQ(Handler.GetAppFolder(), Folder.Path());
    EXPECT_EQ(Handler.GetProjectFolder(), ProjectFolder());
    EXPECT_EQ(Handler.GetConfigFolder(), Folder.File(QStringLiteral("config/")));
    EXPECT_EQ(Handler.GetBinFolder(), Folder.File(QStringLiteral("bin/")));

    Handler.SetProjectFolderOverride(QStringLiteral("/somewhere/else"));
    EXPECT_EQ(Handler.GetProjectFolder(), QStringLiteral("/somewhere/else/"));
    EXPECT_EQ(Handler.GetDefaultProjectFile(), Folder.File(QStringLiteral("Project/Default.ledprj")));
    Handler.SetProjectFolderOverride(QStringLiteral("  "));
    EXPECT_EQ(Handler.GetProjectFolder(), ProjectFolder());

    EXPECT_EQ(TSystemConfigHandler::GetFileVersion(), QStringLiteral(LEDSIGN_VERSION));
    EXPECT_FALSE(TSystemConfigHandler::GetFileVersion().isEmpty());
    EXPECT_EQ(TSystemConfigHandler::GetMaxFontSize(), 500);
}

// Without a portable copy the shipped files are read from the program folder
// and everything the handler writes goes to the data folder: a start leaves
// the program folder as it was.
TEST_F(SystemConfigTest, ShippedFilesComeFromTheProgramFolderTheUsersGoToTheDataFolder)
{
    QTemporaryDir Program;
    QTemporaryDir Data;
    AppPaths::SetFolders(Program.path(), Data.path());
    const QString P = AppPaths::WithSlash(Program.path());
    const QString D = AppPaths::WithSlash(Data.path());
    EXPECT_EQ(Handler.GetAppFolder(), P);
    EXPECT_EQ(Handler.GetDataFolder(), D);
    EXPECT_EQ(Handler.GetProgramConfigFolder(), P + QStringLiteral("config/"));
    EXPECT_EQ(Handler.GetBinFolder(), P + QStringLiteral("bin/"));
    EXPECT_EQ(Handler.GetConfigFolder(), D + QStringLiteral("config/"));
    EXPECT_EQ(Handler.GetProjectFolder(), D + QStringLiteral("Project/"));
    EXPECT_EQ(Handler.GetDefaultProjectFile(), D + QStringLiteral("Project/Default.ledprj"));
    EXPECT_EQ(Handler.ScanSets().GetScanSetFolder(), D + QStringLiteral("ScanSets/"));

    ASSERT_TRUE(Handler.Init());
    ASSERT_TRUE(Handler.SetLastProjectFileName(QStringLiteral("/p/x.ledprj")));
    EXPECT_TRUE(QFileInfo(D + QStringLiteral("config/configs.xml")).isFile());
    EXPECT_TRUE(QFileInfo(D + QStringLiteral("Project")).isDir());
    EXPECT_EQ(QDir(P).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(SystemConfigTest, WithoutConfigFileReadersGiveDefaultsAndWriterCreatesIt)
{
    EXPECT_EQ(Handler.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("512")), QStringLiteral("512"));
    EXPECT_EQ(Handler.GetLastProjectFileName(), QString());

    const QString Path = Folder.File(QStringLiteral("elsewhere/show.ledprj"));
    EXPECT_TRUE(Handler.SetLastProjectFileName(Path));
    const QByteArray Bytes = ReadFile(ConfigFile());
    EXPECT_TRUE(Bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << Bytes.constData();
    QDomDocument Doc;
    const QDomElement Root = ReadConfigsRoot(Doc);
    EXPECT_EQ(Root.tagName(), QStringLiteral("ConfigsInfo"));
    const QDomElement Params = Root.firstChildElement(QStringLiteral("SystemParams"));
    EXPECT_EQ(TXmlHandler::GetChildText(Params, QStringLiteral("LastProjectFileName")), Path);
}

TEST_F(SystemConfigTest, SetLastProjectKeepsEveryOtherNode)
{
    WriteConfigs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ScanSetInfos><ScanSetInfo><Name>A</Name>"
                 "</ScanSetInfo></ScanSetInfos><SystemParams><Other>keep</Other></SystemParams></ConfigsInfo>");
    EXPECT_TRUE(Handler.SetLastProjectFileName(QStringLiteral("/p/one.ledprj")));
    EXPECT_TRUE(Handler.SetLastProjectFileName(QStringLiteral("/p/名称.ledprj")));

    QDomDocument Doc;
    const QDomElement Root = ReadConfigsRoot(Doc);
    const QDomElement Params = Root.firstChildElement(QStringLiteral("SystemParams"));
    EXPECT_EQ(TXmlHandler::GetChildText(Params, QStringLiteral("Other")), QStringLiteral("keep"));
    EXPECT_EQ(Params.elementsByTagName(QStringLiteral("LastProjectFileName")).size(), 1);
    EXPECT_EQ(TXmlHandler::GetChildText(Params, QStringLiteral("LastProjectFileName")), QStringLiteral("/p/名称.ledprj"));
    EXPECT_EQ(Root.firstChildElement(QStringLiteral("ScanSetInfos")).text(), QStringLiteral("A"));
    // Written indented throughout, new nodes included.
    EXPECT_TRUE(ReadFile(ConfigFile()).contains("\n    <LastProjectFileName>"));
}

TEST_F(SystemConfigTest, SetLastProjectLeavesADamagedFileAlone)
{
    const QByteArray Broken = "<ConfigsInfo><SystemParams>";
    WriteConfigs(Broken);
    EXPECT_FALSE(Handler.SetLastProjectFileName(QStringLiteral("/p/x.ledprj")));
    EXPECT_EQ(ReadFile(ConfigFile()), Broken);
}

// A last project that cannot be recorded is announced with the reason in
// the user's words, naming the file, for the user interface to tell; the
// file stays as it was. Each way holds for root too; a file the user made
// read-only is left as it is by an ordinary user, who may write the folder
// (and so could put a new file in its place).
TEST_F(SystemConfigTest, ALastProjectNotRecordedSaysWhy)
{
    const QString Configs = ConfigFile();
    const QString NoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    using P = QFileDevice;
    const struct
    {
        const char* Name;
        std::function<void()> Spoil;
        QString Reason;
        bool Unprivileged = false;
    } Cases[] = {
        {"the disk is full",
         [&] {
             WriteConfigs("<ConfigsInfo/>");
             TSafeFileWriter::SetFailureHook(
                 [Configs](TSafeFileWriter::TStep, const QString& ATarget) { return ATarget == Configs; });
         },
         NoSpace},
        {"damaged", [&] { WriteConfigs("<ConfigsInfo><SystemParams>"); }, QStringLiteral("line 1")},
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(Configs)); },
         GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileIsFolder"), QStringLiteral("它是文件夹"))},
        {"its folder a file", [&] { WriteFile(Folder.File(QStringLiteral("config")), "not a folder"); },
         GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFolderNotMade"), QStringLiteral("无法创建它所在的文件夹"))},
        {"made read-only",
         [&] {
             WriteConfigs("<ConfigsInfo/>");
             ASSERT_TRUE(QFile::setPermissions(Folder.Path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeOther));
             ASSERT_TRUE(QFile::setPermissions(Folder.File(QStringLiteral("config")),
                                               P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadOther
                                                   | P::WriteOther | P::ExeOther));
             ASSERT_TRUE(QFile::setPermissions(Configs, P::ReadOwner | P::ReadGroup | P::ReadOther));
         },
         GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileReadOnly"), QStringLiteral("文件是只读的")), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto Clean = qScopeGuard([&] {
            TSafeFileWriter::SetFailureHook({});
            QDir(Folder.File(QStringLiteral("config"))).removeRecursively();
            QFile::remove(Folder.File(QStringLiteral("config")));
        });
        Case.Spoil();
        const std::string Before = EntryKind(Configs) + ReadFile(Configs).toBase64().toStdString();
        QStringList Told;
        const QMetaObject::Connection Listening =
            QObject::connect(&Handler, &TSystemConfigHandler::LastProjectNotKept, [&](const QString& AWhy) { Told << AWhy; });
        {
            std::optional<TUnprivilegedFiles> Ordinary;
            if (Case.Unprivileged)
                Ordinary.emplace();
            EXPECT_FALSE(Handler.SetLastProjectFileName(QStringLiteral("/p/x.ledprj")));
        }
        QObject::disconnect(Listening);
        ASSERT_EQ(Told.size(), 1);
        EXPECT_TRUE(Told[0].contains(QDir::toNativeSeparators(Configs))) << Told[0].toStdString();
        EXPECT_TRUE(Told[0].contains(Case.Reason)) << Told[0].toStdString();
        EXPECT_EQ(EntryKind(Configs) + ReadFile(Configs).toBase64().toStdString(), Before);
    }
    // Written: nothing to announce.
    QStringList Told;
    QObject::connect(&Handler, &TSystemConfigHandler::LastProjectNotKept, [&](const QString& AWhy) { Told << AWhy; });
    EXPECT_TRUE(Handler.SetLastProjectFileName(QStringLiteral("/p/x.ledprj")));
    EXPECT_TRUE(Told.isEmpty());
}

TEST_F(SystemConfigTest, ParametersModeValues)
{
    struct TCase
    {
        const char* Xml;
        const char* Key;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"<ConfigsInfo><ParametersMode><Width>320</Width></ParametersMode></ConfigsInfo>", "Width", "320"},
        {"<ConfigsInfo><ParametersMode><Width>320</Width></ParametersMode></ConfigsInfo>", "Height", "def"},
        // Changed by another program to a value of the same length: read anew.
        {"<ConfigsInfo><ParametersMode><Width>640</Width></ParametersMode></ConfigsInfo>", "Width", "640"},
        {"<ConfigsInfo><ParametersMode><Width>96</Width><Width>5</Width></ParametersMode></ConfigsInfo>", "Width",
         "96"},
        {"<ConfigsInfo><ParametersMode><Width/></ParametersMode></ConfigsInfo>", "Width", ""},
        {"<ConfigsInfo><ParametersMode><Width><X>1</X></Width></ParametersMode></ConfigsInfo>", "Width", "def"},
        {"<ConfigsInfo><Width>320</Width></ConfigsInfo>", "Width", "def"},
        {"<ConfigsInfo><ParametersMode><Width>320</Width>", "Width", "def"},
        {"", "Width", "def"},
    };
    for (const TCase& Case : Cases) {
        WriteConfigs(Case.Xml);
        EXPECT_EQ(Handler.GetParametersModeValue(QString::fromLatin1(Case.Key), QStringLiteral("def")),
                  QString::fromLatin1(Case.Expected))
            << Case.Xml;
    }
}

TEST_F(SystemConfigTest, LastProjectFileNameAndOverride)
{
    QDir().mkpath(ProjectFolder() + QStringLiteral("sub"));
    WriteFile(ProjectFolder() + QStringLiteral("there.ledprj"), "x");
    WriteFile(ProjectFolder() + QStringLiteral("sub/deep.ledprj"), "x");
    const QString Absolute = Folder.File(QStringLiteral("away/missing.ledprj"));

    struct TCase
    {
        QString Stored;
        QString Expected;
    };
    const TCase Cases[] = {
        // A bare name is looked for in the program's project folder.
        {QStringLiteral("there.ledprj"), ProjectFolder() + QStringLiteral("there.ledprj")},
        {QStringLiteral("gone.ledprj"), QString()},
        // An absolute path is returned as stored even when the file is missing.
        {Absolute, Absolute},
        // A relative path with a folder part lies below the project folder.
        {QStringLiteral("sub/deep.ledprj"), ProjectFolder() + QStringLiteral("sub/deep.ledprj")},
        // Nothing stored: the project folder itself is no project file.
        {QString(), QString()},
    };
    for (const TCase& Case : Cases) {
        ASSERT_TRUE(Handler.SetLastProjectFileName(Case.Stored));
        Handler.SetProjectFolderOverride(QStringLiteral("/previous/"));
        // Peeking and reading name the same file and leave the project
        // folder alone: it follows the project that opens.
        EXPECT_EQ(Handler.PeekLastProject().FileName, Case.Expected) << Case.Stored.toStdString();
        EXPECT_EQ(Handler.GetProjectFolderOverride(), QStringLiteral("/previous/"));
        EXPECT_EQ(Handler.GetLastProjectFileName(), Case.Expected) << Case.Stored.toStdString();
        EXPECT_EQ(Handler.GetProjectFolderOverride(), QStringLiteral("/previous/")) << Case.Stored.toStdString();
    }
    Handler.SetProjectFolderOverride(QString());
}

// Start-up peeks before the configuration is initialised: the peek writes
// nothing, and gives the key the open will use.
TEST_F(SystemConfigTest, PeekingAtTheLastProjectWritesNothing)
{
    const TSystemConfigHandler::TLastProject Missing = Handler.PeekLastProject();
    EXPECT_TRUE(Missing.FileName.isEmpty());
    EXPECT_TRUE(Missing.ProjectKey.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ConfigFile()));

    // A file without a key: GetProjectKey would write the default into it.
    const QString Path = Folder.File(QStringLiteral("away/show.ledprj"));
    ASSERT_TRUE(Handler.SetLastProjectFileName(Path));
    const QByteArray Before = ReadFile(ConfigFile());
    const TSystemConfigHandler::TLastProject Peeked = Handler.PeekLastProject();
    EXPECT_EQ(Peeked.FileName, Path);
    EXPECT_EQ(ReadFile(ConfigFile()), Before);
    EXPECT_EQ(Peeked.ProjectKey, Handler.GetProjectKey());
}

TEST_F(SystemConfigTest, MakeRelativeAndAbsolutePaths)
{
    const QString Project = ProjectFolder();
    struct TCase
    {
        QString Path;
        QString Relative;
    };
    const TCase Cases[] = {
        {Project + QStringLiteral("item1.rtf"), QStringLiteral("item1.rtf")},
        {Project + QStringLiteral("sub/a.cgr"), QStringLiteral("sub/a.cgr")},
        // Cleaned first: the same file written another way.
        {Project + QStringLiteral("sub/../item1.rtf"), QStringLiteral("item1.rtf")},
        {Project + QStringLiteral("./sub//a.cgr"), QStringLiteral("sub/a.cgr")},
        // A folder whose name differs only in letter case is another folder
        // here, as is one whose name only begins with the project folder's.
        {Project.toUpper() + QStringLiteral("Item1.RTF"), Project.toUpper() + QStringLiteral("Item1.RTF")},
        {Project.chopped(1) + QStringLiteral("2/item1.rtf"), Project.chopped(1) + QStringLiteral("2/item1.rtf")},
        {Project + QStringLiteral("../item1.rtf"), Project + QStringLiteral("../item1.rtf")},
        {QStringLiteral("/other/item1.rtf"), QStringLiteral("/other/item1.rtf")},
        {QStringLiteral("item1.rtf"), QStringLiteral("item1.rtf")},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(Handler.MakeRelativePath(Case.Path), Case.Relative) << Case.Path.toStdString();
        // The same for the folder given, with or without its last "/".
        EXPECT_EQ(TSystemConfigHandler::MakeRelativeTo(Project, Case.Path), Case.Relative) << Case.Path.toStdString();
        EXPECT_EQ(TSystemConfigHandler::MakeRelativeTo(Project.chopped(1), Case.Path), Case.Relative)
            << Case.Path.toStdString();
        EXPECT_EQ(Handler.IsInProjectFolder(Case.Path), QDir::isRelativePath(Case.Relative))
            << Case.Path.toStdString();
    }

    EXPECT_EQ(Handler.MakeAbsolutePath(QStringLiteral("item1.rtf")), Project + QStringLiteral("item1.rtf"));
    EXPECT_EQ(Handler.MakeAbsolutePath(QStringLiteral("/other/item1.rtf")), QStringLiteral("/other/item1.rtf"));
    EXPECT_EQ(Handler.MakeAbsolutePath(QString()), QString());
    Handler.SetProjectFolderOverride(QStringLiteral("/opened/show"));
    EXPECT_EQ(Handler.MakeAbsolutePath(QStringLiteral("item1.rtf")), QStringLiteral("/opened/show/item1.rtf"));
    EXPECT_EQ(Handler.MakeRelativePath(QStringLiteral("/opened/show/item1.rtf")), QStringLiteral("item1.rtf"));
    EXPECT_EQ(Handler.MakeRelativePath(QStringLiteral("/Opened/Show/item1.rtf")), QStringLiteral("/Opened/Show/item1.rtf"));
    EXPECT_FALSE(Handler.IsInProjectFolder(QStringLiteral("/Opened/Show/item1.rtf")));
    // Another folder than the project's; none at all shortens nothing.
    EXPECT_EQ(TSystemConfigHandler::MakeRelativeTo(QStringLiteral("/other"), QStringLiteral("/other/bg/a.png")),
              QStringLiteral("bg/a.png"));
    EXPECT_EQ(TSystemConfigHandler::MakeRelativeTo(QString(), QStringLiteral("/other/bg/a.png")),
              QStringLiteral("/other/bg/a.png"));
}

TEST_F(SystemConfigTest, InitWritesDefaultsOnceAndCreatesFolders)
{
    ASSERT_TRUE(Handler.Init());
    EXPECT_TRUE(QFileInfo(ProjectFolder()).isDir());
    EXPECT_TRUE(QFileInfo(Folder.File(QStringLiteral("bin"))).isDir());

    const struct
    {
        const char* Key;
        const char* Value;
    } Defaults[] = {{"CardMode", "M4S"}, {"ModuleIndex", "0"}, {"Width", "512"}, {"Height", "64"}, {"CardListDef", "0"}};
    for (const auto& Entry : Defaults)
        EXPECT_EQ(Handler.GetParametersModeValue(QString::fromLatin1(Entry.Key), QStringLiteral("?")),
                  QString::fromLatin1(Entry.Value))
            << Entry.Key;
    QDomDocument Doc;
    const QDomElement Root = ReadConfigsRoot(Doc);
    EXPECT_EQ(Root.tagName(), QStringLiteral("ConfigsInfo"));
    EXPECT_FALSE(Root.firstChildElement(QStringLiteral("ScanSetInfos")).isNull());
    EXPECT_FALSE(Root.firstChildElement(QStringLiteral("SystemParams"))
                     .firstChildElement(QStringLiteral("LastProjectFileName"))
                     .isNull());
    EXPECT_EQ(Handler.GetLastProjectFileName(), QString());

    const QByteArray First = ReadFile(ConfigFile());
    TSystemConfigHandler Second;
    ASSERT_TRUE(Second.Init());
    EXPECT_EQ(ReadFile(ConfigFile()), First);

    // A file of the user's own, laid out differently, is not rewritten either.
    const QByteArray Own = "<ConfigsInfo><ParametersMode><Width>96</Width></ParametersMode></ConfigsInfo>";
    WriteConfigs(Own);
    ASSERT_TRUE(Second.Init());
    EXPECT_EQ(ReadFile(ConfigFile()), Own);
    EXPECT_EQ(Second.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("512")), QStringLiteral("96"));
}

TEST_F(SystemConfigTest, InitReplacesADamagedFileAndKeepsACopy)
{
    const QByteArray Broken = "<ConfigsInfo><ParametersMode>";
    WriteConfigs(Broken);
    ASSERT_TRUE(Handler.Init());
    EXPECT_EQ(ReadFile(ConfigFile() + QStringLiteral(".bad")), Broken);
    EXPECT_EQ(Handler.GetParametersModeValue(QStringLiteral("Height"), QStringLiteral("?")), QStringLiteral("64"));
}

// A file nested far deeper than any settings file is refused as it is read,
// then set aside and replaced by the defaults like any damaged one; nothing
// walks it by recursion (the thread's stack is small) and even 200,000
// levels are refused at once, not after minutes of building a document.
TEST_F(SystemConfigTest, AFileNestedTooDeepIsSetAsideAndReplacedByTheDefaults)
{
    const QByteArray Params = "<SystemParams><LastProjectFileName>/p/old.ledprj</LastProjectFileName></SystemParams>"
                              "<ParametersMode><Width>96</Width></ParametersMode>";
    for (const int Depth : {20000, 200000}) {
        SCOPED_TRACE(Depth);
        const QByteArray Deep = DeepNesting::Document("ConfigsInfo", Depth, Params);
        WriteConfigs(Deep);
        QFile::remove(ConfigFile() + QStringLiteral(".bad"));
        TSystemConfigHandler Config;
        TSystemConfigHandler::TLastProject Peeked;
        QString Width;
        bool Ready = false;
        bool Stored = false;
        int ScanSets = -1;
        DeepNesting::RunOnSmallStack([&] {
            // Start-up peeks before Init; neither reader takes the file.
            Peeked = Config.PeekLastProject();
            Width = Config.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("512"));
            Ready = Config.Init();
            ScanSets = Config.ScanSets().GetScanSetCount();
            Stored = Config.SetLastProjectFileName(QStringLiteral("/p/new.ledprj"));
        });
        EXPECT_EQ(Peeked.FileName, QString());
        EXPECT_EQ(Width, QStringLiteral("512"));
        ASSERT_TRUE(Ready);
        EXPECT_EQ(Config.DamagedConfigCopy(), ConfigFile() + QStringLiteral(".bad"));
        EXPECT_TRUE(ReadFile(ConfigFile() + QStringLiteral(".bad")) == Deep);
        EXPECT_EQ(ScanSets, 2); // the built-in scan settings of the defaults
        EXPECT_TRUE(Stored);
        EXPECT_EQ(Config.GetLastProjectFileName(), QStringLiteral("/p/new.ledprj"));
        EXPECT_EQ(Config.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("?")), QStringLiteral("512"));
    }
}

// A settings file damaged again after an earlier reset keeps the copy of the
// first damage: each one is kept under a name of its own.
TEST_F(SystemConfigTest, EveryDamagedSettingsFileKeepsACopyOfItsOwn)
{
    const QByteArray Damaged[] = {"<ConfigsInfo><unclosed", "<ConfigsInfo><second"};
    const QString Kept[] = {ConfigFile() + QStringLiteral(".bad"), ConfigFile() + QStringLiteral(".bad2")};
    for (int I = 0; I < 2; ++I) {
        WriteConfigs(Damaged[I]);
        TSystemConfigHandler Config;
        ASSERT_TRUE(Config.Init());
        EXPECT_EQ(Config.DamagedConfigCopy().toStdString(), Kept[I].toStdString()) << I;
    }
    for (int I = 0; I < 2; ++I)
        EXPECT_TRUE(ReadFile(Kept[I]) == Damaged[I]) << I;
}

// A settings file that is no regular file (a named pipe, whose opening
// waits for a writer; a link to an endless device; a folder; a link to
// nothing) is never read: the readers before Init give their defaults, and
// Init moves the name aside as it keeps a damaged file, so that the user is
// told, and writes the defaults. The cases run in a process of their own
// with a bounded wait and a cap on its memory: a read that blocks or grows
// without end fails the test.
TEST_F(SystemConfigTest, ASettingsFileThatIsNoRegularFileIsSetAsideAndReplacedByTheDefaults)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_CONFIGS_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_CONFIGS_NOT_REGULAR", QStringLiteral("1"),
            QStringLiteral("SystemConfigTest.ASettingsFileThatIsNoRegularFileIsSetAsideAndReplacedByTheDefaults"));
        return;
    }
    MemoryCap::Apply();
        const struct
    {
        const char* Name;
        TOddEntry Kind;
    } Cases[] = {
        {"a named pipe", TOddEntry::Pipe},
        {"a link to an endless device", TOddEntry::Device},
        {"a folder", TOddEntry::Folder},
        {"a link to nothing", TOddEntry::Dangling},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempAppFolder Own;
        const QString Name = Own.File(QStringLiteral("config/configs.xml"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Name).absolutePath()));
        ASSERT_TRUE(MakeOddEntry(Case.Kind, Name));
        const std::string Kind = EntryKind(Name);

        TSystemConfigHandler Config;
        EXPECT_EQ(Config.PeekLastProject().FileName, QString());
        EXPECT_EQ(Config.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("?")), QStringLiteral("?"));
        ASSERT_TRUE(Config.Init());
        EXPECT_EQ(Config.DamagedConfigCopy(), Name + QStringLiteral(".bad"));
        EXPECT_EQ(EntryKind(Name + QStringLiteral(".bad")), Kind);
        EXPECT_TRUE(QFileInfo(Name).isFile());
        EXPECT_EQ(Config.GetParametersModeValue(QStringLiteral("Width"), QStringLiteral("?")), QStringLiteral("512"));
    }
}

TEST(XmlHandler, ParseDocumentRefusesNestingPastItsBound)
{
    const int Bound = TXmlHandler::KMaxDepth;
    const struct
    {
        int Depth; // levels below the document element
        bool Read;
    } Cases[] = {{Bound - 1, true}, {Bound, false}, {20000, false}, {200000, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Depth);
        QDomDocument Doc;
        QString Error;
        EXPECT_EQ(TXmlHandler::ParseDocument(DeepNesting::Document("R", Case.Depth), Doc, &Error), Case.Read);
        EXPECT_EQ(Doc.documentElement().isNull(), !Case.Read);
        EXPECT_EQ(Error.contains(QStringLiteral("nested deeper")), !Case.Read) << Error.toStdString();
    }
    // Not well-formed, or without a document element: refused with the reason.
    for (const QByteArray& Bad : {QByteArray("<R><a></R>"), QByteArray("<?xml version=\"1.0\"?>"), QByteArray()}) {
        QDomDocument Doc;
        QString Error;
        EXPECT_FALSE(TXmlHandler::ParseDocument(Bad, Doc, &Error)) << Bad.constData();
        EXPECT_FALSE(Error.isEmpty());
    }
    // Prefixes without a declared namespace read as plain names, as before.
    QDomDocument Doc;
    ASSERT_TRUE(TXmlHandler::ParseDocument("<R><x:Ip>h</x:Ip></R>", Doc));
    EXPECT_EQ(TXmlHandler::GetChildText(Doc.documentElement(), QStringLiteral("x:Ip")), QStringLiteral("h"));
}

TEST_F(SystemConfigTest, InitFailsOnlyWhenTheFileCanBeNeitherReadNorCreated)
{
    // "config" is a file, so no configs.xml can exist or be created.
    WriteFile(Folder.File(QStringLiteral("config")), "not a folder");
    EXPECT_FALSE(Handler.Init());
    EXPECT_EQ(ReadFile(Folder.File(QStringLiteral("config"))), QByteArray("not a folder"));
    EXPECT_FALSE(Handler.SetLastProjectFileName(QStringLiteral("/p/x.ledprj")));

    // Missing language or help lists do not matter: a fresh folder starts.
    TTempAppFolder Fresh;
    TSystemConfigHandler Other;
    EXPECT_TRUE(Other.Init());
}

TEST_F(SystemConfigTest, NewItemFileNamesNeverNameAnExistingFile)
{
    QDir().mkpath(ProjectFolder());
    // The names carry the tick the handler is given; the names of that tick
    // are taken already, so the new names have to step past them.
    constexpr quint32 Tick = 4000000000u;
    Handler.SetTickSource([] { return Tick; });
    const QString Base = ProjectFolder() + QStringLiteral("item") + QString::number(Tick);
    WriteFile(Base + QStringLiteral(".rtf"), "x");
    WriteFile(Base + QStringLiteral(".cgr"), "x");
    const QString Rtf = Handler.NewRtfFileName();
    const QString Cgr = Handler.NewCgrFileName();
    EXPECT_EQ(Rtf, Base + QStringLiteral("_1.rtf"));
    EXPECT_EQ(Cgr, Base + QStringLiteral("_1.cgr"));
    for (const QString& Name : {Rtf, Cgr})
        EXPECT_FALSE(QFileInfo::exists(Name)) << Name.toStdString();

    WriteFile(Rtf, "x");
    EXPECT_EQ(Handler.NewRtfFileName(), Base + QStringLiteral("_2.rtf"));

    // Without a source of its own the handler reads the monotonic clock.
    Handler.SetTickSource({});
    QElapsedTimer Clock;
    Clock.start();
    const quint32 Before = quint32(Clock.msecsSinceReference());
    const QString Name = QFileInfo(Handler.NewRtfFileName()).completeBaseName();
    ASSERT_TRUE(Name.startsWith(QStringLiteral("item"))) << Name.toStdString();
    EXPECT_GE(Name.mid(4).toUInt(), Before) << Name.toStdString();
}

TEST_F(SystemConfigTest, UniqueProjectFileNames)
{
    QDir().mkpath(ProjectFolder());
    const QString Source = Folder.File(QStringLiteral("elsewhere/pic.v2.rtf"));
    EXPECT_EQ(Handler.GetUniqueProjectFileName(Source), ProjectFolder() + QStringLiteral("pic.v2.rtf"));
    const QString Expected[] = {QStringLiteral("pic.v2.rtf"), QStringLiteral("pic.v2_1.rtf"), QStringLiteral("pic.v2_2.rtf")};
    for (const QString& Name : Expected) {
        EXPECT_EQ(Handler.GetUniqueProjectFileName(Source), ProjectFolder() + Name);
        WriteFile(ProjectFolder() + Name, "x");
    }
    // The source inside the project folder gets a copy beside it.
    EXPECT_EQ(Handler.GetUniqueProjectFileName(ProjectFolder() + QStringLiteral("pic.v2.rtf")),
              ProjectFolder() + QStringLiteral("pic.v2_3.rtf"));

    WriteFile(ProjectFolder() + QStringLiteral("table"), "x");
    EXPECT_EQ(Handler.GetUniqueProjectFileName(QStringLiteral("/x/table")), ProjectFolder() + QStringLiteral("table_1"));
    EXPECT_EQ(Handler.GetUniqueProjectFileName(QString()), QString());
    EXPECT_EQ(Handler.GetUniqueProjectFileName(QStringLiteral("/x/")), QString());
}

TEST_F(SystemConfigTest, ProjectFileFilter)
{
    EXPECT_EQ(Handler.GetProjectFileFilter(), QStringLiteral("LED工程文件(*.ledprj)"));
}

// The texts come from the selected language file.
TEST(SystemConfigLanguage, FilterFollowsTheLanguage)
{
    const TEnglishTexts English;
    ASSERT_TRUE(GLanguageHandler()->GetCurrentFile().endsWith(QStringLiteral("en.xml")));

    EXPECT_EQ(TSystemConfigHandler().GetProjectFileFilter(), QStringLiteral("LED project file(*.ledprj)"));
}

} // namespace
