// Office documents: the kind of a document by its extension, the page set-up
// of the converter's flat documents, the converter's time limit and missing
// converter, and (when LibreOffice is installed) real Word, Excel, HTML and
// metafile conversions into pages of a 128 x 32 area.
#include "common/log/loghandler.h"
#include "render/pictures/emftobmp.h"
#include "render/pictures/filefilterconstants.h"
#include "render/office/officeconverter.h"
#include "render/office/officedocumentjob.h"
#include "render/office/officehandler.h"
#include "render/office/officepagesetup.h"
#include "support/daylogs.h"
#include "support/tempappfolder.h"
#include "support/officedocuments.h"
#include "support/officefixtures.h"
#include "support/testfiles.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace {

constexpr int KAreaWidth = 128;
constexpr int KAreaHeight = 32;
// A time limit for a stand-in converter that ends at once, longer than
// CTest's timeout: a busy machine never runs into it.
constexpr int KNoTimeLimit = 600000;

// Waits (running the event loop) until the handler reports its pages,
// without a bound of its own: a report that never comes is stopped by
// CTest's timeout.
void WaitForPages(TOfficeHandler& Handler)
{
    QEventLoop Loop;
    const QMetaObject::Connection C =
        QObject::connect(&Handler, &TOfficeHandler::PagesReady, &Loop, &QEventLoop::quit);
    Loop.exec();
    QObject::disconnect(C);
}

// Dots of Bitmap inside Area for which Test holds.
int CountDots(const TLedBitmap& Bitmap, const QRect& Area, const std::function<bool(QRgb)>& Test)
{
    int Count = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Test(Bitmap.Image().pixel(X, Y)))
                ++Count;
    return Count;
}

bool IsWhite(QRgb C)
{
    return (C & 0xFFFFFFu) == 0xFFFFFFu;
}
bool IsDark(QRgb C)
{
    return qRed(C) < 100 && qGreen(C) < 100 && qBlue(C) < 100;
}
bool IsRed(QRgb C)
{
    return qRed(C) > 200 && qGreen(C) < 80 && qBlue(C) < 80;
}
bool IsBlue(QRgb C)
{
    return qBlue(C) > 200 && qRed(C) < 80 && qGreen(C) < 80;
}

// Every test leaves the converter look-up as it found it.
class OfficeTest : public ::testing::Test
{
protected:
    void TearDown() override { TOfficeConverter::ResetProgramForTesting(); }
    QString WriteDummy(const QString& Name)
    {
        const QString Path = FDir.filePath(Name);
        WriteFile(Path, "not really a document");
        return Path;
    }
    QTemporaryDir FDir;
};

} // namespace

// ---------------------------------------------------------------------------
// The kind of a document

TEST(OfficeDocumentKind, ExtensionDecidesWholeAndIgnoringCase)
{
    struct TCase
    {
        const char* Name;
        TOfficeDocumentJob::TDocumentKind Kind;
    };
    const TCase Cases[] = {
        {"report.xls", TOfficeDocumentJob::dkExcel},
        {"report.XLS", TOfficeDocumentJob::dkExcel},
        {"book.xlsx", TOfficeDocumentJob::dkExcel},
        {"/data/Book.XlSx", TOfficeDocumentJob::dkExcel},
        {"macros.xlsm", TOfficeDocumentJob::dkWord}, // not in the Excel patterns
        {"part.ls", TOfficeDocumentJob::dkWord},     // a piece of ".xls;" is no extension
        {"x.docx.bak", TOfficeDocumentJob::dkWord},
        {"x.xls.doc", TOfficeDocumentJob::dkWord},
        {"sheet.xls.", TOfficeDocumentJob::dkWord},
        {"noextension", TOfficeDocumentJob::dkWord},
        {"folder.xls/letter", TOfficeDocumentJob::dkWord},
        {"letter.doc", TOfficeDocumentJob::dkWord},
        {"page.htm", TOfficeDocumentJob::dkHtml},
        {"page.HTML", TOfficeDocumentJob::dkHtml},
        {"archive.mht", TOfficeDocumentJob::dkHtml},
        {"archive.mhtml", TOfficeDocumentJob::dkWord},
        {"page.ht", TOfficeDocumentJob::dkWord},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TOfficeDocumentJob::KindOf(QString::fromUtf8(Case.Name)), Case.Kind) << Case.Name;
}

TEST(OfficeDocumentKind, PatternTable)
{
    EXPECT_EQ(FileFilterPatterns(6), QStringLiteral("*.xls;*.xlsx;"));
    EXPECT_EQ(FileFilterPatterns(9), QStringLiteral("*.htm;*.html;*.mht;"));
    EXPECT_EQ(FileFilterPatterns(0), QString());
    EXPECT_EQ(FileFilterPatterns(-1), QString());
    EXPECT_EQ(FileFilterPatterns(10), QString());
    // Repeated patterns count once.
    EXPECT_EQ(FileFilterExtensions(8).count(QStringLiteral("mid")), 1);
    EXPECT_EQ(FileFilterExtensions(4).count(QStringLiteral("flv")), 1);
}

