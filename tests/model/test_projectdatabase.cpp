// The project database: a new file's schema, the upgrade of older files, the
// key, IDs, clearing, and opening files that are no project.
#include "model/storage/dm.h"

#include "common/config/systemconfighandler.h"
#include "model/storage/derivedkeycache.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Every table of a current project file with its columns in order, as
// "Name:declared type".
struct TExpectedTable
{
    const char* Table;
    // Compared as a single string against TableColumns joined by single spaces, so a column in
    // another order, a type in another letter case or an extra column fails the comparison.
    const char* Columns;
};

// Holds 28 entries: the same count that the new-file test reads from sqlite_master and from
// Tdm::AllTables(). The upgrade test checks an upgraded older file against this same list.
const TExpectedTable KExpectedSchema[] = {
    {"ScreenInfo",
     "ID:INTEGER Name:VARCHAR(80) IsClone:Integer"},
    {"ScreenParams",
     "ID:INTEGER ScreenId:INTEGER Left:INTEGER Top:INTEGER Width:INTEGER Height:INTEGER ColorMode:INTEGER ColorGrayed:INTEGER Threshold:INTEGER DotFrequency:INTEGER LineBlanking:INTEGER InterlaceControl:INTEGER GammaReviseValue:REAL UseAdvancedConfig:TINYINT TimingStatus:INTEGER BrightnessStatus:INTEGER OcStatus:INTEGER DisplayId:INTEGER ScanSetIndex:INTEGER CommunicationParamId:INTEGER ControlCardId:INTEGER BackgroundMode:tinyint BackgroundImage:BLOB BackgroundImageFileName:VARCHAR(255) BackgroundImageStyle:tinyint BackgroundColor:bigint EnableMove:TINYINT BackgroundMusicVolume:INTEGER CfgFile:VARCHAR(1024) StayOnTop:TINYINT BoardType:text Grayed:Integer BrightValue:Integer BrightMax:Integer DataPolarity:tinyint OE:tinyint CopyOtherScreen:tinyint CopyScreenId:Integer DotFrequencyAuto:tinyint LineBlankingAuto:tinyint FrameTimes:Integer FrameFre:Integer"},
    {"DisplayInfo",
     "ID:INTEGER OpenScreen:TINYINT Timing:DATETIME AutoBright:TINYINT BrightValue:INTEGER EnableAutoOpenScreen:TINYINT EnableAutoCloseScreen:TINYINT AutoOpenScreenTime:DATETIME AutoCloseScreenTime:DATETIME AutoOpenScreenBitControl:INTEGER AutoCloseScreenBitControl:INTEGER TimeBright:string TimeBrightEnable:Integer"},
    {"CommunicationParams",
     "ID:INTEGER Delay:INTEGER FrameLength:INTEGER ProtocolType:TINYINT SerialPortParamId:INTEGER NetWorkParamId:INTEGER GprsParamId:INTEGER DirectUdpParamId:Integer"},
    {"SerialPortParams",
     "ID:INTEGER PortName:VARCHAR(8) BaudRate:INTEGER"},
    {"NetWorkParams",
     "ID:INTEGER Ip:VARCHAR(60) Port:INTEGER Gateway:VARCHAR(60) SubnetMask:VARCHAR(60)"},
    {"GprsParams",
     "ID:INTEGER ModemId:VARCHAR(25) Ip:VARCHAR(60) Port:INTEGER Account:VARCHAR(60) Password:VARCHAR(60) EnableAuth:TINYINT"},
    {"ControlCardInfo",
     "ID:INTEGER Model:VARCHAR(80) ColorCount:INTEGER GreyScale:INTEGER"},
    {"ProgramInfo",
     "ID:INTEGER ScreenId:INTEGER Name:VARCHAR(80) Mode:TINYINT FlashBorderId:INTEGER ProgramParamId:INTEGER"},
    {"ProgramParams",
     "ID:INTEGER PlayMode:INTEGER HeartInterval:INTEGER StartDateTime:DATETIME EndDateTime:DATETIME PlayWeekDays:INTEGER EnabledDynamicBackground:TINYINT DynamicBackgroundStyle:INTEGER DynamicBackgroundSpeed:INTEGER BackgroundMode:tinyint BackgroundImage:BLOB BackgroundImageFileName:VARCHAR(255) BackgroundImageStyle:tinyint BackgroundColor:bigint BackgroundMusicVolume:INTEGER DynamicBackgroundElements:VARCHAR(255) DynamicBackgroundAction:tinyint DynamicBackgroundElementColorRandom:tinyint DynamicBackgroundElementColorColor:Integer DynamicBackgroundElementColorBitmap:BLOB UseDate:TinyInt"},
    {"FlashBorderInfo",
     "ID:INTEGER Enabled:TINYINT Style:INTEGER StyleIndex:INTEGER Speed:INTEGER Direction:INTEGER"},
    {"RegionInfo",
     "ID:INTEGER ProgramId:INTEGER Type:INTEGER RegionParamId:INTEGER"},
    {"RegionParams",
     "ID:INTEGER Type:INTEGER RegionParamId:INTEGER RectLeft:INTEGER RectTop:INTEGER RectRight:INTEGER RectBottom:INTEGER BaseInfoId:INTEGER DisplayInfoId:INTEGER FlashBorderId:INTEGER Transparent:TINYINT RegionIndex:integer"},
    {"RegionBaseInfo",
     "ID:INTEGER Name:VARCHAR(80) X:INTEGER Y:INTEGER Width:INTEGER Height:INTEGER BorderStyle:tinyint BorderColor:bigint RotateMode:tinyint BackgroundMode:tinyint BackgroundImage:BLOB BackgroundImageFileName:VARCHAR(255) BackgroundImageStyle:tinyint BackgroundColor:bigint LockMove:TINYINT Alpha:TINYINT"},
    {"RegionDisplayInfo",
     "ID:INTEGER ModeIndex:INTEGER Style:INTEGER ClearMode:INTEGER Speed:INTEGER Delay:INTEGER TiaoDian:integer"},
    {"TextRegionParams",
     "ID:INTEGER HorzAlignment:INTEGER Style:INTEGER VertAlignment:INTEGER RtfLength:INTEGER Rtf:TEXT FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT FromMode:tinyint FromFile:varchar(255) AutoUpdate:tinyint ContinuousLeft:tinyint ColorFile:varchar(255) TextSpacing:INTEGER RtfLinespacing:INTEGER VerticalDraw:INTEGER HorizontalDraw:INTEGER"},
    {"PictureRegionList",
     "ID:INTEGER ProgramId:INTEGER FileType:tinyint"},
    {"PictureRegionParams",
     "ID:INTEGER PictureRegionListId:INTEGER RtfType:INTEGER DisplayModeIndex:INTEGER DisplayDelay:INTEGER DisplaySpeed:INTEGER FileName:VARCHAR(255) FileData:BLOB DisplayPosition:tinyint VideoSelectPlayTime:tinyint VideoPlayStartTime:bigint VideoPlayTime:bigint VideoSelectCut:tinyint VideoCutX:INTEGER VideoCutY:INTEGER VideoCutRight:INTEGER VideoCutBottom:INTEGER VideoAudioVolume:tinyint VideoLength:INTEGER VideoWidth:INTEGER VideoHeight:INTEGER FirstFrameImage:VARCHAR(255) FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT ColorInversion:TINYINT SetPageIndex:Integer Transparent:TINYINT ContinuousTop:tinyint RtfVertAlignment:tinyint VerticalDraw:INTEGER HorizontalDraw:INTEGER ColorFile:VARCHAR(255) TiaoDian:integer"},
    {"ClockRegionParams",
     "ID:INTEGER FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT Text:TEXT EnabledText:TINYINT TextLeft:INTEGER TextTop:INTEGER TextRight:INTEGER TextBottom:INTEGER TimeDelt:BIGINT MultiLine:TINYINT FieldSpace:INTEGER DateWeekExchange:TINYINT ShowDate:TINYINT DateFormat:VARCHAR(80) DateFormatIndex:INTEGER DateColor:BIGINT ShowWeek:TINYINT WeekFormat:INTEGER WeekColor:BIGINT ShowTime:TINYINT TimeFormat:VARCHAR(80) TimeFormatIndex:INTEGER TimeColor:BIGINT"},
    {"WatchRegionParams",
     "ID:INTEGER FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT Text:TEXT EnabledText:TINYINT TextLeft:INTEGER TextTop:INTEGER TextRight:INTEGER TextBottom:INTEGER TimeDelt:BIGINT Style:INTEGER DrawHourTickWidth:INTEGER DrawHourTickColor:BIGINT Draw369TickWidth:INTEGER Draw369TickColor:BIGINT DrawMinuteTickWidth:INTEGER DrawMinuteTickColor:BIGINT DrawHourHandWidth:INTEGER DrawHourHandColor:BIGINT DrawMinuteHandWidth:INTEGER DrawMinuteHandColor:BIGINT DrawSecondHandWidth:INTEGER DrawSecondHandColor:BIGINT IsShowDigital:tinyint InnerDigitalStyle:tinyint DigitalFontName:VARCHAR(80) DigitalFontSize:INTEGER HandStyle:tinyint"},
    {"TimingRegionParams",
     "ID:INTEGER FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT Text:TEXT EnabledText:TINYINT TextLeft:INTEGER TextTop:INTEGER TextRight:INTEGER TextBottom:INTEGER TimeDelt:BIGINT Mode:INTEGER DestDateTime:DATETIME ShowDay:TINYINT ShowHour:TINYINT ShowMinute:TINYINT ShowSecond:TINYINT NumberColor:BIGINT UnitColor:BIGINT TwoLine:TINYINT ShowUnit:integer"},
    {"FlashTextRegionParams",
     "ID:INTEGER FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT Text:TEXT FontColorRandom:tinyint FontColorBitmap:BLOB RandomColors:TEXT"},
    {"TemperatureRegionParams",
     "ID:INTEGER FontName:VARCHAR(80) FontSize:INTEGER FontColor:BIGINT FontBold:TINYINT FontItalic:TINYINT FontUnderline:TINYINT Text:TEXT EnabledText:TINYINT Mode:INTEGER Delt:REAL NumberColor:BIGINT UnitColor:BIGINT TwoLine:TINYINT ModeText:TEXT IsUseRH:integer"},
    {"ScreenBackgroundMusic",
     "ID:INTEGER ScreenId:INTEGER MusicFileName:VARCHAR(255) MusicData:BLOB"},
    {"ProgramBackgroundMusic",
     "ID:INTEGER ProgramId:INTEGER MusicFileName:VARCHAR(255) MusicData:BLOB"},
    {"HardwareSetting",
     "ID:integer CommunicationMode:tinyint NetCard:text ComPort:text Baudrate:integer ScreenSizeMode:tinyint ScreenSize:text X1:integer Y1:integer Width1:integer Height1:integer X2:integer Y2:integer Width2:integer Height2:integer RedValue:Integer GreenValue:Integer BlueValue:Integer AutoCfg:tinyint Selected:tinyint NetCardName:text"},
    {"DynamicBackgroundImages",
     "ID:integer ProgramParamsId:integer ImageFileName:varchar(255)"},
    {"CharRegionParams",
     "ID:integer CharStartX:integer CharStartY:integer TextColor:integer BackColor:integer"},
};

