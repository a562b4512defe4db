/*
 * Lists the languages named in an ini file, maps the system locale to a language file for the
 * automatic entry 0, loads the selected language's XML document and saves the choice, then serves
 * texts, formatted messages and string lists from it, each with a built-in default. A handler must
 * be built in this order: load the list, read the saved index, resolve entry 0, select. The global
 * handler is published through an atomic pointer, so readers need no lock to find it. A handler
 * built on another thread holds its log lines and warning until it is installed. Fields are
 * guarded by a read-write lock, and error state by a separate mutex.
 */
#include "common/text/languagehandler.h"

#include "common/config/apppaths.h"
#include "common/core/common.h"
#include "common/config/inifile.h"
#include "common/core/ledexception.h"
#include "common/files/regularfilereader.h"
#include "common/log/loghandler.h"
#include "common/text/textformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Language documents and help lists larger than this are not read.
constexpr qint64 MaxXmlFileSize = 16 * 1024 * 1024;

// Section searched by GetMessage, GetMessageFmt and the ready-made look-ups below.
const QString MessagesSection = QStringLiteral("Messages");

// One row of LocaleIds. Id is the number WindowsLanguageId returns, which ResolveAutomaticEntry
// uses as the key into the Codes section of LanguageCodes.ini.
struct TLocaleId
{
    QLocale::Language Language;
    QLocale::Territory Territory;
    int Id;
};

// Windows language ids of the locales we know. For a locale not listed, the
// first entry of its language stands for it.
const TLocaleId LocaleIds[] = {
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::Macau, 5124},
    {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::German, QLocale::Germany, 1031},
    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::French, QLocale::France, 1036},
    {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::Japanese, QLocale::Japan, 1041},
    {QLocale::Korean, QLocale::SouthKorea, 1042},
    {QLocale::Russian, QLocale::Russia, 1049},
    {QLocale::Spanish, QLocale::Spain, 3082},
    {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Italian, QLocale::Italy, 1040},
    {QLocale::Portuguese, QLocale::Brazil, 1046},
    {QLocale::Portuguese, QLocale::Portugal, 2070},
    {QLocale::Dutch, QLocale::Netherlands, 1043},
    {QLocale::Polish, QLocale::Poland, 1045},
    {QLocale::Turkish, QLocale::Turkey, 1055},
    {QLocale::Swedish, QLocale::Sweden, 1053},
    {QLocale::Arabic, QLocale::SaudiArabia, 1025},
    {QLocale::Thai, QLocale::Thailand, 1054},
    {QLocale::Vietnamese, QLocale::Vietnam, 1066},
    {QLocale::Indonesian, QLocale::Indonesia, 1057},
    {QLocale::Czech, QLocale::CzechRepublic, 1029},
    {QLocale::Hungarian, QLocale::Hungary, 1038},
    {QLocale::Ukrainian, QLocale::Ukraine, 1058},
    {QLocale::Greek, QLocale::Greece, 1032},
};

// Returned for the C locale, for any language, and for languages not in LocaleIds.
constexpr int EnglishUnitedStatesId = 1033;
constexpr int ChineseTaiwanId = 1028;

// System ids counted as simplified or as other Chinese. They choose between zh-CN and zh-Hant for
// entry 0, and trigger the Chinese default font and size.
const int SimplifiedChineseIds[] = {4, 2052};
const int OtherChineseIds[] = {1028, 3076, 4100, 5124, 31748};

// Reads FileName; null with Error set when it is missing, no regular file,
// too large or cannot be read, or is not well-formed XML.
std::shared_ptr<const TLanguageDocument> ReadXmlFile(const QString& FileName, QString& Error)
{
    // IsRead is false for a missing, non-regular, oversized or unreadable file; Reason says which.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, MaxXmlFileSize);
    if (!File.IsRead()) {
        Error = QStringLiteral("Cannot read \"%1\": %2").arg(FileName, File.Reason);
        return nullptr;
    }
    // A parse failure leaves Error set and returns null, so callers test only the pointer.
    return TLanguageDocument::Read(File.Content, Error);
}

