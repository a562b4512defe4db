/*
 * Exercises the shared helper routines: text splitting, number and size formatting, date and clock
 * parsing, IP address checks and key filtering for number fields. It also covers message boxes
 * routed through an installed handler, picture loading with a drawn fallback, italic overhang,
 * folder listing, file times and drive space, and how the application's folders are resolved and
 * seeded. Tests that change process-wide state, such as the message-box handler or XDG_DATA_HOME,
 * clear or restore it before returning, so later tests do not see it.
 */
#include "common/core/common.h"
#include "common/core/commonhelper.h"
#include "common/text/font.h"
#include "common/core/recordingmessageboxes.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"
#include "support/testfiles.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(CommonRoutines, Splitting)
{
    // Each case gives the text, whether empty pieces between separators are dropped, and the
    // pieces expected.
    struct Case { QString Text; bool SkipEmpty; QStringList Expected; };
    const Case Cases[] = {
        {"a_b__c", false, {"a", "b", "", "c"}},
        {"a_b__c", true, {"a", "b", "c"}},
        {"a_", true, {"a", ""}}, // the final remainder is kept even when empty
        {"", false, {}},
        {"abc", true, {"abc"}},
    };
    // For example "a_b__c" without skipping keeps the empty piece between the two underscores,
    // giving four pieces instead of three.
    for (const Case& C : Cases)
        EXPECT_EQ(SplitToList(C.Text, QStringLiteral("_"), C.SkipEmpty), C.Expected) << C.Text.toStdString();

    // The expected 4 is the 1-based position of the comma in "a;b,c"; a text with none of the
    // characters gives 0.
    EXPECT_EQ(PosOfAnyChar(QStringLiteral("a;b,c"), {QLatin1Char(','), QLatin1Char(';')}), 4);
    EXPECT_EQ(PosOfAnyChar(QStringLiteral("abc"), {QLatin1Char(',')}), 0);
    // The empty piece between the two commas is dropped, but the trailing empty one is kept.
    EXPECT_EQ(CommonHelper::SplitByComma(QStringLiteral("1,,2,")), QStringList({"1", "2", ""}));
    EXPECT_TRUE(CommonHelper::SplitByHyphen(QString()).isEmpty());
    EXPECT_EQ(CommonHelper::SplitByHyphen(QStringLiteral("08:00-18:30")), QStringList({"08:00", "18:30"}));
    EXPECT_EQ(CommonHelper::Split(QStringLiteral("a;b"), {';'}), QStringList({"a", "b"}));
    // Thirteen powers of two from 2 up to 8192; 1 is not among them.
    EXPECT_EQ(CommonHelper::GetBitValues(),
              QList<quint16>({2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192}));
}

