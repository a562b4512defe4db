// One connection to an SQLCipher database file: open, key, run statement
// texts, close. A thin owner of the C handle; statements and transactions on
// it are TSqlStatement and TSqlTransaction.
//
// Cipher settings: after keying, the connection fixes the SQLCipher 3 page
// layout explicitly (cipher_page_size 1024, kdf_iter 64000, cipher_use_hmac
// ON), so the files do not depend on the library's defaults. A reader built
// on SQLCipher 4 or later must issue "PRAGMA cipher_compatibility = 3" right
// after its key to open them. Deleted content is overwritten with zeros
// (PRAGMA secure_delete), so a value removed from a file leaves no bytes in it.
//
// Not thread-safe: one thread uses a connection at a time.
#pragma once

#include "model/storage/sqlstatement.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class TSqlStatement;
class TSqlTransactionWatch;
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_file;

// A statement the connection keeps prepared for the next use of the same
// text, with the column indexes it has resolved so far.
struct TSqlCachedStatement
{
    sqlite3_stmt* Stmt = nullptr;
    // Column name as asked (exact spelling) -> index.
    QHash<QString, int> Columns;
    // The same for names given as string literals, by the literal's address.
    TSqlLiteralColumns Literals;
};

// A statement text as a key of the statement cache: a string literal is
// found by its address and length, without hashing its characters (the
// model runs hundreds of thousands of statements in a project save or
// open), any other text by its characters. A literal and an equal text built
// at run time are two keys, each with statements of its own.
struct TSqlTextKey
{
    QString Text;
};
inline bool operator==(const TSqlTextKey& A, const TSqlTextKey& B)
{
    const bool Literal = IsStringLiteral(A.Text);
    if (Literal != IsStringLiteral(B.Text))
        return false;
    if (Literal)
        return A.Text.constData() == B.Text.constData() && A.Text.size() == B.Text.size();
    return A.Text == B.Text;
}
inline size_t qHash(const TSqlTextKey& AKey, size_t ASeed = 0)
{
    if (IsStringLiteral(AKey.Text))
        return qHashMulti(ASeed, static_cast<const void*>(AKey.Text.constData()), AKey.Text.size());
    return qHash(AKey.Text, ASeed);
}

// The connection's store of prepared statements, keyed by their text. A
// statement is taken out while in use (so nested uses of one text each get
// their own) and given back, reset and unbound, when its user is done.
class TSqlStatementCache
{
public:
    ~TSqlStatementCache() { Clear(); }
    // A prepared statement of Sql, or one with a null Stmt when none is kept.
    TSqlCachedStatement Take(const QString& Sql);
    // Keeps AStatement for the next Take of Sql; finalizes it when the cache
    // is closed or already holds enough statements of that text.
    void Give(const QString& Sql, TSqlCachedStatement&& AStatement);
    // Finalizes every kept statement (before a close or after a schema change).
    void Clear();
    // Texts that hold more than one statement are run one by one, not kept.
    bool IsScript(const QString& Sql) const { return !FScripts.isEmpty() && FScripts.contains({Sql}); }
    // AText, sharing its characters with an equal short text read before
    // (font names, formats and captions repeat across thousands of rows;
    // Qt's implicit sharing then keeps one copy for all of them).
    QString Shared(QString&& AText);
    void MarkScript(const QString& Sql) { FScripts.insert({Sql}); }
    void SetOpen(bool AValue) { FOpen = AValue; }

private:
    QHash<TSqlTextKey, std::vector<TSqlCachedStatement>> FFree;
    QSet<TSqlTextKey> FScripts;
    // The short texts read since the last Clear.
    QSet<QString> FTexts;
    bool FOpen = true;
};

class TSqlConnection
{
public:
    // How long a statement waits for a lock another connection holds before
    // it fails with SQLITE_BUSY.
    static constexpr int BusyTimeoutMs = 5000;

    TSqlConnection() = default;
    // Closes the file. Statements still alive keep the handle until they are
    // finalized (the close is deferred by SQLite, nothing dangles).
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    // Opens FileName for reading and writing; with Create a missing file is
    // created (it holds nothing until the first write). Closes a file that
    // was open before. Throws ESqlError and stays closed when SQLite cannot
    // open it. Opening does not read the file: a file that is no database,
    // or one of another key, fails on the first statement. Every ESqlError
    // of the connection carries SQLite's extended result code.
    void Open(const QString& FileName, bool Create);
    // As Open, for reading only: nothing is ever written to FileName.
    void OpenReadOnly(const QString& FileName);
    // Keys the connection with the passphrase Key (its UTF-8 bytes) and sets
    // the cipher settings named above. Call right after Open, before any
    // other statement. Throws ESqlError when not open or when SQLCipher
    // refuses the key.
    void Key(const QString& Key);
    // A key derived from a passphrase with the salt of one file, the way
    // SQLCipher derives it itself (PBKDF2-HMAC-SHA1, 64000 rounds, 32 bytes).
    // A connection keyed with it skips the derivation, which takes tens of
    // milliseconds; the file is the same as one keyed with the passphrase.
    struct TDerivedKey
    {
        QByteArray Key;
        // The 16 bytes a new file is given as its salt.
        QByteArray Salt;
        // A new random salt and the key APassphrase gives with it.
        static TDerivedKey ForNewFile(const QString& APassphrase);
        // The key APassphrase gives with ASalt (16 bytes, the first bytes of
        // an existing file). Throws ESqlError for an empty passphrase or a
        // salt of another size.
        static TDerivedKey ForSalt(const QString& APassphrase, const QByteArray& ASalt);
    };
    // As Key, with a derived key: a file created now takes its salt; an
    // existing file must have been written with that salt.
    void Key(const TDerivedKey& AKey);
    // Closes the file; nothing when none is open.
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    // The name given to Open; empty while closed.
    QString FileName() const { return FFileName; }
    // The identity (device and inode, THeldFiles::IdentityOf) of the file
    // the connection opened, taken when it was opened: the file itself,
    // wherever another program moves it. Empty while closed or where the
    // system tells none. While the connection is open the file is held
    // (THeldFiles): it is never opened by name, which would drop SQLite's
    // locks, and its first bytes are read through the connection.
    QByteArray FileIdentity() const { return FIdentity; }