// The global handler of the run is not destroyed at exit: its texts go
// with the process, and freeing thousands of elements one by one only
// delays the exit. A handler replaced during the run is freed.
std::unique_ptr<TLanguageHandler>& OwnedGlobal()
{
    // The unique_ptr itself is heap-allocated and never deleted, so its destructor never runs at
    // exit. Assigning to it still destroys the handler it held before.
    static auto* const Owned = new std::unique_ptr<TLanguageHandler>;
    return *Owned;
}

// Read without any lock by GLanguageHandler and EnsureGlobal; SetGlobal keeps it equal to
// OwnedGlobal().get().
std::atomic<TLanguageHandler*> GCurrentHandler{nullptr};

} // namespace

// Construction -----------------------------------------------------------

TLanguageHandler::TLanguageHandler(const QLocale& SystemLocale)
    : FSystemLanguageId(WindowsLanguageId(SystemLocale))
{
    Construct();
}

// With FHoldReports set, SetLastError and WarnOrHold keep their reports in memory until
// ReleaseHeldReports, so a handler built by CreateAhead shows no warning box from its worker
// thread.
TLanguageHandler::TLanguageHandler(const QLocale& SystemLocale, THoldReportsTag)
    : FSystemLanguageId(WindowsLanguageId(SystemLocale))
    , FHoldReports(true)
{
    Construct();
}

// The order matters: the bounds check needs the list, and SelectLanguage reads
// FLanguageFiles[Index], so entry 0 must already hold a real file. Example: saved index 7 with
// four entries falls back to 0, the automatic entry.
void TLanguageHandler::Construct()
{
    LoadLanguageList();
    int Saved = ReadSelectedIndex();
    if (Saved < 0 || Saved >= FLanguageFiles.size())
        Saved = 0;
    ResolveAutomaticEntry();
    SelectLanguage(Saved);
}

// One automatic entry with no file and selection 0, so no document is ever loaded and every
// look-up returns its default.
TLanguageHandler::TLanguageHandler(TEmptyTag)
{
    FDisplayNames = QStringList{QStringLiteral("0")};
    FLanguageFiles = QStringList{QString()};
    FSelectedIndex = 0;
}

TLanguageHandler::~TLanguageHandler() = default;

std::unique_ptr<TLanguageHandler> TLanguageHandler::CreateEmpty()
{
    return std::unique_ptr<TLanguageHandler>(new TLanguageHandler(TEmptyTag{}));
}

// Built and selected on the calling thread, with reports not held, then published as the global.
TLanguageHandler* TLanguageHandler::CreateGlobal()
{
    SetGlobal(std::make_unique<TLanguageHandler>());
    return GLanguageHandler();
}

// std::async with launch::async runs the construction on its own thread, and the returned future's
// destructor waits for it. The locale is captured by value, so the caller's copy may go away.
std::future<std::unique_ptr<TLanguageHandler>> TLanguageHandler::CreateAhead(const QLocale& SystemLocale)
{
    return std::async(std::launch::async, [SystemLocale] {
        return std::unique_ptr<TLanguageHandler>(new TLanguageHandler(SystemLocale, THoldReportsTag{}));
    });
}

// The pointer is taken before the move empties Handler. Held reports are released only after the
// handler is global, so they appear on the installing thread. A null Handler clears the global,
// and GLanguageHandler then falls back to the empty handler.
TLanguageHandler* TLanguageHandler::InstallGlobal(std::unique_ptr<TLanguageHandler> Handler)
{
    TLanguageHandler* Installed = Handler.get();
    SetGlobal(std::move(Handler));
    if (Installed)
        Installed->ReleaseHeldReports();
    return GLanguageHandler();
}

TLanguageHandler* TLanguageHandler::EnsureGlobal()
{
    if (TLanguageHandler* Current = GCurrentHandler.load())
        return Current;
    return CreateGlobal();
}

