/*
 * Tests for the scan-setting catalogue that a TSystemConfigHandler builds from
 * "config/configs.xml" and from the .SCF/.SEF file pairs in ScanSets/ and its per-language
 * subfolder. Each fixture test writes a configuration and scan files into a temporary application
 * folder, calls Init or one of the Load methods, and checks the list that results. It then checks
 * the bytes of the scan files and the configuration. Add, change and delete requests go through
 * SaveScanSetInfo. The tests check that refused or failed requests leave the list, the files, the
 * configuration and the ScanSetDeleted signal untouched. Small helpers build the XML and the
 * patterned file bytes so that any stray write shows up as a changed byte.
 */
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/config/scanfilepair.h"
#include "common/config/scansetinfo.h"
#include "common/config/systemconfighandler.h"
#include "common/files/safefilewriter.h"
#include "support/tempappfolder.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

// Readable failure output for list comparisons.
void PrintTo(const TScanSetInfo& Info, std::ostream* Out)
{
    *Out << '{' << Info.Name.toStdString() << ' ' << Info.ScanType << ' ' << Info.RowCount << ' ' << Info.WindingDigit
         << ' ' << Info.BitControl << ' ' << Info.DecodedMode << ' ' << Info.ColorCount << ' ' << Info.DefaultTemplate
         << ' ' << Info.FileIndex << ' ' << Info.Folder.toStdString() << '}';
}

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests that must tell the two apart use QFileInfo::exists as well.
QByteArray ReadFile(const QString& Path)
{
    // Scope ends close the file, so later reads and removals see the complete contents.
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll();
}

// Makes the parent folders first, so pairs can be placed in ScanSets/ScanSetsen/ before anything
// else has created it; the ASSERTs only return from this helper, not from the calling test.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    // Truncate matters when a shorter file replaces a longer one (the 500-byte .SEF later), so no
    // old tail stays behind.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// The quint8 cast stops sign extension of char: a stored 0xC8 reads as 200, not -56, so it
// compares with the hex constants in the tests.
int ByteAt(const QByteArray& Bytes, int Offset)
{
    return quint8(Bytes.at(Offset));
}

// Little-endian 16-bit read: bytes 0x01, 0x00 at Offset give 1, and bytes 0x00, 0xC8 give 0xC800.
int WordAt(const QByteArray& Bytes, int Offset)
{
    return ByteAt(Bytes, Offset) | (ByteAt(Bytes, Offset + 1) << 8);
}

// Every byte of After equals Before except at Offsets; the length is kept.
void ExpectOnlyChanged(const QByteArray& Before, const QByteArray& After, const QSet<int>& Offsets,
                       const char* What)
{
    // The length check comes first, so the loop below never reads past the end of After.
    ASSERT_EQ(After.size(), Before.size()) << What;
    // Offsets is the set of positions allowed to differ; every other byte must equal its old
    // value.
    for (int I = 0; I < Before.size(); ++I) {
        if (!Offsets.contains(I)) {
            ASSERT_EQ(ByteAt(After, I), ByteAt(Before, I)) << What << " offset " << I;
        }
    }
}

// The settings a test scan file holds in its .SCF.
struct TScfValues
{
    // The defaults are 16 rows, scan type 4 and one colour, the same values as the first shipped
    // default entry; a test that passes {} gets these.
    int RowCount = 16;
    int ScanType = 4;
    int ColorCount = 1;
    int DecodedMode = 0;
    int BitControl = 0;
};

// Bytes that differ from place to place, so that a stray write shows.
QByteArray Pattern(qint64 Size, int Seed)
{
    QByteArray Bytes(Size, '\0');
    for (qint64 I = 0; I < Size; ++I)
        Bytes[I] = char((I * 31 + Seed) & 0xFF);
    return Bytes;
}

// The default size of 96 is above the 78 bytes a .SCF needs to be taken up; sizes are chosen per
// test to probe that bound.
QByteArray ScfBytes(const TScfValues& Values, qint64 Size = 96)
{
    QByteArray Bytes = Pattern(Size, 5);
    // Writes only inside the array, so a .SCF built shorter than 40 bytes still comes out without
    // going out of range.
    const auto Put = [&Bytes](int Offset, int Value) {
        if (Offset < Bytes.size())
            Bytes[Offset] = char(Value & 0xFF);
    };
    // Each value is cut to one byte: a RowCount of 300 would be stored as 44.
    Put(30, Values.RowCount);
    Put(31, Values.ScanType);
    Put(34, Values.ColorCount);
    Put(37, Values.DecodedMode);
    // BitControl takes two bytes, low byte first: 0x1234 puts 0x34 at offset 38 and 0x12 at offset
    // 39.
    Put(38, Values.BitControl);
    Put(39, Values.BitControl >> 8);
    return Bytes;
}

// A different seed from the .SCF, so the two files of a pair never share a byte pattern.
QByteArray SefBytes(qint64 Size = 600)
{
    return Pattern(Size, 11);
}

// A per-language entry and a plain one of "ScanSetInfos".
QByteArray LanguageEntry(const char* Chinese, const char* English, int ScanType, bool Default = true)
{
    // The Name holds a zh-CN and an en child; read as plain DOM text it becomes both joined, such
    // as "甲First", which the later configuration checks expect.
    return QByteArray("<ScanSetInfo><Name><zh-CN>") + Chinese + "</zh-CN><en>" + English + "</en></Name><ScanType>"
           + QByteArray::number(ScanType) + "</ScanType><DefaultTemplate>" + (Default ? "true" : "false")
           + "</DefaultTemplate></ScanSetInfo>";
}

// Extra goes between ScanType and DefaultTemplate, so a test can place unknown children such as
// Note and check that saving keeps them and their order.
QByteArray PlainEntry(const char* Name, int ScanType, const QByteArray& Extra = QByteArray())
{
    return QByteArray("<ScanSetInfo><Name>") + Name + "</Name><ScanType>" + QByteArray::number(ScanType)
           + "</ScanType>" + Extra + "<DefaultTemplate>false</DefaultTemplate></ScanSetInfo>";
}

QByteArray Configs(const QByteArray& Entries)
{
    // The ParametersMode block with ModuleIndex 0 precedes the list, so tests can check that
    // saving the list leaves the rest of the document alone.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><ModuleIndex>0</ModuleIndex>"
           "</ParametersMode><ScanSetInfos>"
           + Entries + "</ScanSetInfos></ConfigsInfo>\n";
}

// Three entries: two built-in ones named per language and one plain.
const QByteArray KThreeEntries = Configs(LanguageEntry("甲", "First", 1) + LanguageEntry("乙", "Second", 2)
                                         + PlainEntry("Third", 3, "<Note>keep me</Note><RowCount>9</RowCount>"));

// Reduces a list to one field so whole lists can be compared with readable failure output.
QStringList Names(const QList<TScanSetInfo>& List)
{
    QStringList Result;
    for (const TScanSetInfo& Info : List)
        Result << Info.Name;
    return Result;
}

// FileIndex is -1 for configuration entries and the running number for scan files.
QList<int> FileIndices(const QList<TScanSetInfo>& List)
{
    QList<int> Result;
    for (const TScanSetInfo& Info : List)
        Result << Info.FileIndex;
    return Result;
}