// When no executable shell is found at this path, FileNeedsTheConfiguredKey skips its check from
// outside the program.
const QString KShell = QStringLiteral("/usr/bin/sqlcipher");

// The "Name:type" columns of Table as the file declares them.
QStringList TableColumns(TSqlConnection& Db, const QString& Table)
{
    QStringList Columns;
    // The table name is pasted into brackets rather than bound, so this helper is only given names
    // from the test's own lists.
    TSqlStatement Info(Db, QStringLiteral("PRAGMA table_info([%1])").arg(Table));
    // table_info gives one row per column in declaration order, which is the order KExpectedSchema
    // spells out.
    while (Info.Step())
        Columns << Info.Text(QStringLiteral("name")) + QLatin1Char(':') + Info.Text(QStringLiteral("type"));
    return Columns;
}

// The default value text of Table.Column; empty when it has none.
QString ColumnDefault(TSqlConnection& Db, const QString& Table, const QString& Column)
{
    // dflt_value is the default's SQL text, so a string default of '' comes back as the two
    // characters '' and not as an empty string.
    TSqlStatement Info(Db, QStringLiteral("PRAGMA table_info([%1])").arg(Table));
    while (Info.Step())
        if (Info.Text(QStringLiteral("name")) == Column)
            return Info.Text(QStringLiteral("dflt_value"));
    // A column that is not in the table also yields an empty string.
    return QString();
}

// Gives an empty array when the file cannot be opened, so a path that cannot be read compares
// equal before and after a failed open.
QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Members are built in declaration order, so FFolder exists before FData and is destroyed after
// it.
class ProjectDatabase : public ::testing::Test
{
protected:
    // An empty name closes any open project (ReopeningTheSameNameNeitherReconnectsNorUpgrades
    // checks this), so the connection is released before the fixture's members are destroyed.
    void TearDown() override { Data().OpenDatabase(QString()); }

    // The data module under test; no project is open at the start.
    Tdm& Data() { return FData; }

    int RowCount(const QString& Table)
    {
        // The table name is pasted and not bound, so callers pass names from the schema.
        TSqlStatement Count = Data().Query(QStringLiteral("select count(*) as N from [%1]").arg(Table));
        // count(*) always yields exactly one row, so the result of Step is not checked.
        Count.Step();
        return Count.Int(QStringLiteral("N"));
    }

    // An "older" project file made by hand with the program's key: Sql builds
    // its tables (no upgrade runs on it).
    QString MakeOldFile(const QString& Name, const QString& Sql)
    {
        // Opens directly, without Tdm, so no upgrade touches the file until Open is called on it.
        const QString FileName = FFolder.File(Name);
        TSqlConnection Db;
        // The true flag is used here and for OtherKey, where the file does not exist yet; files
        // that already exist are opened below with false.
        Db.Open(FileName, true);
        // Keyed with the configured key so that OpenDatabase can read it; a file under another key
        // is refused, as the OtherKey case shows.
        Db.Key(GSystemConfigHandler()->GetProjectKey());
        Db.ExecuteScript(Sql);
        return FileName;
    }

    // Opens FileName as the project; fails the test when it does not open.
    void Open(const QString& FileName)
    {
        // A fatal assertion in a void helper returns only from the helper, so the calling test
        // goes on after a failed Open and reports later failures too.
        QString Error;
        ASSERT_TRUE(Data().OpenDatabase(FileName, &Error)) << Error.toStdString();
        ASSERT_TRUE(Data().IsConnected());
        // The stored name must equal the argument exactly; the failure test relies on this to
        // recognise the project that stays open.
        ASSERT_EQ(Data().DatabaseFileName(), FileName);
    }

