// The language list, the automatic entry, look-ups with their defaults, the
// help list and the shipped language files.
#include "common/text/languagehandler.h"

#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/inifile.h"
#include "common/log/loghandler.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>


namespace {

// Fixed locales are passed to each handler, so the results do not depend on the language of the
// machine that runs the tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale SimplifiedChinese(QLocale::Chinese, QLocale::China);
const QLocale Taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);

// Shared by the look-up tests. The second "Comm" shows that only the first one is searched, the
// padded texts show where blanks are kept or trimmed, Fmt and BadFmt are used for formatting, and
// List and EmptyList for string lists.
const char* const LookupDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Messages>
    <Comm>
      <InitFail>Init failed</InitFail>
      <Padded>  spaced text  </Padded>
      <Empty/>
      <Parent><Child>x</Child></Parent>
      <Fmt>Sent %d of %d</Fmt>
      <BadFmt>Sent %s files</BadFmt>
      <List><A>one</A><B>two</B></List>
      <EmptyList></EmptyList>
    </Comm>
    <Comm><Second>never reached</Second></Comm>
  </Messages>
  <TForm>
    <Caption> Title </Caption>
    <Padded>  spaced %s  </Padded>
  </TForm>
</Root>
)";

// Each test gets its own program folder from TTempAppFolder, and message boxes go to a recorder,
// so a test can check that no box, or exactly one, was asked for.
class LanguageHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FBoxes = std::make_shared<TRecordingMessageBoxes>();
        MessageBoxes::Install(FBoxes);
    }
    // Installing nullptr on tear-down takes this test's recorder out again.
    void TearDown() override { MessageBoxes::Install(nullptr); }

    // Files go to the program folder in use, which a test may switch with a
    // TTempAppFolder of its own.
    void WriteFile(const QString& Relative, const QByteArray& Content)
    {
        // ProgramFolder() is read on each call, so after AppPaths::SetFolders files go to the
        // newly set folder. Missing parent folders are made first.
        const QString Path = AppPaths::ProgramFolder() + Relative;
        QDir().mkpath(QFileInfo(Path).path());
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
    }
    QByteArray ReadFile(const QString& Relative) const
    {
        QFile File(AppPaths::ProgramFolder() + Relative);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // "Languages.ini" with the given "name=file" lines and saved index.
    void WriteLanguages(const QStringList& Defines, const QByteArray& Index)
    {
        // For example {"A=a.xml"} with "0" writes "[Defines]\nA=a.xml\n\n[Selected]\nIndex=0\n".
        // Index is raw bytes, so a test can save text that is no number, or nothing at all.
        WriteFile(QStringLiteral("Languages/Languages.ini"),
                  "[Defines]\n" + Defines.join(QLatin1Char('\n')).toUtf8() + "\n\n[Selected]\nIndex=" + Index + "\n");
    }
    void WriteLanguageFile(const QString& Name, const QByteArray& Content = "<Root/>")
    {
        WriteFile(QStringLiteral("Languages/") + Name, Content);
    }
    // Carries a trailing slash, in the same form as the paths GetLanguageFiles gives.
    QString LanguagesFolder() const { return AppPaths::ProgramFolder() + QStringLiteral("Languages/"); }

    TTempAppFolder FFolder;
    std::shared_ptr<TRecordingMessageBoxes> FBoxes;
};

} // namespace

TEST_F(LanguageHandlerTest, WithoutAnyLanguageFileEveryLookUpGivesItsDefault)
{
    TLanguageHandler Handler(English);
    // Without Languages.ini the list holds only the automatic entry: its name is "0" and its file
    // is empty.
    EXPECT_EQ(Handler.GetDisplayNames(), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Handler.GetLanguageFiles(), QStringList{QString()});
    EXPECT_EQ(Handler.GetSelectedIndex(), 0);
    EXPECT_TRUE(Handler.GetLanguageCode().isEmpty());
    EXPECT_TRUE(Handler.GetHelpEntries().isEmpty());
    EXPECT_EQ(Handler.GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("编辑软件")), QStringLiteral("编辑软件"));
    // A missing key gives its default, formatted with the arguments: "%d" with 3 gives "共 3 个".
    EXPECT_EQ(Handler.GetMessageFmt(QStringLiteral("Comm.X"), QStringLiteral("共 %d 个"), {3}), QStringLiteral("共 3 个"));

    QStringList Names;
    // With no language file, the built-in four color mode names are used. An index outside 0..3
    // gives an empty name.
    EXPECT_EQ(Handler.GetColorModeNames(Names), 4);
    EXPECT_EQ(Names, (QStringList{QStringLiteral("单色"), QStringLiteral("双色"), QStringLiteral("七彩"),
                                  QStringLiteral("全彩")}));
    EXPECT_EQ(Handler.GetColorModeName(3), QStringLiteral("全彩"));
    EXPECT_TRUE(Handler.GetColorModeName(4).isEmpty());
    EXPECT_TRUE(Handler.GetColorModeName(-1).isEmpty());

    // Protocol types 0 to 3 have their own names, and any other type, including 4 and -1, gives
    // the same fallback name.
    const std::pair<int, const char*> Protocols[] = {
        {0, "串口"}, {1, "网口"}, {2, "网口直连"}, {3, "GPRS"}, {4, "未知"}, {-1, "未知"}};
    for (const auto& [Type, Name] : Protocols)
        EXPECT_EQ(Handler.GetProtocolName(Type), QString::fromUtf8(Name)) << Type;
    // A missing language folder is treated as normal: no box and no error.
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
    EXPECT_TRUE(Handler.LastError().isEmpty()) << Handler.LastError().toStdString();
}

TEST_F(LanguageHandlerTest, LanguageListKeepsFileOrderAndDropsMissingFiles)
{
    // "Gone" has no file on disk, so it is left out of the list rather than kept with a dead path.
    WriteLanguages({QStringLiteral("Zulu[zu]=zu.xml"), QStringLiteral("Gone=gone.xml"),
                    QStringLiteral("Alpha[al]=al.xml")},
                   "0");
    WriteLanguageFile(QStringLiteral("zu.xml"));
    WriteLanguageFile(QStringLiteral("al.xml"));
    TLanguageHandler Handler(English);
    EXPECT_EQ(Handler.GetDisplayNames(),
              (QStringList{QStringLiteral("0"), QStringLiteral("Zulu[zu]"), QStringLiteral("Alpha[al]")}));
    // Entry 0 is the automatic entry, which here resolves to zu.xml, the first file listed. Later
    // entries follow the Defines order, not alphabetical order.
    EXPECT_EQ(Handler.GetLanguageFiles(), (QStringList{LanguagesFolder() + QStringLiteral("zu.xml"),
                                                       LanguagesFolder() + QStringLiteral("zu.xml"),
                                                       LanguagesFolder() + QStringLiteral("al.xml")}));
}

