/*
 * Tests the card model table: TCardModelFileWriter turns rows of a text source table into a binary
 * file, and TCardModelInfoHandler loads that file from the config folder when constructed and
 * answers look-ups by model name, colour count and grey code. As the layout test decodes it, the
 * file is a key byte, a check byte equal to the XOR of every byte after it, then a body whose
 * bytes are each XORed with the key: a little-endian record count followed by fixed-size records.
 * Each test writes a file at TablePath inside a temporary app folder, then builds a handler;
 * TearDown clears the global handler and language so no test sees another's. Entry and Body build
 * records and raw bodies, so damaged or unusual files the writer would refuse can also be made.
 */
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/cardmodelinfohandler.h"

#include "common/config/apppaths.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/config/systemconfighandler.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// LEDSIGN_SOURCE_DIR has to expand to a string literal; it is joined to the relative path at
// compile time.
const QString ShippedSource = QStringLiteral(LEDSIGN_SOURCE_DIR "/data-src/cardmodels.csv");

// Builds a record with the fields most tests vary; the defaults of 512 by 64 with area 32768 make
// an entry that ModelNames lists, while an area or width of 0 or a height of -1 keeps it out.
TCardModelInfo Entry(const char* Name, int ColorCount, int GreyCode, int Width = 512, int Height = 64,
                     int Area = 32768)
{
    TCardModelInfo Info;
    Info.Name = QString::fromUtf8(Name);
    Info.ColorCount = ColorCount;
    Info.GreyCode = GreyCode;
    Info.MaxWidth = Width;
    Info.MaxHeight = Height;
    Info.MaxArea = Area;
    return Info;
}

// The plain body of a table file: record count, then the records.
QByteArray Body(qint32 Count, const QList<QByteArray>& Records)
{
    // The count goes little-endian into the first four bytes and may disagree with the records
    // that follow, so damaged bodies can be made.
    QByteArray Bytes(4, '\0');
    qToLittleEndian<qint32>(Count, Bytes.data());
    for (const QByteArray& Record : Records)
        Bytes.append(Record);
    return Bytes;
}

// The colour mode names given when no language is set, as SetUp arranges, in index order 0 to 3.
QStringList DefaultColorModes()
{
    return {QStringLiteral("单色"), QStringLiteral("双色"), QStringLiteral("七彩"), QStringLiteral("全彩")};
}

// The grey names given when no language is set, one for each grey code 0, 1 and 2.
QStringList DefaultGreyNames()
{
    return {QStringLiteral("无灰度"), QStringLiteral("32级"), QStringLiteral("256级")};
}

class CardModelsTest : public ::testing::Test
{
protected:
    // With no language the handler falls back to the default names, and the config folder must
    // exist before a table file can be written into it.
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        QDir().mkpath(GSystemConfigHandler()->GetConfigFolder());
    }
    // The global handler and language belong to the whole process; clearing them keeps one test's
    // table or texts out of the next.
    void TearDown() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        TCardModelInfoHandler::SetGlobal(nullptr);
    }

    // The handler loads from this path, so writing here decides what each test's handler sees.
    QString TablePath() const { return GSystemConfigHandler()->GetConfigFolder() + TCardModelInfoHandler::FileName(); }
    // Writes raw bytes, for files the writer would not produce.
    void WriteTable(const QByteArray& Bytes)
    {
        QFile File(TablePath());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_EQ(File.write(Bytes), Bytes.size());
    }
    // Writes records through the writer, giving a well-formed scrambled file.
    void WriteTable(const TCardModelInfoDynArray& Records) { TCardModelFileWriter::Save(TablePath(), Records); }

    TTempAppFolder FFolder;
};

} // namespace

// The shipped table -----------------------------------------------------------

TEST_F(CardModelsTest, ShippedSourceTableReadsBackRecordForRecord)
{
    // Writing the parsed source and loading it again must give equal records in the same order, so
    // the CSV parser, the writer and the reader agree on every field.
    const TCardModelInfoDynArray Source = TCardModelFileWriter::ReadSourceTable(ShippedSource);
    WriteTable(Source);
    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), Source.size());
    for (qsizetype i = 0; i < Source.size(); ++i)
        EXPECT_EQ(Handler.Models().at(i), Source.at(i)) << "entry " << i << " " << Source.at(i).Name.toStdString();
}