    TTempAppFolder FFolder;
    Tdm FData;
};

} // namespace

// Opening a name that does not exist yet creates the file, gives it the full schema and keeps it
// open.
TEST_F(ProjectDatabase, NewFileHoldsEveryTableAndColumnOfACurrentProject)
{
    const QString FileName = FFolder.File(QStringLiteral("New.ledprj"));
    Open(FileName);

    // Only entries of type 'table' are counted, so indexes do not add to the 28.
    TSqlStatement Tables = Data().Query(QStringLiteral("select count(*) as N from sqlite_master where type='table'"));
    ASSERT_TRUE(Tables.Step());
    EXPECT_EQ(Tables.Int(QStringLiteral("N")), 28);
    EXPECT_EQ(Tdm::AllTables().size(), 28);

    for (const TExpectedTable& Expected : KExpectedSchema) {
        SCOPED_TRACE(Expected.Table);
        const QString Table = QString::fromLatin1(Expected.Table);
        EXPECT_TRUE(Tdm::AllTables().contains(Table));
        EXPECT_TRUE(Data().TableExists(Table));
        // Each table is checked three times over: in AllTables, through TableExists, and by its
        // declared columns.
        EXPECT_EQ(TableColumns(Data().Connection(), Table).join(QLatin1Char(' ')).toStdString(), Expected.Columns);
    }

    // The default rows of HardwareSetting, two equal ones with their defaults.
    TSqlStatement Hardware = Data().Query(QStringLiteral("select * from HardwareSetting"));
    // Exactly two rows are read and the Step after the loop shows there is no third; both rows
    // carry ID 1.
    for (int Row = 0; Row < 2; ++Row) {
        ASSERT_TRUE(Hardware.Step());
        EXPECT_EQ(Hardware.Int(QStringLiteral("ID")), 1);
        EXPECT_EQ(Hardware.Int(QStringLiteral("CommunicationMode")), 1);
        EXPECT_EQ(Hardware.Text(QStringLiteral("NetCard")), QString());
        // ScreenSize holds a non-null value while NetCard reads as empty text.
        EXPECT_FALSE(Hardware.IsNull(QStringLiteral("ScreenSize")));
        EXPECT_EQ(Hardware.Int(QStringLiteral("Height2")), 0);
        EXPECT_EQ(Hardware.Int(QStringLiteral("RedValue")), 100);
        EXPECT_EQ(Hardware.Int(QStringLiteral("AutoCfg")), 1);
        EXPECT_EQ(Hardware.Int(QStringLiteral("Selected")), 0);
    }
    EXPECT_FALSE(Hardware.Step());
}

// Script looks up its name without regard to letter case: "screeninfo" finds the script that
// creates [ScreenInfo].
TEST_F(ProjectDatabase, ScriptsAreFoundIgnoringCase)
{
    EXPECT_TRUE(Tdm::Script(QStringLiteral("screeninfo")).startsWith(QStringLiteral("CREATE TABLE [ScreenInfo]")));
    // The HardwareSettingDatas script holds the two INSERTs that fill the default HardwareSetting
    // rows.
    EXPECT_EQ(Tdm::Script(QStringLiteral("HARDWARESETTINGDATAS")).count(QStringLiteral("INSERT INTO")), 2);
    // InitDB yields an empty script.
    EXPECT_TRUE(Tdm::Script(QStringLiteral("InitDB")).isEmpty());
    // Every name that TableNames lists has a script that is not empty.
    for (const QString& Name : Tdm::TableNames())
        EXPECT_FALSE(Tdm::Script(Name).isEmpty()) << Name.toStdString();
}

TEST_F(ProjectDatabase, FileNeedsTheConfiguredKey)
{
    const QString FileName = FFolder.File(QStringLiteral("Keyed.ledprj"));
    Open(FileName);
    // Closed before the file's bytes are read and before another process opens it.
    Data().OpenDatabase(QString());

    // The key is the configuration's, written there with its default.
    const QString Key = GSystemConfigHandler()->GetProjectKey();
    // The default key is 12 characters long.
    EXPECT_EQ(Key.size(), 12);
    // The configuration file holds the key inside a ProjectKey element, so the default was written
    // there.
    EXPECT_TRUE(ReadAll(GSystemConfigHandler()->GetConfigFileName()).contains("<ProjectKey>" + Key.toUtf8()));
    // An unencrypted SQLite file begins with the text "SQLite format 3"; this file does not, so
    // its pages are encrypted.
    EXPECT_FALSE(ReadAll(FileName).startsWith("SQLite format 3"));

    if (!QFileInfo(KShell).isExecutable())
        GTEST_SKIP() << "no sqlcipher shell";
    // Runs the shell with the file and one SQL script as its arguments, then returns the exit
    // code, with stdout and stderr merged into Output.
    auto RunShell = [&](const QString& Script, QString& Output) {
        QProcess Shell;
        Shell.start(KShell, {FileName, Script});
        // No bound of its own: a shell that hangs is stopped by CTest's timeout.
        if (!Shell.waitForFinished(-1))
            return -1;
        // Trimmed so that a single count compares exactly with "28".
        Output = QString::fromUtf8(Shell.readAllStandardOutput() + Shell.readAllStandardError()).trimmed();
        return Shell.exitCode();
    };
    QString Output;
    EXPECT_EQ(RunShell(QStringLiteral("PRAGMA key='%1'; select count(*) from sqlite_master where type='table';").arg(Key),
                       Output),
              0);
    EXPECT_EQ(Output, QStringLiteral("28"));
    // Without the key the shell fails and reports the file as not a database.
    EXPECT_NE(RunShell(QStringLiteral("select count(*) from sqlite_master;"), Output), 0);
    EXPECT_TRUE(Output.contains(QStringLiteral("not a database"))) << Output.toStdString();
}

TEST_F(ProjectDatabase, ConfiguredKeyIsUsedForNewFiles)
{
    // A key set in the configuration replaces the default.
    const QString Custom = QStringLiteral("Other-Key-42");
    // The same configuration file is edited below by hand and then read back through the handler.
    QFile Config(GSystemConfigHandler()->GetConfigFileName());
    // The handler saves its configuration here, so the XML read next is the text it wrote.
    ASSERT_TRUE(GSystemConfigHandler()->SetLastProjectFileName(QString()));
    QByteArray Xml = ReadAll(Config.fileName());
    // The element is placed just before the closing SystemParams tag; if that tag is not in the
    // file, nothing is inserted and the ASSERT below fails.
    Xml.replace("</SystemParams>", "<ProjectKey>" + Custom.toUtf8() + "</ProjectKey></SystemParams>");
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Config.write(Xml);
    Config.close();
    // The handler picks up the edit without being rebuilt, so GetProjectKey reads the
    // configuration each time it is asked.
    ASSERT_EQ(GSystemConfigHandler()->GetProjectKey(), Custom);

    const QString FileName = FFolder.File(QStringLiteral("Custom.ledprj"));
    Open(FileName);
    Data().OpenDatabase(QString());
    TSqlConnection Db;
    // The existing file is opened with false and keyed with Custom. Its three ScreenInfo columns
    // (ID, Name, IsClone) can only be read if Custom is the key the file was created with.
    Db.Open(FileName, false);
    Db.Key(Custom);
    EXPECT_EQ(TableColumns(Db, QStringLiteral("ScreenInfo")).size(), 3);

    // An unreadable configuration is not rewritten; the default key serves.
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // XML cut off after the opening tags does not parse.
    Config.write("<ConfigsInfo><SystemParams>");
    Config.close();
    // Falls back to a 12-character default that is not the custom key.
    EXPECT_EQ(GSystemConfigHandler()->GetProjectKey().size(), 12);
    EXPECT_NE(GSystemConfigHandler()->GetProjectKey(), Custom);
    // The configuration stays byte for byte as written, so reading it did not save the default
    // back into it.
    EXPECT_EQ(ReadAll(Config.fileName()), QByteArray("<ConfigsInfo><SystemParams>"));
}

