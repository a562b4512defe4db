// Colour runs of rich text and their colour file: run records, shared fill
// pattern blocks, check bytes, damaged files and safe saving.
#include "common/colour/listricheditledcolor.h"
#include "common/colour/richeditledcolor.h"
#include "common/colour/signcolorconstants.h"
#include "common/colour/signledcolor.h"
#include "common/files/regularfilereader.h"
#include "support/oddentries.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

constexpr int RecordSize = TRichEditLedColorInfo::RecordSize;
// The header is two check bytes, then the run count as a little-endian int32 at offset 2 and the
// bitmap count at offset 6, where the tests below read them; run records follow at offset 10.
constexpr int HeaderSize = 10;

// A small opaque picture whose pixels depend on Seed.
QImage MakePattern(int Seed, QSize Size = QSize(4, 4))
{
    QImage Picture(Size, QImage::Format_RGB32);
    // Each channel is masked to 0..255; for Seed 1 the pixel at (0, 0) is (37, 91, 20) and the one
    // at (1, 0) is (87, 91, 20), so different seeds or sizes give pictures that compare unequal.
    for (int Y = 0; Y < Size.height(); ++Y) {
        for (int X = 0; X < Size.width(); ++X)
            Picture.setPixel(X, Y, qRgb((Seed * 37 + X * 50) & 255, (Seed * 91 + Y * 60) & 255, (Seed * 13 + 7) & 255));
    }
    return Picture;
}

// Same size and the same colour in every pixel (the file format may differ).
bool SamePixels(const QImage& A, const QImage& B)
{
    if (A.isNull() || B.isNull() || A.size() != B.size())
        return false;
    // Both sides go to RGB32 first, so a picture decoded from a stored bitmap compares by colour
    // alone, whatever pixel format the decoder chose.
    const QImage CA = A.convertToFormat(QImage::Format_RGB32);
    const QImage CB = B.convertToFormat(QImage::Format_RGB32);
    for (int Y = 0; Y < CA.height(); ++Y) {
        for (int X = 0; X < CA.width(); ++X) {
            if (CA.pixel(X, Y) != CB.pixel(X, Y))
                return false;
        }
    }
    return true;
}

TSignLedColor PatternColor(const QImage& Picture)
{
    TSignLedColor C;
    C.Color = 0x000000FF;
    C.Bitmap = Picture;
    // A non-zero PatternIndex lets CreateAndSetLedColor show that SetLedColor leaves the run's
    // index at 0 instead of copying it.
    C.PatternIndex = 3;
    return C;
}

TSignLedColor RandomColor()
{
    TSignLedColor C;
    // The colour value is non-zero on purpose: the Equals cases expect two random colours with
    // different values to compare equal, so the value must not matter for random runs.
    C.Color = 0x0000FF00;
    C.IsRandom = 1;
    return C;
}

TRichEditLedColor* MakeRun(int Start, int End, const TSignLedColor& Color, const QString& FontName = QStringLiteral("Arial"))
{
    auto* Run = new TRichEditLedColor;
    Run->Info.StartIndex = Start;
    Run->Info.EndIndex = End;
    Run->Info.FontName = FontName;
    Run->Info.FontSize = 12;
    Run->SetLedColor(Color);
    return Run;
}

qint32 Int32At(const QByteArray& Bytes, qsizetype Offset)
{
    // Reads four bytes at Offset as a little-endian signed integer with no bounds check, so
    // callers must keep Offset + 4 within Bytes.
    return qFromLittleEndian<qint32>(Bytes.constData() + Offset);
}

void SetInt32At(QByteArray& Bytes, qsizetype Offset, qint32 Value)
{
    // Writes over four existing bytes and never grows Bytes, so Offset + 4 must already lie inside
    // it.
    qToLittleEndian<qint32>(Value, Bytes.data() + Offset);
}

// Recomputes the two check bytes, so that a file damaged on purpose gets past
// the check and reaches the count and length checks.
void Rebalance(QByteArray& Bytes)
{
    // Byte 0 becomes the XOR of every even-offset byte from 2 on and byte 1 of every odd-offset
    // one; for a 10-byte header whose run count is 1 (byte 2 = 1, the rest 0) this gives byte 0 =
    // 1 and byte 1 = 0.
    quint8 Even = 0, Odd = 0;
    for (qsizetype I = 2; I < Bytes.size(); ++I)
        (I % 2 == 0 ? Even : Odd) ^= quint8(Bytes[I]);
    Bytes[0] = char(Even);
    Bytes[1] = char(Odd);
}