TEST(OfficeDocumentKind, WordPageIsOneAndAHalfTimesTheAreaInPoints)
{
    struct TCase
    {
        int Width, Height;
        QSize Points;
    };
    const TCase Cases[] = {
        {160, 32, QSize(180, 36)}, // 240 x 48 dots at 0.75 point each
        {128, 32, QSize(144, 36)},
        {100, 33, QSize(112, 36)}, // W' 150, H' Trunc(150 x 33 / 100) = 49
        {1, 1, QSize(1, 1)},       // never a page of 0 points
        {0, -5, QSize(1, 1)},      // a degenerate area counts as 1 x 1
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TOfficeDocumentJob::WordPagePoints(Case.Width, Case.Height), Case.Points)
            << Case.Width << " x " << Case.Height;
}

// ---------------------------------------------------------------------------
// Page set-up of the flat documents

TEST(OfficePageSetup, TextPagesGetTheSizeNoMarginsAndBlackTextTurnsRed)
{
    QByteArray Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="o" xmlns:style="s" xmlns:fo="f" xmlns:text="t">
 <office:automatic-styles>
  <style:style style:name="T1"><style:text-properties fo:color="#000000" fo:font-size="12pt"/></style:style>
  <style:style style:name="T2"><style:text-properties fo:color="#0000FF"/></style:style>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.27in" fo:page-height="11.69in" fo:margin="1in" fo:margin-top="0.79in" fo:margin-left="0.79in" style:print-orientation="portrait"/></style:page-layout>
 </office:automatic-styles>
 <office:body><office:text><text:p>A <text:span text:style-name="T1"> </text:span>&amp;&lt;B<![CDATA[x<y]]><!--note--></text:p></office:text></office:body>
</office:document>
)";
    QString Error;
    ASSERT_TRUE(TOfficePageSetup::SetUpTextPages(Xml, 144, 36, Error)) << Error.toStdString();
    const QString Text = QString::fromUtf8(Xml);
    EXPECT_TRUE(Text.contains(QStringLiteral(
        R"(<style:page-layout-properties fo:page-width="144pt" fo:page-height="36pt" fo:margin-top="0pt" fo:margin-left="0pt" style:print-orientation="landscape" fo:margin-bottom="0pt" fo:margin-right="0pt"/>)")))
        << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("fo:margin=")));
    EXPECT_TRUE(Text.contains(QStringLiteral(R"(<style:text-properties fo:color="#ff0000" fo:font-size="12pt"/>)")));
    EXPECT_TRUE(Text.contains(QStringLiteral(R"(fo:color="#0000FF")"))); // other colours stay
    // Text, a space-only run, escapes, CDATA and comments pass unchanged.
    EXPECT_TRUE(Text.contains(QStringLiteral(
        R"(<text:p>A <text:span text:style-name="T1"> </text:span>&amp;&lt;B<![CDATA[x<y]]><!--note--></text:p>)")))
        << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral(R"(xmlns:office="o")")));
}

TEST(OfficePageSetup, SheetPrintsOnlyTheActiveSheetOnOnePageWithoutHeaders)
{
    const char* Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="o" xmlns:style="s" xmlns:fo="f" xmlns:table="t" xmlns:config="c" xmlns:text="x">
 <office:settings><config:config-item-set config:name="ooo:view-settings"><config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>
  <config:config-item config:name="ActiveTable" config:type="string">%1</config:config-item>
  <config:config-item-map-named config:name="Tables">
   <config:config-item-map-entry config:name="First"><config:config-item config:name="ShowGrid" config:type="boolean">true</config:config-item></config:config-item-map-entry>
   <config:config-item-map-entry config:name="Second"><config:config-item config:name="ShowGrid" config:type="boolean">false</config:config-item></config:config-item-map-entry>
  </config:config-item-map-named>
  <config:config-item config:name="ShowGrid" config:type="boolean">true</config:config-item>
 </config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set></office:settings>
 <office:automatic-styles>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:margin-top="2cm" style:scale-to="100%" style:print="charts zero-values"/>
   <style:header-style><style:header-footer-properties fo:min-height="0.75cm"/></style:header-style>
   <style:footer-style><style:header-footer-properties fo:min-height="0.75cm"/></style:footer-style>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"><style:header><text:p>Head</text:p></style:header><style:header-left style:display="false"/><style:footer><text:p>Foot</text:p></style:footer><style:footer-first style:display="false"/></style:master-page></office:master-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="First" table:print-ranges="First.A1:B2"><table:table-row><table:table-cell/></table:table-row></table:table>
  <table:table table:name="Second" table:print="true" table:print-ranges="Second.A1:A1"><table:table-row><table:table-cell/></table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
)";
    struct TCase
    {
        const char* Active;
        bool FirstPrinted;
        bool Grid;
    };
    // The second sheet hides its grid; an unknown active sheet prints the first.
    const TCase Cases[] = {{"Second", false, false}, {"First", true, true}, {"Missing", true, true}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Active);
        QByteArray Xml = QString::fromUtf8(Template).arg(QString::fromUtf8(Case.Active)).toUtf8();
        QString Error;
        ASSERT_TRUE(TOfficePageSetup::SetUpSheetPage(Xml, Error)) << Error.toStdString();
        const QString Text = QString::fromUtf8(Xml);
        const QString Print = Case.Grid ? QStringLiteral("grid charts zero-values") : QStringLiteral("charts zero-values");
        EXPECT_TRUE(Text.contains(
            QStringLiteral(R"(<style:page-layout-properties fo:margin-top="0pt" style:print="%1" fo:page-width="2000pt" fo:page-height="2000pt" style:print-orientation="portrait" fo:margin-bottom="0pt" fo:margin-left="0pt" fo:margin-right="0pt" style:scale-to-pages="1"/>)")
                .arg(Print)))
            << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("header-footer-properties")));
        EXPECT_FALSE(Text.contains(QStringLiteral("Head")));
        EXPECT_FALSE(Text.contains(QStringLiteral("Foot")));
        EXPECT_FALSE(Text.contains(QStringLiteral("style:header-left")));
        EXPECT_TRUE(Text.contains(QStringLiteral("<style:header-style></style:header-style>"))
                    || Text.contains(QStringLiteral("<style:header-style/>")));
        if (Case.FirstPrinted)
        {
            EXPECT_TRUE(Text.contains(QStringLiteral(R"(<table:table table:name="First">)")));
            EXPECT_TRUE(Text.contains(QStringLiteral(R"(<table:table table:name="Second" table:print="false" table:print-ranges="Second.A1:A1">)")));
        }
        else
        {
            EXPECT_TRUE(Text.contains(QStringLiteral(R"(<table:table table:name="First" table:print-ranges="First.A1:B2" table:print="false">)")));
            EXPECT_TRUE(Text.contains(QStringLiteral(R"(<table:table table:name="Second">)")));
        }
    }
}