void TLanguageHandler::SetGlobal(std::unique_ptr<TLanguageHandler> Handler)
{
    GCurrentHandler.store(Handler.get());
    // The previous handler goes only after the new one is visible.
    OwnedGlobal() = std::move(Handler);
}

// Never null. Before any global is set, callers get one shared empty handler, made on first use
// and never freed.
TLanguageHandler* GLanguageHandler()
{
    if (TLanguageHandler* Current = GCurrentHandler.load())
        return Current;
    static TLanguageHandler* const Empty = TLanguageHandler::CreateEmpty().release();
    return Empty;
}

// Entry 0 is the automatic entry; its placeholder file is replaced by ResolveAutomaticEntry. Each
// Defines line reads "Name=File", so "English [en]=en.xml" adds name "English [en]" and file
// Folder+"en.xml". A line without '=' gives Equals -1, so the whole line becomes both name and
// file. Lines whose file is absent are skipped, which shifts the indices of later entries.
int TLanguageHandler::LoadLanguageList()
{
    const TIniFile Ini(GetLanguagesIniFile());
    // A load error is only recorded; the list is still built, and may hold just entry 0.
    if (!Ini.LoadError().isEmpty())
        SetLastError(Ini.LoadError());
    const QString Folder = GetLanguagesFolder();
    QStringList Names{QStringLiteral("0")};
    QStringList Files{QStringLiteral("0")};
    const QStringList Lines = Ini.ReadSectionValues(QStringLiteral("Defines"));
    for (const QString& Line : Lines) {
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        const QString File = Line.mid(Equals + 1);
        if (File.isEmpty() || !QFileInfo(Folder + File).isFile())
            continue;
        Names.append(Line.left(Equals));
        Files.append(Folder + File);
    }
    // The ini and the file checks run before the lock; the lock is taken only to swap in both
    // lists together.
    QWriteLocker Lock(&FLock);
    FDisplayNames = Names;
    FLanguageFiles = Files;
    return FDisplayNames.size();
}

// The saved choice from the selection file wins when it has the key. Otherwise the default in the
// program's Languages.ini applies, and 0 when neither has one.
int TLanguageHandler::ReadSelectedIndex() const
{
    const QString Section = QStringLiteral("Selected");
    const QString Key = QStringLiteral("Index");
    const TIniFile Selection(GetSelectionFile());
    if (Selection.ValueExists(Section, Key))
        return Selection.ReadInteger(Section, Key, 0);
    return TIniFile(GetLanguagesIniFile()).ReadInteger(Section, Key, 0);
}

// Entry 0 is skipped, so a file is never matched against itself. Matching is case-sensitive on
// "code." at the start of the file name: "en" finds "en.xml" but not "en-US.xml". The first match
// wins.
int TLanguageHandler::FindLanguageFile(const QString& Code) const
{
    const QString Prefix = Code + QLatin1Char('.');
    for (qsizetype I = 1; I < FLanguageFiles.size(); ++I)
        if (QFileInfo(FLanguageFiles.at(I)).fileName().startsWith(Prefix, Qt::CaseSensitive))
            return int(I);
    return -1;
}

// Search order: the code for the system id (zh-CN when LanguageCodes.ini lacks it); then zh-CN or
// zh-Hant for any Chinese code, or the code cut at its first '-'; then "en"; then the first listed
// language. Example: a code "de-AT" with no de-AT file falls back to "de".
void TLanguageHandler::ResolveAutomaticEntry()
{
    const TIniFile Codes(GetLanguageCodesFile());
    QString Code = Codes.ReadString(QStringLiteral("Codes"), QString::number(FSystemLanguageId),
                                    QStringLiteral("zh-CN"));
    int Found = FindLanguageFile(Code);
    if (Found < 0) {
        if (Code.contains(QLatin1String("zh-")))
            Code = IsSimplifiedChineseSystem() ? QStringLiteral("zh-CN") : QStringLiteral("zh-Hant");
        else if (Code.contains(QLatin1Char('-')))
            Code = Code.left(Code.indexOf(QLatin1Char('-')));
        Found = FindLanguageFile(Code);
    }
    if (Found < 0)
        Found = FindLanguageFile(QStringLiteral("en"));
    QWriteLocker Lock(&FLock);
    if (Found >= 0)
        FLanguageFiles[0] = FLanguageFiles.at(Found);
    else
        FLanguageFiles[0] = FLanguageFiles.size() > 1 ? FLanguageFiles.at(1) : QString();
}