#if defined(Q_OS_UNIX)
// Lowers the largest file offset this process may write (works for root as
// well), so that a write beyond it fails.
class TWriteLimit
{
public:
    // Saves the old limit and SIGXFSZ handler first; with the signal ignored, writing past the
    // limit makes the write fail with EFBIG instead of ending the process.
    explicit TWriteLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FOld;
        // Only the soft limit changes and the hard limit stays as it was, so the destructor can
        // raise the soft limit back without privileges.
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    // Restores the limit before the handler, so no write between the two can raise SIGXFSZ with
    // the default handler back in place.
    ~TWriteLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    // Copying is deleted so that two destructors never restore the same saved state.
    TWriteLimit(const TWriteLimit&) = delete;
    TWriteLimit& operator=(const TWriteLimit&) = delete;

private:
    // The limit found before the constructor changed it, set back by the destructor.
    rlimit FOld {};
    void (*FOldHandler)(int) = nullptr;
};
#endif

// ---------------------------------------------------------------------------
// TScanSetInfo

TEST(ScanSetInfo, ConstructorsGiveTheConfigurationEntryDefaults)
{
    // A plain entry has zero for all six numeric fields (their sum is checked), FileIndex -1 and
    // no folder, so IsScanFile is false.
    const TScanSetInfo Plain = TScanSetInfo::Create(QStringLiteral("A"));
    EXPECT_EQ(Plain.Name, QStringLiteral("A"));
    EXPECT_EQ(Plain.ScanType + Plain.RowCount + Plain.WindingDigit + Plain.BitControl + Plain.DecodedMode
                  + Plain.ColorCount,
              0);
    EXPECT_FALSE(Plain.DefaultTemplate);
    EXPECT_EQ(Plain.FileIndex, -1);
    EXPECT_TRUE(Plain.Folder.isEmpty());
    EXPECT_FALSE(Plain.IsScanFile());

    // The argument order is name, ScanType, RowCount, WindingDigit, BitControl, DecodedMode,
    // ColorCount, DefaultTemplate, as the checks below show; FileIndex and Folder stay at their
    // plain defaults.
    const TScanSetInfo Full = TScanSetInfo::CreateWithValues(QStringLiteral("B"), 1, 2, 3, 4, 5, 6, true);
    EXPECT_EQ(Full.ScanType, 1);
    EXPECT_EQ(Full.RowCount, 2);
    EXPECT_EQ(Full.WindingDigit, 3);
    EXPECT_EQ(Full.BitControl, 4);
    EXPECT_EQ(Full.DecodedMode, 5);
    EXPECT_EQ(Full.ColorCount, 6);
    EXPECT_TRUE(Full.DefaultTemplate);
    EXPECT_EQ(Full.FileIndex, -1);
    EXPECT_TRUE(Full.Folder.isEmpty());
}

TEST(ScanSetInfo, ModuleFlagsTakeOnlyTheirBits)
{
    // The table pins the rule: DecodedMode 1 or 3 gives 0x8000 and 2 or 4 give nothing; BitControl
    // 0x8 gives 0x4000; 0x800 and 0x1000 stay in place; every other bit is dropped. For example,
    // {1, 0x8808} gives 0x8000 | 0x4000 | 0x800 = 0xC800.
    const struct
    {
        int DecodedMode;
        int BitControl;
        int Flags;
    } Cases[] = {
        {0, 0, 0},          {1, 0, 0x8000},     {3, 0, 0x8000},      {2, 0, 0},           {4, 0, 0},
        {0, 0x8, 0x4000},   {0, 0x800, 0x800},  {0, 0x1000, 0x1000}, {0, 0x8000, 0},      {1, 0x8808, 0xC800},
        {0, 0x7 | 0x10 | 0x400 | 0x2000 | 0x4000 | 0x10000, 0},      {3, 0xFFFF, 0xD800},
    };
    for (const auto& Case : Cases) {
        TScanSetInfo Info;
        Info.DecodedMode = Case.DecodedMode;
        Info.BitControl = Case.BitControl;
        // Failures print BitControl in hex so it can be read against the bit table.
        EXPECT_EQ(Info.ModuleFlags(), Case.Flags) << Case.DecodedMode << " / " << std::hex << Case.BitControl;
    }
}

// ---------------------------------------------------------------------------
// The scan-setting list of the system configuration

class ScanSettingsTest : public ::testing::Test
{
protected:
    // Puts an English-selected handler in place globally, so per-language names resolve to the en
    // child and the language subfolder ends in "en".
    void SetUp() override
    {
        // English selected, so the per-language names and the subfolder use "en".
        auto Language = std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates));
        const int English = int(Language->GetDisplayNames().indexOf(QStringLiteral("English[en]")));
        // The English entry must be present and must not be at index 0, so an index of 0 or less
        // fails here rather than selecting the wrong language.
        ASSERT_GT(English, 0);
        Language->SelectLanguage(English);
        TLanguageHandler::SetGlobal(std::move(Language));
        ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("en"));
    }
    // Clears the global handler so the next test starts without a language selected.
    void TearDown() override { TLanguageHandler::SetGlobal(nullptr); }

    // All paths lie under the temporary folder: the configuration in config/, own pairs in
    // ScanSets/, and pairs for the selected language in ScanSets/ScanSetsen/.
    QString ConfigFile() const { return Folder.File(QStringLiteral("config/configs.xml")); }
    QString ScanFolder() const { return Folder.File(QStringLiteral("ScanSets/")); }
    QString LanguageFolder() const { return Folder.File(QStringLiteral("ScanSets/ScanSetsen/")); }
    void WriteConfigs(const QByteArray& Xml) { WriteFile(ConfigFile(), Xml); }

    // Writes both halves of a pair with the default sizes of 96 and 600 bytes; sizes are passed
    // only where a test probes the length checks.
    void MakePair(const QString& Where, const QString& Name, const TScfValues& Values = {}, qint64 ScfSize = 96,
                  qint64 SefSize = 600)
    {
        WriteFile(Where + Name + QStringLiteral(".SCF"), ScfBytes(Values, ScfSize));
        WriteFile(Where + Name + QStringLiteral(".SEF"), SefBytes(SefSize));
    }
    QByteArray Scf(const QString& Where, const QString& Name) const
    {
        return ReadFile(Where + Name + QStringLiteral(".SCF"));
    }
    QByteArray Sef(const QString& Where, const QString& Name) const
    {
        return ReadFile(Where + Name + QStringLiteral(".SEF"));
    }

    // Members are built in declaration order, so the temporary folder exists before the handler is
    // constructed, and the ScanSets reference binds to the handler just built.
    TTempAppFolder Folder {true};
    TSystemConfigHandler Handler;
    TScanSetCatalogue& ScanSets = Handler.ScanSets();
};

TEST_F(ScanSettingsTest, FreshInitGivesTheShippedDefaults)
{
    // With no configuration present, Init must still succeed and report no scan-file problems.
    ASSERT_TRUE(Handler.Init());
    EXPECT_TRUE(ScanSets.GetScanFileProblems().isEmpty());

    const TScanSetInfo Expected[] = {
        TScanSetInfo::CreateWithValues(QStringLiteral("Single colour P10, 1/4 scan"), 4, 16, 0, 0, 0, 1, true),
        TScanSetInfo::CreateWithValues(QStringLiteral("Dual colour P10, 1/16 scan"), 16, 16, 0, 8, 1, 2, true),
    };
    // Only the two built-in entries are present; the scan-file start is 2 even though no pairs
    // exist.
    const QList<TScanSetInfo> List = ScanSets.GetScanSetList();
    ASSERT_EQ(List.size(), 2);
    for (int I = 0; I < 2; ++I)
        EXPECT_EQ(List[I], Expected[I]) << I;
    EXPECT_EQ(ScanSets.GetScanFileStart(), 2);

    // New screens start on the first built-in setting.
    const int ModuleIndex = Handler.GetParametersModeValue(QStringLiteral("ModuleIndex"), QStringLiteral("?")).toInt();
    EXPECT_EQ(ScanSets.GetScanSetInfo(ModuleIndex), Expected[0]);

    // The names follow the language; one the file has no name for shows the first.
    TLanguageHandler::SetGlobal(nullptr); // no language: empty code
    ScanSets.ReloadScanSetInfos();
    EXPECT_EQ(Names(ScanSets.GetScanSetList()),
              QStringList({QStringLiteral("单色 P10 1/4 扫描"), QStringLiteral("双色 P10 1/16 扫描")}));
}