TEST_F(CardModelsTest, ShippedTableOffersEveryModelTheProgramNames)
{
    WriteTable(TCardModelFileWriter::ReadSourceTable(ShippedSource));
    TCardModelInfoHandler Handler;
    // The table must list exactly these names; the size check after the loop makes the set
    // complete.
    const char* const Names[] = {"MC2", "MU2", "M2S", "M2",  "MC3",  "MU3", "M3S",  "MC4", "MU4",
                                 "M4S", "M4E", "MU8", "M0S", "MQ2",  "M4",  "M6",   "M8",  "M8E",
                                 "M16", "M16E", "M32", "M32E", "M64E", "M6E", "N8"};
    for (const char* Name : Names) {
        const QString Model = QString::fromLatin1(Name);
        EXPECT_TRUE(Handler.ModelNames().contains(Model)) << Name;
        // The first entry is the single-colour one without grey: it gives the
        // model's word order and the new-screen size defaults.
        TCardModelInfo First;
        ASSERT_TRUE(Handler.FindCardModelInfo(Model, First)) << Name;
        EXPECT_EQ(First.ColorCount, 1) << Name;
        EXPECT_EQ(First.GreyCode, 0) << Name;
        EXPECT_GE(First.MaxWidth, 256) << Name;
        // N8 is the only listed model whose first entry has word order 1.
        EXPECT_EQ(First.WordOrder, Model == QStringLiteral("N8") ? 1 : 0) << Name;
        QStringList Modes;
        // Every model must offer at least two colour modes.
        EXPECT_GE(Handler.GetColorModeList(Model, Modes), 2) << Name;
    }
    // ModelNames holds each name once, so equal sizes together with the contains checks mean the
    // names are exactly this list.
    EXPECT_EQ(Handler.ModelNames().size(), std::size(Names));
    // The default card of a new screen holds the default 512 x 64 screen.
    const TCardModelInfo M4S = Handler.GetCardModelInfo(QStringLiteral("M4S"), 1, 0);
    EXPECT_GE(M4S.MaxWidth, 512);
    EXPECT_GE(M4S.MaxHeight, 64);
    EXPECT_GE(M4S.MaxArea, 512 * 64);
}

// Layout ----------------------------------------------------------------------

TEST_F(CardModelsTest, WriterPutsEveryFieldAtItsOffset)
{
    // Each field gets a distinct byte pattern, so a field written at the wrong offset or in the
    // wrong byte order shows up as a mismatch.
    TCardModelInfo Info = Entry("Ab", 3, 1, 0x01020304, 0x11121314, 0x21222324);
    Info.CapacityKB = 0x31323334;
    Info.MaxProgramCount = 0x41424344;
    Info.MaxRegionCount = 0x51525354;
    Info.CanAddDynamicBackground = true;
    Info.CanAddFlashText = true;
    Info.MaxFlashTextRegionCount = 0x61626364;
    Info.CanAddPicture = true;
    Info.MaxPictureRegionCount = 0x71727374;
    Info.CanAddText = true;
    Info.MaxTextRegionCount = 0x0A0B0C0D;
    Info.CanAddWatch = true;
    Info.MaxWatchRegionCount = 0x1A1B1C1D;
    Info.CanAddClock = true;
    Info.MaxClockRegionCount = 0x2A2B2C2D;
    Info.MaxTimingRegionCount = 0x3A3B3C3D;
    Info.MaxTemperatureRegionCount = 0x4A4B4C4D;
    Info.OverlapAllowed = true;
    Info.WordOrder = 0x77;

    // An explicit key; the file keeps it in its first byte.
    const quint8 Key = 0xC3;
    const QByteArray File = TCardModelFileWriter::Build({Info}, Key);
    // Two header bytes, four count bytes and one record.
    ASSERT_EQ(File.size(), 6 + TCardModelInfo::RecordSize);
    EXPECT_EQ(quint8(File[0]), Key);
    QByteArray Plain = File.mid(2);
    quint8 Check = 0;
    // The check accumulates each file byte before it is unscrambled, so the check byte is the XOR
    // of the scrambled bytes.
    for (char& Byte : Plain) {
        Check ^= quint8(Byte);
        Byte = char(quint8(Byte) ^ Key);
    }
    EXPECT_EQ(quint8(File[1]), Check);
    // The unscrambled body opens with a count of one record.
    EXPECT_EQ(qFromLittleEndian<qint32>(Plain.constData()), 1);

    const char* Record = Plain.constData() + 4;
    const auto Int = [&](int Offset) { return qFromLittleEndian<qint32>(Record + Offset); };
    // The name is UTF-16 little-endian: A, then b, then a zero unit that ends it.
    EXPECT_EQ(QByteArray(Record, 6), QByteArray("A\0b\0\0\0", 6));
    // Offsets of the 32-bit fields; 212 holds the colour count and 220 the grey level count, 32
    // here because the record's grey code 1 is stored as levels.
    const std::pair<int, qint32> Ints[] = {
        {200, 0x01020304}, {204, 0x11121314}, {208, 0x21222324}, {212, 3},          {220, 32},
        {228, 0x31323334}, {236, 0x41424344}, {240, 0x51525354}, {256, 0x61626364}, {261, 0x71727374},
        {266, 0x0A0B0C0D}, {271, 0x1A1B1C1D}, {276, 0x2A2B2C2D}, {281, 0x3A3B3C3D}, {287, 0x4A4B4C4D}};
    for (const auto& [Offset, Value] : Ints)
        EXPECT_EQ(Int(Offset), Value) << "offset " << Offset;
    // The true switches are stored as single bytes set to 1.
    for (int Offset : {252, 255, 260, 265, 270, 275, 296})
        EXPECT_EQ(Record[Offset], 1) << "offset " << Offset;
    // WordOrder takes the single byte at offset 301.
    EXPECT_EQ(quint8(Record[301]), 0x77);

    // Every byte outside those fields is 0.
    QByteArray Unused(Record, TCardModelInfo::RecordSize);
    // Clearing every known field from a copy leaves only bytes the writer had no reason to touch.
    Unused.replace(0, 6, QByteArray(6, '\0'));
    for (const auto& [Offset, Value] : Ints)
        Unused.replace(Offset, 4, QByteArray(4, '\0'));
    for (int Offset : {252, 255, 260, 265, 270, 275, 296, 301})
        Unused[Offset] = 0;
    EXPECT_EQ(Unused, QByteArray(TCardModelInfo::RecordSize, '\0'));

    // Loading the built file must give back Info with every field equal.
    WriteTable(File);
    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), 1);
    EXPECT_EQ(Handler.Models().first(), Info);
}