// Selection ----------------------------------------------------------------

void TLanguageHandler::SelectLanguage(int Index)
{
    // Only the user-interface thread selects, so the fields read here without
    // the lock cannot change underneath; every write takes the lock.
    {
        // Cleared even when the call returns early, so Changed and SelectionNotSaved describe only
        // this call.
        QWriteLocker Lock(&FLock);
        FChanged = false;
        FSelectionNotSaved.clear();
    }
    // Reselecting the current index neither reloads nor saves.
    if (Index == FSelectedIndex || Index < 0 || Index >= FLanguageFiles.size())
        return;
    const QString NewFile = FLanguageFiles.at(Index);
    // Two indices can name one file; entry 0 resolved to the same file as entry 2 is an example.
    // Switching between them keeps the document, and Changed stays false.
    const bool Load = FSelectedIndex < 0 || FLanguageFiles.at(FSelectedIndex) != NewFile;

    QString LoadError;
    if (Load) {
        // Read before the lock, so that look-ups meanwhile go on with the old texts.
        std::shared_ptr<const TLanguageDocument> Document;
        // An empty or missing file leaves Document null with no error, so no warning is raised and
        // look-ups fall back to their defaults.
        if (!NewFile.isEmpty() && QFileInfo(NewFile).isFile())
            Document = ReadXmlFile(NewFile, LoadError);
        QWriteLocker Lock(&FLock);
        // A failed read still replaces the old document, with null, and marks the document
        // inactive.
        FDocumentActive = Document != nullptr;
        FLanguageDocument = std::move(Document);
        FCurrentFile = NewFile;
    }
    {
        QWriteLocker Lock(&FLock);
        FSelectedIndex = Index;
        FChanged = Load;
    }
    // LoadError is set only by a failed read; it is logged and also shown or held.
    if (!LoadError.isEmpty()) {
        SetLastError(QStringLiteral("Language file \"%1\" not loaded: %2").arg(NewFile, LoadError));
        WarnOrHold(LoadError, NewFile);
    }

    // A failed save keeps the selection for this run only; the caller tells
    // the user why (SelectionNotSaved).
    const QString NotSaved = SaveSelectedIndex(Index);
    {
        QWriteLocker Lock(&FLock);
        FSelectionNotSaved = NotSaved;
    }
    // Runs after FSelectedIndex is set, because the help list reads the selected display name, and
    // it runs on every effective selection, even one that kept the document.
    LoadHelpList();
}

// Returns the empty text on success or when nothing needs writing; otherwise the reason, which is
// also logged.
QString TLanguageHandler::SaveSelectedIndex(int Index)
{
    // Without any language there is nothing to choose, and nothing to keep.
    if (FLanguageFiles.size() <= 1)
        return QString();
    // A start that keeps the stored choice writes nothing.
    if (ReadSelectedIndex() == Index)
        return QString();
    const QString FileName = GetSelectionFile();
    QString Why;
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) {
        // The message is looked up in the document SelectLanguage has just loaded, so the reason
        // is in the newly chosen language.
        Why = GetMessageFmt(QStringLiteral("Comm.FileCannotWrite"), QStringLiteral("无法写入“%s”：%s"),
                            {QDir::toNativeSeparators(FileName),
                             GetMessage(QStringLiteral("Comm.FileFolderNotMade"), QStringLiteral("无法创建它所在的文件夹"))});
    } else {
        // TIniFile reports write failures as ELedException; only that type is caught here.
        try {
            TIniFile Ini(FileName);
            Ini.WriteInteger(QStringLiteral("Selected"), QStringLiteral("Index"), Index);
            return QString();
        } catch (const ELedException& E) {
            Why = E.Message();
        }
    }
    SetLastError(QStringLiteral("Language selection not saved: %1").arg(Why));
    return Why;
}

