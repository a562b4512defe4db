#include "model/storage/sqlconnection.h"

#include "common/files/heldfiles.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

#include <nettle/aes.h>
#include <nettle/pbkdf2.h>

#include <sqlcipher/sqlite3.h>

namespace {

// The SQLCipher 3 layout, set explicitly so that the files do not depend on
// the defaults of the library build that writes them.
// The key derivation's rounds (PBKDF2-HMAC-SHA1 in this layout).
constexpr int KKdfRounds = 64000;
const QString KCipherSettings = QStringLiteral("PRAGMA cipher_page_size = 1024;"
                                               "PRAGMA kdf_iter = %1;"
                                               "PRAGMA cipher_use_hmac = ON;")
                                    .arg(KKdfRounds);

// Deleted rows and freed pages are overwritten with zeros, whatever the
// library's build default: a value a save removes from the file (an older
// file's GPRS password, now kept in the secret store) must not stay in its
// free space, readable to anyone with the program's key.
const QString KWriteSettings = QStringLiteral("PRAGMA secure_delete = ON;");

// The sizes of a derived key and of its salt.
constexpr int KKeyBytes = 32;
constexpr int KSaltBytes = 16;

// The page layout of the cipher: each page ends in its reserve (the
// initialisation vector of its cipher, then its HMAC), and the first page
// begins with the salt, behind which its enciphered part starts.
constexpr int KPageBytes = 1024;
constexpr int KReserveBytes = 48;
constexpr int KCipherBlockBytes = 16;

// The start of a database file that is not enciphered.
const QByteArray KPlainFileStart = QByteArray("SQLite format 3", 16);

// Bytes 16 to 31 of SQLite's header of AFirstPage (a whole first page),
// deciphered with AKey: the first cipher block behind the salt, in the
// cipher's chaining mode with the page's initialisation vector.
QByteArray DecipherHeaderBlock(const QByteArray& AFirstPage, const QByteArray& AKey)
{
    const auto* Page = reinterpret_cast<const uint8_t*>(AFirstPage.constData());
    const uint8_t* const Vector = Page + KPageBytes - KReserveBytes;
    aes256_ctx Cipher;
    aes256_set_decrypt_key(&Cipher, reinterpret_cast<const uint8_t*>(AKey.constData()));
    QByteArray Block(KCipherBlockBytes, Qt::Uninitialized);
    auto* Plain = reinterpret_cast<uint8_t*>(Block.data());
    aes256_decrypt(&Cipher, KCipherBlockBytes, Plain, Page + KSaltBytes);
    for (int I = 0; I < KCipherBlockBytes; ++I)
        Plain[I] ^= Vector[I];
    return Block;
}

// A map key as the statement names its parameter: ":Name" for "Name".
QString ParameterKey(const QString& Key)
{
    if (Key.startsWith(QLatin1Char(':')) || Key.startsWith(QLatin1Char('@')) || Key.startsWith(QLatin1Char('$')))
        return Key;
    return QLatin1Char(':') + Key;
}

} // namespace

void TSqlConnection::ForEachStatement(sqlite3* Db, const QString& Sql,
                                      const std::function<void(TSqlStatement&)>& Run)
{
    const QByteArray Text = Sql.toUtf8();
    const char* Cursor = Text.constData();
    const char* const End = Cursor + Text.size();
    while (Cursor < End) {
        sqlite3_stmt* Stmt = nullptr;
        const char* Tail = nullptr;
        const int Rc = sqlite3_prepare_v2(Db, Cursor, int(End - Cursor), &Stmt, &Tail);
        if (Rc != SQLITE_OK) {
            sqlite3_finalize(Stmt);
            throw ESqlError(QString::fromUtf8(sqlite3_errmsg(Db)), Rc);
        }
        Cursor = (Tail == nullptr || Tail <= Cursor) ? End : Tail;
        if (Stmt == nullptr)
            continue;
        TSqlStatement Statement(Stmt);
        Run(Statement);
    }
}

TSqlConnection::~TSqlConnection()
{
    Close();
}

void TSqlConnection::Open(const QString& FileName, bool Create)
{
    OpenWithFlags(FileName, Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE);
}

void TSqlConnection::OpenReadOnly(const QString& FileName)
{
    OpenWithFlags(FileName, SQLITE_OPEN_READONLY);
}

