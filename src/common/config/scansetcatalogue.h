// The scan settings that screens refer to by index, in one list: the entries
// of "ScanSetInfos" in "configs.xml" and the scan-file pairs (.SEF with .SCF)
// of the scan-setting folders. The list is part of the system configuration
// (TSystemConfigHandler::ScanSets), whose "configs.xml" it reads and writes.
//
// Loading and saving run on the user-interface thread; the readers of the
// list and RequestScanFileRescan may be called from any thread.
#pragma once

#include "common/config/scansetinfo.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class TSystemConfigHandler;

// How a holder of a board type (a project's screen, a colony terminal)
// stores it: its place in the list, and beside it its name, so that it is
// found again where the list holds it then (a reader that knows only the
// place still reads the place). Pair names a scan-file pair relative to the
// scan-setting folder ("<name>" or "<subfolder>/<name>"), Name an entry of
// "configs.xml" past the built-in ones. Both empty for a board type known
// by its place alone (a built-in entry, none taken, or an older file).
struct TStoredBoardType
{
    QString Pair;
    QString Name;
    qint32 Index = 0;
};

class TScanSetCatalogue : public QObject
{
    Q_OBJECT

public:
    // The catalogue of Config's "configs.xml"; Config outlives it.
    explicit TScanSetCatalogue(TSystemConfigHandler& Config);

    // The name of the element of "configs.xml" that holds the entries.
    static QString ListElementName();

    // The list screens refer to by index, in this order: the first two
    // entries of "ScanSetInfos", the scan-file pairs of the per-language
    // subfolder, those of the scan-setting folder, then the other entries of
    // "ScanSetInfos".

    // Rebuilds the list (TSystemConfigHandler::Init calls it). A missing or
    // unreadable "configs.xml" gives an empty list; with fewer than two
    // entries in it no scan files are taken up. Taking a pair up writes its
    // running number (FileIndex) into both of its files.
    void LoadScanSetInfos();
    // The same; for callers that added an entry to "configs.xml".
    void ReloadScanSetInfos();
    // Lists the scan-file pairs again and puts them in place of the list's
    // scan-file entries (at GetScanFileStart; at the end when the list has no
    // such place yet), numbered from 0. A .SEF file without its .SCF, a .SCF
    // without its .SEF, or a pair that cannot be opened for writing or is
    // too short, is left out: it is named in GetScanFileProblems (and
    // LeftOutScanFilesText) and the log, and gets no number.
    void LoadScanFiles();
    // Program folder + "ScanSets/".
    QString GetScanSetFolder() const;
    // Scan-setting folder + "ScanSets" + the current language code + "/".
    QString GetScanSetLanguageFolder() const;

    static constexpr int KScanSetAdd = 0;
    static constexpr int KScanSetChange = 1;
    static constexpr int KScanSetDelete = 2;
    // Mode KScanSetAdd appends Info to "ScanSetInfos" and to the list (Index
    // unused). KScanSetChange replaces entry Index by Info: the first element
    // of "ScanSetInfos" with the old entry's plain name gets Info's values
    // (for an entry of "configs.xml" only), and for a scan-file entry the
    // pair Info.Folder + Info.Name is patched. KScanSetDelete removes entry
    // Index (Info a copy of it): the element of that name unless
    // Info.DefaultTemplate, the pair's files when Info.Folder is set, then
    // ScanSetDeleted(Index, the entry) is emitted and the entry leaves the
    // list; a change emits ScanSetChanged once the list holds Info.
    // Returns true when it changed something; false, with nothing written,
    // when "configs.xml" or its "ScanSetInfos" is missing, or for another
    // Mode. Throws ELedException with the text for the user when Index is
    // outside the list ("Argument out of range"; nothing changed), when
    // Info's name is another entry's (stored or shown, letter case aside;
    // nothing changed) while it is not the changed entry's own, or when
    // "configs.xml" cannot be read or written, a scan file cannot be
    // patched, or a deleted pair's files cannot be removed (both stay, the
    // message names the file): the list and "configs.xml" then stay as they
    // were and ScanSetDeleted is not emitted (a pair patched before
    // "configs.xml" failed to save stays patched).
    bool SaveScanSetInfo(const TScanSetInfo& Info, int Index, int Mode);
    // What a holder stores of its board type ABoardType, last seen at
    // AIndex (see TStoredBoardType): the place where the list holds it now
    // (TScanSetInfo::IndexIn; AIndex when it holds it nowhere) and its
    // name. A pair whose name is no plain file name, and an entry at a
    // built-in place, are stored by their place alone.
    TStoredBoardType StoredBoardType(const TScanSetInfo& ABoardType, qint32 AIndex) const;
    // The board type AStored names, as far as it says (name, and the folder
    // with FileIndex 0 for a pair; the other values 0), for
    // TScanSetInfo::IndexIn to find at AStored.Index; an empty record (known
    // by its place alone) when it names none, or a pair path that would
    // leave the folder.
    TScanSetInfo StoredBoardTypeInfo(const TStoredBoardType& AStored) const;
    // The file a user is told for ABoardType: the .SEF of its pair
    // (FindFile), "configs.xml" for an entry of it.
    QString BoardTypeFile(const TScanSetInfo& ABoardType) const;