TEST_F(ScanSettingsTest, ListTakesUpBothFoldersBetweenTheSecondAndThirdEntry)
{
    // The TScfValues order is RowCount, ScanType, ColorCount, DecodedMode, BitControl.
    WriteConfigs(KThreeEntries);
    MakePair(LanguageFolder(), QStringLiteral("Zeta"), {8, 2, 2, 3, 0x1234});
    // The pause gives Alpha a later creation time than Zeta, so the list order below shows
    // creation-time order rather than alphabetical order.
    QThread::msleep(30); // a later creation time than Zeta's
    MakePair(LanguageFolder(), QStringLiteral("Alpha"), {32, 16, 3, 1, 0x8808});
    MakePair(ScanFolder(), QStringLiteral("Own"), {4, 1, 1, 3, 0x0800});
    // Files that are no pair members are not listed; a .SCF without its
    // .SEF is named as left out.
    WriteFile(ScanFolder() + QStringLiteral("readme.txt"), "x");
    WriteFile(ScanFolder() + QStringLiteral("Lonely.SCF"), ScfBytes({}));
    // Snapshots are taken before Init, so the check below can show that numbering the pairs
    // changed only the running-number bytes.
    const QByteArray ScfBefore[] = {Scf(LanguageFolder(), QStringLiteral("Zeta")),
                                    Scf(LanguageFolder(), QStringLiteral("Alpha")), Scf(ScanFolder(), QStringLiteral("Own"))};
    const QByteArray SefBefore[] = {Sef(LanguageFolder(), QStringLiteral("Zeta")),
                                    Sef(LanguageFolder(), QStringLiteral("Alpha")), Sef(ScanFolder(), QStringLiteral("Own"))};

    ASSERT_TRUE(Handler.Init());
    const QList<TScanSetInfo> List = ScanSets.GetScanSetList();
    // Scan files sit between the second and third configuration entries: those of the language
    // folder come first in creation order, then the own folder, then the rest of the
    // configuration.
    EXPECT_EQ(Names(List), QStringList({"First", "Second", "Zeta", "Alpha", "Own", "Third"}));
    // Running numbers count scan files across both folders (0, 1, 2); configuration entries keep
    // -1.
    EXPECT_EQ(FileIndices(List), QList<int>({-1, -1, 0, 1, 2, -1}));
    EXPECT_EQ(ScanSets.GetScanFileStart(), 2);
    EXPECT_EQ(ScanSets.GetScanFileProblems().join(u'\n').toStdString(),
              ("The scan file is missing: " + ScanFolder() + QStringLiteral("Lonely.SEF")).toStdString());

    const struct
    {
        int RowCount, ScanType, ColorCount, DecodedMode, BitControl;
        QString Folder;
    } Expected[] = {
        {8, 2, 2, 3, 0x1234, LanguageFolder()},
        {32, 16, 3, 1, 0x8808, LanguageFolder()},
        // The folder itself does not carry the decoder mode.
        {4, 1, 1, 0, 0x0800, ScanFolder()},
    };
    for (int I = 0; I < 3; ++I) {
        const TScanSetInfo& Entry = List[2 + I];
        EXPECT_EQ(Entry.RowCount, Expected[I].RowCount) << I;
        EXPECT_EQ(Entry.ScanType, Expected[I].ScanType) << I;
        EXPECT_EQ(Entry.ColorCount, Expected[I].ColorCount) << I;
        EXPECT_EQ(Entry.DecodedMode, Expected[I].DecodedMode) << I;
        EXPECT_EQ(Entry.BitControl, Expected[I].BitControl) << I;
        EXPECT_EQ(Entry.WindingDigit, 0) << I;
        EXPECT_FALSE(Entry.DefaultTemplate) << I;
        EXPECT_EQ(Entry.Folder, Expected[I].Folder) << I;

        // The running number is written into both files, and nothing else.
        const QByteArray ScfAfter = Scf(Entry.Folder, Entry.Name);
        const QByteArray SefAfter = Sef(Entry.Folder, Entry.Name);
        // The running number is this pair's position among the scan files, stored as a
        // little-endian word at offset 76 of the .SCF and offset 540 of the .SEF.
        EXPECT_EQ(WordAt(ScfAfter, 76), I);
        EXPECT_EQ(WordAt(SefAfter, 540), I);
        ExpectOnlyChanged(ScfBefore[I], ScfAfter, {76, 77}, "SCF");
        ExpectOnlyChanged(SefBefore[I], SefAfter, {540, 541}, "SEF");
    }

    // The configuration entries: per-language names, the plain one's values.
    EXPECT_EQ(List[0].ScanType, 1);
    EXPECT_TRUE(List[0].DefaultTemplate);
    EXPECT_EQ(List[5].ScanType, 3);
    EXPECT_EQ(List[5].RowCount, 9);
    EXPECT_EQ(List[5].FileIndex, -1);
    EXPECT_TRUE(List[5].Folder.isEmpty());
}

TEST_F(ScanSettingsTest, ScanFilesNeedTwoConfigurationEntries)
{
    // Pairs are listed only when the configuration has at least two entries; with fewer, the count
    // is just the configuration entries, the start stays -1 and the .SEF gets no number.
    const struct
    {
        const char* What;
        QByteArray Xml; // empty: no file
        int Count;
    } Cases[] = {
        {"no file", QByteArray(), 0},
        {"damaged file", "<ConfigsInfo><ScanSetInfos>", 0},
        {"no list", "<ConfigsInfo><ParametersMode/></ConfigsInfo>", 0},
        {"empty list", Configs(QByteArray()), 0},
        {"one entry", Configs(LanguageEntry("甲", "First", 1)), 1},
    };
    // One valid pair lies in the own folder throughout, so each case shows that it is left out and
    // left unwritten.
    MakePair(ScanFolder(), QStringLiteral("Own"));
    const QByteArray SefBefore = Sef(ScanFolder(), QStringLiteral("Own"));
    for (const auto& Case : Cases) {
        // Removing the file before each case makes the "no file" case truly have none.
        QFile::remove(ConfigFile());
        if (!Case.Xml.isEmpty())
            WriteConfigs(Case.Xml);
        // LoadScanSetInfos is called directly, without Init, for each case in turn.
        ScanSets.LoadScanSetInfos();
        EXPECT_EQ(ScanSets.GetScanSetCount(), Case.Count) << Case.What;
        EXPECT_EQ(ScanSets.GetScanFileStart(), -1) << Case.What;
        EXPECT_EQ(Sef(ScanFolder(), QStringLiteral("Own")), SefBefore) << Case.What;
    }
    // After the last case the list holds one entry, so both 1 and -1 lie outside it and throw.
    EXPECT_THROW(ScanSets.GetScanSetInfo(1), EArgumentOutOfRange);
    EXPECT_THROW(ScanSets.GetScanSetInfo(-1), EArgumentOutOfRange);
}