TEST(OfficePageSetup, MalformedDocumentIsRefusedAndKept)
{
    const QByteArray Original = "<office:document><office:body></office:document>";
    QByteArray Xml = Original;
    QString Error;
    EXPECT_FALSE(TOfficePageSetup::SetUpTextPages(Xml, 10, 10, Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_EQ(Xml, Original);
    Error.clear();
    EXPECT_FALSE(TOfficePageSetup::SetUpSheetPage(Xml, Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_EQ(Xml, Original);
}

// ---------------------------------------------------------------------------
// Without a working converter

TEST_F(OfficeTest, MissingConverterGivesTheMessageAndNoPages)
{
    TOfficeConverter::SetProgramForTesting(QStringLiteral("/nonexistent/folder/soffice"));
    EXPECT_FALSE(TOfficeConverter::IsInstalled());
    const QString File = WriteDummy(QStringLiteral("letter.docx"));

    TOfficeHandler Handler;
    Handler.SetPageWidth(KAreaWidth);
    Handler.SetPageHeight(KAreaHeight);
    Handler.Open(File, nullptr, -1);
    WaitForPages(Handler);
    EXPECT_FALSE(Handler.IsBusy());
    EXPECT_EQ(Handler.GetPageCount(), 0);
    EXPECT_TRUE(Handler.GetPage(1).IsNull());
    EXPECT_EQ(Handler.GetNoticeText(), TOfficeConverter::GetMissingText());
    EXPECT_TRUE(Handler.GetNoticeText().contains(QStringLiteral("LibreOffice")));

    // The blocking way says the same, for an Excel file too.
    TOfficeHandler Other;
    EXPECT_EQ(Other.OpenAndWait(WriteDummy(QStringLiteral("book.xlsx")), nullptr, -1), 0);
    EXPECT_EQ(Other.GetNoticeText(), TOfficeConverter::GetMissingText());

    EXPECT_TRUE(EmfToBmpAvailable());
    EXPECT_TRUE(EmfToBmpConvert(File).IsNull());
}

TEST_F(OfficeTest, MissingFileIsLoggedAndGivesNoPages)
{
    TTempAppFolder App;
    TLogHandler::Start();
    const QString Missing = FDir.filePath(QStringLiteral("gone-away.docx"));
    TOfficeHandler Handler;
    EXPECT_EQ(Handler.OpenAndWait(Missing, nullptr, -1), 0);
    EXPECT_EQ(Handler.GetPageCount(), 0);
    EXPECT_TRUE(Handler.GetNoticeText().isEmpty());
    // The asynchronous way as well.
    TOfficeHandler Async;
    Async.Open(FDir.filePath(QStringLiteral("also-gone.xls")), nullptr, -1);
    WaitForPages(Async);
    EXPECT_EQ(Async.GetPageCount(), 0);
    TLogHandler::Stop();

    const QString Log = QString::fromUtf8(ReadDayLogs());
    EXPECT_TRUE(Log.contains(QStringLiteral("gone-away.docx"))) << Log.toStdString();
    EXPECT_TRUE(Log.contains(QStringLiteral("also-gone.xls"))) << Log.toStdString();
}

// A document larger than the bound of what the converter is handed is
// refused with the reason before it is copied for the converter (a copy the
// asynchronous way would make on the window's thread), the blocking way
// alike, and the converter never starts. The files are sparse.
TEST_F(OfficeTest, ADocumentBeyondTheInputBoundIsRefusedBeforeItIsCopied)
{
    const qint64 Bound = TOfficeDocumentJob::MaxDocumentSize;
    const QString Started = FDir.filePath(QStringLiteral("started"));
    TOfficeConverter::SetProgramForTesting(QStringLiteral("sh"),
                                           {QStringLiteral("-c"), QStringLiteral("echo >> '%1'").arg(Started)});
    for (const bool Async : {true, false}) {
        for (const QString& Name : {QStringLiteral("book.xls"), QStringLiteral("letter.docx")}) {
            SCOPED_TRACE((Name + (Async ? QStringLiteral(" (asynchronous)") : QString())).toStdString());
            const QString File = FDir.filePath(Name);
            {
                QFile Large(File);
                ASSERT_TRUE(Large.open(QIODevice::WriteOnly));
                ASSERT_TRUE(Large.resize(Bound + 1));
            }
            TOfficeDocumentJob Job(File, KAreaWidth, KAreaHeight, 60000);
            if (Async) {
                QEventLoop Loop;
                QObject::connect(&Job, &TOfficeDocumentJob::Finished, &Loop, &QEventLoop::quit);
                Job.Start();
                if (Job.IsRunning())
                    Loop.exec();
            } else {
                Job.RunAndWait();
            }
            EXPECT_EQ(Job.GetOutcome(), TOfficeDocumentJob::joFileMissing);
            EXPECT_TRUE(Job.GetError().contains(QStringLiteral("它大于 %1 字节").arg(Bound)))
                << Job.GetError().toStdString();
            EXPECT_FALSE(QFile::exists(Started));
            QFile::remove(File);
        }
    }
}

TEST_F(OfficeTest, TimeLimitKillsAHungConverterWithItsChildren)
{
    const QString Sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(Sh.isEmpty());
    // The "converter" starts a child of its own and hangs; both must go.
    const QString PidFile = FDir.filePath(QStringLiteral("child.pid"));
    // Longer than CTest's timeout: a time limit that does not end it is
    // stopped by CTest.
    TOfficeConverter::SetProgramForTesting(
        Sh, {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $! > '%1'; wait").arg(PidFile)});

    TOfficeConverter::TRequest Request;
    Request.InputFile = WriteDummy(QStringLiteral("hung.docx"));
    Request.Format = QStringLiteral("pdf");
    Request.OutputFolder = FDir.path();
    Request.ProfileFolder = FDir.filePath(QStringLiteral("profile"));
    TOfficeConverter Converter;
    EXPECT_EQ(Converter.RunAndWait(Request, 1000), TOfficeConverter::crTimedOut);

    const qint64 ChildPid = ReadFile(PidFile).trimmed().toLongLong();
    ASSERT_GT(ChildPid, 0);
    // Gone, or a zombie waiting for its new parent to reap it: never running.
    // Looked at until it has stopped, without a bound of its own: a child
    // left running is stopped with the run by CTest's timeout.
    for (;;) {
        const QByteArray Stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(ChildPid));
        if (Stat.isEmpty() || Stat.contains(") Z "))
            break;
        QThread::msleep(20);
    }
}

// A converter that sets up a new profile may end without output the first
// time (LibreOffice did once, right after it was installed): a run with a new
// profile (its folder missing or empty) that wrote nothing is made once more;
// with a profile in use, a run that wrote nothing has failed.
TEST_F(OfficeTest, RunWithANewProfileThatWroteNothingIsMadeOnceMore)
{
    enum TProfile { pfMissing, pfEmpty, pfInUse };
    const struct
    {
        TProfile Profile;
        bool WritesSecondTime;
        bool Async;
        int Starts;
        TOfficeConverter::TResult Result;
    } Cases[] = {
        {pfMissing, true, false, 2, TOfficeConverter::crOk},
        {pfEmpty, true, true, 2, TOfficeConverter::crOk},
        {pfMissing, false, false, 2, TOfficeConverter::crFailed},
        {pfEmpty, false, true, 2, TOfficeConverter::crFailed},
        {pfInUse, true, false, 1, TOfficeConverter::crFailed},
        {pfInUse, true, true, 1, TOfficeConverter::crFailed},
    };
    int Number = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << Number);
        const QDir Work(FDir.filePath(QStringLiteral("case%1").arg(Number++)));
        ASSERT_TRUE(Work.mkpath(QStringLiteral("out")));
        TOfficeConverter::TRequest Request;
        Request.InputFile = WriteDummy(QStringLiteral("letter%1.docx").arg(Number));
        Request.Format = QStringLiteral("pdf");
        Request.OutputFolder = Work.filePath(QStringLiteral("out"));
        Request.ProfileFolder = Work.filePath(QStringLiteral("profile"));
        if (Case.Profile != pfMissing) {
            ASSERT_TRUE(Work.mkpath(QStringLiteral("profile")));
        }
        if (Case.Profile == pfInUse)
            WriteFile(Work.filePath(QStringLiteral("profile/registrymodifications.xcu")), "<items/>");
        const QString Starts = Work.filePath(QStringLiteral("starts.txt"));
        TOfficeConverter::SetProgramForTesting(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("echo start >> '%1'; "
                            "if [ %2 = yes ] && [ $(wc -l < '%1') -ge 2 ]; then echo pdf > '%3'; exit 0; fi; "
                            "echo 'no profile yet'; exit 81")
                 .arg(Starts, Case.WritesSecondTime ? QStringLiteral("yes") : QStringLiteral("no"),
                      TOfficeConverter::OutputFileOf(Request))});

        TOfficeConverter Converter;
        if (Case.Async) {
            QEventLoop Loop;
            QObject::connect(&Converter, &TOfficeConverter::Finished, &Loop, &QEventLoop::quit);
            Converter.Start(Request, KNoTimeLimit);
            if (Converter.IsRunning())
                Loop.exec();
            EXPECT_FALSE(Converter.IsRunning());
            EXPECT_EQ(Converter.GetResult(), Case.Result);
        } else {
            EXPECT_EQ(Converter.RunAndWait(Request, KNoTimeLimit), Case.Result);
        }
        EXPECT_EQ(ReadFile(Starts).count("start"), Case.Starts);
        EXPECT_EQ(Converter.GetAttempts(), Case.Starts);
        const QString Said = Converter.GetDiagnostics();
        // Every start that wrote nothing is in the log's text with its exit code and output.
        for (int Start = 1; Start <= Case.Starts; ++Start) {
            const bool Wrote = Case.Result == TOfficeConverter::crOk && Start == Case.Starts;
            EXPECT_EQ(Said.contains(QStringLiteral("start %1: exit code 81, output: no profile yet").arg(Start)), !Wrote)
                << Said.toStdString();
        }
    }
}

TEST_F(OfficeTest, TimeLimitEndsAnAsynchronousOpenWithoutPages)
{
    // Longer than CTest's timeout: a time limit that does not end it is
    // stopped by CTest.
    TOfficeConverter::SetProgramForTesting(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(TOfficeConverter::IsInstalled());
    TOfficeHandler Handler;
    Handler.SetTimeLimit(1000);
    Handler.Open(WriteDummy(QStringLiteral("slow.docx")), nullptr, -1);
    EXPECT_TRUE(Handler.IsBusy());
    WaitForPages(Handler);
    EXPECT_FALSE(Handler.IsBusy());
    EXPECT_EQ(Handler.GetPageCount(), 0);
    EXPECT_TRUE(Handler.GetNoticeText().isEmpty());
}

TEST_F(OfficeTest, OnlyAChangedFileOrAreaIsConvertedAgain)
{
    // A "converter" that only counts its runs (and writes nothing: each run
    // fails; with the job's new profile it is made twice).
    const QString Counter = FDir.filePath(QStringLiteral("runs.txt"));
    TOfficeConverter::SetProgramForTesting(QStringLiteral("sh"),
                                           {QStringLiteral("-c"), QStringLiteral("echo run >> '%1'").arg(Counter)});
    auto Runs = [&] { return int(ReadFile(Counter).count("run")) / 2; };
    const QString File = WriteDummy(QStringLiteral("letter.docx"));

    TOfficeHandler Handler;
    Handler.SetPageWidth(KAreaWidth);
    Handler.SetPageHeight(KAreaHeight);
    Handler.OpenAndWait(File, nullptr, -1);
    EXPECT_EQ(Runs(), 1);
    Handler.OpenAndWait(File, nullptr, -1);
    Handler.Open(File, nullptr, -1);
    EXPECT_FALSE(Handler.IsBusy());
    EXPECT_EQ(Runs(), 1);

    // A new write time.
    QFile Touch(File);
    ASSERT_TRUE(Touch.open(QIODevice::ReadWrite));
    ASSERT_TRUE(Touch.setFileTime(QFileInfo(File).lastModified().addSecs(5), QFileDevice::FileModificationTime));
    Touch.close();
    Handler.OpenAndWait(File, nullptr, -1);
    EXPECT_EQ(Runs(), 2);

    // Another area.
    Handler.SetPageHeight(KAreaHeight * 2);
    Handler.Open(File, nullptr, -1);
    WaitForPages(Handler);
    EXPECT_EQ(Runs(), 3);

    // Another file.
    Handler.OpenAndWait(WriteDummy(QStringLiteral("other.docx")), nullptr, -1);
    EXPECT_EQ(Runs(), 4);
}

TEST_F(OfficeTest, WorkerThreadOpensWithoutTheUserInterfaceThread)
{
    const QString Counter = FDir.filePath(QStringLiteral("runs.txt"));
    TOfficeConverter::SetProgramForTesting(QStringLiteral("sh"),
                                           {QStringLiteral("-c"), QStringLiteral("echo run >> '%1'").arg(Counter)});
    const QString First = WriteDummy(QStringLiteral("first.docx"));
    const QString Second = WriteDummy(QStringLiteral("second.xlsx"));
    TOfficeHandler Handler;
    // This thread runs no event loop while it waits: a worker that needed it would never end.
    auto Worker = std::async(std::launch::async, [&] {
        Handler.Open(First, nullptr, -1); // on another thread Open blocks like OpenAndWait
        const int AfterFirst = int(ReadFile(Counter).count("run"));
        Handler.OpenAndWait(Second, nullptr, -1);
        return AfterFirst;
    });
    // Each open starts the stand-in twice: it writes nothing with a new
    // profile. A worker that never ends is stopped by CTest's timeout.
    Worker.wait();
    EXPECT_EQ(Worker.get(), 2);
    EXPECT_EQ(ReadFile(Counter).count("run"), 4);
    EXPECT_FALSE(Handler.IsBusy());
    EXPECT_EQ(Handler.GetFileName(), Second);
}

TEST_F(OfficeTest, WaitingCallerConvertsItselfWhileAnOpenIsStillRunning)
{
    // The first run hangs (the Open of the user-interface thread), later runs only count.
    const QString Marker = FDir.filePath(QStringLiteral("hang-once"));
    const QString Counter = FDir.filePath(QStringLiteral("runs.txt"));
    WriteFile(Marker, "");
    TOfficeConverter::SetProgramForTesting(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("if [ -e '%1' ]; then rm '%1'; sleep 600; fi; echo run >> '%2'").arg(Marker, Counter)});
    const QString File = WriteDummy(QStringLiteral("letter.docx"));
    TOfficeHandler Handler;
    Handler.Open(File, nullptr, -1);
    while (QFileInfo::exists(Marker))
        QThread::msleep(10);
    ASSERT_TRUE(Handler.IsBusy());

    // The hung run lasts longer than CTest's timeout: a caller that waited
    // for it is stopped by CTest.
    auto Worker = std::async(std::launch::async, [&] { return Handler.OpenAndWait(File, nullptr, -1); });
    Worker.wait();
    EXPECT_EQ(ReadFile(Counter).count("run"), 2); // one conversion, made twice (nothing written)
    EXPECT_FALSE(Handler.IsBusy());
    // The handler's end kills the hanging run.
}

TEST(EmfFrame, HeaderIsCheckedBeforeUse)
{
    QByteArray Header(88, '\0');
    auto Put = [&](int Offset, qint32 Value) { qToLittleEndian<qint32>(Value, Header.data() + Offset); };
    Put(0, 1);
    Put(4, 88);
    Put(24, 265);
    Put(28, 265);
    Put(32, 2381);
    Put(36, 1058);
    Put(40, 0x464D4520);
    EXPECT_NEAR(EmfFrameSize(Header).width(), 21.16, 1e-9);
    EXPECT_NEAR(EmfFrameSize(Header).height(), 7.93, 1e-9);

    struct TCase
    {
        const char* What;
        int Offset;
        qint32 Value;
    };
    const TCase Broken[] = {
        {"another record", 0, 2},
        {"no signature", 40, 0x12345678},
        {"header longer than the data", 4, 200},
        {"header too short", 4, 40},
        {"empty frame", 32, 265},
        {"frame turned over", 36, 100},
        {"frame beyond 10 m", 32, 2000000},
    };
    for (const TCase& Case : Broken)
    {
        QByteArray Copy = Header;
        qToLittleEndian<qint32>(Case.Value, Copy.data() + Case.Offset);
        EXPECT_TRUE(EmfFrameSize(Copy).isEmpty()) << Case.What;
    }
    EXPECT_TRUE(EmfFrameSize(Header.left(60)).isEmpty());
}

// ---------------------------------------------------------------------------
// Real conversions (LibreOffice installed)

namespace {

// The test's own documents, converted once for all conversion tests: a Word
// document of three one-line pages (automatic, explicitly black and blue
// text) and a workbook with three used cells in A1:B2.
class OfficeConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TOfficeConverter::ResetProgramForTesting();
        if (!TOfficeConverter::IsInstalled())
            return;
        Dir = std::make_unique<QTemporaryDir>();
        FixtureFailure =
            OfficeFixtures::ConvertAllInto(Dir->path(), {OfficeDocuments::LetterDocx, OfficeDocuments::PricesXlsx});
    }
    static void TearDownTestSuite()
    {
        Dir.reset();
        FixtureFailure.clear();
    }

    void SetUp() override
    {
        if (!TOfficeConverter::IsInstalled())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_TRUE(FixtureFailure.isEmpty()) << "the documents were not made: " << FixtureFailure.toStdString();
    }

    static QString File(const QString& Name) { return Dir->filePath(Name); }

    static std::unique_ptr<QTemporaryDir> Dir;
    // Why the documents are not there; empty when they are.
    static QString FixtureFailure;
};

std::unique_ptr<QTemporaryDir> OfficeConversion::Dir;
QString OfficeConversion::FixtureFailure;

} // namespace