QString TLanguageHandler::SelectionNotSaved() const
{
    QReadLocker Lock(&FLock);
    return FSelectionNotSaved;
}

bool TLanguageHandler::Changed() const
{
    QReadLocker Lock(&FLock);
    return FChanged;
}

int TLanguageHandler::GetSelectedIndex() const
{
    QReadLocker Lock(&FLock);
    return FSelectedIndex;
}

QStringList TLanguageHandler::GetDisplayNames() const
{
    QReadLocker Lock(&FLock);
    return FDisplayNames;
}

QStringList TLanguageHandler::GetLanguageFiles() const
{
    QReadLocker Lock(&FLock);
    return FLanguageFiles;
}

bool TLanguageHandler::DocumentActive() const
{
    QReadLocker Lock(&FLock);
    return FDocumentActive;
}

QString TLanguageHandler::GetCurrentFile() const
{
    QReadLocker Lock(&FLock);
    return FCurrentFile;
}

// The code is the file name before its first point: ".../zh-CN.xml" gives "zh-CN". Entry 0 gives
// the code of the file it resolved to, and a name with no point gives the empty text.
QString TLanguageHandler::GetLanguageCode() const
{
    QReadLocker Lock(&FLock);
    if (FSelectedIndex < 0 || FSelectedIndex >= FLanguageFiles.size())
        return QString();
    const QString Name = QFileInfo(FLanguageFiles.at(FSelectedIndex)).fileName();
    const qsizetype Point = Name.indexOf(QLatin1Char('.'));
    return Point < 0 ? QString() : Name.left(Point);
}

// System language ------------------------------------------------------------

int TLanguageHandler::WindowsLanguageId(const QLocale& Locale)
{
    // Tried in order: an exact language and territory row; Chinese in traditional script as 1028;
    // the first row of the language; then 1033. Example: German in Luxembourg has no row of its
    // own and gives 1031. Chinese with traditional script in an unlisted territory gives 1028.
    const QLocale::Language Language = Locale.language();
    if (Language == QLocale::C || Language == QLocale::AnyLanguage)
        return EnglishUnitedStatesId;
    for (const TLocaleId& Entry : LocaleIds)
        if (Entry.Language == Language && Entry.Territory == Locale.territory())
            return Entry.Id;
    if (Language == QLocale::Chinese && Locale.script() == QLocale::TraditionalChineseScript)
        return ChineseTaiwanId;
    for (const TLocaleId& Entry : LocaleIds)
        if (Entry.Language == Language)
            return Entry.Id;
    return EnglishUnitedStatesId;
}

bool TLanguageHandler::IsSimplifiedChineseSystem() const
{
    return std::find(std::begin(SimplifiedChineseIds), std::end(SimplifiedChineseIds), FSystemLanguageId)
           != std::end(SimplifiedChineseIds);
}

bool TLanguageHandler::IsOtherChineseSystem() const
{
    return std::find(std::begin(OtherChineseIds), std::end(OtherChineseIds), FSystemLanguageId)
           != std::end(OtherChineseIds);
}

// Folders ----------------------------------------------------------------------

QString TLanguageHandler::GetLanguagesFolder()
{
    return AppPaths::ProgramSubfolder(QStringLiteral("Languages"));
}

QString TLanguageHandler::GetSelectionFile()
{
    // Named like GetLanguagesIniFile's file, but built from AppPaths::Folder instead of the
    // program subfolder; only this file receives the saved choice.
    return AppPaths::Folder(QStringLiteral("Languages")) + QStringLiteral("Languages.ini");
}

QString TLanguageHandler::GetLanguagesIniFile()
{
    return GetLanguagesFolder() + QStringLiteral("Languages.ini");
}

QString TLanguageHandler::GetLanguageCodesFile()
{
    return GetLanguagesFolder() + QStringLiteral("LanguageCodes.ini");
}