TEST_F(CardModelsTest, NameEndsAtTheFirstNulOrAfterAHundredCharacters)
{
    // MaxNameLength characters fill the 200 bytes before the width at offset 200, leaving no room
    // for a zero unit, so the reader must stop at the field's end.
    const QString Long(TCardModelInfo::MaxNameLength, QChar(u'名'));
    QByteArray Full = Entry("", 1, 0).Encode();
    for (int i = 0; i < TCardModelInfo::MaxNameLength; ++i)
        qToLittleEndian<quint16>(Long.at(i).unicode(), Full.data() + 2 * i);
    QByteArray Cut = Entry("M8", 1, 0).Encode();
    // M8 takes bytes 0 to 3 and its zero unit bytes 4 and 5, so this X lies past the end of the
    // name and must not be read.
    Cut[6] = 'X'; // after the NUL that ends "M8"
    // Scramble wraps a hand-made body, since the long name has been written over the encoded
    // record directly.
    WriteTable(TCardModelFileWriter::Scramble(Body(2, {Full, Cut}), 0x11));

    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), 2);
    EXPECT_EQ(GetCardModelName(Handler.Models().at(0)), Long);
    EXPECT_EQ(GetCardModelName(Handler.Models().at(1)), QStringLiteral("M8"));

    // The writer refuses what the record cannot hold.
    TCardModelInfo TooLong = Entry("", 1, 0);
    TooLong.Name = Long + QLatin1Char('x');
    // Encode throws for a name longer than the field or one holding a zero character, neither of
    // which would read back the same.
    EXPECT_THROW(TooLong.Encode(), ELedException);
    TCardModelInfo WithNul = Entry("", 1, 0);
    WithNul.Name = QStringLiteral("M8") + QChar(0) + QStringLiteral("X");
    EXPECT_THROW(WithNul.Encode(), ELedException);
    // GetCardModelName stops at the first zero character, as the reader does.
    EXPECT_EQ(GetCardModelName(WithNul), QStringLiteral("M8"));
}

// Loading ---------------------------------------------------------------------

TEST_F(CardModelsTest, DamagedFilesLoadNothing)
{
    // Good is a valid two-record file; each case below damages it, or its body, in one way.
    const TCardModelInfoDynArray Records{Entry("M4", 1, 0), Entry("M8", 1, 0)};
    const QList<QByteArray> Encoded{Records[0].Encode(), Records[1].Encode()};
    const QByteArray Good = TCardModelFileWriter::Build(Records);

    QByteArray BadCheck = Good;
    // Only the check byte changes, so the body no longer matches it.
    BadCheck[1] = char(BadCheck[1] ^ 0x01);
    QByteArray FlippedBody = Good;
    // Six header and count bytes, then the record's width field at 200; the flipped bit breaks the
    // check.
    FlippedBody[6 + 200] = char(FlippedBody[6 + 200] ^ 0x40);
    // Consistent check bytes, counts that do not fit the bytes present.
    const QByteArray CountBeyond = TCardModelFileWriter::Scramble(Body(3, Encoded), 0x5A);
    const QByteArray Negative = TCardModelFileWriter::Scramble(Body(-1, Encoded), 0x5A);
    const QByteArray Huge = TCardModelFileWriter::Scramble(Body(0x7FFFFFFF, Encoded), 0x5A);
    // A count of two with the second record ten bytes short.
    const QByteArray Truncated = TCardModelFileWriter::Scramble(Body(2, Encoded).chopped(10), 0x5A);

    // Each damaged file must load no records at all, not even the ones that fit.
    const std::pair<const char*, QByteArray> Cases[] = {
        {"empty", QByteArray()},
        {"key and check only", QByteArray("\x5A\x00", 2)},
        {"count cut short", QByteArray("\x5A\x00\x5A\x5A", 4)},
        {"check byte", BadCheck},
        {"record byte changed", FlippedBody},
        {"count beyond the records", CountBeyond},
        {"negative count", Negative},
        {"huge count", Huge},
        {"truncated last record", Truncated},
    };
    for (const auto& [Name, Bytes] : Cases) {
        WriteTable(Bytes);
        TCardModelInfoHandler Handler;
        EXPECT_TRUE(Handler.Models().isEmpty()) << Name;
        EXPECT_TRUE(Handler.ModelNames().isEmpty()) << Name;
        // A look-up in an empty table gives a default-constructed record.
        EXPECT_EQ(Handler.GetCardModelInfo(QStringLiteral("M4"), 1, 0), TCardModelInfo()) << Name;
    }

    // With no file at all the handler also comes up empty.
    QFile::remove(TablePath());
    TCardModelInfoHandler Missing;
    EXPECT_TRUE(Missing.ModelNames().isEmpty());
}