    // The text of "Comm." + Info.Name in the current language; the name itself when there is none.
    QString GetScanSetDisplayName(const TScanSetInfo& Info) const;
    // Appends the display name of every entry, in list order.
    void GetScanSetDisplayNames(QStringList& Strings) const;

    // A copy of the list.
    QList<TScanSetInfo> GetScanSetList() const;
    int GetScanSetCount() const;
    // Entry Index; throws EArgumentOutOfRange outside the list.
    TScanSetInfo GetScanSetInfo(int Index) const;
    // The index of the first scan-file entry; -1 until scan files were listed.
    int GetScanFileStart() const;
    // The pairs the last listing left out, one message each.
    QStringList GetScanFileProblems() const;
    // For the user: a heading and the pairs the last listing left out, one
    // line each with its reason; empty when it left none out.
    QString LeftOutScanFilesText() const;
    // The heading of that text, in the language in use.
    static QString LeftOutScanFilesHeading();
    // Announces that the scan files on disk changed (ScanFilesChanged) and
    // returns at once. Safe from any thread.
    void RequestScanFileRescan();

Q_SIGNALS:
    // Entry Index, Deleted, is being deleted from the scan-setting list.
    // Emitted before the entry leaves the list, so a receiver on the
    // user-interface thread (direct connection) renumbers its screens
    // first; a queued receiver knows the deleted board type by Deleted.
    void ScanSetDeleted(int Index, const TScanSetInfo& Deleted);
    // Entry Index was changed (KScanSetChange) from Old to New, its name
    // perhaps among the values, so that the holders of Old take New.
    // Emitted once the list holds New.
    void ScanSetChanged(int Index, const TScanSetInfo& Old, const TScanSetInfo& New);
    // The scan files should be listed again (connect it to LoadScanFiles).
    void ScanFilesChanged();

private:
    // True when Name is Info's stored or shown name, letter case aside.
    bool HasName(const TScanSetInfo& Info, const QString& Name) const;
    // The scan-file entries of both folders, numbered from 0; the pairs left
    // out are added to Problems.
    QList<TScanSetInfo> ListScanFiles(QStringList& Problems) const;
    void ListScanFolder(const QString& Folder, bool WithDecodedMode, quint16& Counter,
                        QList<TScanSetInfo>& Entries, QStringList& Problems) const;
    void StoreScanSetList(const QList<TScanSetInfo>& List, int ScanFileStart, const QStringList& Problems);

    TSystemConfigHandler& FConfig;

    // The scan-setting list; written on the user-interface thread only, read from any.
    mutable QMutex FScanSetLock;
    QList<TScanSetInfo> FScanSetList;
    int FScanFileStart = -1;
    QStringList FScanFileProblems;
};
