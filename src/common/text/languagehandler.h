// The program's language texts: the list of languages from "Languages.ini",
// the loaded language document with its look-ups, and the help list of the
// selected language. Every look-up takes a built-in (Chinese) default that is
// returned whenever the language file lacks the entry, so the program works
// without any language file at all.
//
// Look-ups may come from any thread; selecting a language is done by the
// user-interface thread. The document is guarded by a read-write lock. A
// handler is built on one thread (CreateAhead builds it on a worker) and
// shared only after its construction: the thread-safety rules hold from then on.
//
// A loaded language file is kept as read once (TLanguageDocument): a look-up
// costs one hash probe per part of its key.
#pragma once

#include "common/text/languagedocument.h"

#include <QLocale>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <future>
#include <memory>
#include <optional>

class TLanguageHandler
{
public:
    // Reads "Languages.ini" and "LanguageCodes.ini" from the languages folder,
    // resolves the automatic entry for SystemLocale (mapped to a Windows
    // language id, see WindowsLanguageId) and selects the saved entry. Never
    // fails for a missing or broken file: a missing list gives no languages,
    // a broken help list an empty help list (see LastError).
    explicit TLanguageHandler(const QLocale& SystemLocale = QLocale::system());
    ~TLanguageHandler();
    TLanguageHandler(const TLanguageHandler&) = delete;
    TLanguageHandler& operator=(const TLanguageHandler&) = delete;

    // A handler with no languages and no document: every look-up gives its
    // default. Reads no file.
    static std::unique_ptr<TLanguageHandler> CreateEmpty();
    // Creates the program's handler from the files on disk, installs it as
    // GLanguageHandler() and returns it.
    static TLanguageHandler* CreateGlobal();
    // Starts building the program's handler from the files on disk on a
    // worker thread, as CreateGlobal does on the calling one. The worker shows
    // no box and writes no log line: a language file that fails to load keeps
    // its warning in the handler, and every failure its log line, until
    // InstallGlobal.
    static std::future<std::unique_ptr<TLanguageHandler>> CreateAhead(const QLocale& SystemLocale = QLocale::system());
    // Installs Handler as SetGlobal does; then, on the calling thread (the
    // user-interface thread), writes the log lines and shows the warning box
    // that its construction by CreateAhead held back. Returns the handler.
    static TLanguageHandler* InstallGlobal(std::unique_ptr<TLanguageHandler> Handler);
    // The installed program handler, or CreateGlobal() when none is installed.
    static TLanguageHandler* EnsureGlobal();
    // Installs Handler (owned from now on) as GLanguageHandler(); nullptr
    // reinstalls the empty handler. The previous handler is destroyed, so call
    // it only while no other thread uses the handler (start-up, shut-down, tests).
    static void SetGlobal(std::unique_ptr<TLanguageHandler> Handler);

    // Selection -----------------------------------------------------------
    // Selects entry Index of the language list (0 is the automatic entry),
    // loads its file when it differs from the loaded one, saves the index in
    // "Languages.ini" and rebuilds the help list. An index outside the list is
    // ignored (Changed() false). A file that fails to load shows a warning box
    // (text: the error, caption: the file name) and leaves every look-up at
    // its default. A failed save keeps the selection for this run only and
    // says why in SelectionNotSaved.
    void SelectLanguage(int Index);
    // True when the last SelectLanguage loaded another file.
    bool Changed() const;
    // Why the last SelectLanguage could not keep its choice for the next
    // start, in the user's words (the file and the reason); empty when the
    // choice was saved or nothing had to be written.
    QString SelectionNotSaved() const;
    // The selected entry, -1 before the first selection.
    int GetSelectedIndex() const;
    // Entry 0 is "0" (the automatic entry), then the display names of
    // "Defines" in file order.
    QStringList GetDisplayNames() const;
    // Parallel to GetDisplayNames: entry 0 the file resolved for the automatic
    // entry (empty when none), then the full paths of the language files.
    QStringList GetLanguageFiles() const;
    // The path of the loaded language file (empty when none was selected).
    QString GetCurrentFile() const;
    // True while a language document is loaded; without one every look-up
    // gives its default and forms are not translated.
    bool DocumentActive() const;
    // The saved index of section "Selected", key "Index": from the user's
    // selection file, else from the shipped list; 0 when missing or unreadable.
    int ReadSelectedIndex() const;

    // The language code of the selected entry: its file name up to the first
    // ".", empty when the name has none or nothing is selected.
    QString GetLanguageCode() const;

    // The Windows language id of the system locale this handler was built for.
    int GetSystemLanguageId() const { return FSystemLanguageId; }
    bool IsSimplifiedChineseSystem() const;
    bool IsOtherChineseSystem() const;
    // The Windows language id of Locale (1033 for the "C" locale, and for any
    // locale our table lacks: the id of its language's main country, else 1033).
    static int WindowsLanguageId(const QLocale& Locale);

    // Folders end in "/". The language and help files are shipped with the
    // program (AppPaths::ProgramFolder); the user's choice is kept in the
    // data folder's "Languages/Languages.ini" (the same file in a portable copy).
    static QString GetLanguagesFolder();
    static QString GetLanguagesIniFile();
    static QString GetSelectionFile();
    static QString GetLanguageCodesFile();
    static QString GetHelpFolder();
    static QString GetHelpListFile();

    // Look-ups -------------------------------------------------------------
    // None of them raises; each returns Default when the document is not
    // loaded, Section or a part of the dotted Key is missing, or Key is empty.
    // An element that holds anything but text gives the empty text.

