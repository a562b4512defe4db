// Reads the files the program keeps for itself (settings, language lists,
// pictures, passwords) only when the name holds a regular file of a bounded
// size. Nothing else under the name is ever read: a folder, a device (which
// may never end) or a named pipe (whose opening waits for a writer) is
// refused before it is opened, the file is opened without waiting in case
// one was put there in between, and a file that grows past the limit is not
// read beyond it. A file this process holds open through a database
// connection (THeldFiles) is never opened either: closing a second handle of
// it would drop the connection's locks. Reasons are in the user's words.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <limits>

class QFile;

class TRegularFileReader
{
public:
    TRegularFileReader() = delete;

    // What a name held when it was read.
    enum class TState {
        // Nothing at all has the name, not even a link.
        Missing,
        // A regular file of at most the limit: read whole (Read), open
        // (Open) or found (Check).
        Read,
        // A folder, a device, a named pipe, a socket or a link to nothing.
        NotRegular,
        // A regular file (or a name the system refuses to look at) that is
        // larger than the limit, or cannot be opened or read; also one this
        // process holds open through a database connection (not by Check,
        // which opens nothing).
        Unreadable,
    };

    // Why a name is not read, as its cause rather than as words, for a
    // reason kept for later: Text makes the words in the language of the
    // moment it is asked, so that they follow a language switch.
    struct TCause
    {
        // The message ("Comm.FileMissing", ...); empty when nothing refused the name.
        QString Key;
        // Its built-in (Chinese) text and what it names (a size, a link's
        // target, the system's own words).
        QString Default;
        QVariantList Args;

        bool IsEmpty() const { return Key.isEmpty(); }
        // In the user's words now; empty for an empty cause.
        QString Text() const;
    };

    struct TResult
    {
        TState State = TState::Missing;
        // The whole file when State is Read (by Read; empty from Open).
        QByteArray Content;
        // Why the name is not read, in the user's words (Cause as it read
        // when the name was read); empty when State is Read.
        QString Reason;
        // The same as its cause; empty when State is Read.
        TCause Cause;

        bool IsRead() const { return State == TState::Read; }
    };

    // No limit, for Open by a caller that reads in pieces (a copy); one
    // below the largest count, so that a read of the limit and one byte
    // more still counts.
    static constexpr qint64 KNoLimit = std::numeric_limits<qint64>::max() - 1;

    // What AFileName (a link is followed) holds, told as Read tells it,
    // without opening it: State is Read for a regular file of at most
    // AMaxBytes bytes, and Content stays empty.
    static TResult Check(const QString& AFileName, qint64 AMaxBytes);
    // Reads AFileName (a link is followed) whole when it is a regular file of
    // at most AMaxBytes bytes.
    static TResult Read(const QString& AFileName, qint64 AMaxBytes);
    // Opens AFileName for reading (unbuffered) in AFile under the same
    // conditions, without reading it, for a caller that maps it or reads it
    // in pieces. AFile is open only when the result's State is Read; it was
    // closed before.
    static TResult Open(const QString& AFileName, qint64 AMaxBytes, QFile& AFile);
    // Opens as Open does the file AFileName was judged to be where it was
    // judged to lie in a folder (TRealFolder::Holds): AJudgedAt, its real
    // path then (no link in it), in the folder of the real path ARealFolder
    // (ending in "/"). What was judged is read, never another file put in
    // its place since: the path is opened first, without following a link
    // at its last name, and the opened file must then be the one the path
    // names, and the path must still lie in the folder (no folder of it
    // swapped for a link). Otherwise nothing is open and State is Unreadable,
    // the reason naming where the path leads now (OutsideReason) or that the
    // file was swapped for another. AFileName itself is looked at first for
    // what Check tells (a name that nothing has, a link to nothing, a folder).
    static TResult OpenJudged(const QString& AFileName, const QString& AJudgedAt, const QString& ARealFolder,
                              qint64 AMaxBytes, QFile& AFile);

    // The reason of a file that lies outside the folder it was to be read
    // from, where it really lies (or leads to) at ALeadsTo.
    static QString OutsideReason(const QString& ALeadsTo);
    // The reason of a file larger than AMaxBytes, as a result tells it, for
    // a caller that reads in pieces and finds the file grown past its limit.
    static QString TooLargeReason(qint64 AMaxBytes);
    // For the user: that AFileName cannot be read, with its name and AReason
    // (a result's Reason, or the system's).
    static QString CannotReadText(const QString& AFileName, const QString& AReason);
    // That text when AFileName holds no regular file that can be opened
    // (Open without a size limit; nothing is read); empty when it does.
    static QString Refusal(const QString& AFileName);

    // Whether A and B are regular files of the same bytes. Both are opened
    // as Open does, without waiting: a folder, a named pipe or a device
    // under either name (empty as it may look) is never the same as a file.
    static bool SameContent(const QString& A, const QString& B);
    // Whether AFileName is a regular file (opened as Open does) that holds
    // exactly AContent.
    static bool Holds(const QString& AFileName, const QByteArray& AContent);
};