class ColorRunFile : public ::testing::Test
{
protected:
    // Each test gets its own temporary directory through the fixture, so the default runs.clr
    // never collides between tests and directory listings see only what the test made.
    QString FilePath(const QString& Name = QStringLiteral("runs.clr")) const { return FDir.filePath(Name); }

    static QByteArray ReadAll(const QString& Path)
    {
        QFile File(Path);
        // A missing or unreadable file yields an empty array instead of failing, so comparisons
        // against it fail on their own.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    static void WriteAll(const QString& Path, const QByteArray& Bytes)
    {
        QFile File(Path);
        // ASSERT in a void helper ends only the helper, not the calling test, so a failed write
        // shows up as a failure here and the test carries on.
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(File.write(Bytes), Bytes.size());
    }

    // A list that already holds a run, to show that a load replaces it.
    static void AddStaleRun(TListRichEditLedColor& List) { List.Add(MakeRun(0, 1, RandomColor())); }

    QTemporaryDir FDir;
};

TEST_F(ColorRunFile, SavingAnEmptyListRemovesTheFile)
{
    const QString Path = FilePath();
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, RandomColor()));
    Runs.SaveToFile(Path);
    ASSERT_TRUE(QFile::exists(Path));

    TListRichEditLedColor Empty;
    // Saving a list with no runs deletes the file rather than writing a header of zero counts.
    Empty.SaveToFile(Path);
    EXPECT_FALSE(QFile::exists(Path));
    EXPECT_NO_THROW(Empty.SaveToFile(Path)); // nothing to remove

    TListRichEditLedColor Loaded;
    AddStaleRun(Loaded);
    // Loading a missing file still clears the stale run, so a load replaces the list rather than
    // appending to it.
    Loaded.LoadFromFile(Path);
    EXPECT_EQ(Loaded.Count(), 0);
}

TEST_F(ColorRunFile, RunRecordBytes)
{
    TListRichEditLedColor Runs;
    TRichEditLedColor* Pattern = MakeRun(3, 7, PatternColor(MakePattern(1)), QStringLiteral("Arial"));
    Pattern->Info.FontSize = 12;
    Pattern->Info.Bold = 1;
    Pattern->Info.Underline = 1;
    Pattern->Info.BitmapIndex = 55; // replaced by the index of the stored block
    Runs.Add(Pattern);
    Runs.Add(MakeRun(7, 9, RandomColor(), QStringLiteral("宋体")));
    Runs.SaveToFile(FilePath());

    const QByteArray Bytes = ReadAll(FilePath());
    // Two records and one block (length prefix plus bitmap) must fit, which also keeps every
    // Int32At below inside the data.
    ASSERT_GT(Bytes.size(), HeaderSize + 2 * RecordSize + 4);
    EXPECT_EQ(Int32At(Bytes, 2), 2); // RunCount
    EXPECT_EQ(Int32At(Bytes, 6), 1); // BitmapCount

    // The first record: start 3 and end 7 as int32, the font name as UTF-16LE from offset 8, then
    // from offset 170 the font size 12 as int32, one byte each where Bold and Underline put 1 and
    // Italic stays 0 between them, and the bitmap index 0 at 177; every other byte must be zero.
    QByteArray Expected(RecordSize, '\0');
    const char Head[] = {3, 0, 0, 0, 7, 0, 0, 0, 'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0};
    std::copy(std::begin(Head), std::end(Head), Expected.begin());
    const char Tail[] = {12, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    std::copy(std::begin(Tail), std::end(Tail), Expected.begin() + 170);
    EXPECT_EQ(Bytes.mid(HeaderSize, RecordSize).toHex(' '), Expected.toHex(' '));

    const qsizetype Second = HeaderSize + RecordSize;
    EXPECT_EQ(Int32At(Bytes, Second + 0), 7);
    EXPECT_EQ(Int32At(Bytes, Second + 4), 9);
    EXPECT_EQ(Bytes.mid(Second + 8, 6), QByteArray::fromHex("8b5b534f0000")); // 宋体, then zero
    // A random run has no block, so its bitmap index field holds -1.
    EXPECT_EQ(Int32At(Bytes, Second + 177), -1);

    // The block: its length, then a Windows bitmap file of exactly that length.
    const qsizetype Block = HeaderSize + 2 * RecordSize;
    // The block length counts only the bitmap after the four-byte prefix, so with one block it
    // reaches exactly to the end of the file.
    EXPECT_EQ(Int32At(Bytes, Block), Bytes.size() - Block - 4);
    EXPECT_EQ(Bytes.mid(Block + 4, 2), QByteArray("BM"));
}

TEST_F(ColorRunFile, EqualPatternsShareOneBlockAndLoadAsSeparateCopies)
{
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, PatternColor(MakePattern(5))));
    Runs.Add(MakeRun(4, 6, PatternColor(MakePattern(5)))); // equal picture, another image object
    Runs.SaveToFile(FilePath());

    const QByteArray Bytes = ReadAll(FilePath());
    // Equal pictures are stored once: the bitmap count is 1 and both records point at block 0,
    // even though the images are separate objects.
    EXPECT_EQ(Int32At(Bytes, 6), 1);
    EXPECT_EQ(Int32At(Bytes, HeaderSize + 177), 0);
    EXPECT_EQ(Int32At(Bytes, HeaderSize + RecordSize + 177), 0);

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    ASSERT_EQ(Loaded.Count(), 2);
    for (TRichEditLedColor* Run : Loaded) {
        EXPECT_EQ(Run->LedColor.IsRandom, 0);
        EXPECT_TRUE(SamePixels(Run->LedColor.Bitmap, MakePattern(5)));
    }
    // Changing a pixel in one loaded run must leave the other untouched, so the two runs must not
    // share one image after loading.
    Loaded[0]->LedColor.Bitmap.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_TRUE(SamePixels(Loaded[1]->LedColor.Bitmap, MakePattern(5)));
}