// A table name that holds no regular file loads nothing, as a missing table:
// a named pipe (whose opening waits for a writer) and a link to an endless
// device are never read. The cases run in a process of their own with a
// bounded wait and a cap on its memory: a read that waits or grows without
// end fails the test.
TEST_F(CardModelsTest, ATableThatIsNoRegularFileLoadsNothing)
{
    // Outer run: starts the test binary again on this case alone with the variable set, and passes
    // only if that run does; the body below runs only in that process.
    if (!qEnvironmentVariableIsSet("LEDSIGN_CARD_MODELS_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_CARD_MODELS_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("CardModelsTest.ATableThatIsNoRegularFileLoadsNothing"));
        return;
    }
    MemoryCap::Apply();
    // Each kind first loads a good table, so the empty result afterwards shows that the failed
    // reload cleared the old models.
    for (const TOddEntry Kind : {TOddEntry::Pipe, TOddEntry::Device, TOddEntry::Folder, TOddEntry::Dangling}) {
        SCOPED_TRACE(int(Kind));
        WriteTable({Entry("M4", 1, 0)});
        TCardModelInfoHandler Handler;
        ASSERT_EQ(Handler.ModelNames(), QStringList{QStringLiteral("M4")});
        ASSERT_TRUE(QFile::remove(TablePath()));
        ASSERT_TRUE(MakeOddEntry(Kind, TablePath()));

        // LoadCardModels reports the failure and leaves the handler with no models.
        EXPECT_FALSE(Handler.LoadCardModels());
        EXPECT_TRUE(Handler.Models().isEmpty());
        // CreateGlobal builds a handler from the same path, which must come up empty too.
        EXPECT_TRUE(TCardModelInfoHandler::CreateGlobal()->ModelNames().isEmpty());
        QFile::remove(TablePath());
        // remove deletes a file, pipe or link, and removeRecursively a folder.
        QDir(TablePath()).removeRecursively();
    }
}

TEST_F(CardModelsTest, ZeroCountAndBytesAfterTheRecordsAreAccepted)
{
    // A count of 0 with no records is accepted, even with a key of 0, and loads an empty table.
    WriteTable(TCardModelFileWriter::Scramble(Body(0, {}), 0x00));
    EXPECT_TRUE(TCardModelInfoHandler().Models().isEmpty());

    // Trailing bytes count for the check but are not read.
    WriteTable(TCardModelFileWriter::Scramble(Body(1, {Entry("M4", 1, 0).Encode(), "tail"}), 0xE7));
    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), 1);
    // Only the one counted record is loaded, and the tail is not read as another.
    EXPECT_EQ(Handler.ModelNames(), QStringList{QStringLiteral("M4")});
}

TEST_F(CardModelsTest, ReloadReplacesTheTable)
{
    WriteTable({Entry("M4", 1, 0), Entry("M8", 1, 0)});
    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), 2);

    WriteTable({Entry("M16", 1, 0)});
    // Reloading from a new file replaces the two models rather than adding to them.
    EXPECT_TRUE(Handler.LoadCardModels());
    EXPECT_EQ(Handler.ModelNames(), QStringList{QStringLiteral("M16")});
    EXPECT_EQ(Handler.Models().size(), 1);

    WriteTable(QByteArray("\x01\x02\x03"));
    // A failed reload leaves an empty table, not the previous one.
    EXPECT_FALSE(Handler.LoadCardModels());
    EXPECT_TRUE(Handler.Models().isEmpty());
    EXPECT_TRUE(Handler.ModelNames().isEmpty());
}