    // Runs every statement of Sql in turn, without parameters; throws
    // ESqlError on the first one that fails (the ones before it stay done).
    void ExecuteScript(const QString& Sql);
    // Runs every statement of Sql in turn, binding parameters: positional
    // values are taken in order across the statements (each statement takes
    // as many as it has parameters); named values ("Name" or ":Name") are
    // bound to every statement that has that name. Throws ESqlError when a
    // statement fails, when values are left over or missing, or when a name
    // matches no parameter.
    void Execute(const QString& Sql, const QVariantList& Params = {});
    void Execute(const QString& Sql, const QVariantMap& Params);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    // False while a transaction is open.
    bool IsAutoCommit() const;
    // SQLite's text of the last error; empty while closed.
    QString LastError() const;
    // The C handle, for TSqlStatement; null while closed.
    sqlite3* Handle() const { return FDb; }
    // Finalizes the statements kept for reuse: needed after the schema
    // changed, since a kept "select *" would still name the old columns.
    void ClearStatementCache();
    // Finalizes the kept statements and gives back the page cache's unused
    // pages. After a whole project was read or written neither is needed
    // soon, and together they come to about the size of the file.
    void ReleaseMemory();

    // The watch that hears of the outermost transactions TSqlTransaction
    // begins and ends on this connection; null for none. Not owned.
    void SetWatch(TSqlTransactionWatch* AWatch) { FWatch = AWatch; }
    TSqlTransactionWatch* Watch() const { return FWatch; }
    // The first ABytes bytes of the database file as they lie on disk (for
    // SQLCipher, enciphered), read through the connection's own handle of
    // the file: no other handle is opened and closed, which would drop the
    // locks SQLite holds on it. Fewer bytes where the file is shorter.
    // Throws ESqlError when the file cannot be read or none is open.
    QByteArray RawHead(int ABytes) const;
    // The whole database file as it lies on disk, read as RawHead reads:
    // byte for byte what a copy of the file holds, as long as nothing writes
    // into it meanwhile (the caller holds a read transaction). Throws
    // ESqlError as RawHead, also for a file too large to hold in memory.
    QByteArray RawContent() const;
    // What SQLite's header of the database file says as it lies on disk,
    // deciphered with the connection's key: the change counter, which every
    // commit into a file in the rollback-journal mode moves and no rollback
    // does (a rollback puts the header back as it was, though under a new
    // cipher), and whether the file is in WAL mode (where commits go into
    // the "-wal" file and the header stays until a checkpoint). Read through
    // the connection's own handle, as RawHead. A file with no page yet gives
    // a zero counter. Throws ESqlError when the file cannot be read or its
    // header does not decipher with the connection's key.
    struct TFileHeader
    {
        quint32 ChangeCounter = 0;
        bool Wal = false;
    };
    TFileHeader FileHeader() const;

private:
    friend class TSqlStatement;
    // Open with SQLite's open flags.
    void OpenWithFlags(const QString& FileName, int Flags);
    // The database file as SQLite's own file layer has it open.
    sqlite3_file& OpenFile() const;
    // ABytes bytes of the database file from AOffset, read through that
    // layer (fewer where the file ends before).
    QByteArray RawBytes(qint64 AOffset, qint64 ABytes) const;
    // Runs the single statement Sql with Bind giving its values; false when
    // Sql holds more than one statement (the caller then runs it as a script).
    bool RunSingle(const QString& Sql, const std::function<void(TSqlStatement&)>& Bind);

    // Prepares the statements of Sql one after the other and hands each to
    // Run; blanks and comments between them are skipped.
    static void ForEachStatement(sqlite3* Db, const QString& Sql, const std::function<void(TSqlStatement&)>& Run);
    // Throws ESqlError with SQLite's message when Rc is an error code.
    void Check(int Rc) const;

    sqlite3* FDb = nullptr;
    QString FFileName;
    // Shared with the statements it hands out, which give themselves back
    // only while the connection is open.
    std::shared_ptr<TSqlStatementCache> FCache;
    TSqlTransactionWatch* FWatch = nullptr;
    // The opened file's identity, and the token of its hold (THeldFiles).
    QByteArray FIdentity;
    quint64 FHeldToken = 0;
    // The connection's key, kept to decipher the file's header: the derived
    // key it was keyed with, or the passphrase, from which the key for the
    // file's salt is derived once when the header is first read. In memory
    // only; cleared on Close.
    QByteArray FPassphrase;
    mutable TDerivedKey FCipherKey;
};