TEST_F(ColorRunFile, DifferentPatternsGetABlockEach)
{
    // Three sizes make the pictures unequal, so each needs its own block, and the records must
    // index them 0, 1, 2 in run order.
    const QImage Patterns[] = {MakePattern(1), MakePattern(2, QSize(3, 5)), MakePattern(3, QSize(8, 2))};
    TListRichEditLedColor Runs;
    for (int I = 0; I < 3; ++I)
        Runs.Add(MakeRun(I * 2, I * 2 + 2, PatternColor(Patterns[I])));
    Runs.SaveToFile(FilePath());

    const QByteArray Bytes = ReadAll(FilePath());
    ASSERT_EQ(Int32At(Bytes, 6), 3);
    // Blocks follow the last record back to back; the walk reads each length, decodes that many
    // bytes as BMP, steps past prefix and data, and must land exactly on the file's end.
    qsizetype Pos = HeaderSize + 3 * RecordSize;
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Int32At(Bytes, HeaderSize + I * RecordSize + 177), I);
        const qint32 Length = Int32At(Bytes, Pos);
        EXPECT_TRUE(SamePixels(QImage::fromData(Bytes.mid(Pos + 4, Length), "BMP"), Patterns[I])) << "block " << I;
        Pos += 4 + Length;
    }
    EXPECT_EQ(Pos, Bytes.size());

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    ASSERT_EQ(Loaded.Count(), 3);
    for (int I = 0; I < 3; ++I) {
        EXPECT_TRUE(SamePixels(Loaded[I]->LedColor.Bitmap, Patterns[I])) << "run " << I;
        EXPECT_EQ(Loaded[I]->Info.StartIndex, I * 2);
        EXPECT_EQ(Loaded[I]->Info.EndIndex, I * 2 + 2);
    }
}