TEST_F(CardModelsTest, GreyLevelsBecomeGreyCodes)
{
    // Stored level count -> code the reader keeps.
    const std::pair<qint32, qint32> Cases[] = {{0, 0}, {32, 1}, {256, 2}, {1, 0}, {2, 0}, {5, 0}, {8, 0}, {-32, 0}};
    QList<QByteArray> Records;
    for (const auto& [Levels, Code] : Cases) {
        QByteArray Record = Entry("G", 3, 0).Encode();
        // Writes the level count straight to offset 220, so values the writer would never produce
        // can be tried.
        qToLittleEndian<qint32>(Levels, Record.data() + 220);
        Records.append(Record);
    }
    WriteTable(TCardModelFileWriter::Scramble(Body(Records.size(), Records), 0x33));
    TCardModelInfoHandler Handler;
    ASSERT_EQ(Handler.Models().size(), qsizetype(std::size(Cases)));
    // Only 32 and 256 become codes 1 and 2; every other value tried, 0 and a negative one
    // included, becomes 0.
    for (qsizetype i = 0; i < Handler.Models().size(); ++i)
        EXPECT_EQ(Handler.Models().at(i).GreyCode, Cases[i].second) << "levels " << Cases[i].first;
}

TEST_F(CardModelsTest, ModelNamesAreSortedUniqueIgnoringCaseAndSkipHiddenEntries)
{
    // Names equal but for case, hidden entries with area 0, width 0 or height -1, and a blank
    // name.
    WriteTable({Entry("m8", 1, 0), Entry("M4", 1, 0), Entry("M8", 2, 0), Entry("a1", 1, 0),
                Entry("Hidden", 1, 0, 512, 64, 0), Entry("NoWidth", 1, 0, 0, 64, 100),
                Entry("NoHeight", 1, 0, 100, -1, 100), Entry("  ", 1, 0), Entry("Late", 1, 0, 512, 64, 0),
                Entry("late", 2, 0)});
    TCardModelInfoHandler Handler;
    // All ten records load; hiding affects only the name list.
    EXPECT_EQ(Handler.Models().size(), 10);
    // Sorted ignoring case, one name per model: m8 is kept as it comes before M8, late is kept
    // because Late has area 0, and the blank name is left out.
    EXPECT_EQ(Handler.ModelNames(), (QStringList{QStringLiteral("a1"), QStringLiteral("late"), QStringLiteral("M4"),
                                                 QStringLiteral("m8")}));

    // A hidden entry still serves look-ups.
    const TCardModelInfo Hidden = Handler.GetCardModelInfo(QStringLiteral("Hidden"), 1, 0);
    EXPECT_EQ(GetCardModelName(Hidden), QStringLiteral("Hidden"));
    EXPECT_EQ(Hidden.MaxArea, 0);
}

// Look-ups --------------------------------------------------------------------

TEST_F(CardModelsTest, GetCardModelInfoMatchesNameColoursAndGreyElseFallsBack)
{
    TCardModelInfoDynArray Records{Entry("M16", 1, 0), Entry("M16", 2, 0), Entry("M16", 3, 0), Entry("M16", 3, 1),
                                   Entry("M16", 3, 1), Entry("M4", 1, 0)};
    // CapacityKB runs 1 to 6, showing which record a look-up returned.
    for (qsizetype i = 0; i < Records.size(); ++i)
        Records[i].CapacityKB = int(i) + 1; // tells the entries apart
    WriteTable(Records);
    TCardModelInfoHandler Handler;

    struct TCase
    {
        const char* Model;
        int ColorCount;
        int GreyCode;
        int CapacityKB; // 0: the zero record
    };
    // A match on name in any case, colour count and grey code gives that entry, else the model's
    // first entry, else, for an unknown model, the default record.
    const TCase Cases[] = {
        {"M16", 1, 0, 1},   {"M16", 2, 0, 2},   {"M16", 3, 0, 3},
        {"M16", 3, 1, 4},   // the first of two equal entries
        {"m16", 3, 1, 4},   {"m16", 2, 0, 2},   // case does not matter
        {"M16", 3, 32, 1},  // grey is looked up by code, not by levels: falls back to the first entry
        {"M16", 3, 2, 1},   {"M16", 4, 0, 1},   {"M4", 3, 0, 6},
        {"M4", -1, -5, 6},   // negative values count as 0: no colour-0 entry, first entry of M4
        {"M9", 1, 0, 0},    {"", 1, 0, 0},      {"M1", 0, 0, 0},
    };
    for (const TCase& Case : Cases) {
        const TCardModelInfo Info = Handler.GetCardModelInfo(QString::fromLatin1(Case.Model), Case.ColorCount, Case.GreyCode);
        EXPECT_EQ(Info.CapacityKB, Case.CapacityKB) << Case.Model << " " << Case.ColorCount << " " << Case.GreyCode;
        // A zero capacity means no model matched, and then the whole record must be the default
        // one.
        if (Case.CapacityKB == 0) {
            EXPECT_EQ(Info, TCardModelInfo()) << Case.Model;
        }
    }

    // Negative colour and grey values find an entry stored with 0 and 0.
    WriteTable({Entry("Z", 1, 0), Entry("Z", 0, 0, 1, 1, 1)});
    TCardModelInfoHandler Zero;
    // The first Z entry has colours 1 and grey 0, so colour count 0 shows the negative values
    // matched the stored 0 and 0 rather than falling back.
    EXPECT_EQ(Zero.GetCardModelInfo(QStringLiteral("Z"), -3, -1).ColorCount, 0);
}