void TSqlConnection::OpenWithFlags(const QString& FileName, int Flags)
{
    Close();
    sqlite3* Db = nullptr;
    const int Rc = sqlite3_open_v2(QFile::encodeName(FileName).constData(), &Db, Flags, nullptr);
    if (Rc != SQLITE_OK) {
        const QString Message = Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : QString::fromUtf8(sqlite3_errstr(Rc));
        sqlite3_close_v2(Db);
        throw ESqlError(Message, Rc);
    }
    sqlite3_busy_timeout(Db, BusyTimeoutMs);
    // Errors carry SQLite's extended codes: a file that is read-only because
    // another program moved it away is told from one that may not be written.
    sqlite3_extended_result_codes(Db, 1);
    FDb = Db;
    FFileName = FileName;
    FCache = std::make_shared<TSqlStatementCache>();
    // SQLite has the file open now (a new one is made by the open): what the
    // name leads to at this moment is the connection's file.
    FIdentity = THeldFiles::IdentityOf(FileName);
    FHeldToken = THeldFiles::Hold(FIdentity, [this](qint64 ABytes) {
        try {
            return RawBytes(0, ABytes);
        } catch (const ESqlError&) {
            return QByteArray();
        }
    });
}

void TSqlConnection::Key(const QString& Key)
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    // An empty key would leave the file in plain text.
    if (Key.isEmpty())
        throw ESqlError(QStringLiteral("The database key is empty."));
    const QByteArray Bytes = Key.toUtf8();
    Check(sqlite3_key(FDb, Bytes.constData(), int(Bytes.size())));
    ExecuteScript(KCipherSettings + KWriteSettings);
    FPassphrase = Bytes;
    FCipherKey = TDerivedKey();
}

TSqlConnection::TDerivedKey TSqlConnection::TDerivedKey::ForNewFile(const QString& APassphrase)
{
    QByteArray Salt(KSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(Salt.data()), KSaltBytes / 4);
    return ForSalt(APassphrase, Salt);
}

TSqlConnection::TDerivedKey TSqlConnection::TDerivedKey::ForSalt(const QString& APassphrase, const QByteArray& ASalt)
{
    if (APassphrase.isEmpty())
        throw ESqlError(QStringLiteral("The database key is empty."));
    if (ASalt.size() != KSaltBytes)
        throw ESqlError(QStringLiteral("The salt of the database key is malformed."));
    TDerivedKey Result;
    Result.Salt = ASalt;
    Result.Key.resize(KKeyBytes);
    const QByteArray Passphrase = APassphrase.toUtf8();
    pbkdf2_hmac_sha1(size_t(Passphrase.size()), reinterpret_cast<const uint8_t*>(Passphrase.constData()),
                     unsigned(KKdfRounds), size_t(KSaltBytes), reinterpret_cast<const uint8_t*>(Result.Salt.constData()),
                     size_t(KKeyBytes), reinterpret_cast<uint8_t*>(Result.Key.data()));
    return Result;
}

void TSqlConnection::Key(const TDerivedKey& AKey)
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    if (AKey.Key.size() != KKeyBytes || AKey.Salt.size() != KSaltBytes)
        throw ESqlError(QStringLiteral("The derived database key is malformed."));
    // SQLCipher's form of a raw key with the salt for a new file.
    const QByteArray Raw = "x'" + AKey.Key.toHex() + AKey.Salt.toHex() + "'";
    Check(sqlite3_key(FDb, Raw.constData(), int(Raw.size())));
    ExecuteScript(KCipherSettings + KWriteSettings);
    FPassphrase.clear();
    FCipherKey = AKey;
}

void TSqlConnection::Close()
{
    if (!FDb)
        return;
    THeldFiles::Release(std::exchange(FHeldToken, 0));
    FIdentity.clear();
    // Statements still in use finalize themselves; the kept ones go now.
    if (FCache) {
        FCache->SetOpen(false);
        FCache->Clear();
        FCache.reset();
    }
    // Deferred by SQLite while statements of the connection are still alive.
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FFileName.clear();
    FPassphrase.fill('\0');
    FPassphrase.clear();
    FCipherKey.Key.fill('\0');
    FCipherKey = TDerivedKey();
}

void TSqlConnection::ExecuteScript(const QString& Sql)
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    ForEachStatement(FDb, Sql, [](TSqlStatement& Statement) { Statement.Run(); });
}

void TSqlConnection::Execute(const QString& Sql, const QVariantList& Params)
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    if (RunSingle(Sql, [&](TSqlStatement& Statement) {
            const int Count = Statement.ParameterCount();
            if (Count > Params.size())
                throw ESqlError(QStringLiteral("Too few values for the parameters of the statement."));
            if (Count < Params.size())
                throw ESqlError(QStringLiteral("More values than parameters in the statement."));
            for (int Index = 1; Index <= Count; ++Index)
                Statement.Bind(Index, Params.at(Index - 1));
            Statement.Run();
        }))
        return;
    qsizetype Next = 0;
    ForEachStatement(FDb, Sql, [&](TSqlStatement& Statement) {
        const int Count = Statement.ParameterCount();
        if (Next + Count > Params.size())
            throw ESqlError(QStringLiteral("Too few values for the parameters of the statement."));
        for (int Index = 1; Index <= Count; ++Index)
            Statement.Bind(Index, Params.at(Next++));
        Statement.Run();
    });
    if (Next != Params.size())
        throw ESqlError(QStringLiteral("More values than parameters in the statement."));
}