TEST_F(LanguageHandlerTest, AutomaticEntryFollowsTheSystemLanguage)
{
    struct TCase
    {
        QLocale Locale;
        const char* Codes; // content of "LanguageCodes.ini", nullptr for none
        QStringList Files; // in "Defines" order
        const char* Expected; // file of the automatic entry, "" for none
    };
    // Traced cases: de-AT.xml matches the code exactly, then de.xml matches the language part,
    // then en.xml is taken, and fr.xml comes when no file matches. zh-CN.xml is not taken for the
    // Taiwan locale but zh-Hant.xml is. Code zh-SG still picks zh-CN.xml. Matching ignores case
    // (EN.xml), and an empty list leaves no file.
    const TCase Cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), "[Codes]\n3079=de-AT\n",
         {"fr.xml", "de-AT.xml", "de.xml", "en.xml"}, "de-AT.xml"},
        {QLocale(QLocale::German, QLocale::Austria), "[Codes]\n3079=de-AT\n", {"fr.xml", "de.xml", "en.xml"}, "de.xml"},
        {QLocale(QLocale::German, QLocale::Austria), "[Codes]\n3079=de-AT\n", {"fr.xml", "en.xml"}, "en.xml"},
        {QLocale(QLocale::German, QLocale::Austria), "[Codes]\n3079=de-AT\n", {"fr.xml", "english.xml"}, "fr.xml"},
        {Taiwan, "[Codes]\n1028=zh-TW\n", {"zh-CN.xml", "en.xml"}, "en.xml"},
        {Taiwan, "[Codes]\n1028=zh-TW\n", {"zh-CN.xml", "zh-Hant.xml", "en.xml"}, "zh-Hant.xml"},
        {SimplifiedChinese, "[Codes]\n2052=zh-SG\n", {"en.xml", "zh-Hant.xml", "zh-CN.xml"}, "zh-CN.xml"},
        {English, nullptr, {"en.xml", "zh-CN.xml"}, "zh-CN.xml"},
        {English, "[Codes]\n1033=en-US\n", {"EN.xml", "zh-CN.xml"}, "EN.xml"},
        {English, "[Codes]\n1033=en-US\n", {}, ""},
    };
    for (const TCase& Case : Cases) {
        // Each case gets its own program folder, so no file from an earlier case can be picked.
        TTempAppFolder Folder;
        QStringList Defines;
        for (const QString& File : Case.Files) {
            Defines.append(File + QLatin1Char('=') + File);
            WriteLanguageFile(File);
        }
        WriteLanguages(Defines, "0");
        if (Case.Codes)
            WriteFile(QStringLiteral("Languages/LanguageCodes.ini"), Case.Codes);

        TLanguageHandler Handler(Case.Locale);
        // An empty Expected means no file at all. Otherwise it is the full path inside this case's
        // folder.
        const QString Expected = *Case.Expected ? Folder.File(QStringLiteral("Languages/")) + Case.Expected : QString();
        EXPECT_EQ(Handler.GetLanguageFiles().value(0), Expected) << Case.Expected;
        EXPECT_EQ(Handler.GetCurrentFile(), Expected) << Case.Expected;
        // The language code is the chosen file name before its first dot, so "de-AT.xml" gives
        // "de-AT", and no file gives "".
        EXPECT_EQ(Handler.GetLanguageCode(), QString::fromUtf8(Case.Expected).section(QLatin1Char('.'), 0, 0))
            << Case.Expected;
    }
}

TEST_F(LanguageHandlerTest, SavedIndexOutsideTheListOrUnreadableSelectsTheAutomaticEntry)
{
    WriteLanguageFile(QStringLiteral("en.xml"));
    // With one language the valid indexes are 0 and 1. "5" and "-1" are outside that range, "one"
    // is no number and "" is empty, and each leads to index 0, the automatic entry.
    for (const QByteArray& Saved : {QByteArray("5"), QByteArray("-1"), QByteArray("one"), QByteArray("")}) {
        WriteLanguages({QStringLiteral("English[en]=en.xml")}, Saved);
        TLanguageHandler Handler(English);
        EXPECT_EQ(Handler.GetSelectedIndex(), 0) << Saved.constData();
    }
    WriteLanguages({QStringLiteral("English[en]=en.xml")}, "1");
    // "1" is in range, since index 1 is the first Defines entry.
    EXPECT_EQ(TLanguageHandler(English).GetSelectedIndex(), 1);
}

// Where the program's data does not lie beside its files (no portable
// copy), the languages are read from the program folder and the user's
// choice is kept in the data folder: the shipped list is never written, a
// start that keeps the choice writes nothing, and the next start takes the
// user's choice over the shipped one.
TEST_F(LanguageHandlerTest, TheChoiceIsKeptInTheDataFolderNotInTheShippedList)
{
    TTempAppFolder Program;
    QTemporaryDir Data;
    // The program and data folders are set apart, so the language files are read from Program and
    // the user's choice is written under Data.
    AppPaths::SetFolders(Program.Path(), Data.path());
    WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Deutsch[de]=de.xml")}, "0");
    WriteLanguageFile(QStringLiteral("en.xml"));
    WriteLanguageFile(QStringLiteral("de.xml"), "<R><Messages><K>deutsch</K></Messages></R>");
    const QByteArray Shipped = ReadFile(QStringLiteral("Languages/Languages.ini"));
    const QString Choice = AppPaths::WithSlash(Data.path()) + QStringLiteral("Languages/Languages.ini");

    TLanguageHandler First(English);
    EXPECT_EQ(First.GetSelectedIndex(), 0);
    // Building the handler with the saved index left as it was creates no choice file.
    EXPECT_FALSE(QFileInfo::exists(Choice));
    // Index 0 is the automatic entry, 1 is English and 2 is Deutsch.
    First.SelectLanguage(2);
    EXPECT_EQ(ReadFile(QStringLiteral("Languages/Languages.ini")), Shipped);
    EXPECT_EQ(TIniFile(Choice).ReadInteger(QStringLiteral("Selected"), QStringLiteral("Index"), -1), 2);

    TLanguageHandler Next(English);
    EXPECT_EQ(Next.GetSelectedIndex(), 2);
    // GetMessage with key "K" reaches Messages/K in de.xml.
    EXPECT_EQ(Next.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("deutsch"));
    EXPECT_EQ(Next.GetLanguageFiles().value(2), LanguagesFolder() + QStringLiteral("de.xml"));
}

// A choice file in the data folder that is no regular file (a named pipe,
// whose opening waits for a writer; a link to an endless device; a folder)
// is read as no choice: the start takes the shipped list's language. The
// cases run in a process of their own with a bounded wait and a cap on its
// memory: a read that blocks or grows without end fails the test.
TEST_F(LanguageHandlerTest, AChoiceFileThatIsNoRegularFileGivesTheShippedChoice)
{
    // The test starts a fresh process of itself with the variable set and only checks that the
    // child passed. A read that blocks or grows then ends in the child, not in this run.
    if (!qEnvironmentVariableIsSet("LEDSIGN_LANGUAGES_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_LANGUAGES_NOT_REGULAR", QStringLiteral("1"),
            QStringLiteral("LanguageHandlerTest.AChoiceFileThatIsNoRegularFileGivesTheShippedChoice"));
        return;
    }
    // The memory cap is applied only in the child run.
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        TOddEntry Kind;
    } Cases[] = {{"a named pipe", TOddEntry::Pipe}, {"a link to an endless device", TOddEntry::Device}, {"a folder", TOddEntry::Folder}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempAppFolder Program;
        QTemporaryDir Data;
        AppPaths::SetFolders(Program.Path(), Data.path());
        // The shipped list saves index 2, so reaching Deutsch shows the shipped choice was used
        // and not the fallback index 0.
        WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Deutsch[de]=de.xml")}, "2");
        WriteLanguageFile(QStringLiteral("en.xml"));
        WriteLanguageFile(QStringLiteral("de.xml"), "<R><Messages><K>deutsch</K></Messages></R>");
        const QString Choice = AppPaths::WithSlash(Data.path()) + QStringLiteral("Languages/Languages.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Choice).absolutePath()));
        // The odd entry sits exactly where the choice file would be.
        ASSERT_TRUE(MakeOddEntry(Case.Kind, Choice));

        TLanguageHandler Handler(English);
        EXPECT_EQ(Handler.GetSelectedIndex(), 2);
        EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("deutsch"));
        // The odd entry is passed over without a warning box.
        EXPECT_TRUE(FBoxes->Requests().isEmpty());
    }
}