TEST_F(ColorRunFile, RandomAndPatternlessRunsBothLoadRandom)
{
    TSignLedColor RandomWithPicture = RandomColor();
    RandomWithPicture.Bitmap = MakePattern(9); // random wins: the picture is not stored
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 1, RandomWithPicture));
    Runs.Add(MakeRun(1, 2, TSignLedColor::Plain(0x000000FF)));
    Runs.SaveToFile(FilePath());

    const QByteArray Bytes = ReadAll(FilePath());
    // Neither run stores a block: the random one drops its picture and the plain one never had
    // one, so the file is the header and two records only.
    EXPECT_EQ(Int32At(Bytes, 6), 0);
    EXPECT_EQ(Bytes.size(), HeaderSize + 2 * RecordSize);

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    ASSERT_EQ(Loaded.Count(), 2);
    for (TRichEditLedColor* Run : Loaded) {
        // A plain colour without a picture comes back as random with index -1, so plain runs do
        // not survive a round trip as plain.
        EXPECT_EQ(Run->Info.BitmapIndex, -1);
        EXPECT_EQ(Run->LedColor.IsRandom, 1);
        EXPECT_FALSE(Run->LedColor.HasBitmap());
    }
}

TEST_F(ColorRunFile, FontOfARunRoundTrips)
{
    // Font names are limited to 80 UTF-16 units: the cases cover a CJK name, an empty name,
    // exactly 80 units, 84 units cut to 80, a name ending at an embedded zero, and 79 units plus
    // an emoji, where keeping its first surrogate would make 80, so both halves are dropped and 79
    // stay.
    const QString Long80 = QString(80, QChar(u'W'));
    struct TCase {
        QString Name;
        QString Stored;
    } const Cases[] = {
        {QStringLiteral("宋体"), QStringLiteral("宋体")},
        {QString(), QString()},
        {Long80, Long80},
        {Long80 + QStringLiteral("tail"), Long80},              // cut to 80 units
        {QStringLiteral("Arial") + QChar(0) + "x", "Arial"},    // ends at the zero
        {QString(79, QChar(u'a')) + QString::fromUtf8("😀"), QString(79, QChar(u'a'))}, // no half pair
    };
    TListRichEditLedColor Runs;
    for (const TCase& Case : Cases) {
        TRichEditLedColor* Run = MakeRun(1, 2, RandomColor(), Case.Name);
        // A negative size and Italic alone check that the size is stored signed and that the style
        // bytes are kept apart.
        Run->Info.FontSize = -7;
        Run->Info.Italic = 1;
        Runs.Add(Run);
    }
    Runs.SaveToFile(FilePath());

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    ASSERT_EQ(Loaded.Count(), int(std::size(Cases)));
    for (int I = 0; I < Loaded.Count(); ++I) {
        const TRichEditLedColorInfo& Info = Loaded[I]->Info;
        EXPECT_EQ(Info.FontName, Cases[I].Stored) << "case " << I;
        EXPECT_EQ(Info.FontSize, -7);
        EXPECT_EQ(Info.Bold, 0);
        EXPECT_EQ(Info.Italic, 1);
        EXPECT_EQ(Info.Underline, 0);
        // The check against the uncut originals requires SameFont to compare names as they would
        // be stored: cut at 80 units and at a zero.
        EXPECT_TRUE(TRichEditLedColorInfo::SameFont(Info, Runs[I]->Info)) << "case " << I;
    }
}

TEST_F(ColorRunFile, FlippingAnyByteFailsTheCheck)
{
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 3, PatternColor(MakePattern(4, QSize(2, 2)))));
    Runs.SaveToFile(FilePath());
    const QByteArray Good = ReadAll(FilePath());
    ASSERT_GT(Good.size(), HeaderSize + RecordSize);

    for (qsizetype I = 0; I < Good.size(); ++I) {
        QByteArray Bad = Good;
        // XOR with 0x5A changes four bits of one byte; whether it lands in a check byte or in the
        // data, the check bytes no longer match the XOR sums, so every position must load nothing
        // and raise nothing.
        Bad[I] = char(Bad[I] ^ 0x5A);
        WriteAll(FilePath(), Bad);
        TListRichEditLedColor Loaded;
        AddStaleRun(Loaded);
        EXPECT_NO_THROW(Loaded.LoadFromFile(FilePath())) << "byte " << I;
        EXPECT_EQ(Loaded.Count(), 0) << "byte " << I;
    }
}