void TSqlConnection::Execute(const QString& Sql, const QVariantMap& Params)
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    QHash<QString, QVariant> Values;
    for (auto It = Params.cbegin(); It != Params.cend(); ++It)
        Values.insert(ParameterKey(It.key()), It.value());
    QSet<QString> Used;
    auto BindAndRun = [&](TSqlStatement& Statement) {
        const int Count = Statement.ParameterCount();
        for (int Index = 1; Index <= Count; ++Index) {
            const QString Name = Statement.ParameterName(Index);
            const auto Found = Values.constFind(Name);
            if (Found == Values.cend())
                throw ESqlError(QStringLiteral("No value for the parameter %1 of the statement.")
                                    .arg(Name.isEmpty() ? QString::number(Index) : Name));
            Statement.Bind(Index, Found.value());
            Used.insert(Name);
        }
    };
    auto CheckAllUsed = [&] {
        for (auto It = Values.cbegin(); It != Values.cend(); ++It)
            if (!Used.contains(It.key()))
                throw ESqlError(QStringLiteral("The statement has no parameter %1.").arg(It.key()));
    };
    if (RunSingle(Sql, [&](TSqlStatement& Statement) {
            BindAndRun(Statement);
            CheckAllUsed();
            Statement.Run();
        }))
        return;
    ForEachStatement(FDb, Sql, [&](TSqlStatement& Statement) {
        BindAndRun(Statement);
        Statement.Run();
    });
    CheckAllUsed();
}

bool TSqlConnection::RunSingle(const QString& Sql, const std::function<void(TSqlStatement&)>& Bind)
{
    if (!FCache || FCache->IsScript(Sql))
        return false;
    TSqlCachedStatement Kept = FCache->Take(Sql);
    if (!Kept.Stmt) {
        const QByteArray Text = Sql.toUtf8();
        const char* Tail = nullptr;
        const int Rc = sqlite3_prepare_v2(FDb, Text.constData(), int(Text.size()), &Kept.Stmt, &Tail);
        if (Rc != SQLITE_OK) {
            sqlite3_finalize(Kept.Stmt);
            throw ESqlError(QString::fromUtf8(sqlite3_errmsg(FDb)), Rc);
        }
        // More text than blanks and comments after the first statement: a script.
        bool More = false;
        const char* const End = Text.constData() + Text.size();
        if (Tail && Tail < End) {
            sqlite3_stmt* Next = nullptr;
            const int NextRc = sqlite3_prepare_v2(FDb, Tail, int(End - Tail), &Next, nullptr);
            More = NextRc != SQLITE_OK || Next != nullptr;
            sqlite3_finalize(Next);
        }
        if (More || !Kept.Stmt) {
            sqlite3_finalize(Kept.Stmt);
            FCache->MarkScript(Sql);
            return false;
        }
    }
    TSqlStatement Statement(std::move(Kept), FCache, Sql);
    Bind(Statement);
    return true;
}

void TSqlConnection::ClearStatementCache()
{
    if (FCache)
        FCache->Clear();
}

void TSqlConnection::ReleaseMemory()
{
    ClearStatementCache();
    if (FDb)
        sqlite3_db_release_memory(FDb);
}

QString TSqlStatementCache::Shared(QString&& AText)
{
    // Long texts rarely repeat; the pool is bounded so that a huge read
    // does not keep a hash node for every row.
    constexpr qsizetype MaxSharedLength = 64;
    constexpr qsizetype MaxSharedTexts = 16384;
    if (AText.isEmpty() || AText.size() > MaxSharedLength)
        return std::move(AText);
    const auto Found = FTexts.constFind(AText);
    if (Found != FTexts.constEnd())
        return *Found;
    if (FTexts.size() < MaxSharedTexts)
        FTexts.insert(AText);
    return std::move(AText);
}

TSqlCachedStatement TSqlStatementCache::Take(const QString& Sql)
{
    const auto Found = FFree.find({Sql});
    if (Found == FFree.end() || Found->empty())
        return {};
    TSqlCachedStatement Kept = std::move(Found->back());
    Found->pop_back();
    return Kept;
}

