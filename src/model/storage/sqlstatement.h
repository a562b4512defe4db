// One prepared SQL statement on a TSqlConnection: bind values, step through
// the rows, read columns by name. Finalized when destroyed. Every value of a
// statement is bound here, never put into its text.
//
// Value mapping when binding a QVariant: an invalid or null-typed variant is
// NULL; bool is 0 or 1; integer types are 64-bit integers; float and double
// are reals; QString is text (UTF-8; a null QString is the empty text);
// QByteArray is a BLOB (an empty one is a BLOB of no bytes); QDateTime is the
// text "yyyy-MM-dd hh:mm:ss", QDate "yyyy-MM-dd", QTime "hh:mm:ss". Any other
// type throws ESqlError.
#pragma once

#include "model/storage/sqlerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

class TSqlConnection;
class TSqlStatementCache;
struct TSqlCachedStatement;
struct sqlite3_stmt;

// Whether AText's characters are those of a string literal (QStringLiteral
// and its copies): they have no owner and never move or change, so their
// address names the text for the whole run. A QString::fromRawData text has
// no owner either but may live briefly: statement texts and column names
// must never be made that way, except through KeptStatementText.
inline bool IsStringLiteral(const QString& AText)
{
    return !AText.isNull() && !AText.data_ptr().isMutable();
}

// A statement text made at run time, kept until the program ends and handed
// out without an owner: the same text always gives the same address, which
// then names it as a literal's does. For the few texts built once from a
// program's own lists (a table's insert text); thread-safe.
QString KeptStatementText(const QString& AText);

// Column indexes by the address of a string literal naming the column (with
// its length), in the order they were first asked for: the model reads a
// row's columns by literal names and in the same order for every row, so
// the name asked is nearly always the last one found or the entry after it,
// and finding it needs neither a hash of the text nor a hash table.
struct TSqlLiteralColumn
{
    const QChar* Address = nullptr;
    qsizetype Size = 0;
    int Index = -1;
};
struct TSqlLiteralColumns
{
    std::vector<TSqlLiteralColumn> Entries;
    // Where the search for the next name starts: the last one found.
    size_t Next = 0;
};

class TSqlStatement
{
public:
    // Prepares the first statement of Sql; text after it other than blanks,
    // semicolons and comments throws ESqlError, as does an SQL error or a
    // closed connection. A statement of the same text that the connection
    // keeps prepared is taken instead, and given back (reset, unbound) when
    // this object is destroyed.
    TSqlStatement(TSqlConnection& Connection, const QString& Sql);
    ~TSqlStatement();
    TSqlStatement(TSqlStatement&& Other) noexcept;
    TSqlStatement& operator=(TSqlStatement&& Other) noexcept;
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    // Number of parameters ("?", "?NNN", ":Name", "@Name", "$Name").
    int ParameterCount() const;
    // The name of parameter Index (1-based) with its prefix, as ":Name";
    // empty for a "?" parameter or an index out of range.
    QString ParameterName(int Index) const;
    // Binds by 1-based index; throws ESqlError for an index out of range or
    // a value type that has no mapping (see above).
    void Bind(int Index, const QVariant& Value);
    // Binds by name, with or without its ":" (a name beginning with "@" or
    // "$" is used as it is); throws ESqlError when the statement has no such
    // parameter.
    void Bind(const QString& Name, const QVariant& Value);
    // Binds Values to parameters 1, 2, ...; the count must equal
    // ParameterCount() or ESqlError is thrown.
    void BindAll(const QVariantList& Values);
    // Binds every entry by name; the statement's parameters must all be given.
    void BindAll(const QVariantMap& Values);
    // Sets every parameter back to NULL.
    void ClearBindings();

    // Runs the statement up to its next row: true when a row is ready to
    // read, false when the statement has finished. Throws ESqlError.
    bool Step();
    // Steps until finished (for statements that return no rows).
    void Run();
    // Makes the statement ready to run again; the bindings stay.
    void Reset();

    // Columns of the result, by name (compared ignoring case, as SQLite
    // does). Each read of a name the result does not have, or a read while
    // no row is ready (before Step, after the last row), throws ESqlError.
    // A NULL reads as 0, 0.0, the empty text or no bytes.
    int ColumnCount() const;
    QString ColumnName(int Index) const;
    // -1 when the result has no such column.
    int ColumnIndex(const QString& Name) const;
    bool HasColumn(const QString& Name) const { return ColumnIndex(Name) >= 0; }
    bool IsNull(const QString& Name) const;
    int Int(const QString& Name) const;
    qint64 Int64(const QString& Name) const;
    double Double(const QString& Name) const;
    // True when the value is greater than 0 (booleans are stored as 0 and 1).
    bool Bool(const QString& Name) const;
    // The text decoded from UTF-8.
    QString Text(const QString& Name) const;
    QByteArray Blob(const QString& Name) const;
    // A date-time stored as text "yyyy-mm-dd[ hh:mm:ss]" (or the other forms
    // ParseDateTime reads); the zero date-time when NULL or not readable.
    QDateTime DateTime(const QString& Name) const;
    // The value as SQLite holds it: qint64, double, QString, QByteArray, or
    // an invalid QVariant for NULL.
    QVariant Value(const QString& Name) const;

    // The statement's SQL text.
    QString Sql() const;

private:
    friend class TSqlConnection;
    // Takes over a statement prepared by the connection.
    explicit TSqlStatement(sqlite3_stmt* Stmt) : FStmt(Stmt) {}
    // Uses a statement of the connection's cache and gives it back at the end.
    TSqlStatement(TSqlCachedStatement&& AKept, const std::shared_ptr<TSqlStatementCache>& ACache, const QString& ASql);

    // Keeps Index for the string literal Name (see TSqlLiteralColumns).
    void AddLiteralColumn(const QString& Name, int Index) const;
    // The column index of Name; throws ESqlError when there is none.
    int RequireColumn(const QString& Name) const;
    void Check(int Rc) const;
    void Finalize();

    sqlite3_stmt* FStmt = nullptr;
    // Column name as asked -> index (-1 for none), filled as names are read;
    // kept with the statement in the connection's cache.
    mutable QHash<QString, int> FColumns;
    // The same for names given as string literals (see TSqlLiteralColumns).
    mutable TSqlLiteralColumns FLiteralColumns;
    // Lower-cased column name -> index, built on the first name not yet asked.
    mutable QHash<QString, int> FLowerColumns;
    mutable bool FColumnsBuilt = false;
    // The cache this statement goes back to, and its text there.
    std::weak_ptr<TSqlStatementCache> FCache;
    QString FCacheKey;
    // True while the last Step gave a row that can be read.
    bool FHasRow = false;
};