TEST_F(LanguageHandlerTest, SelectingLoadsOnlyWhenTheFileDiffers)
{
    WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Deutsch[de]=de.xml")}, "0");
    WriteLanguageFile(QStringLiteral("en.xml"), "<R><Messages><K>english</K></Messages></R>");
    WriteLanguageFile(QStringLiteral("de.xml"), "<R><Messages><K>deutsch</K></Messages></R>");
    TLanguageHandler Handler(English); // automatic entry: en.xml
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("english"));

    // A changed file on disk shows whether anything was reloaded.
    WriteLanguageFile(QStringLiteral("en.xml"), "<R><Messages><K>reloaded</K></Messages></R>");
    Handler.SelectLanguage(0);
    EXPECT_FALSE(Handler.Changed());
    // Index 1 names the same file as the automatic entry. The selected index changes, but Changed
    // stays false and the document is kept.
    Handler.SelectLanguage(1); // the same file as the automatic entry
    EXPECT_FALSE(Handler.Changed());
    EXPECT_EQ(Handler.GetSelectedIndex(), 1);
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("english"));
    Handler.SelectLanguage(1);
    EXPECT_FALSE(Handler.Changed());

    Handler.SelectLanguage(2);
    EXPECT_TRUE(Handler.Changed());
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("deutsch"));
    EXPECT_EQ(Handler.GetLanguageCode(), QStringLiteral("de"));
    // ReadSelectedIndex reads the saved value back, showing the new choice was written.
    EXPECT_EQ(Handler.ReadSelectedIndex(), 2);

    // Indexes outside 0..2 are ignored: Changed is false and index 2 stays selected.
    for (int Outside : {3, -1}) {
        Handler.SelectLanguage(Outside);
        EXPECT_FALSE(Handler.Changed());
        EXPECT_EQ(Handler.GetSelectedIndex(), 2);
    }
    // Saving the index rewrote only its own line.
    EXPECT_EQ(ReadFile(QStringLiteral("Languages/Languages.ini")),
              QByteArray("[Defines]\nEnglish[en]=en.xml\nDeutsch[de]=de.xml\n\n[Selected]\nIndex=2\n"));
}