TEST_F(ColorRunFile, MissingAndShortFilesLoadEmpty)
{
    // Ten zero bytes are a header of zero counts whose check bytes already match, so it is a valid
    // empty file; the empty and five-byte files are shorter than the header.
    QByteArray Ten(10, '\0'); // zero counts, balanced check bytes
    const QByteArray Files[] = {QByteArray(), QByteArray(5, '\x11'), Ten};
    for (const QByteArray& Bytes : Files) {
        WriteAll(FilePath(), Bytes);
        TListRichEditLedColor Loaded;
        AddStaleRun(Loaded);
        EXPECT_NO_THROW(Loaded.LoadFromFile(FilePath())) << Bytes.size() << " bytes";
        EXPECT_EQ(Loaded.Count(), 0);
    }
    TListRichEditLedColor Loaded;
    AddStaleRun(Loaded);
    EXPECT_NO_THROW(Loaded.LoadFromFile(FilePath(QStringLiteral("missing.clr"))));
    EXPECT_EQ(Loaded.Count(), 0);
}

// A load tells what it found without raising: a whole file (a header of zero
// counts too), nothing under the name, or a file cut short or failing its
// check. A name that holds no regular file raises with the reader's reason.
TEST_F(ColorRunFile, ALoadTellsWhatItFound)
{
    using TLoad = TListRichEditLedColor::TLoadResult;
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, RandomColor()));
    Runs.SaveToFile(FilePath());
    const QByteArray Good = ReadAll(FilePath());
    // A header announcing one run with no record after it; Rebalance makes the check pass, so the
    // missing record is what makes it Damaged.
    QByteArray Announced(HeaderSize, '\0');
    SetInt32At(Announced, 2, 1);
    Rebalance(Announced);
    QByteArray Flipped = Good;
    // Flips one bit in the high byte of the first record's start index without rebalancing, so
    // only the check bytes catch it.
    Flipped[HeaderSize + 3] = char(Flipped[HeaderSize + 3] ^ 0x10);
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        TLoad Result;
        int Runs;
    } Files[] = {
        {"a whole file", Good, TLoad::Loaded, 1},
        {"a header of zero counts", QByteArray(HeaderSize, '\0'), TLoad::Loaded, 0},
        {"an empty file", QByteArray(), TLoad::Damaged, 0},
        {"cut inside the header", Good.left(7), TLoad::Damaged, 0},
        {"a header announcing a run", Announced, TLoad::Damaged, 0},
        {"a byte changed", Flipped, TLoad::Damaged, 0},
    };
    for (const auto& File : Files) {
        WriteAll(FilePath(), File.Bytes);
        TListRichEditLedColor Loaded;
        AddStaleRun(Loaded);
        EXPECT_EQ(Loaded.LoadFromFile(FilePath()), File.Result) << File.Name;
        EXPECT_EQ(Loaded.Count(), File.Runs) << File.Name;
    }
    TListRichEditLedColor Loaded;
    // A name with nothing under it reports Missing rather than Damaged.
    EXPECT_EQ(Loaded.LoadFromFile(FilePath(QStringLiteral("missing.clr"))), TLoad::Missing);

    // Each odd entry must raise EColorFileUnreadable whose reason equals what
    // TRegularFileReader::Check gives for the same path and MaxFileSize, and whose message names
    // the path; Loaded stays empty.
    for (const TOddEntry Entry : {TOddEntry::Pipe, TOddEntry::Folder, TOddEntry::Dangling}) {
        const QString Odd = FilePath(QStringLiteral("odd%1.clr").arg(int(Entry)));
        ASSERT_TRUE(MakeOddEntry(Entry, Odd));
        try {
            Loaded.LoadFromFile(Odd);
            ADD_FAILURE() << int(Entry) << ": no error";
        } catch (const EColorFileUnreadable& E) {
            EXPECT_EQ(E.Reason(), TRegularFileReader::Check(Odd, TListRichEditLedColor::MaxFileSize).Reason);
            EXPECT_TRUE(E.Message().contains(Odd)) << E.Message().toStdString();
        }
        EXPECT_EQ(Loaded.Count(), 0);
    }
}