TEST_F(ScanSettingsTest, DamagedOrMismatchedPairsAreSkippedAndReported)
{
    WriteConfigs(KThreeEntries);
    // The smallest accepted sizes are 78 bytes for a .SCF and 544 for a .SEF; one byte less (77 or
    // 543), an empty .SEF or a missing half is reported and the pair is left out.
    const struct
    {
        const char* Name;
        qint64 ScfSize; // -1: no .SCF
        qint64 SefSize; // -1: no .SEF
        const char* Problem; // start of the English report; nullptr: taken up
    } Cases[] = {
        {"NoScf", -1, 600, "The scan file is missing:"},
        {"NoSef", 96, -1, "The scan file is missing:"},
        {"ShortScf", 77, 600, "The scan file is incomplete:"},
        {"ShortSef", 96, 543, "The scan file is incomplete:"},
        {"EmptySef", 96, 0, "The scan file is incomplete:"},
        {"Smallest", 78, 544, nullptr},
        {"Large", 4096, 65536, nullptr},
    };
    QStringList Taken;
    for (const auto& Case : Cases) {
        const QString Name = QString::fromLatin1(Case.Name);
        if (Case.SefSize >= 0)
            WriteFile(ScanFolder() + Name + QStringLiteral(".SEF"), SefBytes(Case.SefSize));
        if (Case.ScfSize >= 0)
            WriteFile(ScanFolder() + Name + QStringLiteral(".SCF"), ScfBytes({}, Case.ScfSize));
        // Only pairs with no expected problem should appear in the list.
        if (!Case.Problem)
            Taken << Name;
    }
    // The extensions of a pair may be written in any letter case.
    WriteFile(ScanFolder() + QStringLiteral("Mixed.sef"), SefBytes());
    // Neither extension is written in upper case, yet the pair must still be found and numbered.
    WriteFile(ScanFolder() + QStringLiteral("Mixed.Scf"), ScfBytes({}));
    Taken << QStringLiteral("Mixed");

    ASSERT_TRUE(Handler.Init());
    const QList<TScanSetInfo> List = ScanSets.GetScanSetList();
    QStringList Found;
    QList<int> Numbers;
    // Only scan-file entries are gathered; configuration entries are skipped by IsScanFile.
    for (const TScanSetInfo& Info : List) {
        if (Info.IsScanFile()) {
            Found << Info.Name;
            Numbers << Info.FileIndex;
        }
    }
    Found.sort();
    Taken.sort();
    EXPECT_EQ(Found, Taken);
    // The numbers have no gaps for the pairs left out.
    std::sort(Numbers.begin(), Numbers.end());
    EXPECT_EQ(Numbers, QList<int>({0, 1, 2}));
    // The configuration entry after the scan files stays last, whatever pairs were dropped.
    EXPECT_EQ(List.last().Name, QStringLiteral("Third"));
    // The mixed-case pair carries the same running number in both of its files.
    EXPECT_EQ(WordAt(ReadFile(ScanFolder() + QStringLiteral("Mixed.Scf")), 76),
              WordAt(ReadFile(ScanFolder() + QStringLiteral("Mixed.sef")), 540));

    const QStringList Problems = ScanSets.GetScanFileProblems();
    for (const auto& Case : Cases) {
        const QString Name = QString::fromLatin1(Case.Name);
        const QString SefPath = ScanFolder() + Name + QStringLiteral(".SEF");
        const QString ScfPath = ScanFolder() + Name + QStringLiteral(".SCF");
        bool Reported = false;
        // Matching the name with a trailing dot catches only reports about this pair's own file
        // paths.
        for (const QString& Problem : Problems)
            Reported |= Problem.contains(Name + QLatin1Char('.'));
        EXPECT_EQ(Reported, Case.Problem != nullptr) << Case.Name;
        if (!Case.Problem)
            continue;
        for (const QString& Problem : Problems) {
            if (Problem.contains(Name + QLatin1Char('.'))) {
                EXPECT_TRUE(Problem.startsWith(QString::fromLatin1(Case.Problem))) << Problem.toStdString();
            }
        }
        // A pair left out is never written to, nor made whole.
        EXPECT_EQ(QFileInfo::exists(SefPath), Case.SefSize >= 0) << Case.Name;
        EXPECT_EQ(QFileInfo::exists(ScfPath), Case.ScfSize >= 0) << Case.Name;
        if (Case.SefSize >= 0) {
            // The bytes are rebuilt with the same generator; because Pattern is deterministic, any
            // write at all shows as a difference.
            EXPECT_EQ(ReadFile(SefPath), SefBytes(Case.SefSize)) << Case.Name;
        }
        if (Case.ScfSize >= 0) {
            EXPECT_EQ(ReadFile(ScfPath), ScfBytes({}, Case.ScfSize)) << Case.Name;
        }
    }
}

TEST_F(ScanSettingsTest, RescanReplacesTheScanFileEntriesInPlace)
{
    WriteConfigs(KThreeEntries);
    MakePair(ScanFolder(), QStringLiteral("Old"));
    ASSERT_TRUE(Handler.Init());
    ASSERT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "Old", "Third"}));

    int Requests = 0;
    // The handler is the context object; the lambda reloads the scan files when asked. Both live
    // on this thread, so the call runs at once and Requests is 1 right after the request.
    const QMetaObject::Connection Rescan =
        QObject::connect(&ScanSets, &TScanSetCatalogue::ScanFilesChanged, &Handler, [this, &Requests] {
                         ++Requests;
                         ScanSets.LoadScanFiles();
                     });

    QThread::msleep(30);
    // The new pair goes in the language folder, so it comes before Old and Old is renumbered to 1,
    // which shows at .SEF offset 540.
    MakePair(LanguageFolder(), QStringLiteral("New"));
    ScanSets.RequestScanFileRescan();
    EXPECT_EQ(Requests, 1);
    EXPECT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "New", "Old", "Third"}));
    EXPECT_EQ(FileIndices(ScanSets.GetScanSetList()), QList<int>({-1, -1, 0, 1, -1}));
    EXPECT_EQ(WordAt(Sef(ScanFolder(), QStringLiteral("Old")), 540), 1);

    // Rescanning again changes nothing; a pair removed by hand goes.
    ScanSets.LoadScanFiles();
    EXPECT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "New", "Old", "Third"}));
    // Removing only the .SEF is enough for the pair to drop out at the next load.
    QFile::remove(LanguageFolder() + QStringLiteral("New.SEF"));
    ScanSets.LoadScanFiles();
    EXPECT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "Old", "Third"}));
    EXPECT_EQ(FileIndices(ScanSets.GetScanSetList()), QList<int>({-1, -1, 0, -1}));
    // The start stays 2 because it counts configuration entries before the scan files, not the
    // files themselves.
    EXPECT_EQ(ScanSets.GetScanFileStart(), 2);

    // The announcement reaches a receiver on another thread through its event loop.
    QObject::disconnect(Rescan);
    // The receiver lives on a worker thread, so the connection below is queued and the lambda runs
    // in the worker's event loop rather than on the emitting thread.
    QThread Worker;
    QObject* Receiver = new QObject;
    Receiver->moveToThread(&Worker);
    // Connecting deleteLater to finished deletes the receiver on its own thread once the loop
    // stops.
    QObject::connect(&Worker, &QThread::finished, Receiver, &QObject::deleteLater);
    std::atomic<int> Received {0};
    QObject::connect(&ScanSets, &TScanSetCatalogue::ScanFilesChanged, Receiver, [&Received] { ++Received; });
    Worker.start();
    // The request is made from a plain std::thread that has no event loop; the queued delivery
    // must not depend on one there.
    std::thread Announcer([this] { ScanSets.RequestScanFileRescan(); });
    Announcer.join();
    // Without a bound of its own: one that never comes is stopped by CTest's timeout.
    while (Received.load() == 0)
        QThread::msleep(5);
    // The worker is stopped and waited for before the count is read, so no late delivery can race
    // with the check or outlive Worker.
    Worker.quit();
    Worker.wait();
    EXPECT_EQ(Received.load(), 1);
}