TEST_F(LanguageHandlerTest, LookUpsFollowTheDocumentLayout)
{
    // Saved index "1" picks t.xml directly, whatever the automatic entry is.
    WriteLanguages({QStringLiteral("Test[t]=t.xml")}, "1");
    WriteLanguageFile(QStringLiteral("t.xml"), LookupDocument);
    TLanguageHandler Handler(English);
    const QString Default = QStringLiteral("DEF");
    struct TCase
    {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    // The default comes back only when the path cannot be followed. An element that exists but
    // holds elements or nothing gives "", and text keeps its blanks.
    const TCase Cases[] = {
        {"Messages", "Comm.InitFail", "Init failed"},
        {"Messages", "Comm.Missing", "DEF"},      // first part found, second not
        {"Messages", "Comm.InitFail.More", "DEF"}, // a part below a text element
        {"Messages", "Comm", ""},                 // holds elements, not text
        {"Messages", "Comm.Parent", ""},
        {"Messages", "Comm.Empty", ""}, // an empty element is empty, not the default
        {"Messages", "Comm.Second", "DEF"}, // the first "Comm" wins
        {"Messages", "Comm..InitFail", "DEF"},
        {"Messages", ".", "DEF"},
        {"Messages", "", "DEF"},
        {"", "Comm.InitFail", "DEF"},
        {"Nowhere", "Comm.InitFail", "DEF"},
        {"Messages", "Comm.Padded", "  spaced text  "},
        {"TForm", "Caption", " Title "},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Handler.GetSectionText(QString::fromUtf8(Case.Section), QString::fromUtf8(Case.Key), Default),
                  QString::fromUtf8(Case.Expected))
            << Case.Section << " / " << Case.Key;

    // GetMessage (section Messages) and GetText trim the text, so "  spaced text  " gives "spaced
    // text". GetFormCaption and GetTextFmt keep the blanks.
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.Padded"), Default), QStringLiteral("spaced text"));
    EXPECT_EQ(Handler.GetText(QStringLiteral("TForm"), QStringLiteral("Caption"), Default), QStringLiteral("Title"));
    EXPECT_EQ(Handler.GetFormCaption(QStringLiteral("TForm"), Default), QStringLiteral(" Title "));
    // The document's "  spaced %s  " fits the one argument, so it is used in place of the default.
    EXPECT_EQ(Handler.GetTextFmt(QStringLiteral("TForm"), QStringLiteral("Padded"), QStringLiteral("默认 %s"),
                                 {QStringLiteral("x")}),
              QStringLiteral("  spaced x  "));
    // Comm.List has two child elements, so it gives two texts.
    EXPECT_EQ(Handler.GetNode(QStringLiteral("Messages"), QStringLiteral("Comm.List")).ChildTexts().size(), 2);
    // An empty key gives a null node, not the section.
    EXPECT_TRUE(Handler.GetNode(QStringLiteral("Messages"), QString()).isNull());
}

// Repeated and nested names: a look-up takes the first child of each name on
// its way, even when a later one of the same name would lead further.
TEST_F(LanguageHandlerTest, LookUpsTakeTheFirstOfRepeatedAndNestedNames)
{
    WriteLanguages({QStringLiteral("Test[t]=t.xml")}, "1");
    WriteLanguageFile(QStringLiteral("t.xml"), R"(<Root>
  <S id="1">
    <A id="2"><A id="3"><A id="4">deep</A></A></A>
    <A id="5"><B id="6">below the second A</B></A>
    <C id="7">first C</C>
    <C id="8">second C</C>
    <a.b id="9">a dotted name</a.b>
    <D id="10"><E id="11"/><E id="12"><F id="13">below the second E</F></E></D>
  </S>
  <S id="14"><Only id="15">in the second S</Only></S>
  <x.y id="16"><K id="17">in a dotted section</K></x.y>
</Root>)");
    TLanguageHandler Handler(English);
    struct TCase
    {
        const char* Section;
        const char* Key;
        const char* Id; // of the element found, "" for none
    };
    // "A.A" takes the first A and then its first A child, id 3. "A.B" fails because the first A
    // has no B, even though A id 5 has one. "D.E.F" fails because the first E (11) has no F.
    // "Only" is in the second S, so it is never reached. The key "a.b" is split at the dot, while
    // the section name "x.y" is taken whole. Section names match with case.
    const TCase Cases[] = {
        {"S", "A", "2"},       {"S", "A.A", "3"},    {"S", "A.A.A", "4"},  {"S", "A.A.A.A", ""},
        {"S", "A.B", ""},      {"S", "C", "7"},      {"S", "D.E", "11"},   {"S", "D.E.F", ""},
        {"S", "Only", ""},     {"S", "a.b", ""},     {"x.y", "K", "17"},   {"S", "A.", "2"},
        {"S", "A.A.", "3"},    {"S", ".A", ""},      {"S", "A..A", ""},    {"S", "A.A..", ""},
        {"S", "", ""},         {"", "A", ""},        {"Missing", "A", ""}, {"s", "A", ""},
    };
    for (const TCase& Case : Cases) {
        const TLanguageNode Found = Handler.GetNode(QString::fromUtf8(Case.Section), QString::fromUtf8(Case.Key));
        EXPECT_EQ(Found.Attribute(QStringLiteral("id")), QString::fromUtf8(Case.Id)) << Case.Section << " / " << Case.Key;
    }
    // The text look-up uses the same path rules as GetNode, so "A.B" gives the default.
    EXPECT_EQ(Handler.GetSectionText(QStringLiteral("S"), QStringLiteral("A.A.A"), QString()), QStringLiteral("deep"));
    EXPECT_EQ(Handler.GetSectionText(QStringLiteral("S"), QStringLiteral("C"), QString()), QStringLiteral("first C"));
    EXPECT_EQ(Handler.GetSectionText(QStringLiteral("S"), QStringLiteral("A.B"), QStringLiteral("DEF")),
              QStringLiteral("DEF"));
}

TEST_F(LanguageHandlerTest, FormattedLookUpsFallBackToTheDefault)
{
    WriteLanguages({QStringLiteral("Test[t]=t.xml")}, "1");
    WriteLanguageFile(QStringLiteral("t.xml"), LookupDocument);
    TLanguageHandler Handler(English);
    struct TCase
    {
        const char* Key;
        const char* Default;
        QVariantList Args;
        const char* Expected;
    };
    // The document text is used when the arguments fit its specifiers. Otherwise the default is
    // formatted, and if the default does not fit either it is returned as written. A string "3"
    // does not fit "%d".
    const TCase Cases[] = {
        {"Comm.Fmt", "已发送 %d/%d", {3, 5}, "Sent 3 of 5"},
        {"Comm.Empty", "共 %d 个", {3}, "共 %d 个"},            // empty element: default as written
        {"Comm.Missing", "共 %d 个", {3}, "共 3 个"},           // missing: default formatted
        {"Comm.BadFmt", "已发送 %d 个", {3}, "已发送 3 个"},    // text does not fit: default formatted
        {"Comm.BadFmt", "已发送 %d 个", {}, "已发送 %d 个"},    // neither fits: default as written
        {"Comm.Fmt", "已发送 %d/%d", {QStringLiteral("3"), 5}, "已发送 %d/%d"},
        {"Comm.Missing", "100%", {}, "100%"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Handler.GetMessageFmt(QString::fromUtf8(Case.Key), QString::fromUtf8(Case.Default), Case.Args),
                  QString::fromUtf8(Case.Expected))
            << Case.Key << " / " << Case.Default;
    // A mismatch between arguments and specifiers is noted in LastError.
    EXPECT_FALSE(Handler.LastError().isEmpty());
}

TEST_F(LanguageHandlerTest, StringListsFromTheDocumentOrTheDefault)
{
    WriteLanguages({QStringLiteral("Test[t]=t.xml")}, "1");
    WriteLanguageFile(QStringLiteral("t.xml"), LookupDocument);
    TLanguageHandler Handler(English);
    const QString GrayDefault = QStringLiteral("{'无灰度','32级','256级'}");
    // Strings starts non-empty, showing that GetStrings replaces the list instead of adding to it.
    QStringList Strings{QStringLiteral("stale")};

    // The return value is the number of strings, taken from the element's children.
    EXPECT_EQ(Handler.GetStrings(QStringLiteral("Messages"), QStringLiteral("Comm.List"), GrayDefault, Strings), 2);
    EXPECT_EQ(Strings, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // An element without children gives zero strings and an empty list, not the default.
    EXPECT_EQ(Handler.GetStrings(QStringLiteral("Messages"), QStringLiteral("Comm.EmptyList"), GrayDefault, Strings), 0);
    EXPECT_TRUE(Strings.isEmpty());
    // ColorGrayList is not in the document, so GrayDefault is parsed instead and gives three
    // items.
    EXPECT_EQ(Handler.GetStrings(QStringLiteral("Messages"), QStringLiteral("Comm.ColorGrayList"), GrayDefault, Strings),
              3);
    EXPECT_EQ(Strings, (QStringList{QStringLiteral("无灰度"), QStringLiteral("32级"), QStringLiteral("256级")}));
    // An empty key cannot be found, so the default is parsed again.
    EXPECT_EQ(Handler.GetStrings(QStringLiteral("Messages"), QString(), GrayDefault, Strings), 3);
}

TEST(ParseStringList, ReadsBracedQuotedItems)
{
    struct TCase
    {
        const char* Text;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {"{'单色','双色','七彩','全彩'}", {"单色", "双色", "七彩", "全彩"}},
        {"{'a',,'b'}", {"a", "b"}},       // an empty item is skipped
        {"{'a', 'b'}", {"a", " 'b"}},     // blanks are kept
        {"{a,b'}", {"a", "b"}},           // quotes are optional on each side
        {"{''}", {}},
        {"{}", {}},
        {"{'a'", {}},                     // no closing brace
        {"'a','b'", {}},
        {"", {}},
    };
    for (const TCase& Case : Cases) {
        QStringList Strings;
        EXPECT_EQ(ParseStringList(QString::fromUtf8(Case.Text), Strings), Case.Expected.size()) << Case.Text;
        EXPECT_EQ(Strings, Case.Expected) << Case.Text;
    }
    QStringList Strings{QStringLiteral("kept")};
    // ParseStringList adds to the list instead of clearing it, and returns the list's size: "kept"
    // plus "x" gives 2.
    EXPECT_EQ(ParseStringList(QStringLiteral("{'x'}"), Strings), 2);
}

TEST_F(LanguageHandlerTest, HelpListFollowsTheBracketedCode)
{
    WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Plain=plain.xml")}, "0");
    WriteLanguageFile(QStringLiteral("en.xml"));
    WriteLanguageFile(QStringLiteral("plain.xml"));
    WriteFile(QStringLiteral("Help/HelpFile.xml"), R"(<Help>
  <Guide><en> Guide </en><en_File>en/guide.html</en_File><fr>Guide FR</fr></Guide>
  <NoFile><en>No file</en></NoFile>
  <BlankTitle><en>   </en><en_File>x.html</en_File></BlankTitle>
  <OtherOnly><fr>Autre</fr><fr_File>fr/a.html</fr_File></OtherOnly>
</Help>)");
    TLanguageHandler Handler(English);
    EXPECT_TRUE(Handler.GetHelpEntries().isEmpty()); // the automatic entry's name "0" has no code

    Handler.SelectLanguage(1);
    // Index 1 has the code "en" from "[en]". Each entry is "title=path": the title is untrimmed
    // and the path lies under the Help folder, or is empty when there is no file child.
    EXPECT_EQ(Handler.GetHelpEntries(),
              (QStringList{QStringLiteral(" Guide =") + FFolder.File(QStringLiteral("Help/en/guide.html")),
                           QStringLiteral("No file=")}));
    Handler.SelectLanguage(2);
    // "Plain" has no bracketed code, so no help entries are listed.
    EXPECT_TRUE(Handler.GetHelpEntries().isEmpty());
}

TEST_F(LanguageHandlerTest, BrokenHelpListOrReadOnlyListDoNotStopStartUp)
{
    WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Deutsch[de]=de.xml")}, "1");
    WriteLanguageFile(QStringLiteral("en.xml"), "<R><Messages><K>english</K></Messages></R>");
    WriteLanguageFile(QStringLiteral("de.xml"), "<R><Messages><K>deutsch</K></Messages></R>");
    WriteFile(QStringLiteral("Help/HelpFile.xml"), "<Help><Guide><en>Guide</en></Guide>"); // not well-formed
    const QString IniFile = FFolder.File(QStringLiteral("Languages/Languages.ini"));
    const QByteArray IniBefore = ReadFile(QStringLiteral("Languages/Languages.ini"));
    // Languages.ini is made read-only, so saving a new choice must fail.
    QFile::setPermissions(IniFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    std::unique_ptr<TLanguageHandler> Handler;
    // The damaged help file and the read-only list must not throw out of the constructor.
    ASSERT_NO_THROW(Handler = std::make_unique<TLanguageHandler>(English));
    EXPECT_TRUE(Handler->GetHelpEntries().isEmpty());
    // The help file's failure is reported through LastError, which names Help.
    EXPECT_TRUE(Handler->LastError().contains(QStringLiteral("Help"))) << Handler->LastError().toStdString();

    WriteFile(QStringLiteral("Help/HelpFile.xml"), "<Help/>");
    ASSERT_NO_THROW(Handler->SelectLanguage(2));
    EXPECT_TRUE(Handler->Changed());
    EXPECT_EQ(Handler->GetSelectedIndex(), 2); // kept for this run
    EXPECT_EQ(Handler->GetMessage(QStringLiteral("K"), QString()), QStringLiteral("deutsch"));
    // The failed save is reported through LastError, and the file keeps its bytes.
    EXPECT_TRUE(Handler->LastError().contains(QStringLiteral("not saved"))) << Handler->LastError().toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("Languages/Languages.ini")), IniBefore);
    QFile::setPermissions(IniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // With the help file gone, selecting again simply gives no entries.
    QFile::remove(FFolder.File(QStringLiteral("Help/HelpFile.xml")));
    Handler->SelectLanguage(1);
    EXPECT_TRUE(Handler->GetHelpEntries().isEmpty());
    // None of these failures shows a message box.
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
}

// A choice that cannot be written to the data folder still switches the
// language for this run; the handler tells why it was not kept, naming the
// file, and the next start takes the choice kept before. A choice that can
// be written again is kept and clears the notice.
TEST_F(LanguageHandlerTest, AChoiceThatCannotBeKeptHoldsForThisRunAndSaysWhy)
{
    using P = QFileDevice;
    // Owner read, write and pass-through, plus others read and pass-through, so an ordinary user
    // can get into the folders.
    const P::Permissions Passable = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadOther | P::ExeOther;
    // The same as Passable without the owner's write permission.
    const P::Permissions ReadOnly = P::ReadOwner | P::ExeOwner | P::ReadOther | P::ExeOther;
    const struct
    {
        const char* Name;
        // Makes the choice file AChoice unwritable; true when the files are
        // to be reached as an ordinary user.
        std::function<bool(const QString& AChoice)> Prepare;
        const char* ReasonKey;
        QString ReasonDefault;
    } Cases[] = {
        {"a folder in the choice file's place",
         [](const QString& AChoice) { return QDir().mkpath(AChoice + QStringLiteral("/inside")) && false; },
         "Comm.FileFolderInTheWay", QStringLiteral("有同名的文件夹挡在那里")},
        {"a read-only choice file",
         [ReadOnly](const QString& AChoice) {
             TIniFile(AChoice).WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), 1);
             QFile::setPermissions(AChoice, ReadOnly);
             return false;
         },
         "Comm.FileReadOnly", QStringLiteral("文件是只读的")},
        {"a read-only languages folder",
         [ReadOnly](const QString& AChoice) {
             // Only this case makes the selection as an ordinary user, through TUnprivilegedFiles.
             QFile::setPermissions(QFileInfo(AChoice).absolutePath(), ReadOnly);
             return true;
         },
         nullptr, QString()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempAppFolder Program;
        QTemporaryDir Data;
        AppPaths::SetFolders(Program.Path(), Data.path());
        WriteLanguages({QStringLiteral("English[en]=en.xml"), QStringLiteral("Deutsch[de]=de.xml")}, "1");
        WriteLanguageFile(QStringLiteral("en.xml"), "<R><Messages><K>english</K></Messages></R>");
        WriteLanguageFile(QStringLiteral("de.xml"), "<R><Messages><K>deutsch</K></Messages></R>");
        const QString Choice = AppPaths::WithSlash(Data.path()) + QStringLiteral("Languages/Languages.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Choice).absolutePath()));
        // An ordinary user may pass through both folders.
        QFile::setPermissions(Program.Path(), Passable);
        QFile::setPermissions(Data.path(), Passable);
        // Prepare runs after the folders are made passable, so its own permission changes are the
        // last ones applied.
        const bool AsOrdinaryUser = Case.Prepare(Choice);

        TLanguageHandler Handler(English);
        ASSERT_EQ(Handler.GetSelectedIndex(), 1);
        {
            // TUnprivilegedFiles exists only around this one SelectLanguage call, when the case
            // asks for it.
            std::optional<TUnprivilegedFiles> Ordinary;
            if (AsOrdinaryUser)
                Ordinary.emplace();
            Handler.SelectLanguage(2);
        }
        EXPECT_TRUE(Handler.Changed());
        EXPECT_EQ(Handler.GetSelectedIndex(), 2);
        EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QString()), QStringLiteral("deutsch"));
        const QString Why = Handler.SelectionNotSaved();
        // SelectionNotSaved names the choice file with native separators.
        EXPECT_TRUE(Why.contains(QDir::toNativeSeparators(Choice))) << Why.toStdString();
        if (Case.ReasonKey) {
            // Where the case names a reason key, the notice contains that key's text as the
            // handler looks it up, with the Chinese default as a fallback.
            EXPECT_TRUE(Why.contains(Handler.GetMessage(QString::fromLatin1(Case.ReasonKey), Case.ReasonDefault)))
                << Why.toStdString();
        }
        EXPECT_TRUE(FBoxes->Requests().isEmpty());
        // A new handler still reads index 1, showing the choice that could not be kept did not
        // overwrite the one kept before.
        EXPECT_EQ(TLanguageHandler(English).GetSelectedIndex(), 1);

        // Writable again: the next choice is kept, and nothing is to be told.
        QFile::setPermissions(QFileInfo(Choice).absolutePath(), Passable);
        // Makes the choice writable again: the folder case removes the folder, and the file case
        // gets the owner's write permission back.
        if (QFileInfo(Choice).isDir())
            ASSERT_TRUE(QDir(Choice).removeRecursively());
        else
            QFile::setPermissions(Choice, P::ReadOwner | P::WriteOwner);
        // Both later choices are kept and clear the notice. Selecting 1 first and then 2 shows
        // each write really lands on disk.
        Handler.SelectLanguage(1);
        EXPECT_TRUE(Handler.SelectionNotSaved().isEmpty()) << Handler.SelectionNotSaved().toStdString();
        EXPECT_EQ(TLanguageHandler(English).GetSelectedIndex(), 1);
        Handler.SelectLanguage(2);
        EXPECT_TRUE(Handler.SelectionNotSaved().isEmpty());
        EXPECT_EQ(TLanguageHandler(English).GetSelectedIndex(), 2);
    }
}

TEST_F(LanguageHandlerTest, LanguageFileThatFailsToLoadWarnsAndLeavesDefaults)
{
    WriteLanguages({QStringLiteral("Broken[b]=b.xml"), QStringLiteral("Good[g]=g.xml")}, "1");
    // b.xml lacks its closing </R>, so it fails to load.
    WriteLanguageFile(QStringLiteral("b.xml"), "<R><Messages><K>text</K></Messages>");
    WriteLanguageFile(QStringLiteral("g.xml"), "<R><Messages><K>good</K></Messages></R>");
    TLanguageHandler Handler(English);
    // Exactly one warning box is shown, with the failed file's full path as its caption.
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const TMessageBoxRequest Box = FBoxes->Requests().at(0);
    EXPECT_EQ(Box.Icon, TMessageBoxIcon::Warning);
    EXPECT_EQ(Box.Caption, LanguagesFolder() + QStringLiteral("b.xml"));
    EXPECT_FALSE(Box.Text.isEmpty());
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QStringLiteral("默认")), QStringLiteral("默认"));
    // The broken file still counts as current, and look-ups give their defaults.
    EXPECT_EQ(Handler.GetCurrentFile(), LanguagesFolder() + QStringLiteral("b.xml"));

    // Selecting a good file loads it and replaces the defaults.
    Handler.SelectLanguage(2);
    EXPECT_TRUE(Handler.Changed());
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("K"), QStringLiteral("默认")), QStringLiteral("good"));
}