void TSqlStatementCache::Give(const QString& Sql, TSqlCachedStatement&& AStatement)
{
    // A few of one text cover nested uses; more would only hold memory.
    constexpr size_t KeptPerText = 4;
    if (!AStatement.Stmt)
        return;
    sqlite3_reset(AStatement.Stmt);
    sqlite3_clear_bindings(AStatement.Stmt);
    std::vector<TSqlCachedStatement>& Free = FFree[{Sql}];
    if (!FOpen || Free.size() >= KeptPerText) {
        sqlite3_finalize(AStatement.Stmt);
        AStatement.Stmt = nullptr;
        return;
    }
    Free.push_back(std::move(AStatement));
    AStatement.Stmt = nullptr;
}

void TSqlStatementCache::Clear()
{
    for (auto& Free : FFree)
        for (TSqlCachedStatement& Kept : Free)
            sqlite3_finalize(Kept.Stmt);
    FFree.clear();
    FTexts.clear();
}

sqlite3_file& TSqlConnection::OpenFile() const
{
    if (!FDb)
        throw ESqlError(QStringLiteral("The database is not open."));
    sqlite3_file* File = nullptr;
    Check(sqlite3_file_control(FDb, "main", SQLITE_FCNTL_FILE_POINTER, &File));
    if (!File || !File->pMethods)
        throw ESqlError(QStringLiteral("The database file is not open."));
    return *File;
}

QByteArray TSqlConnection::RawBytes(qint64 AOffset, qint64 ABytes) const
{
    sqlite3_file& File = OpenFile();
    sqlite3_int64 Size = 0;
    Check(File.pMethods->xFileSize(&File, &Size));
    const qint64 Length = std::max<qint64>(0, std::min<qint64>(Size - AOffset, ABytes));
    // Read in pieces of SQLite's own size type; a file larger than memory
    // takes is refused.
    constexpr qint64 KPiece = 1 << 20;
    if (Length > qint64(std::numeric_limits<int>::max()) - KPiece)
        throw ESqlError(QStringLiteral("The database file is too large to be copied."), SQLITE_NOMEM);
    QByteArray Bytes(qsizetype(Length), Qt::Uninitialized);
    for (qint64 Done = 0; Done < Length; Done += KPiece) {
        const int Piece = int(std::min(KPiece, Length - Done));
        Check(File.pMethods->xRead(&File, Bytes.data() + Done, Piece, AOffset + Done));
    }
    return Bytes;
}

QByteArray TSqlConnection::RawHead(int ABytes) const
{
    return RawBytes(0, ABytes);
}

QByteArray TSqlConnection::RawContent() const
{
    return RawBytes(0, std::numeric_limits<qint64>::max());
}

TSqlConnection::TFileHeader TSqlConnection::FileHeader() const
{
    const QByteArray Page = RawHead(KPageBytes);
    TFileHeader Header;
    if (Page.isEmpty())
        return Header;
    // SQLite's header, bytes 16 to 31: the page size, the write and read
    // versions (2 in WAL mode), the reserve, the payload fractions (64, 32,
    // 32), then the change counter.
    QByteArray Block;
    if (Page.startsWith(KPlainFileStart) && Page.size() >= 32) {
        Block = Page.mid(16, KCipherBlockBytes);
    } else {
        if (Page.size() < KPageBytes)
            throw ESqlError(QStringLiteral("The first page of the database file is cut short."), SQLITE_CORRUPT);
        const QByteArray Salt = Page.left(KSaltBytes);
        if (FCipherKey.Key.size() != KKeyBytes || FCipherKey.Salt != Salt) {
            if (FPassphrase.isEmpty())
                throw ESqlError(QStringLiteral("The key of the database file is not known."));
            FCipherKey = TDerivedKey::ForSalt(QString::fromUtf8(FPassphrase), Salt);
        }
        Block = DecipherHeaderBlock(Page, FCipherKey.Key);
    }
    const auto* Bytes = reinterpret_cast<const uchar*>(Block.constData());
    if (Bytes[5] != 64 || Bytes[6] != 32 || Bytes[7] != 32)
        throw ESqlError(QStringLiteral("The header of the database file does not decipher."), SQLITE_NOTADB);
    Header.Wal = Bytes[2] == 2 && Bytes[3] == 2;
    Header.ChangeCounter = (quint32(Bytes[8]) << 24) | (quint32(Bytes[9]) << 16) | (quint32(Bytes[10]) << 8)
                           | quint32(Bytes[11]);
    return Header;
}

int TSqlConnection::Changes() const
{
    return FDb ? sqlite3_changes(FDb) : 0;
}

bool TSqlConnection::IsAutoCommit() const
{
    return FDb ? sqlite3_get_autocommit(FDb) != 0 : true;
}

QString TSqlConnection::LastError() const
{
    return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString();
}

void TSqlConnection::Check(int Rc) const
{
    if (Rc != SQLITE_OK)
        throw ESqlError(FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString::fromUtf8(sqlite3_errstr(Rc)), Rc);
}