QString TLanguageHandler::GetHelpFolder()
{
    return AppPaths::ProgramSubfolder(QStringLiteral("Help"));
}

QString TLanguageHandler::GetHelpListFile()
{
    return GetHelpFolder() + QStringLiteral("HelpFile.xml");
}

// Look-ups -----------------------------------------------------------------------

TLanguageNode TLanguageHandler::FindNodeLocked(const QString& Section, const QString& Key) const
{
    // The caller must hold FLock. The node it returns shares the document, so it remains usable
    // after the lock is released, even if another language is selected meanwhile.
    if (!FDocumentActive || !FLanguageDocument)
        return TLanguageNode();
    return FLanguageDocument->Find(Section, Key);
}

TLanguageNode TLanguageHandler::GetNode(const QString& Section, const QString& Key) const
{
    QReadLocker Lock(&FLock);
    return FindNodeLocked(Section, Key);
}

QString TLanguageHandler::GetSectionText(const QString& Section, const QString& Key, const QString& Default) const
{
    QReadLocker Lock(&FLock);
    const TLanguageNode Node = FindNodeLocked(Section, Key);
    if (Node.isNull())
        return Default;
    // An element that holds child elements, or is empty, gives the empty text rather than Default.
    // GetMessageFmt and GetTextFmt turn that into Default; GetMessage and GetText do not.
    return Node.TextOnly();
}

QString TLanguageHandler::GetMessage(const QString& Key, const QString& Default) const
{
    return GetSectionText(MessagesSection, Key, Default).trimmed();
}

QString TLanguageHandler::GetText(const QString& Cls, const QString& Key, const QString& Default) const
{
    return GetSectionText(Cls, Key, Default).trimmed();
}

QString TLanguageHandler::FormatWithFallback(const QString& Text, const QString& Default,
                                             const QVariantList& Args) const
{
    // The translation is tried first, then Default formatted, then Default as it stands. When Text
    // equals Default there is only one try, and one error is logged.
    QString Result;
    QString Error;
    if (TryFormatText(Text, Args, Result, &Error))
        return Result;
    SetLastError(QStringLiteral("Format text \"%1\" does not fit its arguments: %2").arg(Text, Error));
    if (Text != Default && TryFormatText(Default, Args, Result, &Error))
        return Result;
    if (Text != Default)
        SetLastError(QStringLiteral("Default text \"%1\" does not fit its arguments: %2").arg(Default, Error));
    return Default;
}

QString TLanguageHandler::GetMessageFmt(const QString& Key, const QString& Default, const QVariantList& Args) const
{
    const QString Text = GetSectionText(MessagesSection, Key, Default).trimmed();
    if (Text.isEmpty())
        return Default;
    return FormatWithFallback(Text, Default, Args);
}

QString TLanguageHandler::GetTextFmt(const QString& Cls, const QString& Key, const QString& Default,
                                     const QVariantList& Args) const
{
    const QString Text = GetSectionText(Cls, Key, Default);
    if (Text.isEmpty())
        return Default;
    return FormatWithFallback(Text, Default, Args);
}

QString TLanguageHandler::GetFormCaption(const QString& FormClass, const QString& Default) const
{
    // Not trimmed, unlike GetText.
    return GetSectionText(FormClass, QStringLiteral("Caption"), Default);
}

int TLanguageHandler::GetStrings(const QString& Section, const QString& Key, const QString& Default,
                                 QStringList& Strings) const
{
    // Cleared first, because ParseStringList appends instead of clearing.
    Strings.clear();
    {
        QReadLocker Lock(&FLock);
        const TLanguageNode Node = FindNodeLocked(Section, Key);
        if (!Node.isNull()) {
            // A found element wins even with no children, which gives an empty list rather than
            // the default.
            Strings = Node.ChildTexts();
            return int(Strings.size());
        }
    }
    return ParseStringList(Default, Strings);
}