    // The text of Key in Section, exactly as stored.
    QString GetSectionText(const QString& Section, const QString& Key, const QString& Default) const;
    // Section "Messages", trimmed.
    QString GetMessage(const QString& Key, const QString& Default) const;
    // Section Cls (a class name), trimmed.
    QString GetText(const QString& Cls, const QString& Key, const QString& Default) const;
    // The trimmed message formatted with Args (Delphi-style placeholders, see
    // textformat.h). An empty text gives Default unformatted. A text whose
    // placeholders do not fit Args gives Default formatted with Args, or
    // Default unformatted when that does not fit either.
    QString GetMessageFmt(const QString& Key, const QString& Default, const QVariantList& Args) const;
    // As GetMessageFmt in section Cls, untrimmed.
    QString GetTextFmt(const QString& Cls, const QString& Key, const QString& Default, const QVariantList& Args) const;
    // Key "Caption" of section FormClass, untrimmed.
    QString GetFormCaption(const QString& FormClass, const QString& Default) const;
    // The element at Section and the dotted Key, or a null node. The node
    // keeps its language's texts, also after another language is selected.
    TLanguageNode GetNode(const QString& Section, const QString& Key) const;
    // Clears Strings and fills it with the texts of the child nodes of the
    // element at Section and Key (none when it has no children), or, when the
    // element is missing, with ParseStringList(Default). Returns the count.
    int GetStrings(const QString& Section, const QString& Key, const QString& Default, QStringList& Strings) const;

    // Help list -----------------------------------------------------------
    // Rebuilds the help list for the code in brackets of the selected display
    // name. A missing or broken "HelpFile.xml" gives an empty list (see LastError).
    void LoadHelpList();
    // One "Title=Path" line per help entry of the selected language; Path is
    // empty when the entry names no file.
    QStringList GetHelpEntries() const;

    // Ready-made look-ups ---------------------------------------------------
    // "Comm.DefaultFontName" of "Messages"; when missing, "宋体" on a Chinese
    // system, else the application's default font family.
    QString GetDefaultFontName() const;
    // "Comm.DefaultFontSize" of "Messages" (11 when it is no integer); when
    // missing, 11 on a Chinese system, else the default font's point size.
    int GetDefaultFontSize() const;
    // The colour-mode names ("Comm.ColorList"); returns the count.
    int GetColorModeNames(QStringList& Strings) const;
    // Entry Index of GetColorModeNames, empty when Index is outside it.
    QString GetColorModeName(int Index) const;
    // The name of transport type Type (0 serial, 1 network, 2 direct network, 3 GPRS).
    QString GetProtocolName(int Type) const;
    // What joins the items of a list in a sentence ("Comm.ListSeparator" of
    // "Messages", exactly as stored, so that its space stays): "、" when
    // missing or empty.
    QString GetListSeparator() const;

    // The last failure met on the way (a file that could not be read or
    // written, a format text that did not fit), empty when none. Each failure
    // is also written to the text log.
    QString LastError() const;

private:
    struct TEmptyTag {};
    explicit TLanguageHandler(TEmptyTag);
    struct THoldReportsTag {};
    TLanguageHandler(const QLocale& SystemLocale, THoldReportsTag);
    // A warning box that construction on a worker held back.
    struct THeldWarning
    {
        QString Text;
        QString Caption;
    };

    // The constructor's work: the lists, the automatic entry, the saved selection.
    void Construct();
    // Shows the warning box of a language file that failed to load, or keeps
    // it while reports are held.
    void WarnOrHold(const QString& Text, const QString& Caption);
    // Writes the held log lines and shows the held warning; holds nothing more.
    void ReleaseHeldReports();

    int LoadLanguageList();
    void ResolveAutomaticEntry();
    int FindLanguageFile(const QString& Code) const;
    void LoadHelpListLocked();
    // Saves Index as the choice for the next start; why it could not, for
    // the user, or empty when it was saved or nothing had to be written.
    QString SaveSelectedIndex(int Index);
    TLanguageNode FindNodeLocked(const QString& Section, const QString& Key) const;
    QString FormatWithFallback(const QString& Text, const QString& Default, const QVariantList& Args) const;
    void SetLastError(const QString& Error) const;

    int FSystemLanguageId = 1033;
    mutable QReadWriteLock FLock;
    std::shared_ptr<const TLanguageDocument> FLanguageDocument; // null while none is loaded
    bool FDocumentActive = false;
    QStringList FDisplayNames;
    QStringList FLanguageFiles;
    bool FChanged = false;
    QString FSelectionNotSaved;
    QStringList FHelpEntries;
    QString FCurrentFile;
    int FSelectedIndex = -1;
    mutable QString FLastError; // guarded by FErrorLock
    // While true (construction by CreateAhead until InstallGlobal), log lines
    // and the warning box are kept here instead. Guarded by FErrorLock.
    mutable bool FHoldReports = false;
    mutable QStringList FHeldLogLines;
    std::optional<THeldWarning> FHeldWarning;
    mutable QMutex FErrorLock;
};

// Reads a default list written as "{'a','b','c'}" into Strings (appended):
// the first and last characters are dropped, the rest split at ",", one
// leading and one trailing "'" removed from each item, and empty items
// skipped. Adds nothing unless Text holds both "{" and "}". Returns the count
// of Strings.
int ParseStringList(const QString& Text, QStringList& Strings);

// The one language handler. Never null: until the program creates it with
// CreateGlobal/SetGlobal, an empty handler answers every look-up with its default.
TLanguageHandler* GLanguageHandler();