TEST_F(ProjectDatabase, AFileOpenedAgainIsKeyedWithTheKeyDerivedForItsSalt)
{
    const QString FileName = FFolder.File(QStringLiteral("Again.ledprj"));
    Open(FileName);
    // The row lets each reopen prove that the file was really read with the right key.
    Data().Execute(QStringLiteral("insert into ScreenInfo (ID, Name) values (1, 'kept')"));
    Data().OpenDatabase(QString());

    // The first open of the file derives its key, the next ones do not.
    const int Before = TDerivedKeyCache::Derivations();
    // Three reopens cost one derivation in all: the first reopen derives the key and the next two
    // reuse it.
    for (int Round = 0; Round < 3; ++Round) {
        Open(FileName);
        EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 1);
        Data().OpenDatabase(QString());
    }
    // Derivations counts across the whole process, so only the difference from Before is checked
    // and not an absolute number.
    EXPECT_EQ(TDerivedKeyCache::Derivations(), Before + 1);

    // Another file at that name has another salt: its own key is derived.
    const QString Other = FFolder.File(QStringLiteral("Other.ledprj"));
    Open(Other);
    Data().OpenDatabase(QString());
    // The file at this path is replaced by a copy of Other, which has a salt of its own.
    ASSERT_TRUE(QFile::remove(FileName));
    ASSERT_TRUE(QFile::copy(Other, FileName));
    Open(FileName);
    // Zero rows shows that Other's content was read, with a key derived for its salt, giving
    // Before + 2.
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 0);
    Data().OpenDatabase(QString());
    EXPECT_EQ(TDerivedKeyCache::Derivations(), Before + 2);

    // A kept key does not open a file once the configured key changed.
    QFile Config(GSystemConfigHandler()->GetConfigFileName());
    QByteArray Xml = ReadAll(Config.fileName());
    const QByteArray Key = GSystemConfigHandler()->GetProjectKey().toUtf8();
    // The match needs the element text to equal the current key exactly; otherwise nothing is
    // replaced and the ASSERT below fails.
    Xml.replace("<ProjectKey>" + Key + "</ProjectKey>", "<ProjectKey>Changed-Key-1</ProjectKey>");
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Config.write(Xml);
    Config.close();
    ASSERT_EQ(GSystemConfigHandler()->GetProjectKey(), QStringLiteral("Changed-Key-1"));
    // No project is open at this point, so the failed open leaves the module disconnected; the
    // cached key was not used.
    EXPECT_FALSE(Data().OpenDatabase(FileName));
    EXPECT_FALSE(Data().IsConnected());
}

TEST_F(ProjectDatabase, OlderFileGetsIsCloneAndItsRowsReadZero)
{
    // Every script table but none of the upgrade's changes, with a screen row.
    QString Sql;
    // Built only from the table scripts, so the file has the tables but none of the columns,
    // indexes or rows that the upgrade adds.
    for (const QString& Name : Tdm::TableNames())
        Sql += Tdm::Script(Name) + QLatin1Char('\n');
    // The screen row is there before IsClone exists, to show what the upgrade gives existing rows.
    Sql += QStringLiteral("insert into ScreenInfo (ID, Name) values (3, 'Old screen');");
    const QString FileName = MakeOldFile(QStringLiteral("Old.ledprj"), Sql);

    Open(FileName);
    TSqlStatement Screen = Data().Query(QStringLiteral("select * from ScreenInfo"));
    ASSERT_TRUE(Screen.Step());
    EXPECT_EQ(Screen.Text(QStringLiteral("Name")), QStringLiteral("Old screen"));
    EXPECT_FALSE(Screen.IsNull(QStringLiteral("IsClone")));
    // The row read back has a non-null IsClone of 0.
    EXPECT_EQ(Screen.Int(QStringLiteral("IsClone")), 0);

    // The upgrade of a script-built file gives exactly the schema of a new one.
    for (const TExpectedTable& Expected : KExpectedSchema)
        EXPECT_EQ(TableColumns(Data().Connection(), QString::fromLatin1(Expected.Table)).join(QLatin1Char(' ')).toStdString(),
                  Expected.Columns);
    // Upgraded once, the file is current: the next upgrade changes nothing.
    Data().UpgradeDatabase();
    // HardwareSetting started empty and received its two default rows on open; two rows after a
    // second upgrade show that the upgrade does not add them again.
    EXPECT_EQ(RowCount(QStringLiteral("HardwareSetting")), 2);
}

TEST_F(ProjectDatabase, BoardColumnsComeTogetherWhenBoardTypeIsMissing)
{
    // A ScreenParams without BoardType and with one row, to show what the upgrade adds to existing
    // rows.
    const QString Without = MakeOldFile(QStringLiteral("NoBoard.ledprj"),
                                        QStringLiteral("create table [ScreenInfo] ([ID] INTEGER PRIMARY KEY);"
                                                       "create table [ScreenParams] ([ID] INTEGER PRIMARY KEY);"
                                                       "insert into ScreenParams (ID) values (1);"));
    Open(Without);
    TSqlStatement Row = Data().Query(QStringLiteral("select * from ScreenParams"));
    ASSERT_TRUE(Row.Step());
    // BoardType reads as an empty string and not as NULL, in line with its '' default checked
    // below.
    EXPECT_EQ(Row.Text(QStringLiteral("BoardType")), QString());
    EXPECT_FALSE(Row.IsNull(QStringLiteral("BoardType")));
    // The added columns carry their defaults into the existing row: Grayed 11, BrightValue and
    // BrightMax 15, DataPolarity and OE 1, CopyScreenId -1, FrameFre 120.
    EXPECT_EQ(Row.Int(QStringLiteral("Grayed")), 11);
    EXPECT_EQ(Row.Int(QStringLiteral("BrightValue")), 15);
    EXPECT_EQ(Row.Int(QStringLiteral("BrightMax")), 15);
    EXPECT_EQ(Row.Int(QStringLiteral("DataPolarity")), 1);
    EXPECT_EQ(Row.Int(QStringLiteral("OE")), 1);
    EXPECT_EQ(Row.Int(QStringLiteral("CopyScreenId")), -1);
    EXPECT_EQ(Row.Int(QStringLiteral("FrameFre")), 120);
    EXPECT_EQ(ColumnDefault(Data().Connection(), QStringLiteral("ScreenParams"), QStringLiteral("BoardType")),
              QStringLiteral("''"));

    // With BoardType present none of the six is added, even those missing.
    const QString With = MakeOldFile(QStringLiteral("Board.ledprj"),
                                     QStringLiteral("create table [ScreenInfo] ([ID] INTEGER PRIMARY KEY);"
                                                    "create table [ScreenParams] ([ID] INTEGER PRIMARY KEY,"
                                                    " [BoardType] text, [OE] tinyint);"));
    // Here BoardType and OE already exist when the file is opened.
    Open(With);
    // With BoardType present these columns stay missing after the upgrade.
    for (const char* Column : {"Grayed", "BrightValue", "BrightMax", "DataPolarity"})
        EXPECT_FALSE(Data().ColumnExists(QLatin1String(Column), QStringLiteral("ScreenParams"))) << Column;
    EXPECT_TRUE(Data().ColumnExists(QStringLiteral("OE"), QStringLiteral("ScreenParams")));
    // StayOnTop is added either way, so it does not depend on BoardType.
    EXPECT_TRUE(Data().ColumnExists(QStringLiteral("StayOnTop"), QStringLiteral("ScreenParams")));
}