TEST_F(CardModelsTest, FindCardModelInfoLeavesTheRecordAloneForAnUnknownModel)
{
    WriteTable({Entry("M8", 2, 0), Entry("M8", 1, 0)});
    TCardModelInfoHandler Handler;

    TCardModelInfo Record = Entry("Keep", 3, 2);
    // For a model not in the table it returns false and the record keeps every field.
    EXPECT_FALSE(Handler.FindCardModelInfo(QStringLiteral("M4"), Record));
    EXPECT_EQ(Record, Entry("Keep", 3, 2));

    // The model is matched without regard to case, and its first entry is copied whatever its
    // colour count, here 2.
    EXPECT_TRUE(Handler.FindCardModelInfo(QStringLiteral("m8"), Record));
    EXPECT_EQ(Record, Entry("M8", 2, 0));
}

TEST_F(CardModelsTest, ColourModesFollowTheModelsEntries)
{
    // From these cases the count is the highest colour count among the model's entries, plus one
    // when a colour-3 entry has a non-zero grey code: Full and Both give 4, Three 3, Dual 2,
    // GreySingle 1, and Hidden, though unlisted, 2.
    WriteTable({Entry("Three", 1, 0), Entry("Three", 2, 0), Entry("Three", 3, 0),
                Entry("Full", 1, 0), Entry("Full", 2, 0), Entry("Full", 3, 0), Entry("Full", 3, 1),
                Entry("Both", 3, 2), Entry("Both", 1, 0), Entry("Both", 3, 1), Entry("Both", 3, 0),
                Entry("Dual", 2, 0), Entry("Dual", 1, 0),
                Entry("Single", 1, 0), Entry("GreySingle", 1, 2), Entry("Hidden", 2, 0, 0, 0, 0)});
    TCardModelInfoHandler Handler;
    const QStringList All = DefaultColorModes();

    const std::pair<const char*, int> Cases[] = {
        {"Three", 3}, {"three", 3}, {"Full", 4}, {"Both", 4}, {"Dual", 2},
        {"Single", 1}, {"GreySingle", 1}, {"Hidden", 2},
    };
    for (const auto& [Model, Count] : Cases) {
        // Starts with a stray name, which must be replaced rather than appended to.
        QStringList Modes{QStringLiteral("left over")};
        EXPECT_EQ(Handler.GetColorModeList(QString::fromLatin1(Model), Modes), Count) << Model;
        EXPECT_EQ(Modes, All.mid(0, Count)) << Model;
    }
    // A model the table lacks: 0, and every name.
    QStringList Modes;
    // A model the table lacks gives a count of 0, yet every name is filled in.
    EXPECT_EQ(Handler.GetColorModeList(QStringLiteral("None"), Modes), 0);
    EXPECT_EQ(Modes, All);

    for (int i = 0; i < All.size(); ++i)
        EXPECT_EQ(Handler.GetColorModeName(i), All.at(i));
    // An index outside 0 to 3 gives an empty name.
    EXPECT_TRUE(Handler.GetColorModeName(-1).isEmpty());
    EXPECT_TRUE(Handler.GetColorModeName(4).isEmpty());
}

TEST_F(CardModelsTest, GreyListCountsUpToTheHighestGreyCode)
{
    // The count is one more than the model's highest grey code: None reaches code 0 and gives 1,
    // Some code 1 gives 2, and All and Skip code 2 give 3, Skip although it has no code-1 entry.
    WriteTable({Entry("None", 1, 0), Entry("None", 3, 0),
                Entry("Some", 3, 1), Entry("Some", 1, 0),
                Entry("All", 3, 2), Entry("All", 3, 0),
                Entry("Skip", 3, 2), Entry("Skip", 1, 0)});
    TCardModelInfoHandler Handler;
    const QStringList All = DefaultGreyNames();

    const std::pair<const char*, int> Cases[] = {{"None", 1}, {"Some", 2}, {"all", 3}, {"Skip", 3}};
    for (const auto& [Model, Count] : Cases) {
        QStringList Names{QStringLiteral("left over")};
        EXPECT_EQ(Handler.GetGreyList(QString::fromLatin1(Model), &Names), Count) << Model;
        EXPECT_EQ(Names, All.mid(0, Count)) << Model;
        // A null list asks for the count alone.
        EXPECT_EQ(Handler.GetGreyList(QString::fromLatin1(Model), nullptr), Count) << Model;
    }
    QStringList Names;
    // An unknown model gives 0 yet fills every name.
    EXPECT_EQ(Handler.GetGreyList(QStringLiteral("Unknown"), &Names), 0);
    EXPECT_EQ(Names, All);
}