int ParseStringList(const QString& Text, QStringList& Strings)
{
    // Both braces must appear somewhere, but the first and last characters are always dropped.
    // "{'a','b'}" gives "a" and "b"; one quote is stripped from each end of an item, and empty
    // items are skipped. The count returned includes any strings already in Strings.
    if (Text.isEmpty() || !Text.contains(QLatin1Char('{')) || !Text.contains(QLatin1Char('}')))
        return int(Strings.size());
    const QString Inner = Text.mid(1, Text.size() - 2);
    const QStringList Items = Inner.split(QLatin1Char(','));
    for (QString Item : Items) {
        if (Item.startsWith(QLatin1Char('\'')))
            Item.remove(0, 1);
        if (Item.endsWith(QLatin1Char('\'')))
            Item.chop(1);
        if (!Item.isEmpty())
            Strings.append(Item);
    }
    return int(Strings.size());
}

// Help list ------------------------------------------------------------------------

void TLanguageHandler::LoadHelpList()
{
    QString Name;
    {
        QReadLocker Lock(&FLock);
        if (FSelectedIndex >= 0 && FSelectedIndex < FDisplayNames.size())
            Name = FDisplayNames.at(FSelectedIndex);
    }
    // The code sits between brackets in the display name: "English [en]" gives "en". Each child of
    // the document element then supplies its title from <en> and its file from <en_File>.
    const qsizetype Open = Name.indexOf(QLatin1Char('['));
    const qsizetype Close = Name.indexOf(QLatin1Char(']'));
    const QString Code = Open >= 0 && Close > Open ? Name.mid(Open + 1, Close - Open - 1) : QString();

    QStringList Entries;
    // Without a code no entry can match, so the file is not even read.
    if (!Code.isEmpty()) {
        QString Error;
        const std::shared_ptr<const TLanguageDocument> Document = ReadXmlFile(GetHelpListFile(), Error);
        if (!Document) {
            SetLastError(QStringLiteral("Help list not loaded: %1").arg(Error));
        } else {
            const QString Folder = GetHelpFolder();
            for (const TLanguageNode& Entry : Document->DocumentElement().ChildElements()) {
                const QString Title = Entry.FirstChildElement(Code).TextOnly();
                // Entries without a title in this language are left out, so the list holds only
                // what this language provides.
                if (Title.trimmed().isEmpty())
                    continue;
                QString File = Entry.FirstChildElement(Code + QStringLiteral("_File")).TextOnly();
                if (!File.trimmed().isEmpty())
                    File = Folder + File;
                // Stored as "Title=Path", or "Title=" when the entry names no file.
                Entries.append(Title + QLatin1Char('=') + File);
            }
        }
    }
    QWriteLocker Lock(&FLock);
    // A failed read leaves the list empty, replacing the previous language's entries.
    FHelpEntries = Entries;
}

QStringList TLanguageHandler::GetHelpEntries() const
{
    QReadLocker Lock(&FLock);
    return FHelpEntries;
}

// Ready-made look-ups -------------------------------------------------------------

QString TLanguageHandler::GetDefaultFontName() const
{
    const QString Text = GetSectionText(MessagesSection, QStringLiteral("Comm.DefaultFontName"), QString());
    if (!Text.isEmpty())
        return Text;
    // The language's own setting comes first; a Chinese system gets a fixed family. Otherwise the
    // application font is used, which exists only when a QGuiApplication is running.
    if (IsSimplifiedChineseSystem() || IsOtherChineseSystem())
        return QStringLiteral("宋体");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::font().family();
    return QStringLiteral("Arial");
}