// Files whose check bytes balance but whose counts or blocks are wrong: the
// load reports the damage, reads nothing past the data and keeps no run.
TEST_F(ColorRunFile, DamagedFilesRaiseAndLoadNothing)
{
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, RandomColor()));
    Runs.Add(MakeRun(2, 4, PatternColor(MakePattern(6))));
    Runs.SaveToFile(FilePath());
    const QByteArray Good = ReadAll(FilePath());
    // The pattern run's block starts right after the two records; the lambdas copy Block to damage
    // its length field.
    const qsizetype Block = HeaderSize + 2 * RecordSize;
    ASSERT_EQ(Int32At(Good, 6), 1);

    // Each case breaks one count, length or cut point: 0x7FFFFFFF runs times RecordSize bytes goes
    // far past any 32-bit size, a bitmap count of 2 asks for a block after the only one, -4 and
    // 0x7FFFFFF0 are block lengths before and past the data, and the last case keeps the length
    // but fills the block with 'x'.
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Damage;
    } const Cases[] = {
        {"negative run count", [](QByteArray& B) { SetInt32At(B, 2, -1); }},
        {"negative bitmap count", [](QByteArray& B) { SetInt32At(B, 6, -1); }},
        {"run count past the end", [](QByteArray& B) { SetInt32At(B, 2, 40); }},
        {"largest run count", [](QByteArray& B) { SetInt32At(B, 2, 0x7FFFFFFF); }},
        {"bitmap count past the end", [](QByteArray& B) { SetInt32At(B, 6, 1000); }},
        {"second block missing", [](QByteArray& B) { SetInt32At(B, 6, 2); }},
        {"block length past the end", [=](QByteArray& B) { SetInt32At(B, Block, 0x7FFFFFF0); }},
        {"negative block length", [=](QByteArray& B) { SetInt32At(B, Block, -4); }},
        {"cut inside the runs", [](QByteArray& B) { B.truncate(HeaderSize + RecordSize + 50); }},
        {"cut inside a block length", [=](QByteArray& B) { B.truncate(Block + 2); }},
        {"cut inside a block", [](QByteArray& B) { B.chop(9); }},
        {"block is not a bitmap", [=](QByteArray& B) { B.replace(Block + 4, B.size() - Block - 4, QByteArray(B.size() - Block - 4, 'x')); }},
    };
    for (const TCase& Case : Cases) {
        QByteArray Bad = Good;
        Case.Damage(Bad);
        // Without this the check bytes would reject every case first and the count and length
        // checks would go untested.
        Rebalance(Bad);
        WriteAll(FilePath(), Bad);
        TListRichEditLedColor Loaded;
        AddStaleRun(Loaded);
        try {
            Loaded.LoadFromFile(FilePath());
            ADD_FAILURE() << Case.Name << ": no error";
        } catch (const EColorFileError& E) {
            // Every such error must name the file it came from.
            EXPECT_TRUE(E.Message().contains(FilePath())) << Case.Name;
        }
        EXPECT_EQ(Loaded.Count(), 0) << Case.Name;
    }
}

TEST_F(ColorRunFile, APictureDeclaringHugeDimensionsIsRefusedBeforeDecoding)
{
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, PatternColor(MakePattern(6))));
    Runs.SaveToFile(FilePath());
    QByteArray Bytes = ReadAll(FilePath());
    // The bitmap's info header: width at 18, height at 22 of the block's file.
    const qsizetype Picture = HeaderSize + RecordSize + 4;
    // The declared dimensions are rewritten without adding any pixel data, and the refusal message
    // must quote them as 5000 x 5000.
    SetInt32At(Bytes, Picture + 18, 5000);
    SetInt32At(Bytes, Picture + 22, 5000);
    Rebalance(Bytes);
    WriteAll(FilePath(), Bytes);

    TListRichEditLedColor Loaded;
    try {
        Loaded.LoadFromFile(FilePath());
        ADD_FAILURE() << "no error";
    } catch (const EColorFileError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("5000 x 5000"))) << E.Message().toStdString();
    }
    EXPECT_EQ(Loaded.Count(), 0);
}

TEST_F(ColorRunFile, ABlockOfLengthZeroLeavesItsRunsWithoutAPattern)
{
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 2, PatternColor(MakePattern(6))));
    Runs.SaveToFile(FilePath());
    QByteArray Bytes = ReadAll(FilePath());
    // Truncating after the block's length field and setting it to 0 leaves a valid file whose only
    // block is empty; the run then loads as not random yet without a picture, unlike a run whose
    // index is -1.
    Bytes.truncate(HeaderSize + RecordSize + 4);
    SetInt32At(Bytes, HeaderSize + RecordSize, 0);
    Rebalance(Bytes);
    WriteAll(FilePath(), Bytes);

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    ASSERT_EQ(Loaded.Count(), 1);
    EXPECT_EQ(Loaded[0]->LedColor.IsRandom, 0);
    EXPECT_FALSE(Loaded[0]->LedColor.HasBitmap());
}