TEST_F(ProjectDatabase, HardwareSettingGetsItsDefaultRowsOnlyWhenMissingOrEmpty)
{
    // Every case starts from a file that has ScreenInfo and nothing else of the schema besides
    // what the case adds.
    const QString Base = QStringLiteral("create table [ScreenInfo] ([ID] INTEGER PRIMARY KEY);");
    // The HardwareSetting table script alone, without its default rows.
    const QString Table = Tdm::Script(QStringLiteral("HardwareSetting"));
    struct TCase
    {
        const char* What;
        QString Sql;
        int Rows;
        int FirstId;
    };
    // Each case gives the expected row count and the ID of every row. A missing table and an empty
    // current table both end with two rows of ID 1, a table holding a row keeps just that row with
    // ID 7, and the empty older table stays at zero rows.
    const TCase Cases[] = {
        {"missing", Base, 2, 1},
        {"empty", Base + Table, 2, 1},
        {"with a row", Base + Table + QStringLiteral("insert into HardwareSetting (ID) values (7);"), 1, 7},
        // An older table without the colour columns gets them with the rows.
        {"old columns",
         Base + QStringLiteral("create table [HardwareSetting] ([ID] integer, [CommunicationMode] tinyint);"), 0, 0},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // ++Number gives each case its own file name, since opening the name that is already open
        // would neither reconnect nor upgrade.
        Open(MakeOldFile(QStringLiteral("Hardware%1.ledprj").arg(++Number), Case.Sql));
        EXPECT_EQ(RowCount(QStringLiteral("HardwareSetting")), Case.Rows);
        TSqlStatement Rows = Data().Query(QStringLiteral("select * from HardwareSetting"));
        for (int Row = 0; Row < Case.Rows; ++Row) {
            ASSERT_TRUE(Rows.Step());
            EXPECT_EQ(Rows.Int(QStringLiteral("ID")), Case.FirstId);
            // NetCardName is NULL in every row, the default rows included.
            EXPECT_TRUE(Rows.IsNull(QStringLiteral("NetCardName")));
        }
        // The three colour columns and NetCardName exist after the upgrade in all four cases, the
        // older shape included.
        for (const char* Column : {"RedValue", "GreenValue", "BlueValue", "NetCardName"})
            EXPECT_TRUE(Data().ColumnExists(QLatin1String(Column), QStringLiteral("HardwareSetting"))) << Column;
    }
}