TEST_F(ScanSettingsTest, AddingAppendsAnElementAndAnEntry)
{
    WriteConfigs(KThreeEntries);
    ASSERT_TRUE(Handler.Init());
    // The ampersand in the name checks that the value is escaped when written and read back as the
    // same text.
    const TScanSetInfo Info = TScanSetInfo::CreateWithValues(QStringLiteral("Mine & yours"), 5, 32, 2, 0x800, 3, 7, false);
    // For an add, the index argument plays no part here: 99 is accepted and the entry goes to the
    // end of the list.
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(Info, 99, TScanSetCatalogue::KScanSetAdd));
    EXPECT_EQ(ScanSets.GetScanSetInfo(ScanSets.GetScanSetCount() - 1), Info);

    QDomDocument Doc;
    ASSERT_TRUE(Doc.setContent(ReadFile(ConfigFile())));
    // The new element is the last child of ScanSetInfos, with every field written in the order
    // listed below.
    const QDomElement Added =
        Doc.documentElement().firstChildElement(QStringLiteral("ScanSetInfos")).lastChildElement();
    QStringList Children;
    for (QDomElement E = Added.firstChildElement(); !E.isNull(); E = E.nextSiblingElement())
        Children << E.tagName() + QLatin1Char('=') + E.text();
    EXPECT_EQ(Children, QStringList({"Name=Mine & yours", "ScanType=5", "RowCount=32", "WindingDigit=2",
                                     "BitControl=2048", "DecodedMode=3", "ColorCount=7", "DefaultTemplate=false"}));

    // A fresh start reads it back in the same place.
    TSystemConfigHandler Second;
    Second.ScanSets().LoadScanSetInfos();
    EXPECT_EQ(Second.ScanSets().GetScanSetList(), ScanSets.GetScanSetList());
}

TEST_F(ScanSettingsTest, ChangingAConfigurationEntrySetsOnlyItsExistingChildren)
{
    // Two elements are named Third, and no pairs exist, so list index 3 is the first Third.
    WriteConfigs(Configs(LanguageEntry("甲", "First", 1) + LanguageEntry("乙", "Second", 2)
                         + PlainEntry("Twin", 3) + PlainEntry("Third", 3, "<Note>keep me</Note><RowCount>9</RowCount>")
                         + PlainEntry("Third", 4)));
    ASSERT_TRUE(Handler.Init());
    const int Index = 3;
    ASSERT_EQ(ScanSets.GetScanSetInfo(Index).Name, QStringLiteral("Third"));

    // A change rewrites only the children an element already has: RowCount becomes 24, Note stays
    // in place, and WindingDigit and the other absent fields are not added.
    const TScanSetInfo Info = TScanSetInfo::CreateWithValues(QStringLiteral("Renamed"), 6, 24, 1, 8, 1, 2, false);
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(Info, Index, TScanSetCatalogue::KScanSetChange));
    EXPECT_EQ(ScanSets.GetScanSetInfo(Index), Info);

    QDomDocument Doc;
    ASSERT_TRUE(Doc.setContent(ReadFile(ConfigFile())));
    QStringList Elements;
    const QDomElement List = Doc.documentElement().firstChildElement(QStringLiteral("ScanSetInfos"));
    for (QDomElement Entry = List.firstChildElement(); !Entry.isNull(); Entry = Entry.nextSiblingElement()) {
        QStringList Children;
        for (QDomElement E = Entry.firstChildElement(); !E.isNull(); E = E.nextSiblingElement())
            Children << E.tagName() + QLatin1Char('=') + E.text();
        Elements << Children.join(u',');
    }
    EXPECT_EQ(Elements, QStringList({
                            "Name=甲First,ScanType=1,DefaultTemplate=true",
                            "Name=乙Second,ScanType=2,DefaultTemplate=true",
                            "Name=Twin,ScanType=3,DefaultTemplate=false",
                            // Only the first element of that name; a missing child is not added.
                            "Name=Renamed,ScanType=6,Note=keep me,RowCount=24,DefaultTemplate=false",
                            "Name=Third,ScanType=4,DefaultTemplate=false",
                        }));

    // A built-in entry has no plain name to match: only the list changes.
    TScanSetInfo Builtin = Info;
    Builtin.Name = QStringLiteral("Builtin");
    const QByteArray Before = ReadFile(ConfigFile());
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(Builtin, 0, TScanSetCatalogue::KScanSetChange));
    EXPECT_EQ(ScanSets.GetScanSetInfo(0), Builtin);
    EXPECT_EQ(ReadFile(ConfigFile()), Before);
}