int TLanguageHandler::GetDefaultFontSize() const
{
    constexpr int ChineseSize = 11;
    constexpr int LargestSize = 500;
    const QString Text = GetSectionText(MessagesSection, QStringLiteral("Comm.DefaultFontSize"), QString());
    if (!Text.isEmpty()) {
        bool Ok = false;
        const int Size = Text.trimmed().toInt(&Ok, 10);
        // Any setting that is present but unreadable or out of range gives 11, whatever the
        // system. Example: " 12 " gives 12, while "600" and "abc" give 11.
        return Ok && Size > 0 && Size <= LargestSize ? Size : ChineseSize;
    }
    if (IsSimplifiedChineseSystem() || IsOtherChineseSystem())
        return ChineseSize;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QFont Font = QGuiApplication::font();
        // pointSize is -1 for a font set in pixels, so QFontInfo gives the point size it resolves
        // to.
        const int Size = Font.pointSize() > 0 ? Font.pointSize() : QFontInfo(Font).pointSize();
        if (Size > 0)
            return Size;
    }
    return 9;
}

int TLanguageHandler::GetColorModeNames(QStringList& Strings) const
{
    // The default is parsed by ParseStringList when the document has no Comm.ColorList.
    return GetStrings(MessagesSection, QStringLiteral("Comm.ColorList"), QStringLiteral("{'单色','双色','七彩','全彩'}"),
                      Strings);
}

QString TLanguageHandler::GetListSeparator() const
{
    const QString Text = GetSectionText(MessagesSection, QStringLiteral("Comm.ListSeparator"), QString());
    // Not trimmed, so a separator that contains spaces keeps them.
    return Text.isEmpty() ? QStringLiteral("、") : Text;
}

QString TLanguageHandler::GetColorModeName(int Index) const
{
    QStringList Names;
    // The list is rebuilt on every call; an index outside it gives the empty text.
    GetColorModeNames(Names);
    return Index >= 0 && Index < Names.size() ? Names.at(Index) : QString();
}

QString TLanguageHandler::GetProtocolName(int Type) const
{
    switch (Type) {
    case 0:
        return GetMessage(QStringLiteral("Comm.ProtocolSerialPort"), QStringLiteral("串口"));
    case 1:
        return GetMessage(QStringLiteral("Comm.ProtocolNet"), QStringLiteral("网口"));
    case 2:
        return GetMessage(QStringLiteral("Comm.ProtocolDirectNet"), QStringLiteral("网口直连"));
    case 3:
        return GetMessage(QStringLiteral("Comm.ProtocolGprs"), QStringLiteral("GPRS"));
    default:
        // Any type other than 0 to 3 gets the unknown text.
        return GetMessage(QStringLiteral("Comm.ProtocolUnknown"), QStringLiteral("未知"));
    }
}

// Errors ---------------------------------------------------------------------------

void TLanguageHandler::SetLastError(const QString& Error) const
{
    // Logging happens after the mutex is released. FLastError is updated even while reports are
    // held.
    const QString Line = QStringLiteral("LanguageHandler: ") + Error;
    {
        QMutexLocker Lock(&FErrorLock);
        FLastError = Error;
        if (FHoldReports) {
            FHeldLogLines.append(Line);
            return;
        }
    }
    TLogHandler::Log(Line);
}

void TLanguageHandler::WarnOrHold(const QString& Text, const QString& Caption)
{
    {
        QMutexLocker Lock(&FErrorLock);
        if (FHoldReports) {
            // Only the last warning is kept while reports are held; an earlier one is replaced.
            FHeldWarning = THeldWarning{Text, Caption};
            return;
        }
    }
    ShowWarningBox(nullptr, Text, Caption);
}

void TLanguageHandler::ReleaseHeldReports()
{
    QStringList Lines;
    std::optional<THeldWarning> Warning;
    {
        QMutexLocker Lock(&FErrorLock);
        // Reports are swapped out under the mutex but sent after it, so logging and the warning
        // box never run with it held. After this call, reports go out directly.
        FHoldReports = false;
        Lines.swap(FHeldLogLines);
        Warning.swap(FHeldWarning);
    }
    for (const QString& Line : std::as_const(Lines))
        TLogHandler::Log(Line);
    if (Warning)
        ShowWarningBox(nullptr, Warning->Text, Warning->Caption);
}

QString TLanguageHandler::LastError() const
{
    // The most recent error, whether it was logged directly or held.
    QMutexLocker Lock(&FErrorLock);
    return FLastError;
}