namespace {

// Every element of Document below a section, as a section and dotted key.
QList<std::pair<QString, QString>> ElementPaths(const QDomDocument& Document)
{
    // Lists each element below a section as (section, dotted key): <Messages><Comm><InitFail>
    // gives ("Messages", "Comm") and ("Messages", "Comm.InitFail"). The walk keeps a stack of its
    // own instead of recursing, so the order is not document order. Section elements themselves
    // are not listed.
    QList<std::pair<QString, QString>> Paths;
    QList<std::pair<QDomElement, std::pair<QString, QString>>> Open;
    for (QDomElement Section = Document.documentElement().firstChildElement(); !Section.isNull();
         Section = Section.nextSiblingElement())
        Open.append({Section, {Section.tagName(), QString()}});
    while (!Open.isEmpty()) {
        const auto [Element, Path] = Open.takeLast();
        for (QDomElement Child = Element.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement()) {
            const QString Key = Path.second.isEmpty() ? Child.tagName() : Path.second + QLatin1Char('.') + Child.tagName();
            Paths.append({Path.first, Key});
            Open.append({Child, {Path.first, Key}});
        }
    }
    return Paths;
}

// Records on which thread each box was shown and which handler was
// installed by then.
class TWhereBoxes : public TRecordingMessageBoxes
{
public:
    // Records the thread and the installed global handler at the moment the box is asked for,
    // before passing the request on.
    int Show(const TMessageBoxRequest& Request) override
    {
        Threads.push_back(std::this_thread::get_id());
        Installed.push_back(GLanguageHandler());
        return TRecordingMessageBoxes::Show(Request);
    }
    std::vector<std::thread::id> Threads;
    std::vector<const TLanguageHandler*> Installed;
};

} // namespace