TEST_F(ScanSettingsTest, ChangingAScanFilePatchesItsBytes)
{
    // A configuration entry that shares the pair's name is not touched.
    WriteConfigs(Configs(LanguageEntry("甲", "First", 1) + LanguageEntry("乙", "Second", 2) + PlainEntry("Pair", 3)));
    // Marker sets .SEF byte 543 first. In case four, BitControl 0x10800 loses bit 16, so .SCF
    // bytes 38 and 39 hold 0x00 and 0x08. The flags 0x8000 | 0x800 = 0x8800 land at .SEF bytes 538
    // and 539. RowCount 300 and ScanType 257 are stored as 44 and 1.
    const struct
    {
        const char* What;
        int DecodedMode, BitControl, RowCount, ScanType, ColorCount;
        int Marker; // .SEF byte 543 before the change
        int Scf37, Scf38, Scf39, Sef538, Sef539, Sef543;
    } Cases[] = {
        {"decoder and all flag bits", 1, 0x8808, 48, 12, 3, 0, 1, 0x08, 0x88, 0x00, 0xC8, 1},
        {"no flags keep the marker", 0, 0, 16, 4, 1, 1, 0, 0x00, 0x00, 0x00, 0x00, 1},
        {"no flags leave no marker", 2, 0x1000, 16, 4, 1, 0, 2, 0x00, 0x10, 0x00, 0x10, 0},
        {"decoder mode 3, bits above 16 dropped", 3, 0x10800, 300, 257, 2, 0, 3, 0x00, 0x08, 0x00, 0x88, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // Each case starts from a fresh pair, so earlier patches do not carry over.
        MakePair(ScanFolder(), QStringLiteral("Pair"));
        QByteArray Sef543 = Sef(ScanFolder(), QStringLiteral("Pair"));
        Sef543[543] = char(Case.Marker);
        WriteFile(ScanFolder() + QStringLiteral("Pair.SEF"), Sef543);
        // Reloading takes up the rewritten pair at index 2, right after the two built-in entries.
        ScanSets.LoadScanSetInfos();
        ASSERT_EQ(ScanSets.GetScanSetInfo(2).Name, QStringLiteral("Pair"));
        const QByteArray Config = ReadFile(ConfigFile());
        const QByteArray ScfBefore = Scf(ScanFolder(), QStringLiteral("Pair"));
        const QByteArray SefBefore = Sef(ScanFolder(), QStringLiteral("Pair"));

        TScanSetInfo Info = ScanSets.GetScanSetInfo(2);
        Info.DecodedMode = Case.DecodedMode;
        Info.BitControl = Case.BitControl;
        Info.RowCount = Case.RowCount;
        Info.ScanType = Case.ScanType;
        Info.ColorCount = Case.ColorCount;
        EXPECT_TRUE(ScanSets.SaveScanSetInfo(Info, 2, TScanSetCatalogue::KScanSetChange));
        EXPECT_EQ(ScanSets.GetScanSetInfo(2), Info);

        const QByteArray ScfAfter = Scf(ScanFolder(), QStringLiteral("Pair"));
        const QByteArray SefAfter = Sef(ScanFolder(), QStringLiteral("Pair"));
        EXPECT_EQ(ByteAt(ScfAfter, 30), Case.RowCount & 0xFF);
        EXPECT_EQ(ByteAt(ScfAfter, 31), Case.ScanType & 0xFF);
        EXPECT_EQ(ByteAt(ScfAfter, 34), Case.ColorCount);
        EXPECT_EQ(ByteAt(ScfAfter, 37), Case.Scf37);
        EXPECT_EQ(ByteAt(ScfAfter, 38), Case.Scf38);
        EXPECT_EQ(ByteAt(ScfAfter, 39), Case.Scf39);
        EXPECT_EQ(ByteAt(SefAfter, 538), Case.Sef538);
        EXPECT_EQ(ByteAt(SefAfter, 539), Case.Sef539);
        EXPECT_EQ(ByteAt(SefAfter, 542), Case.RowCount & 0xFF);
        EXPECT_EQ(ByteAt(SefAfter, 543), Case.Sef543);
        // Only the named fields may change: the running-number bytes, already written at load,
        // stay the same.
        ExpectOnlyChanged(ScfBefore, ScfAfter, {30, 31, 34, 37, 38, 39}, "SCF");
        ExpectOnlyChanged(SefBefore, SefAfter, {538, 539, 542, 543}, "SEF");

        // The configuration entry named like the pair keeps its values.
        QDomDocument Doc;
        ASSERT_TRUE(Doc.setContent(ReadFile(ConfigFile())));
        const QDomElement Twin =
            Doc.documentElement().firstChildElement(QStringLiteral("ScanSetInfos")).lastChildElement();
        EXPECT_EQ(Twin.firstChildElement(QStringLiteral("ScanType")).text(), QStringLiteral("3"));
        QDomDocument Old;
        ASSERT_TRUE(Old.setContent(Config));
        // Comparing the parsed documents shows the configuration content is unchanged, even though
        // the plain entry shares the pair's name.
        EXPECT_EQ(Doc.toString(), Old.toString());
    }
}

TEST_F(ScanSettingsTest, AChangeThatCannotPatchItsPairChangesNothingElse)
{
    WriteConfigs(KThreeEntries);
    MakePair(ScanFolder(), QStringLiteral("Pair"));
    ASSERT_TRUE(Handler.Init());
    const QList<TScanSetInfo> ListBefore = ScanSets.GetScanSetList();
    const QByteArray Config = ReadFile(ConfigFile());

    // Cut short after the list was built: both files are checked before either is written.
    const QByteArray ScfBefore = Scf(ScanFolder(), QStringLiteral("Pair"));
    // 500 bytes is below the 544 a .SEF needs, and the list was built before the cut, so only the
    // save itself can notice it.
    const QByteArray ShortSef = Sef(ScanFolder(), QStringLiteral("Pair")).left(500);
    WriteFile(ScanFolder() + QStringLiteral("Pair.SEF"), ShortSef);
    TScanSetInfo Info = ListBefore[2];
    Info.RowCount = 77;
    // try and catch are used instead of EXPECT_THROW so the message can be checked.
    try {
        ScanSets.SaveScanSetInfo(Info, 2, TScanSetCatalogue::KScanSetChange);
        ADD_FAILURE() << "no exception";
    } catch (const ELedException& Error) {
        EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("The scan file is incomplete:")))
            << Error.Message().toStdString();
    }
    EXPECT_EQ(Scf(ScanFolder(), QStringLiteral("Pair")), ScfBefore);
    EXPECT_EQ(Sef(ScanFolder(), QStringLiteral("Pair")), ShortSef);
    EXPECT_EQ(ReadFile(ConfigFile()), Config);
    EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore);

    // A scan-file entry without a folder or with a path for a name is refused.
    for (const auto& [Folder, Name] : {std::pair{QString(), QStringLiteral("Pair")},
                                       std::pair{ScanFolder(), QStringLiteral("../ScanSets/Pair")}}) {
        TScanSetInfo Bad = Info;
        Bad.Folder = Folder;
        Bad.Name = Name;
        EXPECT_THROW(ScanSets.SaveScanSetInfo(Bad, 2, TScanSetCatalogue::KScanSetChange), ELedException);
        EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore);
    }
}

TEST_F(ScanSettingsTest, DeletingAnnouncesTheIndexBeforeTheEntryGoes)
{
    WriteConfigs(Configs(LanguageEntry("甲", "First", 1) + LanguageEntry("乙", "Second", 2)
                         + PlainEntry("Pair", 3) + PlainEntry("Third", 4)));
    MakePair(ScanFolder(), QStringLiteral("Pair"));
    ASSERT_TRUE(Handler.Init());
    ASSERT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "Pair", "Pair", "Third"}));

    // Recording the count when the signal fires shows that the announcement comes while the entry
    // is still in the list.
    QList<QPair<int, int>> Announced; // index, list count at that moment
    QObject::connect(&ScanSets, &TScanSetCatalogue::ScanSetDeleted, &Handler,
                     [this, &Announced](int Index) { Announced.append({Index, ScanSets.GetScanSetCount()}); });
    const auto ConfigNames = [this] {
        QDomDocument Doc;
        Doc.setContent(ReadFile(ConfigFile()));
        QStringList Result;
        const QDomElement List = Doc.documentElement().firstChildElement(QStringLiteral("ScanSetInfos"));
        for (QDomElement E = List.firstChildElement(); !E.isNull(); E = E.nextSiblingElement())
            Result << E.firstChildElement(QStringLiteral("Name")).text();
        return Result;
    };

    // The scan file: its files go, the configuration entry of the same name stays.
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(ScanSets.GetScanSetInfo(2), 2, TScanSetCatalogue::KScanSetDelete));
    EXPECT_FALSE(QFileInfo::exists(ScanFolder() + QStringLiteral("Pair.SEF")));
    EXPECT_FALSE(QFileInfo::exists(ScanFolder() + QStringLiteral("Pair.SCF")));
    EXPECT_EQ(ConfigNames(), QStringList({"甲First", "乙Second", "Pair", "Third"}));
    EXPECT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"First", "Second", "Pair", "Third"}));

    // A user entry: its element goes.
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(ScanSets.GetScanSetInfo(2), 2, TScanSetCatalogue::KScanSetDelete));
    EXPECT_EQ(ConfigNames(), QStringList({"甲First", "乙Second", "Third"}));

    // A built-in entry: its element stays, the list entry goes all the same.
    EXPECT_TRUE(ScanSets.SaveScanSetInfo(ScanSets.GetScanSetInfo(0), 0, TScanSetCatalogue::KScanSetDelete));
    EXPECT_EQ(ConfigNames(), QStringList({"甲First", "乙Second", "Third"}));
    EXPECT_EQ(Names(ScanSets.GetScanSetList()), QStringList({"Second", "Third"}));
    // With one built-in entry gone, the scan-file start drops from 2 to 1.
    EXPECT_EQ(ScanSets.GetScanFileStart(), 1);

    // Each pair is (index, count at that moment): 5, 4 and 3 entries show the list had not yet
    // shrunk when each signal fired.
    EXPECT_EQ(Announced, (QList<QPair<int, int>>({{2, 5}, {2, 4}, {0, 3}})));
}