TEST_F(CardModelsTest, NamesComeFromTheLanguageTexts)
{
    // A language whose colour list has only two names: the list is never
    // longer than the names there are, nor the count.
    const QString Languages = AppPaths::ProgramFolder() + QStringLiteral("Languages/");
    QDir().mkpath(Languages);
    QFile Ini(Languages + QStringLiteral("Languages.ini"));
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    // A languages index naming te.xml, and that file with a two-name ColorList and a three-name
    // ColorGrayList under the program folder.
    Ini.write("[Defines]\nTest[te]=te.xml\n\n[Selected]\nIndex=1\n");
    Ini.close();
    QFile Xml(Languages + QStringLiteral("te.xml"));
    ASSERT_TRUE(Xml.open(QIODevice::WriteOnly));
    Xml.write("<Language><Messages><Comm>"
              "<ColorList><Item>One</Item><Item>Two</Item></ColorList>"
              "<ColorGrayList><Item>Flat</Item><Item>Some</Item><Item>Many</Item></ColorGrayList>"
              "</Comm></Messages></Language>");
    Xml.close();
    // Installs a language handler that reads these texts; TearDown clears it.
    TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale::c()));

    WriteTable({Entry("Full", 1, 0), Entry("Full", 3, 1)});
    TCardModelInfoHandler Handler;
    QStringList Modes;
    // Full's colour-3 entry with grey code 1 would give 4 modes, but only two names exist, so both
    // list and count stop at 2.
    EXPECT_EQ(Handler.GetColorModeList(QStringLiteral("Full"), Modes), 2);
    EXPECT_EQ(Modes, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    QStringList Grey;
    // Grey code 1 gives two names, within the three the language has.
    EXPECT_EQ(Handler.GetGreyList(QStringLiteral("Full"), &Grey), 2);
    EXPECT_EQ(Grey, (QStringList{QStringLiteral("Flat"), QStringLiteral("Some")}));
    EXPECT_EQ(Handler.GetColorModeName(1), QStringLiteral("Two"));
}

// The global table ------------------------------------------------------------

TEST_F(CardModelsTest, GlobalTableIsEmptyUntilCreated)
{
    TCardModelInfoHandler::SetGlobal(nullptr);
    // With no global handler set this still returns a handler, one with an empty table.
    ASSERT_NE(GCardModelInfoHandler(), nullptr);
    EXPECT_TRUE(GCardModelInfoHandler()->ModelNames().isEmpty());
    EXPECT_EQ(GCardModelInfoHandler()->GetCardModelInfo(QStringLiteral("M4S"), 1, 0), TCardModelInfo());

    WriteTable({Entry("M4S", 1, 0)});
    // CreateGlobal loads the current file and becomes the handler GCardModelInfoHandler returns.
    TCardModelInfoHandler* Created = TCardModelInfoHandler::CreateGlobal();
    EXPECT_EQ(GCardModelInfoHandler(), Created);
    EXPECT_EQ(Created->ModelNames(), QStringList{QStringLiteral("M4S")});

    // Clearing the global falls back to an empty handler again, not the table just loaded.
    TCardModelInfoHandler::SetGlobal(nullptr);
    EXPECT_TRUE(GCardModelInfoHandler()->ModelNames().isEmpty());
}

// Source table ----------------------------------------------------------------

TEST_F(CardModelsTest, SourceTableReadsEveryColumn)
{
    // The column line is SourceColumns joined with commas; a row may carry spaces around values or
    // end in CRLF, and comment and blank lines are skipped.
    const QString Text = QStringLiteral(
        "# comment\n\n"
        "%1\n"
        "  M8E , 3, 256, 4096, 256, 43008, 8192, 64, 16, 1, 1, 4, 0, 8, 1, 7, 0, 0, 1, 2, 3, 5, 1, 1\r\n"
        "# another comment\n"
        "M4,1,32,1,2,3,4,5,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n")
                             .arg(TCardModelFileWriter::SourceColumns().join(QStringLiteral(", ")));
    const TCardModelInfoDynArray Records = TCardModelFileWriter::ParseSourceTable(Text, QStringLiteral("test"));
    ASSERT_EQ(Records.size(), 2);

    // The CSV gives 256 grey levels, which become grey code 2.
    TCardModelInfo Expected = Entry("M8E", 3, 2, 4096, 256, 43008);
    Expected.CapacityKB = 8192;
    Expected.MaxProgramCount = 64;
    Expected.MaxRegionCount = 16;
    Expected.CanAddDynamicBackground = true;
    Expected.CanAddFlashText = true;
    Expected.MaxFlashTextRegionCount = 4;
    Expected.CanAddPicture = false;
    Expected.MaxPictureRegionCount = 8;
    Expected.CanAddText = true;
    Expected.MaxTextRegionCount = 7;
    Expected.CanAddClock = true;
    Expected.MaxClockRegionCount = 2;
    Expected.MaxTimingRegionCount = 3;
    Expected.MaxTemperatureRegionCount = 5;
    Expected.OverlapAllowed = true;
    Expected.WordOrder = 1;
    EXPECT_EQ(Records[0], Expected);
    // 32 levels in the source become grey code 1.
    EXPECT_EQ(Records[1].GreyCode, 1);
    EXPECT_EQ(Records[1].CapacityKB, 4);
}