TEST_F(LanguageHandlerTest, BuiltOnAWorkerItGivesTheTextsOfOneBuiltHere)
{
    TTempAppFolder Shipped(true);
    TLanguageHandler Here(English);
    // CreateAhead builds the handler on a worker, and get() gives the finished handler here.
    std::unique_ptr<TLanguageHandler> Ahead = TLanguageHandler::CreateAhead(English).get();
    ASSERT_TRUE(Ahead);
    ASSERT_TRUE(Ahead->DocumentActive());
    // The handler built ahead has a document loaded and gives its English text.
    EXPECT_EQ(Ahead->GetMessage(QStringLiteral("Comm.InitFail"), QString()), QStringLiteral("Initialisation failed!"));
    EXPECT_EQ(Ahead->GetDisplayNames(), Here.GetDisplayNames());
    EXPECT_EQ(Ahead->GetLanguageFiles(), Here.GetLanguageFiles());
    EXPECT_EQ(Ahead->GetSelectedIndex(), Here.GetSelectedIndex());
    EXPECT_EQ(Ahead->GetCurrentFile(), Here.GetCurrentFile());
    EXPECT_EQ(Ahead->GetHelpEntries(), Here.GetHelpEntries());

    QFile File(Here.GetCurrentFile());
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    QDomDocument Document;
    ASSERT_TRUE(Document.setContent(File.readAll()));
    const QList<std::pair<QString, QString>> Paths = ElementPaths(Document);
    // Over 500 paths makes sure the comparison covers a large real file and not a near-empty one.
    ASSERT_GT(Paths.size(), 500);
    const QString Default = QStringLiteral("DEF");
    for (const auto& [Section, Key] : Paths) {
        // For every element path, the text and list look-ups of both handlers must give the same
        // result.
        ASSERT_EQ(Ahead->GetSectionText(Section, Key, Default), Here.GetSectionText(Section, Key, Default))
            << Section.toStdString() << " / " << Key.toStdString();
        QStringList AheadList, HereList;
        ASSERT_EQ(Ahead->GetStrings(Section, Key, QString(), AheadList), Here.GetStrings(Section, Key, QString(), HereList));
        ASSERT_EQ(AheadList, HereList) << Section.toStdString() << " / " << Key.toStdString();
    }

    TLanguageHandler* Raw = Ahead.get();
    // InstallGlobal hands back the raw pointer it installed. SetGlobal(nullptr) takes it away
    // again.
    EXPECT_EQ(TLanguageHandler::InstallGlobal(std::move(Ahead)), Raw);
    EXPECT_EQ(GLanguageHandler(), Raw);
    TLanguageHandler::SetGlobal(nullptr);
    EXPECT_TRUE(FBoxes->Requests().isEmpty());
}

