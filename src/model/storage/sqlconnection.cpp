#include "model/storage/sqlconnection.h"

#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sqlcipher/sqlite3.h>

namespace {

// The SQLCipher 3 layout, set explicitly so that the files do not depend on
// the defaults of the library build that writes them.
const char* const KCipherSettings =
    "PRAGMA cipher_page_size = 1024;"
    "PRAGMA kdf_iter = 64000;"
    "PRAGMA cipher_use_hmac = ON;";

// Waits this long for a lock another connection holds before failing.
constexpr int KBusyTimeoutMs = 5000;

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
    Close();
    int Flags = SQLITE_OPEN_READWRITE;
    if (Create)
        Flags |= SQLITE_OPEN_CREATE;
    sqlite3* Db = nullptr;
    const int Rc = sqlite3_open_v2(QFile::encodeName(FileName).constData(), &Db, Flags, nullptr);
    if (Rc != SQLITE_OK) {
        const QString Message = Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : QString::fromUtf8(sqlite3_errstr(Rc));
        sqlite3_close_v2(Db);
        throw ESqlError(Message, Rc);
    }
    sqlite3_busy_timeout(Db, KBusyTimeoutMs);
    FDb = Db;
    FFileName = FileName;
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
    ExecuteScript(QString::fromLatin1(KCipherSettings));
}

void TSqlConnection::Close()
{
    if (!FDb)
        return;
    // Deferred by SQLite while statements of the connection are still alive.
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FFileName.clear();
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
    ForEachStatement(FDb, Sql, [&](TSqlStatement& Statement) {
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
        Statement.Run();
    });
    for (auto It = Values.cbegin(); It != Values.cend(); ++It)
        if (!Used.contains(It.key()))
            throw ESqlError(QStringLiteral("The statement has no parameter %1.").arg(It.key()));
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