// Every document the office tests convert converts; run by CTest on its own
// before those tests (it makes each conversion once, while other tests use
// the rest of the machine). The conversions run side by side: each is mostly
// the converter's own start.
TEST(OfficeFixtures, EveryDocumentOfTheOfficeTestsConverts)
{
    if (!OfficeFixtures::IsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QList<OfficeDocuments::TDocument> Documents = OfficeDocuments::All();
    std::vector<std::future<OfficeFixtures::TConversion>> Conversions;
    for (const OfficeDocuments::TDocument& Document : Documents)
        Conversions.push_back(std::async(std::launch::async, [Document] { return OfficeFixtures::Convert(Document); }));
    for (qsizetype Index = 0; Index < Documents.size(); ++Index) {
        const OfficeFixtures::TConversion Made = Conversions[size_t(Index)].get();
        EXPECT_FALSE(Made.File.isEmpty()) << Documents[Index].Name.toStdString() << " as "
                                          << Documents[Index].Format.toStdString() << ": "
                                          << Made.Failure.toStdString();
    }
}

// The fixture's own conversion, with a stand-in converter that writes
// nothing at its first start (as LibreOffice once did right after it was
// installed) or never: the start that wrote nothing is made once more, and
// a conversion that still fails says what the converter said each time.
TEST(OfficeFixtureConversion, StartThatWroteNothingIsMadeOnceMore)
{
    QTemporaryDir Dir;
    const QString Runs = Dir.filePath(QStringLiteral("runs.txt"));
    const QString Fake = Dir.filePath(QStringLiteral("fake-soffice"));
    const struct
    {
        bool WritesSecondTime;
    } Cases[] = {{true}, {false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.WritesSecondTime);
        QFile::remove(Runs);
        // The converter's arguments end with "--outdir" Folder Input.
        WriteFile(Fake, QStringLiteral("#!/bin/sh\n"
                                       "for A; do Outdir=$Previous; Previous=$A; done\n"
                                       "echo run >> '%1'\n"
                                       "if [ %2 = yes ] && [ $(wc -l < '%1') -ge 2 ]; then echo made > \"$Outdir/doc.txt\"; exit 0; fi\n"
                                       "echo 'profile not ready'\n"
                                       "exit 81\n")
                            .arg(Runs, Case.WritesSecondTime ? QStringLiteral("yes") : QStringLiteral("no"))
                            .toUtf8());
        ASSERT_TRUE(QFile::setPermissions(Fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString Root = Dir.filePath(Case.WritesSecondTime ? QStringLiteral("a") : QStringLiteral("b"));
        const OfficeFixtures::TConversion Made =
            OfficeFixtures::ConvertWith(Fake, Root, QStringLiteral("doc.fodt"), "<x/>", QStringLiteral("txt"));
        EXPECT_EQ(ReadFile(Runs).count("run"), 2);
        if (Case.WritesSecondTime) {
            EXPECT_EQ(ReadFile(Made.File), "made\n");
            EXPECT_TRUE(Made.Failure.isEmpty());
        } else {
            EXPECT_TRUE(Made.File.isEmpty());
            for (const char* Said : {"start 1: exit code 81, output: profile not ready",
                                     "start 2: exit code 81, output: profile not ready"})
                EXPECT_TRUE(Made.Failure.contains(QLatin1String(Said))) << Made.Failure.toStdString();
        }
    }
}

TEST_F(OfficeConversion, WordDocumentFlowsInPagesOfTheArea)
{
    ASSERT_TRUE(QFileInfo(File(QStringLiteral("letter.docx"))).size() > 0);
    TOfficeHandler Handler;
    Handler.SetPageWidth(KAreaWidth);
    Handler.SetPageHeight(KAreaHeight);
    ASSERT_EQ(Handler.OpenAndWait(File(QStringLiteral("letter.docx")), nullptr, -1), 3);
    EXPECT_TRUE(Handler.GetNoticeText().isEmpty());

    const QRect Text(0, 0, 40, KAreaHeight);                        // "HI" at the top left
    const QRect Beyond(64, 0, KAreaWidth - 64, KAreaHeight);        // nothing written there
    const std::function<bool(QRgb)> Ink[] = {IsDark, IsRed, IsBlue}; // explicit black became red
    for (int N = 1; N <= 3; ++N)
    {
        SCOPED_TRACE(N);
        const TLedBitmap Page = Handler.GetPage(N);
        ASSERT_FALSE(Page.IsNull());
        EXPECT_EQ(Page.GetSize(), QSize(KAreaWidth, KAreaHeight));
        EXPECT_EQ(Page.GetPixelFormat(), TLedBitmap::pf24bppRGB);
        EXPECT_GT(CountDots(Page, Text, Ink[N - 1]), 30);
        EXPECT_EQ(CountDots(Page, Beyond, IsWhite), Beyond.width() * Beyond.height());
        EXPECT_TRUE(IsWhite(Page.Image().pixel(0, KAreaHeight - 1)));
    }
    EXPECT_TRUE(Handler.GetPage(0).IsNull());
    EXPECT_TRUE(Handler.GetPage(4).IsNull());

    // One page asked for: the count says 1, the pages stay.
    Handler.OpenAndWait(File(QStringLiteral("letter.docx")), nullptr, 1);
    EXPECT_EQ(Handler.GetPageCount(), 1);
    EXPECT_FALSE(Handler.GetPage(3).IsNull());
}

TEST_F(OfficeConversion, WorkbookGivesItsUsedCellsAsOnePage)
{
    ASSERT_TRUE(QFileInfo(File(QStringLiteral("prices.xlsx"))).size() > 0);
    TOfficeHandler Handler;
    Handler.SetPageWidth(KAreaWidth);
    Handler.SetPageHeight(KAreaHeight);
    // The user-interface way: asynchronous.
    Handler.Open(File(QStringLiteral("prices.xlsx")), nullptr, -1);
    EXPECT_TRUE(Handler.IsBusy());
    WaitForPages(Handler);
    ASSERT_EQ(Handler.GetPageCount(), 1);
    const TLedBitmap Page = Handler.GetPage(1);
    ASSERT_FALSE(Page.IsNull());
    // Two default columns and two rows are smaller than the area: they sit
    // top-left on white.
    ASSERT_EQ(Page.GetSize(), QSize(KAreaWidth, KAreaHeight));
    EXPECT_TRUE(IsDark(Page.Image().pixel(0, 0)));  // the grid's corner
    EXPECT_TRUE(IsDark(Page.Image().pixel(0, 15))); // the grid's left line
    EXPECT_GT(CountDots(Page, QRect(2, 2, 30, 9), IsDark), 10); // "AB"
    const QRect Right(KAreaWidth - 8, 0, 8, KAreaHeight);
    EXPECT_EQ(CountDots(Page, Right, IsWhite), Right.width() * Right.height());
    const QRect Bottom(0, KAreaHeight - 4, KAreaWidth, 4);
    EXPECT_EQ(CountDots(Page, Bottom, IsWhite), Bottom.width() * Bottom.height());
}

TEST_F(OfficeConversion, HtmlPageIsOnePictureOfTheWholeDocument)
{
    const QString Html = File(QStringLiteral("news.html"));
    WriteFile(Html, "<html><body><p><b>HI</b></p><p>THERE</p><p>AND MORE</p></body></html>\n");
    TOfficeHandler Handler;
    Handler.SetPageWidth(KAreaWidth);
    Handler.SetPageHeight(KAreaHeight);
    ASSERT_EQ(Handler.OpenAndWait(Html, nullptr, -1), 1);
    const TLedBitmap Page = Handler.GetPage(1);
    ASSERT_FALSE(Page.IsNull());
    EXPECT_GE(Page.GetWidth(), KAreaWidth);
    EXPECT_GE(Page.GetHeight(), KAreaHeight);
    // The paper around the text is cut off: ink starts at the top left.
    EXPECT_GT(CountDots(Page, QRect(0, 0, 20, 12), IsDark), 10);
    EXPECT_GT(CountDots(Page, QRect(0, 0, Page.GetWidth(), 1), IsDark), 0);
}

TEST_F(OfficeConversion, MetafileBecomesABitmapOfItsFrame)
{
    // A metafile of an 80 x 30 frame filled by a red rectangle with a black outline.
    QByteArray Emf;
    auto Add = [&](std::initializer_list<qint32> Values) {
        for (const qint32 V : Values)
        {
            char Bytes[4];
            qToLittleEndian<qint32>(V, Bytes);
            Emf.append(Bytes, 4);
        }
    };
    const int Records = 5, Bytes = 108 + 24 + 12 + 24 + 20;
    Add({1, 108, 10, 10, 90, 40, 265, 265, 2381, 1058, 0x464D4520, 0x10000, Bytes, Records, 2, 0, 0, 0, 1000, 1000, 265,
         265, 0, 0, 0, 265000, 265000});
    Add({39, 24, 1, 0, 0x000000FF, 0}); // solid red brush
    Add({37, 12, 1});                   // selected
    Add({43, 24, 10, 10, 90, 40});      // rectangle
    Add({14, 20, 0, 16, 20});           // end
    ASSERT_EQ(Emf.size(), Bytes);
    const QString Path = File(QStringLiteral("box.emf"));
    WriteFile(Path, Emf);

    const TLedBitmap Bitmap = EmfToBmpConvert(Path);
    ASSERT_FALSE(Bitmap.IsNull());
    EXPECT_EQ(Bitmap.GetPixelFormat(), TLedBitmap::pf24bppRGB);
    EXPECT_NEAR(Bitmap.GetWidth(), 80, 1);
    EXPECT_NEAR(Bitmap.GetHeight(), 30, 1);
    EXPECT_TRUE(IsDark(Bitmap.Image().pixel(0, 0)));
    EXPECT_TRUE(IsRed(Bitmap.Image().pixel(40, 15)));
}