TEST(CommonRoutines, NumbersAndTexts)
{
    // The fraction is cut toward zero for both signs, so -2.9 becomes -2, not -3.
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    // 2^32 + 5 keeps only its low 32 bits, giving 5; a value as far out of range as 1e300 gives
    // -1.
    EXPECT_EQ(TruncToInt(4294967296.0 + 5), 5); // low 32 bits
    EXPECT_EQ(TruncToInt(1e300), -1);           // saturated, never undefined
    // The text is filled on the right up to width 3, and longer text is returned whole.
    EXPECT_EQ(PadRight(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("700"));
    EXPECT_EQ(PadRight(QStringLiteral("1234"), 3, QLatin1Char('0')), QStringLiteral("1234"));
    EXPECT_EQ(CutAtNull(QString::fromUtf16(u"ab\0cd", 5)), QStringLiteral("ab"));
    // Zero prints as "0M" with no decimals; other sizes print in megabytes with two decimals, e.g.
    // 1572864 / 1048576 = 1.5 gives "1.50M", and a gigabyte switches to "G".
    EXPECT_EQ(FormatByteSize(0), QStringLiteral("0M"));
    EXPECT_EQ(FormatByteSize(1), QStringLiteral("0.00M"));
    EXPECT_EQ(FormatByteSize(1572864), QStringLiteral("1.50M"));
    EXPECT_EQ(FormatByteSize(1073741824), QStringLiteral("1.00G"));
}

TEST(CommonRoutines, ParseDateTime)
{
    const QDateTime Expected(QDate(2014, 12, 29), QTime(8, 30));
    EXPECT_EQ(ParseDateTime(QStringLiteral("2014-12-29 08:30:00")), Expected);
    // Month/day/year is read as well as year-month-day; a two-digit year 14 reads as 2014, and a
    // date alone gives midnight.
    EXPECT_EQ(ParseDateTime(QStringLiteral("12/29/2014 08:30:00")), Expected);
    EXPECT_EQ(ParseDateTime(QStringLiteral("12/29/14")), QDateTime(QDate(2014, 12, 29), QTime(0, 0)));
    EXPECT_EQ(ParseDateTime(QStringLiteral("2014-2-3 8:05")), QDateTime(QDate(2014, 2, 3), QTime(8, 5)));
    // Clock parts may have one or two digits and seconds are optional; the fraction is a part of a
    // second, so ".5" is 500 ms and ".05" is 50 ms.
    const struct
    {
        const char* Time;
        QTime Expected;
    } Clocks[] = {
        {"8:5", QTime(8, 5)},          {"08:30:07", QTime(8, 30, 7)}, {"23:59:59.5", QTime(23, 59, 59, 500)},
        {"0:0:0.05", QTime(0, 0, 0, 50)}, {"1:02:03.123", QTime(1, 2, 3, 123)},
    };
    for (const auto& Clock : Clocks)
        EXPECT_EQ(ParseDateTime(QStringLiteral("2014-12-29 ") + QLatin1String(Clock.Time)),
                  QDateTime(QDate(2014, 12, 29), Clock.Expected))
            << Clock.Time;
    // Every malformed text gives ZeroDateTime rather than a partial result: out-of-range fields, a
    // lone hour, a trailing colon or dot, four fraction digits, a fraction after minutes, letters
    // or a line break.
    for (const char* Bad : {"no date", "", "2014-13-01", "12/32/2014", "2014-12-29 25:00:00", "2014-12-29 8",
                            "2014-12-29 8:", "2014-12-29 8:30:", "2014-12-29 108:30", "2014-12-29 8:30.5",
                            "2014-12-29 8:30:00.", "2014-12-29 8:30:00.1234", "2014-12-29 8:3a", "2014-12-29 8:60",
                            "2014-12-29 8:30:00\n1", "2014-12-29 ::"})
        EXPECT_EQ(ParseDateTime(QString::fromLatin1(Bad)), ZeroDateTime()) << Bad;
    // The value every failed parse returns.
    EXPECT_EQ(ZeroDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(CommonRoutines, IpAddresses)
{
    struct Case { const char* Text; bool Valid; };
    // The all-ones address is rejected, while the short form "10.1" and the plain decimal number
    // are accepted.
    const Case Cases[] = {
        {"10.0.0.7", true}, {"10.0.0.256", false}, {"255.255.255.255", false},
        {"10.1", true}, {"167772161", true}, {"", false}, {"abc", false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(IsValidIpAddress(QString::fromLatin1(C.Text)), C.Valid) << C.Text;
}

TEST(CommonRoutines, FilterNumberKey)
{
    // FilterNumberKey refuses a key by setting it to QChar(0), so Passes is whether the key is
    // still non-zero afterwards.
    struct Case { QString Text; int Caret; QChar Key; bool Passes; };
    // A minus passes only at caret 0 and only when the text has none; a dot is refused if the text
    // has one or if the caret sits before a leading minus; letters are refused, digits and
    // backspace (8) pass.
    const Case Cases[] = {
        {"-1.5", 0, '-', false}, {"-1.5", 4, '.', false}, {"15", 0, '-', true}, {"15", 1, '-', false},
        {"15", 2, '.', true},    {"-15", 0, '.', false},  {"-15", 3, '.', true}, {"1", 1, 'a', false},
        {"1", 1, '7', true},     {"1", 1, QChar(8), true},
    };
    for (const Case& C : Cases) {
        QChar Key = C.Key;
        FilterNumberKey(C.Text, C.Caret, Key);
        EXPECT_EQ(Key != QChar(0), C.Passes) << C.Text.toStdString() << " " << C.Caret << " " << char(C.Key.unicode());
    }
}

TEST(CommonRoutines, MessageBoxesGoThroughTheInstalledHandler)
{
    // The recording handler keeps every request it is shown and returns the answer set on it.
    auto Boxes = std::make_shared<TRecordingMessageBoxes>();
    MessageBoxes::Install(Boxes);
    ShowWarningBox(nullptr, QStringLiteral("w"), QStringLiteral("c"));
    EXPECT_EQ(ShowQuestionBox(nullptr, QStringLiteral("q"), QStringLiteral("c")), idNo); // No is the default
    EXPECT_EQ(ShowQuestionBoxEx(nullptr, QStringLiteral("q"), QStringLiteral("c"), true, true), idYes);
    Boxes->SetAnswer(idCancel);
    EXPECT_EQ(ShowQuestionBoxEx(nullptr, QStringLiteral("q"), QStringLiteral("c"), false, true), idCancel);
    const auto Requests = Boxes->Requests();
    // One request per call, in call order, so the third is the first ShowQuestionBoxEx call.
    ASSERT_EQ(Requests.size(), 4);
    EXPECT_EQ(Requests[0].Icon, TMessageBoxIcon::Warning);
    EXPECT_EQ(Requests[0].Text, QStringLiteral("w"));
    EXPECT_EQ(Requests[2].Buttons, TMessageBoxButtons::YesNoCancel);
    // Uninstalled so later tests do not record into this handler.
    MessageBoxes::Install(nullptr);
}

TEST(CommonRoutines, LoadPictureToBitmap)
{
    QTemporaryDir Dir;
    // One bitmap is reused; each load replaces its contents.
    QImage Bitmap(1, 1, QImage::Format_RGB32);
    // Text, a drawing (SVG is no format read, whatever the name) and a GIF
    // cut inside its first frame.
    for (const PictureFixtures::TFixture& Unread :
         {PictureFixtures::TFixture{QStringLiteral("not-a-picture.png"), "hello"},
          PictureFixtures::TFixture{QStringLiteral("drawing.png"), PictureFixtures::Svg()},
          PictureFixtures::TFixture{QStringLiteral("cut.gif"), PictureFixtures::GifCutInFirstFrame()}}) {
        SCOPED_TRACE(Unread.Name.toStdString());
        LoadPictureToBitmap(PictureFixtures::Write(Dir.path(), Unread), Bitmap);
        // Text was drawn: wider than 10, lower than 100, and at least one pixel is not white.
        EXPECT_GT(Bitmap.width(), 10); // the words "无效图片" are drawn instead
        EXPECT_LT(Bitmap.height(), 100);
        bool HasInk = false;
        for (int Y = 0; Y < Bitmap.height() && !HasInk; ++Y)
            for (int X = 0; X < Bitmap.width() && !HasInk; ++X)
                HasInk = Bitmap.pixel(X, Y) != QColor(Qt::white).rgb();
        EXPECT_TRUE(HasInk);
    }

    // An icon that Qt itself wrote reads back at its own size and colour, so the fallback is only
    // for files that cannot be read.
    QImage Icon(16, 16, QImage::Format_ARGB32);
    Icon.fill(QColor(10, 20, 30));
    const QString IcoFile = Dir.filePath(QStringLiteral("x.ico"));
    ASSERT_TRUE(Icon.save(IcoFile, "ICO"));
    LoadPictureToBitmap(IcoFile, Bitmap);
    EXPECT_EQ(Bitmap.size(), QSize(16, 16));
    EXPECT_EQ(QColor(Bitmap.pixel(3, 3)), QColor(10, 20, 30));
}

TEST(CommonRoutines, ItalicOverhangAndFontAliases)
{
    // Windows face names resolve to an installed CJK font through the shipped aliases.
    EXPECT_EQ(QFontInfo(TFont::MakeQFont(QStringLiteral("宋体"), 12)).family(), QStringLiteral("WenQuanYi Zen Hei"));
    const QFont Upright = TFont::MakeQFont(QStringLiteral("DejaVu Sans"), 20);
    // An upright font never overhangs, and empty text gives 0 even in italic.
    EXPECT_EQ(GetItalicOverhang(QStringLiteral("f"), Upright), 0);
    EXPECT_EQ(GetItalicOverhang(QString(), TFont::MakeQFont(QStringLiteral("DejaVu Sans"), 20, false, true)), 0);
    // At 20 px the italic "f" leans two dots out past its advance; an "o" does not.
    QFont Italic = TFont::MakeQFont(QStringLiteral("DejaVu Sans"), 20, false, true);
    // A pixel size fixes the measure in pixels; only a final "f" overhangs, so "of" gives 2 and
    // "fo" gives 0.
    Italic.setPixelSize(20);
    EXPECT_EQ(GetItalicOverhang(QStringLiteral("f"), Italic), 2);
    EXPECT_EQ(GetItalicOverhang(QStringLiteral("of"), Italic), 2);
    EXPECT_EQ(GetItalicOverhang(QStringLiteral("fo"), Italic), 0);
}

TEST(CommonRoutines, FilesAndFolders)
{
    // Two seconds earlier than the files below, whose write times are kept
    // to two seconds.
    const QDateTime BeforeWriting = QDateTime::currentDateTime().addSecs(-2);
    QTemporaryDir Dir;
    for (const char* Name : {"b.log", "a.log", "c.txt"}) {
        QFile F(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    // A folder named sub.log matches the pattern but is not counted, so only the two files are
    // listed.
    QDir(Dir.path()).mkdir(QStringLiteral("sub.log"));
    QStringList List;
    EXPECT_EQ(ListFolderFiles(Dir.path(), QStringLiteral("*.log"), List, false), 2);
    List.sort();
    EXPECT_TRUE(List[0].endsWith(QStringLiteral("/a.log")));
    // An empty folder path lists nothing.
    EXPECT_EQ(ListFolderFiles(QString(), QStringLiteral("*"), List, false), 0);

    // By creation: "z" made a second before "y" comes first, whatever the
    // folder's own order or the names say. The file system's clock may lag the
    // wall clock by a tick, so the gap is a whole second, not just a new second.
    QTemporaryDir Aged;
    const auto Make = [&Aged](const char* AName) {
        QFile F(Aged.filePath(QString::fromLatin1(AName)));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    };
    Make("z.log");
    // More than a second apart, so the two creation times cannot land in the same second.
    QThread::msleep(1100);
    Make("y.log");
    // With the last argument true the list is ordered by creation time, oldest first.
    ASSERT_EQ(ListFolderFiles(Aged.path(), QStringLiteral("*.log"), List, true), 2);
    EXPECT_TRUE(List[0].endsWith(QStringLiteral("/z.log"))) << List.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(List[1].endsWith(QStringLiteral("/y.log")));

    // A missing file gives ZeroDateTime instead of an invalid date.
    EXPECT_EQ(GetFileWriteTime(Dir.filePath(QStringLiteral("missing"))), ZeroDateTime());
    const QDateTime Written = GetFileWriteTime(Dir.filePath(QStringLiteral("a.log")));
    // Write times are kept to even seconds.
    EXPECT_EQ(Written.time().second() % 2, 0);
    // When it was written, however long the test took since.
    EXPECT_GE(Written, BeforeWriting) << Written.toString(Qt::ISODate).toStdString();
    EXPECT_LE(Written, QDateTime::currentDateTime()) << Written.toString(Qt::ISODate).toStdString();

    // Starting at -1 shows that the call really filled both values.
    qint64 Total = -1, Free = -1;
    EXPECT_TRUE(GetDriveSpace(Dir.path(), Total, Free));
    EXPECT_GT(Total, 0);
    EXPECT_GE(Free, 0);
    qint64 Untouched = 7;
    // On failure neither output is written, which is why one variable can be passed for both.
    EXPECT_FALSE(GetDriveSpace(QStringLiteral("/no/such/drive"), Untouched, Untouched));
    EXPECT_EQ(Untouched, 7);
}

TEST(AppPaths, FoldersAndSeeding)
{
    // Data, program and log folders all resolve under the temporary folder, with logs in a
    // subfolder, and the shipped font configuration has been seeded there.
    TTempAppFolder Folder(true);
    EXPECT_EQ(AppPaths::DataFolder(), Folder.Path());
    EXPECT_EQ(AppPaths::ProgramFolder(), Folder.Path());
    EXPECT_EQ(AppPaths::LogFolder(), Folder.Path() + QStringLiteral("logs/"));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("fonts/fonts.conf"))));

    // Seeding never overwrites what the user already has.
    QFile Mine(Folder.File(QStringLiteral("fonts/fonts.conf")));
    ASSERT_TRUE(Mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Mine.write("mine");
    Mine.close();
    // Seeding again from the data folder leaves the user's changed file as it was.
    AppPaths::SeedFolder(QStringLiteral(LEDSIGN_DATA_DIR), Folder.Path());
    ASSERT_TRUE(Mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(Mine.readAll(), QByteArray("mine"));
}

// The user's data (configuration, projects, logs) lives beside the program
// only in a portable copy, marked by a file beside the executable; otherwise
// it lives in the user's data folder, so that cleaning the program's folder
// (a build folder) loses nothing.
TEST(AppPaths, DataLivesBesideTheProgramOnlyInAPortableCopy)
{
    QTemporaryDir Home;
    QTemporaryDir Program;
    // Saved so that it can be put back at the end; UserDataFolder follows this variable and adds
    // "ledsign/".
    const QByteArray OldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Home.path()));
    const QString UserData = AppPaths::WithSlash(Home.path()) + QStringLiteral("ledsign/");
    EXPECT_EQ(AppPaths::UserDataFolder(), UserData);

    // Without the marker, resolving creates the user folder and leaves the program folder empty,
    // hidden files included.
    EXPECT_EQ(AppPaths::ResolveDataFolder(Program.path()), UserData);
    EXPECT_TRUE(QFileInfo(UserData).isDir());
    EXPECT_EQ(QDir(Program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    QFile Marker(Program.filePath(AppPaths::PortableMarkerName()));
    ASSERT_TRUE(Marker.open(QIODevice::WriteOnly));
    Marker.close();
    // Once the marker exists, the program folder itself becomes the data folder.
    EXPECT_EQ(AppPaths::ResolveDataFolder(Program.path()), AppPaths::WithSlash(Program.path()));

    // An unset variable is unset again rather than set to an empty value.
    if (OldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", OldDataHome);
}