TEST_F(ColorRunFile, SavingOverADirectoryFailsAndLeavesIt)
{
    const QString Path = FilePath(QStringLiteral("folder.clr"));
    // The path is a non-empty directory, so neither writing the file nor deleting it for an empty
    // list may succeed; both raise EColorFileError, and the directory and its inner entry remain.
    ASSERT_TRUE(QDir().mkpath(Path + QStringLiteral("/inner")));
    TListRichEditLedColor Runs;
    Runs.Add(MakeRun(0, 1, RandomColor()));
    EXPECT_THROW(Runs.SaveToFile(Path), EColorFileError);
    TListRichEditLedColor Empty;
    EXPECT_THROW(Empty.SaveToFile(Path), EColorFileError);
    EXPECT_TRUE(QDir(Path + QStringLiteral("/inner")).exists());
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList()); // no stray temporary file
}

#if defined(Q_OS_UNIX)
// Lowers the largest file this process may write (works for root as well),
// so that writing the new colour file fails part way.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        // Only the soft limit is lowered, which any process may do, and the old limits are kept
        // for the destructor.
        getrlimit(RLIMIT_FSIZE, &FOld);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process, so the save can raise EColorFileError.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FOld;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        // Restores the old limit and handler when the scope ends, so later tests write without the
        // cap.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld {};
    void (*FOldHandler)(int) = nullptr;
};

TEST_F(ColorRunFile, AFailedSaveKeepsTheOldFile)
{
    TListRichEditLedColor Old;
    Old.Add(MakeRun(0, 1, RandomColor()));
    Old.SaveToFile(FilePath());
    const QByteArray OldBytes = ReadAll(FilePath());

    TListRichEditLedColor New;
    for (int I = 0; I < 4; ++I)
        New.Add(MakeRun(I, I + 1, PatternColor(MakePattern(I, QSize(16, 16)))));
    {
        // Allowing 100 bytes past the old file's size is not enough for the four 16 x 16 pictures,
        // so writing the new one fails part way; the limit ends with this block before the old
        // file is read back.
        TFileSizeLimit Limit(OldBytes.size() + 100);
        EXPECT_THROW(New.SaveToFile(FilePath()), EColorFileError);
    }
    // The old bytes are still in place and the directory holds only runs.clr, so the failed save
    // left no partly written file beside it.
    EXPECT_EQ(ReadAll(FilePath()), OldBytes);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList(QStringLiteral("runs.clr")));

    TListRichEditLedColor Loaded;
    Loaded.LoadFromFile(FilePath());
    EXPECT_EQ(Loaded.Count(), 1);
}
#endif

TEST(ColorRunRecord, CreateAndSetLedColor)
{
    TRichEditLedColor Run;
    // A fresh run has range -1..-1, a plain colour of 0 and no per-character colour list.
    EXPECT_EQ(Run.Info.StartIndex, -1);
    EXPECT_EQ(Run.Info.EndIndex, -1);
    EXPECT_TRUE(Run.LedColor.IsPlain());
    EXPECT_EQ(Run.LedColor.Color, 0u);
    EXPECT_EQ(Run.CharColors, nullptr);

    TSignLedColor Value = PatternColor(MakePattern(2));
    Run.SetLedColor(Value);
    EXPECT_EQ(Run.LedColor.Color, 0x000000FFu);
    EXPECT_EQ(Run.LedColor.PatternIndex, 0); // not taken
    Value.Bitmap.setPixel(0, 0, qRgb(9, 9, 9));
    EXPECT_TRUE(SamePixels(Run.LedColor.Bitmap, MakePattern(2))); // a copy, not shared

    Run.SetLedColor(RandomColor());
    EXPECT_EQ(Run.LedColor.IsRandom, 1);
    // Setting a random colour clears the picture the pattern colour had left.
    EXPECT_FALSE(Run.LedColor.HasBitmap());
}