TEST_F(ProjectDatabase, GetNextIdIsOneMoreThanTheLargestId)
{
    // With no project open, GetNextId gives 1 and does not throw.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("ScreenInfo")), 1); // not connected
    Open(FFolder.File(QStringLiteral("Ids.ledprj")));
    EXPECT_EQ(Data().GetNextId(QStringLiteral("ScreenInfo")), 1);
    // The values are bound as parameters, not pasted into the SQL.
    Data().Execute(QStringLiteral("insert into ScreenInfo (ID, Name) values (?, ?)"), {41, QStringLiteral("a")});
    // After an insert with ID 41 the next ID is 42.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("ScreenInfo")), 42);
    // The table name is matched without regard to letter case.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("screeninfo")), 42);
    // Tables without a key count the same way.
    Data().Execute(QStringLiteral("insert into CharRegionParams (ID) values (5)"));
    // With the largest ID at 5 the next one is 6.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("CharRegionParams")), 6);
    // Only the schema's tables are asked; anything else gives 1.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("sqlite_master")), 1);
    // A name outside the schema gives 1 and its text is not run as SQL: the row count below is
    // still 1.
    EXPECT_EQ(Data().GetNextId(QStringLiteral("ScreenInfo; delete from ScreenInfo")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 1);
}

TEST_F(ProjectDatabase, ClearTablesEmptiesEveryTableButTheHardwareSettings)
{
    // Without an open project ClearTables throws ESqlError.
    EXPECT_THROW(Data().ClearTables(), ESqlError);
    Open(FFolder.File(QStringLiteral("Clear.ledprj")));
    for (const QString& Table : Tdm::AllTables())
        Data().Execute(QStringLiteral("insert into [%1] (ID) values (?)").arg(Table), {Data().GetNextId(Table)});
    EXPECT_NO_THROW(Data().ClearTables());
    for (const QString& Table : Tdm::AllTables()) {
        const bool Kept = Table == QLatin1String("HardwareSetting");
        // After clearing, only HardwareSetting still has rows.
        EXPECT_EQ(RowCount(Table) > 0, Kept) << Table.toStdString();
    }
    // Three rows: the two defaults plus the one added above.
    EXPECT_EQ(RowCount(QStringLiteral("HardwareSetting")), 3);
    // ClearTables leaves no transaction open behind it.
    EXPECT_TRUE(Data().Connection().IsAutoCommit());
}

TEST_F(ProjectDatabase, AnIdPastTheLargestIntegerIsAnError)
{
    Open(FFolder.File(QStringLiteral("Full.ledprj")));
    // The largest ID is now INT_MAX - 1, that is 2147483646.
    Data().Execute(QStringLiteral("insert into ScreenInfo (ID, Name) values (?, ?)"),
                 {qint64(std::numeric_limits<int>::max()) - 1, QStringLiteral("a")});
    // Counted in memory: the last free ID is handed out once, then none.
    TProjectDatabase& Db = Data().Database();
    {
        // While the returned object lives, IDs are counted in memory and not read from the table.
        const auto Counting = Db.CountIds();
        // 2147483646 + 1 = 2147483647, the last ID that fits an int.
        EXPECT_EQ(Db.GetNextId(QStringLiteral("ScreenInfo")), std::numeric_limits<int>::max());
        // The next request would pass INT_MAX, so it throws instead of wrapping around.
        EXPECT_THROW(Db.GetNextId(QStringLiteral("ScreenInfo")), ESqlError);
    }
    // Asked of the table: an ID at the largest integer (or a larger one) leaves none.
    for (const qint64 Largest : {qint64(std::numeric_limits<int>::max()), qint64(1) << 40}) {
        // ProgramInfo's largest ID is first INT_MAX and then 2^40, a value larger than any int.
        Data().Execute(QStringLiteral("insert into ProgramInfo (ID) values (?)"), {Largest});
        // Both largest IDs leave no next ID, so GetNextId throws.
        EXPECT_THROW(Data().GetNextId(QStringLiteral("ProgramInfo")), ESqlError) << Largest;
    }
}

TEST_F(ProjectDatabase, UpgradeGivesOlderFilesTheKeyAndIndexes)
{
    const QString Path = FFolder.File(QStringLiteral("Old.ledprj"));
    Open(Path);
    // An older file: no indexes, and a variable text row saved twice.
    for (const char* Index : {"CharRegionParamsId", "RegionInfoProgramId"})
        Data().Execute(QStringLiteral("drop index [%1]").arg(QLatin1String(Index)));
    // ID 1 is inserted twice, with 5 and 7, which only works while the index on CharRegionParams
    // is gone.
    Data().Execute(QStringLiteral("insert into CharRegionParams (ID, CharStartX) values (1, 5), (1, 7), (2, 0)"));
    Data().OpenDatabase(QString());
    // The project was closed first, so this open counts as a new name and runs the upgrade.
    Open(Path);
    auto HasIndex = [this](const char* AName) {
        TSqlStatement Query = Data().Query(QStringLiteral("select name from sqlite_master where type='index' and name=?"),
                                         {QLatin1String(AName)});
        return Query.Step();
    };
    EXPECT_TRUE(HasIndex("CharRegionParamsId"));
    EXPECT_TRUE(HasIndex("RegionInfoProgramId"));
    // One of the two ID 1 rows was removed, leaving 2 rows.
    EXPECT_EQ(RowCount(QStringLiteral("CharRegionParams")), 2);
    TSqlStatement Kept = Data().Query(QStringLiteral("select CharStartX from CharRegionParams where ID=1"));
    ASSERT_TRUE(Kept.Step());
    // The row kept is the later one, with CharStartX 7.
    EXPECT_EQ(Kept.Int(QStringLiteral("CharStartX")), 7);
    // A second ID 2 is now refused, so the recreated index enforces unique IDs.
    EXPECT_THROW(Data().Execute(QStringLiteral("insert into CharRegionParams (ID) values (2)")), ESqlError);
}

TEST_F(ProjectDatabase, ReopeningTheSameNameNeitherReconnectsNorUpgrades)
{
    const QString First = FFolder.File(QStringLiteral("Same.ledprj"));
    Open(First);
    // The address is kept to show that the next open of the same name reuses this connection.
    TSqlConnection* Connection = &Data().Connection();
    // Dropping a table that the upgrade would create shows whether the upgrade runs again.
    Data().Execute(QStringLiteral("drop table CharRegionParams"));

    Open(First);
    EXPECT_EQ(&Data().Connection(), Connection);
    // The same name neither reconnects nor upgrades, so the table stays dropped.
    EXPECT_FALSE(Data().TableExists(QStringLiteral("CharRegionParams")));

    // A different name does: the switch back upgrades the file again.
    Open(FFolder.File(QStringLiteral("Other.ledprj")));
    // Switching back after another name reopens the file, and the upgrade recreates the table.
    Open(First);
    EXPECT_TRUE(Data().TableExists(QStringLiteral("CharRegionParams")));

    // An empty name closes.
    EXPECT_TRUE(Data().OpenDatabase(QString()));
    // Closing clears both the connection and the stored file name.
    EXPECT_FALSE(Data().IsConnected());
    EXPECT_TRUE(Data().DatabaseFileName().isEmpty());
    // Statements on a closed project throw ESqlError.
    EXPECT_THROW(Data().Execute(QStringLiteral("select 1")), ESqlError);
}

TEST_F(ProjectDatabase, FileThatIsNoProjectLeavesTheOpenProjectAsItWas)
{
    // A project with a row, and a second one to damage and to key differently.
    const QString Current = FFolder.File(QStringLiteral("Current.ledprj"));
    Open(Current);
    // The name holds non-ASCII characters and a single quote; it is bound, so it must come back
    // unchanged after every refused open.
    Data().Execute(QStringLiteral("insert into ScreenInfo (ID, Name) values (1, ?)"), {QStringLiteral("屏幕'1")});
    // The failed opens below must leave this same connection in place.
    TSqlConnection* Connection = &Data().Connection();

    // A project whose last pages hold a picture: cut short, its schema still
    // reads, but its rows do not.
    const QString Source = FFolder.File(QStringLiteral("Source.ledprj"));
    // Creates the file without making it the open project; Current stays open.
    ASSERT_TRUE(Data().CreateDatabaseFile(Source));
    {
        TSqlConnection Db;
        Db.Open(Source, false);
        Db.Key(GSystemConfigHandler()->GetProjectKey());
        // 64 KiB of blob makes the file large enough that its last pages hold the picture.
        Db.Execute(QStringLiteral("insert into ScreenParams (ID, BackgroundImage) values (1, ?)"),
                   {QByteArray(64 * 1024, 'x')});
    }
    const QByteArray Whole = ReadAll(Source);
    // The file must be larger than 96 KiB, so that cutting off 16 KiB and cutting it to a quarter
    // both fall well inside it.
    ASSERT_GT(Whole.size(), 96 * 1024);

    QByteArray Damaged = Whole;
    // Flips bit 0x20 of the byte 100 bytes into the file's last 8 KiB.
    Damaged[Damaged.size() - 8 * 1024 + 100] = char(Damaged.at(Damaged.size() - 8 * 1024 + 100) ^ 0x20);
    // Writes Bytes to a new file in the folder and returns its path.
    auto Write = [&](const QString& Name, const QByteArray& Bytes) {
        const QString FileName = FFolder.File(Name);
        QFile File(FileName);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return FileName;
    };
    const QString OtherKey = FFolder.File(QStringLiteral("OtherKey.ledprj"));
    {
        TSqlConnection Db;
        Db.Open(OtherKey, true);
        // A valid encrypted database under a key other than the configured one.
        Db.Key(QStringLiteral("not-our-key!"));
        Db.ExecuteScript(Tdm::Script(QStringLiteral("ScreenInfo")));
    }
    // A folder that carries a project's file name.
    QDir().mkdir(FFolder.File(QStringLiteral("Folder.ledprj")));
    // Cases: text, cut short by 16 KiB, cut to a quarter, one bit flipped, only the first 1 KiB,
    // another key, a folder, and a path in a folder that does not exist.
    const QString Cases[] = {
        Write(QStringLiteral("Text.ledprj"), "This is a text file, not a project.\n"),
        Write(QStringLiteral("Truncated.ledprj"), Whole.left(Whole.size() - 16 * 1024)),
        Write(QStringLiteral("Half.ledprj"), Whole.left(Whole.size() / 4)),
        Write(QStringLiteral("Damaged.ledprj"), Damaged),
        Write(QStringLiteral("Header.ledprj"), Whole.left(1024)),
        OtherKey,
        FFolder.File(QStringLiteral("Folder.ledprj")),
        FFolder.File(QStringLiteral("NoSuchFolder/New.ledprj")),
    };
    for (const QString& FileName : Cases) {
        SCOPED_TRACE(FileName.toStdString());
        // The content before the attempt; an open that fails must not change the file.
        const QByteArray Before = ReadAll(FileName);
        QString Error;
        EXPECT_FALSE(Data().OpenDatabase(FileName, &Error));
        EXPECT_FALSE(Error.isEmpty());
        // The error text names the file that was refused.
        EXPECT_TRUE(Error.contains(QFileInfo(FileName).fileName())) << Error.toStdString();
        // LastError holds the same text that was handed back through the pointer.
        EXPECT_EQ(Data().LastError(), Error);
        EXPECT_EQ(ReadAll(FileName), Before);

        // The project that was open before stays connected under the same name and on the same
        // connection, and its row is still readable.
        EXPECT_TRUE(Data().IsConnected());
        EXPECT_EQ(Data().DatabaseFileName(), Current);
        EXPECT_EQ(&Data().Connection(), Connection);
        TSqlStatement Screen = Data().Query(QStringLiteral("select Name from ScreenInfo where ID = ?"), {1});
        ASSERT_TRUE(Screen.Step());
        EXPECT_EQ(Screen.Text(QStringLiteral("Name")), QStringLiteral("屏幕'1"));
    }
    // The failed open created no file in the missing folder.
    EXPECT_FALSE(QFileInfo::exists(FFolder.File(QStringLiteral("NoSuchFolder/New.ledprj"))));
}

TEST_F(ProjectDatabase, CreateDatabaseFileLeavesAnExistingFileAlone)
{
    const QString FileName = FFolder.File(QStringLiteral("Existing.ledprj"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("keep me");
    File.close();
    // An existing file counts as success and is not overwritten, even when it is not a database.
    EXPECT_TRUE(Data().CreateDatabaseFile(FileName));
    EXPECT_EQ(ReadAll(FileName), QByteArray("keep me"));
    // A path in a missing folder fails and sets LastError.
    EXPECT_FALSE(Data().CreateDatabaseFile(FFolder.File(QStringLiteral("Missing/New.ledprj"))));
    EXPECT_FALSE(Data().LastError().isEmpty());
}

namespace {

// Rows of 300 bytes each into ScreenInfo, from ID AFirst on.
void AddRows(TSqlConnection& ADb, int AFirst, int ACount)
{
    // Uses IDs AFirst to AFirst + ACount - 1; callers advance NextId themselves when the rows
    // stay.
    for (int Id = AFirst; Id < AFirst + ACount; ++Id)
        ADb.Execute(QStringLiteral("insert into ScreenInfo (ID, Name) values (?, ?)"),
                    {Id, QString(300, QLatin1Char('n'))});
}

} // namespace

// Only another connection's commit is a write elsewhere. Whatever the open
// connection itself does in its transactions (rows committed, rows rolled
// back that fit a page or that grow the file, rows spilled out of the cache
// into the file and rolled back, a rollback inside a transaction that
// commits, a read) leaves the file its own: asked after it, inside a
// transaction or outside one, no write elsewhere is seen, however often the
// operations repeat. Another connection's rollback of rows it had spilled
// into the file is no write either. A commit of another connection made
// before the operations, between them or right after the last rollback is
// seen, and stays seen through every later operation. All of it holds
// whatever journal mode the file arrives in: the rollback journal the
// program writes, or WAL that another tool with the key put the file into,
// also while that tool keeps it open in WAL (where its commits go into the
// "-wal" file and leave the main file as it was).
TEST_F(ProjectDatabase, OnlyAnotherConnectionsCommitIsAWriteElsewhere)
{
    // One file name for every combination; each pass deletes the file and creates it again.
    const QString FileName = FFolder.File(QStringLiteral("Watched.ledprj"));
    // NextId keeps growing across all passes, so committed rows never reuse an ID.
    int NextId = 1000;
    // Rows spilled out of a small page cache into the file, then rolled back.
    const auto SpillAndRollBack = [&](TSqlConnection& ADb) {
        // A cache of 4 pages cannot hold 400 rows of 300 bytes, so pages are written into the file
        // before the rollback.
        ADb.ExecuteScript(QStringLiteral("PRAGMA cache_size=4"));
        {
            // The transaction is destroyed without Commit, which rolls the rows back.
            TSqlTransaction Writing(ADb);
            AddRows(ADb, NextId, 400);
        }
        // Restores a cache of about 2000 KiB. NextId is not advanced, since the rows are gone.
        ADb.ExecuteScript(QStringLiteral("PRAGMA cache_size=-2000"));
    };
    const struct
    {
        const char* Name;
        std::function<void(TSqlConnection&)> Own;
    } Operations[] = {
        {"rows committed",
         [&](TSqlConnection& ADb) {
             // Only this operation advances NextId, because its rows stay in the file.
             TSqlTransaction Writing(ADb);
             AddRows(ADb, NextId, 3);
             NextId += 3;
             Writing.Commit();
         }},
        {"three rows rolled back", [&](TSqlConnection& ADb) {
             // Rolled back by the destructor; NextId stays, since the rows do not remain.
             TSqlTransaction Writing(ADb);
             AddRows(ADb, NextId, 3);
         }},
        {"40 rows that grow the file rolled back", [&](TSqlConnection& ADb) {
             TSqlTransaction Writing(ADb);
             AddRows(ADb, NextId, 40);
             // Rolled back explicitly this time, with enough rows to need new pages.
             Writing.RollBack();
         }},
        {"rows spilled into the file rolled back", SpillAndRollBack},
        {"a rollback inside a transaction that commits", [&](TSqlConnection& ADb) {
             TSqlTransaction Writing(ADb);
             {
                 // The inner transaction ends without Commit, while the outer one commits.
                 TSqlTransaction Inner(ADb);
                 AddRows(ADb, NextId, 40);
             }
             Writing.Commit();
         }},
        {"a read", [&](TSqlConnection& ADb) {
             // Only reads, inside a transaction of its own.
             TSqlTransaction Reading(ADb);
             TSqlStatement Count(ADb, QStringLiteral("select count(*) as N from ScreenInfo"));
             Count.Step();
         }},
    };
    // Rollback: the program's own journal. WalBrought: WAL set by another tool that then closed.
    // WalHeld: WAL with the tool still open.
    enum class TMode { Rollback, WalBrought, WalHeld };
    // When another connection acts relative to the three rounds: not at all, a spill rolled back,
    // or a commit before, between or after them.
    enum class TOther { None, RollsBack, Before, Between, AfterTheLast };
    for (const TMode Mode : {TMode::Rollback, TMode::WalBrought, TMode::WalHeld}) {
        for (const auto& Operation : Operations) {
            for (const TOther Other :
                 {TOther::None, TOther::RollsBack, TOther::Before, TOther::Between, TOther::AfterTheLast}) {
                // The trace names the journal mode, the operation and the other connection's
                // timing, so a failure shows which combination failed.
                SCOPED_TRACE(std::string(Mode == TMode::Rollback     ? "rollback journal, "
                                         : Mode == TMode::WalBrought ? "arrived in WAL, "
                                                                     : "held in WAL by another tool, ") +
                             Operation.Name + ", the other connection " +
                             (Other == TOther::None        ? "does nothing"
                              : Other == TOther::RollsBack ? "rolls back rows it spilled"
                              : Other == TOther::Before    ? "commits first"
                              : Other == TOther::Between   ? "commits between"
                                                           : "commits last"));
                // Closed first so that the file and its sidecars can be deleted.
                Data().OpenDatabase(QString());
                // Removes the "-wal" and "-shm" files left by an earlier pass, so each pass starts
                // from a file in a known state.
                for (const QString& Suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(FileName + Suffix);
                // A fresh file for every combination.
                ASSERT_TRUE(Data().CreateDatabaseFile(FileName)) << Data().LastError().toStdString();
                // Another tool with the key puts the file into WAL; it may
                // be reading it while the program opens it, which keeps the
                // file in WAL.
                std::unique_ptr<TSqlConnection> Holder;
                if (Mode != TMode::Rollback) {
                    // OpenKeyed opens the file with the project key, just as another tool that has
                    // the key would.
                    Holder = Tdm::OpenKeyed(FileName, false);
                    Holder->ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL"));
                    // WalBrought: the tool closes, and the file stays marked for WAL.
                    if (Mode == TMode::WalBrought)
                        Holder.reset();
                    else
                        Holder->ExecuteScript(QStringLiteral("begin; select count(*) from ScreenInfo;"));
                }
                // For WalHeld the tool is inside a read transaction while the program opens the
                // file.
                Open(FileName);
                // The tool ends its read but stays connected, so the file remains in use in WAL.
                if (Holder)
                    Holder->ExecuteScript(QStringLiteral("commit"));
                {
                    // The case is what it says: a file another tool holds in
                    // WAL stays so; one it left is put back.
                    TSqlStatement Journal(Data().Connection(), QStringLiteral("PRAGMA journal_mode"));
                    // A file still held in WAL stays "wal"; a file in any other state must read
                    // "delete" after the program opens it.
                    ASSERT_TRUE(Journal.Step());
                    ASSERT_EQ(Journal.Text(Journal.ColumnName(0)).toStdString(),
                              Mode == TMode::WalHeld ? "wal" : "delete");
                }
                // Each call opens a new keyed connection, commits one row with a new ID and closes
                // it.
                const auto OtherCommits = [&] {
                    const std::unique_ptr<TSqlConnection> Theirs = Tdm::OpenKeyed(FileName, false);
                    TSqlTransaction Writing(*Theirs);
                    AddRows(*Theirs, NextId++, 1);
                    Writing.Commit();
                };
                // Acts only at the moment given by Other. RollsBack acts only in the between slot,
                // using a connection that closes once that statement ends.
                const auto OtherActs = [&](TOther AWhen) {
                    if (Other == TOther::RollsBack && AWhen == TOther::Between)
                        SpillAndRollBack(*Tdm::OpenKeyed(FileName, false));
                    else if (Other == AWhen)
                        OtherCommits();
                };
                OtherActs(TOther::Before);
                // Three rounds show that repeating an operation changes nothing; the between
                // action comes after the first round.
                for (int Round = 0; Round < 3; ++Round) {
                    Operation.Own(Data().Connection());
                    if (Round == 0)
                        OtherActs(TOther::Between);
                }
                // AfterTheLast comes right after the third round, which for most operations ends
                // with a rollback.
                OtherActs(TOther::AfterTheLast);
                // Only the three commit timings count as a write elsewhere; doing nothing or
                // rolling back does not.
                const bool Told = Other != TOther::None && Other != TOther::RollsBack;
                // The result must be the same outside a transaction, inside one, and after one
                // more own operation.
                EXPECT_EQ(Data().OpenFileWrittenElsewhere(), Told);
                {
                    TSqlTransaction Saving(Data().Connection());
                    EXPECT_EQ(Data().OpenFileWrittenElsewhere(), Told);
                }
                // One more own operation must not clear a write elsewhere that was already seen.
                Operation.Own(Data().Connection());
                EXPECT_EQ(Data().OpenFileWrittenElsewhere(), Told);
                // The spill rolled back by the other connection used IDs from NextId on without
                // advancing it, so rows at or above NextId would be rows left over from it.
                if (Other == TOther::RollsBack) {
                    // Rolled back rows are not in the file.
                    TSqlStatement Count(Data().Connection(), QStringLiteral("select count(*) as N from ScreenInfo where ID >= ?"));
                    Count.Bind(1, NextId);
                    ASSERT_TRUE(Count.Step());
                    EXPECT_EQ(Count.Int(QStringLiteral("N")), 0);
                }
                // Closed before the next pass deletes the file.
                Data().OpenDatabase(QString());
            }
        }
    }
}

// A copy of the open file (an export) holds every commit the program made,
// read through the open connection: in the rollback journal, and in WAL mode
// while another tool keeps the file open, so that the commits still lie in
// "-wal", which stays for the tool. Another connection that reads an older
// state keeps those commits from being moved into the file: the copy is then
// refused with the reason in the user's words, and made once it has read.
TEST_F(ProjectDatabase, ACopyOfTheOpenFileHoldsEveryCommitOrIsRefused)
{
    // Writes the bytes to a file named AName, opens it with the key and counts ScreenInfo rows;
    // gives -1 when the count cannot be read.
    const auto CopiedRows = [&](const QByteArray& AContent, const QString& AName) {
        const QString Copy = FFolder.File(AName);
        QFile Out(Copy);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(AContent);
        Out.close();
        // Opened with the project key, so a copy only reads if it is a whole, keyed file.
        const std::unique_ptr<TSqlConnection> Reader = Tdm::OpenKeyed(Copy, false);
        TSqlStatement Count(*Reader, QStringLiteral("select count(*) as N from ScreenInfo"));
        return Count.Step() ? Count.Int(QStringLiteral("N")) : -1;
    };
    // The exact message expected from a refused copy; the comparison is of the whole text.
    const QString Refusal =
        QStringLiteral("另一个程序正在使用工程文件的预写日志（-wal），现在无法把其中的内容全部写入工程文件。请稍后再试。");
    for (const bool Wal : {false, true}) {
        SCOPED_TRACE(Wal ? "held in WAL by another tool" : "rollback journal");
        const QString FileName = FFolder.File(Wal ? QStringLiteral("wal.ledprj") : QStringLiteral("journal.ledprj"));
        ASSERT_TRUE(Data().CreateDatabaseFile(FileName));
        std::unique_ptr<TSqlConnection> Holder;
        // In the WAL pass another tool holds the file open before the program opens it.
        if (Wal) {
            Holder = Tdm::OpenKeyed(FileName, false);
            // The tool sets WAL and reads once, then stays connected, so the program's commits
            // remain in "-wal".
            Holder->ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL; select count(*) from ScreenInfo;"));
        }
        Open(FileName);
        int NextId = 1;
        const auto Commit = [&] {
            TSqlTransaction Writing(Data().Connection());
            AddRows(Data().Connection(), NextId, 5);
            NextId += 5;
            Writing.Commit();
        };
        // Five rows, IDs 1 to 5.
        Commit();
        if (Wal) {
            // In WAL the commit went into "-wal", so the main file alone lacks the rows.
            ASSERT_GT(QFileInfo(FileName + QStringLiteral("-wal")).size(), 0);
        }
        // The copy holds all 5 rows, including those still in "-wal".
        EXPECT_EQ(CopiedRows(Data().OpenFileContent(), QStringLiteral("copy1.ledprj")), 5);
        if (Wal) {
            // Making the copy leaves "-wal" in place for the tool that holds it.
            EXPECT_TRUE(QFileInfo::exists(FileName + QStringLiteral("-wal")));
            // A reader of the state before the next commit.
            const std::unique_ptr<TSqlConnection> Reader = Tdm::OpenKeyed(FileName, false);
            // An open read transaction pins the state before the next commit.
            Reader->ExecuteScript(QStringLiteral("begin; select count(*) from ScreenInfo;"));
            // Five more rows, IDs 6 to 10, which the reader's open snapshot keeps out of the main
            // file.
            Commit();
            try {
                // The copy must be refused; if it is made, that is reported as a failure.
                Data().OpenFileContent();
                ADD_FAILURE() << "the copy was made";
            } catch (const ESqlError& Error) {
                // The refusal carries SQLite's busy code and the message given above.
                EXPECT_EQ(Error.PrimaryCode(), 5 /* SQLITE_BUSY */);
                EXPECT_EQ(Error.Message().toStdString(), Refusal.toStdString());
            }
            // Once the reader ends its read, nothing holds the commits back any longer.
            Reader->ExecuteScript(QStringLiteral("commit"));
            // The copy now holds all 10 rows.
            EXPECT_EQ(CopiedRows(Data().OpenFileContent(), QStringLiteral("copy2.ledprj")), 10);
        }
        // Closed before the next pass; Holder closes at the end of the pass.
        Data().OpenDatabase(QString());
    }
}