TEST_F(LanguageHandlerTest, DamagedFileBuiltOnAWorkerWarnsOnceOnThisThreadAfterInstall)
{
    WriteLanguages({QStringLiteral("Broken[b]=b.xml"), QStringLiteral("Good[g]=g.xml")}, "1");
    WriteLanguageFile(QStringLiteral("b.xml"), "<R><Messages><K>text</K></Messages>");
    WriteLanguageFile(QStringLiteral("g.xml"), "<R><Messages><K>good</K></Messages></R>");
    auto Boxes = std::make_shared<TWhereBoxes>();
    MessageBoxes::Install(Boxes);
    TMessageBoxRequest Expected;
    {
        // A handler built on this thread gives the reference warning. The recorder is then cleared
        // so that only the worker's box is counted.
        TLanguageHandler Here(English);
        ASSERT_EQ(Boxes->Requests().size(), 1);
        Expected = Boxes->Requests().at(0);
        Boxes->ClearRequests();
        Boxes->Threads.clear();
        Boxes->Installed.clear();
    }

    std::unique_ptr<TLanguageHandler> Ahead = TLanguageHandler::CreateAhead(English).get();
    // Built on a worker, the handler shows no box. The failure waits in LastError, and look-ups
    // give their defaults.
    EXPECT_TRUE(Boxes->Requests().isEmpty());
    EXPECT_FALSE(Ahead->LastError().isEmpty());
    EXPECT_EQ(Ahead->GetMessage(QStringLiteral("K"), QStringLiteral("默认")), QStringLiteral("默认"));

    // The log is not running while the worker builds; its line is written at install.
    TLogHandler::Start();
    // The warning held back is shown at install: on this thread, after the handler is already the
    // global one, and matching the box a handler built here shows.
    TLanguageHandler* Raw = TLanguageHandler::InstallGlobal(std::move(Ahead));
    TLogHandler::Stop();
    ASSERT_EQ(Boxes->Requests().size(), 1);
    const TMessageBoxRequest Box = Boxes->Requests().at(0);
    EXPECT_EQ(Box.Icon, TMessageBoxIcon::Warning);
    EXPECT_EQ(Box.Text, Expected.Text);
    EXPECT_EQ(Box.Caption, Expected.Caption);
    EXPECT_EQ(Boxes->Threads.at(0), std::this_thread::get_id());
    EXPECT_EQ(Boxes->Installed.at(0), Raw);
    QByteArray Log;
    // Every file in the log folder is read, so the check does not depend on how log files are
    // named.
    for (const QFileInfo& Day : QDir(AppPaths::LogFolder()).entryInfoList(QDir::Files)) {
        QFile DayFile(Day.filePath());
        if (DayFile.open(QIODevice::ReadOnly))
            Log += DayFile.readAll();
    }
    EXPECT_TRUE(Log.contains("LanguageHandler: Language file")) << Log.toStdString();

    // From now on a selection warns at once, as any other.
    Raw->SelectLanguage(2);
    EXPECT_EQ(Raw->GetMessage(QStringLiteral("K"), QString()), QStringLiteral("good"));
    Raw->SelectLanguage(1);
    EXPECT_EQ(Boxes->Requests().size(), 2);
    TLanguageHandler::SetGlobal(nullptr);
}

TEST_F(LanguageHandlerTest, SystemLanguageIdsAndDefaultFont)
{
    struct TCase
    {
        QLocale Locale;
        int Id;
        bool Simplified;
        bool Other;
    };
    // Each locale maps to a numeric id. Chinese locales other than mainland China count as other
    // Chinese, and a country outside the list falls back to its language's id.
    const TCase Cases[] = {
        {SimplifiedChinese, 2052, true, false},
        {Taiwan, 1028, false, true},
        {QLocale(QLocale::Chinese, QLocale::HongKong), 3076, false, true},
        {QLocale(QLocale::Chinese, QLocale::Macau), 5124, false, true},
        {English, 1033, false, false},
        {QLocale::c(), 1033, false, false},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 2057, false, false},
        {QLocale(QLocale::German, QLocale::Liechtenstein), 1031, false, false}, // its language's main country
        {QLocale(QLocale::Japanese, QLocale::Japan), 1041, false, false},
    };
    for (const TCase& Case : Cases) {
        const TLanguageHandler Handler(Case.Locale);
        EXPECT_EQ(Handler.GetSystemLanguageId(), Case.Id) << Case.Locale.name().toStdString();
        EXPECT_EQ(Handler.IsSimplifiedChineseSystem(), Case.Simplified) << Case.Id;
        EXPECT_EQ(Handler.IsOtherChineseSystem(), Case.Other) << Case.Id;
        if (Case.Simplified || Case.Other) {
            // On either kind of Chinese system the default font and size are fixed, with size 11.
            EXPECT_EQ(Handler.GetDefaultFontName(), QStringLiteral("宋体"));
            EXPECT_EQ(Handler.GetDefaultFontSize(), 11);
        }
    }
    const TLanguageHandler Handler(English);
    // On a system that is not Chinese, the default font follows the application's font.
    EXPECT_EQ(Handler.GetDefaultFontName(), QGuiApplication::font().family());
    EXPECT_GT(Handler.GetDefaultFontSize(), 0);
}

TEST_F(LanguageHandlerTest, DefaultFontFromTheLanguageFile)
{
    // The size text is trimmed and read as a number. A non-number, 0 or 100000 falls back to 11,
    // the Chinese system default, since the handler below uses the simplified Chinese locale.
    const std::pair<const char*, int> Sizes[] = {{"14", 14}, {" 12 ", 12}, {"big", 11}, {"0", 11}, {"100000", 11}};
    for (const auto& [Text, Expected] : Sizes) {
        WriteLanguages({QStringLiteral("Test[t]=t.xml")}, "1");
        WriteLanguageFile(QStringLiteral("t.xml"), QByteArray("<R><Messages><Comm><DefaultFontName>Serif</DefaultFontName>"
                                                              "<DefaultFontSize>")
                                                       + Text + "</DefaultFontSize></Comm></Messages></R>");
        const TLanguageHandler Handler(SimplifiedChinese);
        // A font name from the language file takes the place of the system default.
        EXPECT_EQ(Handler.GetDefaultFontName(), QStringLiteral("Serif"));
        EXPECT_EQ(Handler.GetDefaultFontSize(), Expected) << Text;
    }
}