TEST(ColorRunRecord, SetCharColorsTakesAndReplacesTheList)
{
    TRichEditLedColor Run;
    auto List = std::make_unique<TRichEditLedColor::TCharColorList>();
    List->append(PatternColor(MakePattern(1)));
    const auto* Raw = List.get();
    // SetCharColors takes the list itself: the run holds the same pointer, and a later call
    // replaces it or, with nullptr, removes it.
    Run.SetCharColors(std::move(List));
    EXPECT_EQ(Run.CharColors.get(), Raw);

    Run.SetCharColors(std::make_unique<TRichEditLedColor::TCharColorList>(2, TSignLedColor::Plain(5)));
    ASSERT_NE(Run.CharColors, nullptr);
    EXPECT_EQ(Run.CharColors->size(), 2);
    Run.SetCharColors(nullptr);
    EXPECT_EQ(Run.CharColors, nullptr);
}

TEST(ColorRunRecord, SameFont)
{
    TRichEditLedColorInfo Base;
    Base.StartIndex = 0;
    Base.EndIndex = 3;
    Base.FontName = QStringLiteral("Arial");
    Base.FontSize = 10;
    Base.Bold = 1;

    // Range and bitmap index do not count towards the font, nor does text after a zero in the
    // name; the name compares case-sensitively, and size and each style flag must match. Each case
    // is checked in both orders.
    struct TCase {
        const char* Name;
        std::function<void(TRichEditLedColorInfo&)> Change;
        bool Same;
    } const Cases[] = {
        {"range and bitmap index", [](TRichEditLedColorInfo& I) { I.StartIndex = 5; I.EndIndex = 9; I.BitmapIndex = 2; }, true},
        {"text after a zero", [](TRichEditLedColorInfo& I) { I.FontName = QStringLiteral("Arial") + QChar(0) + "Black"; }, true},
        {"name case", [](TRichEditLedColorInfo& I) { I.FontName = QStringLiteral("arial"); }, false},
        {"size", [](TRichEditLedColorInfo& I) { I.FontSize = 11; }, false},
        {"bold", [](TRichEditLedColorInfo& I) { I.Bold = 0; }, false},
        {"italic", [](TRichEditLedColorInfo& I) { I.Italic = 1; }, false},
        {"underline", [](TRichEditLedColorInfo& I) { I.Underline = 1; }, false},
    };
    for (const TCase& Case : Cases) {
        TRichEditLedColorInfo Other = Base;
        Case.Change(Other);
        EXPECT_EQ(TRichEditLedColorInfo::SameFont(Base, Other), Case.Same) << Case.Name;
        EXPECT_EQ(TRichEditLedColorInfo::SameFont(Other, Base), Case.Same) << Case.Name;
    }
}

TEST(ColorRunColours, EqualsAndExcelIndex)
{
    const TSignLedColor Red = TSignLedColor::Plain(0x000000FF);
    TSignLedColor RedPattern = Red;
    RedPattern.Bitmap = MakePattern(1);
    TSignLedColor OtherPattern = Red;
    OtherPattern.Bitmap = MakePattern(2);
    TSignLedColor RandomA = RandomColor();
    TSignLedColor RandomB = RandomColor();
    RandomB.Color = 0x00123456;

    // Random colours equal each other whatever their value; pattern colours are equal when their
    // pictures are, even with another colour value and another last field, and a pattern never
    // equals the plain colour it was made from. Both orders are checked.
    struct TCase {
        const char* Name;
        TSignLedColor A, B;
        bool Equal;
    } const Cases[] = {
        {"plain and pattern", Red, RedPattern, false},
        {"two randoms", RandomA, RandomB, true},
        {"random and plain", RandomA, TSignLedColor::Plain(RandomA.Color), false},
        {"equal patterns", RedPattern, TSignLedColor {0x00FFFFFF, MakePattern(1), 0, 7}, true},
        {"different patterns", RedPattern, OtherPattern, false},
        {"plain colours", Red, TSignLedColor::Plain(0x0000FF00), false},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(TSignLedColor::Equals(Case.A, Case.B), Case.Equal) << Case.Name;
        EXPECT_EQ(TSignLedColor::Equals(Case.B, Case.A), Case.Equal) << Case.Name;
    }
    EXPECT_EQ(IndexOfExcelColor(0x00FF0000), 4);
}

} // namespace