TEST_F(CardModelsTest, SourceTableRefusesBadLines)
{
    // The column line a valid source must carry.
    const QString Columns = TCardModelFileWriter::SourceColumns().join(QLatin1Char(','));
    // A valid row of 24 values, the same number as the columns.
    const QString Good = QStringLiteral("M4,1,0,1,2,3,4,5,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // Returns the good row with one column's value swapped, so each case has a single fault.
    const auto Replace = [&](int Column, const QString& Value) {
        QStringList Values = Good.split(QLatin1Char(','));
        Values[Column] = Value;
        return Values.join(QLatin1Char(','));
    };
    // Each text must make the parser throw: a column line missing or out of order, a wrong value
    // count, a name empty or 101 characters long, colour 0 or 4, grey 16 or 1 where levels are
    // expected, a value that is no number, a negative limit, a switch of 2, or a word order of
    // 256.
    const std::pair<const char*, QString> Cases[] = {
        {"no column line", QStringLiteral("# only a comment\n")},
        {"columns out of order", QStringLiteral("ColorCount,Name\n") + Good},
        {"too few values", Columns + QStringLiteral("\nM4,1,0\n")},
        {"too many values", Columns + QStringLiteral("\n") + Good + QStringLiteral(",0\n")},
        {"empty name", Columns + QStringLiteral("\n") + Replace(0, QString())},
        {"long name", Columns + QStringLiteral("\n") + Replace(0, QString(101, QLatin1Char('x')))},
        {"colour 0", Columns + QStringLiteral("\n") + Replace(1, QStringLiteral("0"))},
        {"colour 4", Columns + QStringLiteral("\n") + Replace(1, QStringLiteral("4"))},
        {"grey 16", Columns + QStringLiteral("\n") + Replace(2, QStringLiteral("16"))},
        {"grey code instead of levels", Columns + QStringLiteral("\n") + Replace(2, QStringLiteral("1"))},
        {"not a number", Columns + QStringLiteral("\n") + Replace(3, QStringLiteral("wide"))},
        {"negative limit", Columns + QStringLiteral("\n") + Replace(5, QStringLiteral("-1"))},
        {"switch 2", Columns + QStringLiteral("\n") + Replace(9, QStringLiteral("2"))},
        {"word order 256", Columns + QStringLiteral("\n") + Replace(23, QStringLiteral("256"))},
    };
    for (const auto& [Name, Text] : Cases)
        EXPECT_THROW(TCardModelFileWriter::ParseSourceTable(Text, QStringLiteral("test")), ELedException) << Name;

    // A missing source file throws as well.
    EXPECT_THROW(TCardModelFileWriter::ReadSourceTable(FFolder.File(QStringLiteral("missing.csv"))), ELedException);
    // The unchanged good row parses to one record, so each case above fails only for its one
    // change.
    EXPECT_EQ(TCardModelFileWriter::ParseSourceTable(Columns + QStringLiteral("\n") + Good, QStringLiteral("t")).size(), 1);
}

TEST_F(CardModelsTest, SaveReplacesTheFileAndReportsFailure)
{
    WriteTable({Entry("Old", 1, 0)});
    // Save overwrites the existing table, and a new handler sees only the new model.
    TCardModelFileWriter::Save(TablePath(), {Entry("New", 1, 0)});
    EXPECT_EQ(TCardModelInfoHandler().ModelNames(), QStringList{QStringLiteral("New")});

    // Save throws when the file cannot be created in a folder that does not exist.
    EXPECT_THROW(TCardModelFileWriter::Save(FFolder.File(QStringLiteral("no/such/folder/CardModels.dll")), {}),
                 ELedException);
    // Grey code 3 makes Save throw, and the file keeps the earlier table, as the next check shows.
    EXPECT_THROW(TCardModelFileWriter::Save(TablePath(), {Entry("Bad", 1, 3)}), ELedException);
    EXPECT_EQ(TCardModelInfoHandler().ModelNames(), QStringList{QStringLiteral("New")});
}