// A board type whose files cannot both be removed is not deleted: the
// failure names the file and why, both files stay as they were (one already
// set aside is put back), and neither the list nor the screens change, so
// the type is still there after a restart.
TEST_F(ScanSettingsTest, ABoardTypeWhoseFilesCannotGoIsNotDeleted)
{
    using P = QFileDevice;
    // Open is read, write and execute for everyone; ReadOnly takes away every write bit, so
    // entries in that folder cannot be removed or created.
    const P::Permissions Open = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup
                                | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    const P::Permissions ReadOnly = P::ReadOwner | P::ExeOwner | P::ReadOther | P::ExeOther;
    const QString ScfFile = ScanFolder() + QStringLiteral("Pair.SCF");
    const QString SefFile = ScanFolder() + QStringLiteral("Pair.SEF");
    // Builds the expected text from the same language entry the code uses, with the native path
    // filled into the first %s and the reason into the second.
    const auto Named = [](const QString& AFile, const QString& AReason) {
        return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileCannotRemove"), QStringLiteral("无法删除“%s”：%s"),
                                                 {QDir::toNativeSeparators(AFile), AReason});
    };
    const QString IsFolder = GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileIsFolder"), QStringLiteral("它是文件夹"));

    const struct
    {
        const char* Name;
        // Makes the removal fail; returns whether the files are reached as an ordinary user.
        std::function<bool()> Prepare;
        QString Message; // empty: any text that names NamedFile
        QString NamedFile;
    } Cases[] = {
        {"the folder is read-only",
         [&] {
             // The configuration stays writable: only the scan files' folder refuses.
             QFile::setPermissions(Folder.Path(), Open);
             QFile::setPermissions(Folder.File(QStringLiteral("config")), Open);
             QFile::setPermissions(ConfigFile(), Open);
             QFile::setPermissions(ScanFolder(), ReadOnly);
             // True because the permission refusal is only enforced for an ordinary user.
             return true;
         },
         QString(), ScfFile},
        {"a folder in the .SEF's place",
         [&] {
             // A folder holding a file takes the .SEF's place, so removal fails because the target
             // is a folder.
             QFile::remove(SefFile);
             WriteFile(SefFile + QStringLiteral("/inside.txt"), "x");
             return false;
         },
         Named(SefFile, IsFolder), SefFile},
        {"the .SEF cannot go once the .SCF went aside",
         [&] {
             // The hook fails only the Remove step of the .SEF, so the .SCF, already set aside by
             // then, has to be put back.
             TSafeFileWriter::SetFailureHook([SefFile](TSafeFileWriter::TStep AStep, const QString& ATarget) {
                 return AStep == TSafeFileWriter::TStep::Remove && ATarget == SefFile;
             });
             return false;
         },
         QString(), SefFile},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case first undoes the last one: write access back, and any folder standing in for
        // the .SEF removed, before the pair is rewritten.
        QFile::setPermissions(ScanFolder(), Open);
        QDir(SefFile).removeRecursively();
        WriteConfigs(KThreeEntries);
        MakePair(ScanFolder(), QStringLiteral("Pair"));
        ASSERT_TRUE(Handler.Init());
        const QList<TScanSetInfo> ListBefore = ScanSets.GetScanSetList();
        ASSERT_EQ(Names(ListBefore), QStringList({"First", "Second", "Pair", "Third"}));
        const QByteArray ScfBefore = Scf(ScanFolder(), QStringLiteral("Pair"));
        int Announced = 0;
        const QMetaObject::Connection Listener = QObject::connect(&ScanSets, &TScanSetCatalogue::ScanSetDeleted, &Handler,
                                                                  [&Announced] { ++Announced; });
        // Prepare runs after the .SCF snapshot, and the .SEF snapshot is taken after it, so the
        // folder case records the folder's state (read back as empty).
        const bool AsOrdinaryUser = Case.Prepare();
        const QByteArray SefBefore = Sef(ScanFolder(), QStringLiteral("Pair"));
        QString Message = QStringLiteral("(no exception)");
        {
            // Engaged only when Prepare asks for it, and ended at the closing brace, before the
            // hook and permissions are reset.
            std::optional<TUnprivilegedFiles> Ordinary;
            if (AsOrdinaryUser)
                Ordinary.emplace();
            try {
                ScanSets.SaveScanSetInfo(ListBefore[2], 2, TScanSetCatalogue::KScanSetDelete);
            } catch (const ELedException& Error) {
                Message = Error.Message();
            }
        }
        // Clearing the hook and restoring write access here keeps later cases and tests from
        // seeing this case's setup.
        TSafeFileWriter::SetFailureHook({});
        QObject::disconnect(Listener);
        QFile::setPermissions(ScanFolder(), Open);

        if (Case.Message.isEmpty()) {
            EXPECT_TRUE(Message.contains(QDir::toNativeSeparators(Case.NamedFile))) << Message.toStdString();
        } else {
            EXPECT_EQ(Message.toStdString(), Case.Message.toStdString());
        }
        EXPECT_EQ(Announced, 0);
        EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore);
        // Both files are there as they were, and nothing else is left beside them.
        EXPECT_EQ(Scf(ScanFolder(), QStringLiteral("Pair")), ScfBefore);
        EXPECT_EQ(Sef(ScanFolder(), QStringLiteral("Pair")), SefBefore);
        EXPECT_TRUE(QFileInfo::exists(SefFile));
        // Lists hidden entries too, so a set-aside or temporary copy left behind would fail this
        // check.
        EXPECT_EQ(QDir(ScanFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({"Pair.SCF", "Pair.SEF"}));
        // A restart finds the board type again (a folder for a .SEF is no pair).
        ScanSets.ReloadScanSetInfos();
        // After the reload Pair is found only where the .SEF is still a regular file; in the
        // folder case it is not.
        EXPECT_EQ(Names(ScanSets.GetScanSetList()).contains(QStringLiteral("Pair")), QFileInfo(SefFile).isFile());
    }
}