TEST_F(LanguageHandlerTest, ShippedEnglishTextsWithChineseDefaultsForMissingKeys)
{
    TTempAppFolder Shipped(true);
    TLanguageHandler Handler(SimplifiedChinese);
    const QStringList Names = Handler.GetDisplayNames();
    const qsizetype EnglishIndex = Names.indexOf(QStringLiteral("English[en]"));
    // The index must be above 0, because 0 is the automatic entry.
    ASSERT_GT(EnglishIndex, 0);
    // The automatic entry on a simplified Chinese system is the Chinese file.
    EXPECT_EQ(QFileInfo(Handler.GetLanguageFiles().value(0)).fileName(), QStringLiteral("zh-CN.xml"));
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")),
              QStringLiteral("初始化失败！"));

    Handler.SelectLanguage(int(EnglishIndex));
    EXPECT_TRUE(Handler.Changed());
    EXPECT_EQ(Handler.GetLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")),
              QStringLiteral("Initialisation failed!"));
    // A key missing from the English file gives the Chinese default, not an empty text.
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.NewProjectName"), QStringLiteral("新工程")),
              QStringLiteral("新工程"));
    // After the switch, color mode and protocol names come from the English file instead of the
    // built-in table.
    EXPECT_EQ(Handler.GetColorModeName(2), QStringLiteral("Seven colours"));
    EXPECT_EQ(Handler.GetProtocolName(0), QStringLiteral("Serial port"));
    // Font keys are left out, so the system's font applies.
    EXPECT_EQ(Handler.GetDefaultFontName(), QStringLiteral("宋体"));

    // Every key the program looks up so far has an English text.
    const std::pair<const char*, const char*> Keys[] = {
        {"Messages", "Comm.ColorGrayList"},
        {"Messages", "Comm.ProtocolTestStart"},
        {"Messages", "Comm.ProtocolSuccess"},
        {"Messages", "Comm.ProtocolFail"},
        {"Messages", "Comm.ProtocolOnScreenSuccess"},
        {"Messages", "Comm.ProtocolOffScreenSuccess"},
        {"Messages", "Comm.ProtocolSetAutoOnOff"},
        {"Messages", "Comm.ProtocolReadParamsSuccess"},
        {"Messages", "Comm.ConnectColonyServerSuccess"},
        {"Messages", "Comm.ConnectColonyServerFail"},
        {"Messages", "Comm.ConnectingColonyServer"},
        {"Messages", "Comm.ProtocolNet"},
        {"Messages", "Comm.ProtocolDirectNet"},
        {"Messages", "Comm.ProtocolGprs"},
        {"Messages", "Comm.ProtocolUnknown"},
        {"Messages", "Comm.UnreadableReply"},
        {"Messages", "Comm.NoAnswerLink"},
        {"Messages", "Comm.UnauthorizedAccessReplyPacket"},
        {"TMainForm", "Caption"},
        {"TMainForm", "dlgSave.Project.Filter"},
        {"TMainForm", "Messages.LoadSystemConfigFail"},
        {"TDlgNetworkSetting", "Messages.LabelTestResult.Success.Caption"},
        {"TDlgNetworkSetting", "Messages.LabelTestResult.Fail.Caption"},
    };
    for (const auto& [Section, Key] : Keys) {
        QStringList Strings;
        // Keys ending in "List" are read as string lists, and the rest as single texts.
        const bool IsList = QString::fromUtf8(Key).endsWith(QLatin1String("List"));
        if (IsList)
            EXPECT_GT(Handler.GetStrings(QString::fromUtf8(Section), QString::fromUtf8(Key), QString(), Strings), 0);
        else
            EXPECT_FALSE(Handler.GetText(QString::fromUtf8(Section), QString::fromUtf8(Key), QString()).isEmpty())
                << Section << " / " << Key;
    }

    const QStringList Help = Handler.GetHelpEntries();
    ASSERT_FALSE(Help.isEmpty());
    for (const QString& Entry : Help) {
        // The path after '=' in each entry must name a file that exists.
        const QString Path = Entry.section(QLatin1Char('='), 1).trimmed();
        EXPECT_TRUE(QFileInfo(Path).isFile()) << Entry.toStdString();
    }
    Handler.SelectLanguage(int(Names.indexOf(QStringLiteral("简体中文[zh-CN]"))));
    ASSERT_FALSE(Handler.GetHelpEntries().isEmpty());
    EXPECT_TRUE(QFileInfo(Handler.GetHelpEntries().at(0).section(QLatin1Char('='), 1)).isFile());
}

// A key written twice under one parent is found only once: the second text
// is never shown, and the first may belong to another use of the key.
TEST_F(LanguageHandlerTest, ShippedLanguageFilesHoldEachKeyOnceAndTheSendSuccessesApart)
{
    for (const char* Name : {"en.xml", "zh-CN.xml"}) {
        QFile File(QStringLiteral(LEDSIGN_DATA_DIR "/Languages/") + QString::fromLatin1(Name));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
        QDomDocument Document;
        ASSERT_TRUE(bool(Document.setContent(&File))) << Name;
        // A stack of its own walks every element, and each parent keeps its own set of child names
        // seen.
        std::vector<QDomElement> Pending{Document.documentElement()};
        while (!Pending.empty()) {
            const QDomElement Parent = Pending.back();
            Pending.pop_back();
            QSet<QString> Seen;
            for (QDomElement Child = Parent.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement()) {
                Pending.push_back(Child);
                // List entries are all named Item, so they may repeat.
                if (Child.tagName() == QStringLiteral("Item"))
                    continue; // the entries of a list
                EXPECT_FALSE(Seen.contains(Child.tagName()))
                    << Name << ": " << Parent.tagName().toStdString() << "/" << Child.tagName().toStdString();
                Seen.insert(Child.tagName());
            }
        }
    }

    TTempAppFolder Shipped(true);
    TLanguageHandler Handler(English);
    ASSERT_EQ(Handler.GetLanguageCode(), QStringLiteral("en"));
    // The two send successes must have different English texts and must not share one key.
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.SendDataFileSuccess"), QStringLiteral("发送成功。")),
              QStringLiteral("Sent successfully."));
    EXPECT_EQ(Handler.GetMessage(QStringLiteral("Comm.SendDotMatrixFontFileSuccess"), QStringLiteral("LED点阵字体文件发送成功")),
              QStringLiteral("The LED dot-matrix font file has been sent."));
}

TEST_F(LanguageHandlerTest, LookUpsFromWorkerThreadsWhileSelecting)
{
    WriteLanguages({QStringLiteral("One[a]=a.xml"), QStringLiteral("Two[b]=b.xml")}, "1");
    WriteLanguageFile(QStringLiteral("a.xml"), "<R><Messages><Comm><K>first</K></Comm></Messages></R>");
    WriteLanguageFile(QStringLiteral("b.xml"), "<R><Messages><Comm><K>second</K></Comm></Messages></R>");
    TLanguageHandler Handler(English);
    std::atomic<bool> Stop{false};
    std::atomic<int> Wrong{0};
    std::vector<std::thread> Workers;
    // Four readers look up Comm.K over and over while the main thread switches files.
    for (int I = 0; I < 4; ++I)
        Workers.emplace_back([&] {
            while (!Stop.load()) {
                const QString Text = Handler.GetMessage(QStringLiteral("Comm.K"), QStringLiteral("x"));
                // Any text other than the two file texts, such as the default "x" or an empty
                // string, counts as wrong, so a look-up must never see a half-switched document.
                if (Text != QStringLiteral("first") && Text != QStringLiteral("second"))
                    ++Wrong;
            }
        });
    // 1 + I % 2 switches between index 1 and 2, so each selection loads the other file.
    for (int I = 0; I < 200; ++I)
        Handler.SelectLanguage(1 + I % 2);
    Stop = true;
    for (std::thread& Worker : Workers)
        Worker.join();
    EXPECT_EQ(Wrong.load(), 0);
}

TEST(LanguageHandlerGlobal, IsNeverNullAndAnswersDefaultsUntilInstalled)
{
    TTempAppFolder Folder;
    // Before anything is installed, GLanguageHandler already gives a handler that answers with
    // defaults.
    TLanguageHandler* Empty = GLanguageHandler();
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(Empty->GetMessage(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")),
              QStringLiteral("初始化失败！"));
    // Selecting on that fallback handler changes nothing, so its index stays 0.
    Empty->SelectLanguage(1);
    EXPECT_EQ(Empty->GetSelectedIndex(), 0);

    auto Installed = std::make_unique<TLanguageHandler>(English);
    TLanguageHandler* Raw = Installed.get();
    TLanguageHandler::SetGlobal(std::move(Installed));
    EXPECT_EQ(GLanguageHandler(), Raw);
    TLanguageHandler::SetGlobal(nullptr);
    // Removing the installed handler brings back the same fallback object.
    EXPECT_EQ(GLanguageHandler(), Empty);
    // Nothing along the way wrote a Languages.ini into the program folder.
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("Languages/Languages.ini"))));
}