TEST_F(ScanSettingsTest, SavingRefusesBadRequestsWithoutChangingAnything)
{
    WriteConfigs(KThreeEntries);
    MakePair(ScanFolder(), QStringLiteral("Pair"));
    ASSERT_TRUE(Handler.Init());
    const QList<TScanSetInfo> ListBefore = ScanSets.GetScanSetList();
    const QByteArray Config = ReadFile(ConfigFile());
    int Announced = 0;
    QObject::connect(&ScanSets, &TScanSetCatalogue::ScanSetDeleted, &Handler, [&Announced] { ++Announced; });

    const TScanSetInfo Info = ListBefore[2];
    // Index -1 and Count are each one step outside the list, and 1000 is far outside it; each must
    // throw "Argument out of range".
    const int Count = int(ListBefore.size());
    const struct
    {
        int Mode;
        int Index;
    } OutOfRange[] = {{1, -1}, {1, Count}, {2, -1}, {2, Count}, {2, 1000}};
    for (const auto& Case : OutOfRange) {
        try {
            ScanSets.SaveScanSetInfo(Info, Case.Index, Case.Mode);
            ADD_FAILURE() << "no exception for mode " << Case.Mode << " index " << Case.Index;
        } catch (const ELedException& Error) {
            EXPECT_EQ(Error.Message(), QStringLiteral("Argument out of range"));
        }
    }
    // Unknown modes 3 and -1 return false rather than throwing.
    EXPECT_FALSE(ScanSets.SaveScanSetInfo(Info, 0, 3));
    EXPECT_FALSE(ScanSets.SaveScanSetInfo(Info, 0, -1));
    EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore);
    EXPECT_EQ(ReadFile(ConfigFile()), Config);
    EXPECT_TRUE(QFileInfo::exists(ScanFolder() + QStringLiteral("Pair.SEF")));
    EXPECT_EQ(Announced, 0);

    // No list to save into, or no file at all: false, and nothing is written.
    const QByteArray NoList = "<ConfigsInfo><ParametersMode/></ConfigsInfo>";
    WriteConfigs(NoList);
    // With no list element to save into, each of the three modes returns false and the file stays
    // byte for byte the same.
    for (int Mode = 0; Mode < 3; ++Mode)
        EXPECT_FALSE(ScanSets.SaveScanSetInfo(Info, 2, Mode)) << Mode;
    EXPECT_EQ(ReadFile(ConfigFile()), NoList);
    QFile::remove(ConfigFile());
    // With the configuration removed, saving returns false and does not create the file.
    for (int Mode = 0; Mode < 3; ++Mode)
        EXPECT_FALSE(ScanSets.SaveScanSetInfo(Info, 2, Mode)) << Mode;
    EXPECT_FALSE(QFileInfo::exists(ConfigFile()));
    EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore);
    EXPECT_EQ(Announced, 0);

    // A damaged file is reported, not replaced.
    WriteConfigs("<ConfigsInfo><ScanSetInfos>");
    // A configuration that cannot be parsed makes the save throw, and the damaged bytes stay on
    // disk unchanged.
    EXPECT_THROW(ScanSets.SaveScanSetInfo(Info, 0, 0), ELedException);
    EXPECT_EQ(ReadFile(ConfigFile()), QByteArray("<ConfigsInfo><ScanSetInfos>"));
}

#if defined(Q_OS_UNIX)
TEST_F(ScanSettingsTest, AFailedSaveOfTheConfigurationKeepsListAndFiles)
{
    // Padding makes "configs.xml" larger than the scan files.
    WriteConfigs(QByteArray(KThreeEntries)
                     .replace("<ParametersMode>", "<ParametersMode><Padding>" + QByteArray(1000, 'x') + "</Padding>"));
    MakePair(ScanFolder(), QStringLiteral("Pair"));
    ASSERT_TRUE(Handler.Init());
    const QList<TScanSetInfo> ListBefore = ScanSets.GetScanSetList();
    const QByteArray Config = ReadFile(ConfigFile());
    const QByteArray SefBefore = Sef(ScanFolder(), QStringLiteral("Pair"));
    int Announced = 0;
    QObject::connect(&ScanSets, &TScanSetCatalogue::ScanSetDeleted, &Handler, [&Announced] { ++Announced; });

    // The scan fields (up to offset 543) can still be written, "configs.xml" cannot.
    ASSERT_GT(Config.size(), 1000);
    for (int Mode = 0; Mode < 3; ++Mode) {
        TScanSetInfo Info = ListBefore[2];
        Info.RowCount = 99;
        // A new entry takes a name of its own.
        if (Mode == TScanSetCatalogue::KScanSetAdd)
            Info.Name = QStringLiteral("Added");
        try {
            // The limit lives inside the try block, so its destructor restores the real limit
            // before the catch and the checks run.
            TWriteLimit Limit(700);
            ScanSets.SaveScanSetInfo(Info, 2, Mode);
            ADD_FAILURE() << "no exception for mode " << Mode;
        } catch (const ELedException& Error) {
            // The file and why.
            EXPECT_TRUE(Error.Message().contains(QDir::toNativeSeparators(ConfigFile())) &&
                        Error.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << Error.Message().toStdString();
        }
        // A failed save leaves the list and the configuration as they were, for every mode.
        EXPECT_EQ(ScanSets.GetScanSetList(), ListBefore) << Mode;
        EXPECT_EQ(ReadFile(ConfigFile()), Config) << Mode;
        // A deletion that could not be saved keeps the pair.
        EXPECT_TRUE(QFileInfo::exists(ScanFolder() + QStringLiteral("Pair.SEF"))) << Mode;
        EXPECT_TRUE(QFileInfo::exists(ScanFolder() + QStringLiteral("Pair.SCF"))) << Mode;
    }
    // The patch of the change was made before the save failed, and stays.
    EXPECT_EQ(ByteAt(Sef(ScanFolder(), QStringLiteral("Pair")), 542), 99);
    EXPECT_EQ(Announced, 0);
}
#endif

TEST_F(ScanSettingsTest, DisplayNamesComeFromTheLanguageTexts)
{
    WriteConfigs(KThreeEntries);
    ASSERT_TRUE(Handler.Init());
    const struct
    {
        const char* Name;
        const char* Display;
    } Cases[] = {
        {"ScanFileMissing", "The scan file is missing: %s"}, // a name that has a text
        {"ScanFileMissing.v2", "ScanFileMissing.v2"},        // a point adds a key part: not found
        {"P10 1/16", "P10 1/16"},
        {"Unknown", "Unknown"},
        {"", ""},
    };
    // A name that matches a language key shows that text; a name with an extra key part, any other
    // name and the empty name show as they are.
    for (const auto& Case : Cases)
        EXPECT_EQ(ScanSets.GetScanSetDisplayName(TScanSetInfo::Create(QString::fromUtf8(Case.Name))),
                  QString::fromUtf8(Case.Display))
            << Case.Name;

    // GetScanSetDisplayNames appends to the given list rather than replacing it, and here lists
    // only the configuration entries.
    QStringList Strings {QStringLiteral("kept")};
    ScanSets.GetScanSetDisplayNames(Strings);
    EXPECT_EQ(Strings, QStringList({"kept", "First", "Second", "Third"}));
}

TEST(ScanFilePair, FindsTheFilesInAnyLetterCase)
{
    // Not the fixture, so no handler or language is set up for these checks.
    TTempAppFolder Folder;
    const QString Where = Folder.Path();
    WriteFile(Where + QStringLiteral("Lower.scf"), "x");
    WriteFile(Where + QStringLiteral("Exact.SCF"), "x");
    WriteFile(Where + QStringLiteral("Exact.scf"), "x");
    // The exact spelling wins when both cases exist; when no file exists, the requested name
    // joined to the folder is returned.
    EXPECT_EQ(TScanFilePair::FindFile(Where, QStringLiteral("Lower.SCF")), Where + QStringLiteral("Lower.scf"));
    EXPECT_EQ(TScanFilePair::FindFile(Where, QStringLiteral("Exact.SCF")), Where + QStringLiteral("Exact.SCF"));
    EXPECT_EQ(TScanFilePair::FindFile(Where, QStringLiteral("None.SCF")), Where + QStringLiteral("None.SCF"));

    // Empty names, "." and "..", and names holding either slash are not plain file names; dots and
    // spaces inside a name are allowed.
    for (const char* Bad : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_FALSE(TScanFilePair::IsPlainFileName(QString::fromLatin1(Bad))) << Bad;
    EXPECT_TRUE(TScanFilePair::IsPlainFileName(QStringLiteral("a.b c")));
}

} // namespace
