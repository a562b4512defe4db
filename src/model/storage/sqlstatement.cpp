/*
 * Wraps one prepared SQLite statement: it prepares SQL text or takes a compiled statement back
 * from the connection's cache, binds QVariant values by index or by name, steps through rows and
 * reads columns by name. When the object is finalized, moved over or destroyed, the compiled
 * statement and the column indexes it resolved go back to the cache under the SQL text, if that
 * cache still exists; otherwise it is finalized. Column names are resolved lazily and remembered.
 * Text values read are passed through the cache's Shared. KeptStatementText keeps one copy of each
 * text it is given for the life of the process.
 */
#include "model/storage/sqlstatement.h"

#include "common/core/common.h"
#include "model/storage/sqlconnection.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QTime>
#include <limits>
#include <memory>

#include <sqlcipher/sqlite3.h>

namespace {

// Bound QDateTime values are stored at whole-second precision, with no time zone or milliseconds.
const QString KDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// SQLite's message for the connection of Stmt.
QString ErrorText(sqlite3_stmt* Stmt)
{
    // A null Stmt, or one with no connection, gets a generic text instead of SQLite's message.
    sqlite3* Db = Stmt ? sqlite3_db_handle(Stmt) : nullptr;
    return Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : QStringLiteral("Statement error");
}

int BindText(sqlite3_stmt* Stmt, int Index, const QString& Text)
{
    const QByteArray Bytes = Text.toUtf8();
    // A null array may have no data pointer; SQLite would bind NULL for it.
    const char* Data = Bytes.isNull() ? "" : Bytes.constData();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because Bytes dies on return. The byte length
    // is passed explicitly, so embedded zero characters are kept.
    return sqlite3_bind_text64(Stmt, Index, Data, sqlite3_uint64(Bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

// Equal texts always come back sharing the same character address. The returned string does not
// own its characters. Callers on any thread are serialized by the mutex.
QString KeptStatementText(const QString& AText)
{
    static QMutex Lock;
    // Never freed, so no address handed out is ever reused for another
    // text, not even while statics are destroyed at exit.
    static QHash<QString, QString>* const Texts = new QHash<QString, QString>;
    // Lookup and insert happen under one lock, so each distinct text is stored once.
    const QMutexLocker Locker(&Lock);
    auto It = Texts->constFind(AText);
    if (It == Texts->constEnd())
        It = Texts->insert(AText, AText);
    // The kept copy's characters never move: a rehash moves the QString,
    // not the characters it shares.
    return QString::fromRawData(It->constData(), It->size());
}

// Takes over a statement kept by the cache, together with its resolved column maps. Clearing
// AKept.Stmt leaves the cache entry without the handle.
TSqlStatement::TSqlStatement(TSqlCachedStatement&& AKept, const std::shared_ptr<TSqlStatementCache>& ACache,
                             const QString& ASql)
    : FStmt(AKept.Stmt), FColumns(std::move(AKept.Columns)), FLiteralColumns(std::move(AKept.Literals)),
      FCache(ACache), FCacheKey(ASql)
{
    AKept.Stmt = nullptr;
}

// A cache hit reuses the compiled statement and skips preparing and checking. On a miss the text
// is prepared and checked. A connection without a cache leaves FCache empty, so Finalize frees the
// statement.
TSqlStatement::TSqlStatement(TSqlConnection& Connection, const QString& Sql)
{
    sqlite3* Db = Connection.Handle();
    if (!Db)
        throw ESqlError(QStringLiteral("The database is not open."));
    if (Connection.FCache) {
        TSqlCachedStatement Kept = Connection.FCache->Take(Sql);
        if (Kept.Stmt) {
            FStmt = Kept.Stmt;
            FColumns = std::move(Kept.Columns);
            FLiteralColumns = std::move(Kept.Literals);
            FCache = Connection.FCache;
            FCacheKey = Sql;
            return;
        }
    }
    const QByteArray Text = Sql.toUtf8();
    const char* Tail = nullptr;
    // The length is given in UTF-8 bytes. Tail is set just past the first statement.
    int Rc = sqlite3_prepare_v2(Db, Text.constData(), int(Text.size()), &FStmt, &Tail);
    if (Rc != SQLITE_OK) {
        // The message is read before Finalize, because later calls on the connection can replace
        // it.
        const QString Message = QString::fromUtf8(sqlite3_errmsg(Db));
        Finalize();
        throw ESqlError(Message, Rc);
    }
    // Empty text, or text that is only blanks or comments, prepares successfully with no
    // statement.
    if (!FStmt)
        throw ESqlError(QStringLiteral("The text holds no statement."));
    // Only blanks, semicolons and comments may follow: one object runs one statement.
    const char* const End = Text.constData() + Text.size();
    // For "SELECT 1; SELECT 2", Tail points at " SELECT 2" and the second prepare yields a
    // statement, so the text is refused. For "SELECT 1;  " it yields none. A second prepare that
    // fails also counts as more.
    if (Tail && Tail < End) {
        sqlite3_stmt* Next = nullptr;
        Rc = sqlite3_prepare_v2(Db, Tail, int(End - Tail), &Next, nullptr);
        const bool More = Rc != SQLITE_OK || Next != nullptr;
        sqlite3_finalize(Next);
        if (More) {
            Finalize();
            throw ESqlError(QStringLiteral("The text holds more than one statement."));
        }
    }
    // Prepared and checked: kept by the connection for the next use of Sql.
    FCache = Connection.FCache;
    FCacheKey = Sql;
}

TSqlStatement::~TSqlStatement()
{
    Finalize();
}

// The source is emptied, so its destructor gives nothing back to the cache.
TSqlStatement::TSqlStatement(TSqlStatement&& Other) noexcept
    : FStmt(Other.FStmt), FColumns(std::move(Other.FColumns)), FLiteralColumns(std::move(Other.FLiteralColumns)),
      FLowerColumns(std::move(Other.FLowerColumns)),
      FColumnsBuilt(Other.FColumnsBuilt), FCache(std::move(Other.FCache)), FCacheKey(std::move(Other.FCacheKey)),
      FHasRow(Other.FHasRow)
{
    Other.FStmt = nullptr;
    Other.FColumnsBuilt = false;
    Other.FHasRow = false;
}

TSqlStatement& TSqlStatement::operator=(TSqlStatement&& Other) noexcept
{
    if (this != &Other) {
        // This object's own statement goes back to the cache before it takes over Other's.
        Finalize();
        FStmt = Other.FStmt;
        FColumns = std::move(Other.FColumns);
        FLiteralColumns = std::move(Other.FLiteralColumns);
        FLowerColumns = std::move(Other.FLowerColumns);
        FColumnsBuilt = Other.FColumnsBuilt;
        FCache = std::move(Other.FCache);
        FCacheKey = std::move(Other.FCacheKey);
        FHasRow = Other.FHasRow;
        Other.FStmt = nullptr;
        Other.FColumnsBuilt = false;
        Other.FHasRow = false;
    }
    return *this;
}

// Only FColumns and FLiteralColumns travel with the statement. FLowerColumns is rebuilt by the
// next holder when needed. Calling this twice is harmless because FStmt is cleared.
void TSqlStatement::Finalize()
{
    if (FStmt) {
        if (const std::shared_ptr<TSqlStatementCache> Cache = FCache.lock()) {
            TSqlCachedStatement Kept;
            Kept.Stmt = FStmt;
            Kept.Columns = std::move(FColumns);
            Kept.Literals = std::move(FLiteralColumns);
            Cache->Give(FCacheKey, std::move(Kept));
        } else {
            sqlite3_finalize(FStmt);
        }
    }
    FStmt = nullptr;
    FCache.reset();
    FHasRow = false;
}

void TSqlStatement::Check(int Rc) const
{
    // SQLITE_OK, SQLITE_ROW and SQLITE_DONE count as success. Any other code throws with the
    // connection's message.
    if (Rc != SQLITE_OK && Rc != SQLITE_ROW && Rc != SQLITE_DONE)
        throw ESqlError(ErrorText(FStmt), Rc);
}

int TSqlStatement::ParameterCount() const
{
    // SQLite returns the largest parameter index here. For "a = ?1 OR b = ?3" the count is 3, and
    // ParameterName(2) is empty.
    return FStmt ? sqlite3_bind_parameter_count(FStmt) : 0;
}

QString TSqlStatement::ParameterName(int Index) const
{
    const char* Name = FStmt ? sqlite3_bind_parameter_name(FStmt, Index) : nullptr;
    return Name ? QString::fromUtf8(Name) : QString();
}

void TSqlStatement::Bind(int Index, const QVariant& Value)
{
    if (!FStmt)
        throw ESqlError(QStringLiteral("The statement is not prepared."));
    // Indexes are 1-based, from 1 to ParameterCount.
    if (Index < 1 || Index > ParameterCount())
        throw ESqlError(QStringLiteral("Parameter index %1 out of range.").arg(Index));

    int Rc = SQLITE_OK;
    if (!Value.isValid() || Value.isNull()) {
        // isNull is true only for an invalid or null-typed variant here, and
        // for a null QString or QByteArray, which are bound as empty values.
        switch (Value.typeId()) {
        case QMetaType::QString:
            Rc = BindText(FStmt, Index, QString());
            break;
        case QMetaType::QByteArray:
            Rc = sqlite3_bind_zeroblob(FStmt, Index, 0);
            break;
        default:
            Rc = sqlite3_bind_null(FStmt, Index);
            break;
        }
        Check(Rc);
        return;
    }

    // Bool is stored as 1 or 0. Every smaller integer type is widened to 64 bits.
    switch (Value.typeId()) {
    case QMetaType::Bool:
        Rc = sqlite3_bind_int64(FStmt, Index, Value.toBool() ? 1 : 0);
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        Rc = sqlite3_bind_int64(FStmt, Index, Value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong Number = Value.toULongLong();
        // For example, 2^63 is refused rather than wrapping to a negative number.
        if (Number > qulonglong(std::numeric_limits<qint64>::max()))
            throw ESqlError(QStringLiteral("The value of parameter %1 is too large.").arg(Index));
        Rc = sqlite3_bind_int64(FStmt, Index, sqlite3_int64(Number));
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        Rc = sqlite3_bind_double(FStmt, Index, Value.toDouble());
        break;
    case QMetaType::QString:
    case QMetaType::QChar:
        Rc = BindText(FStmt, Index, Value.toString());
        break;
    case QMetaType::QByteArray: {
        const QByteArray Bytes = Value.toByteArray();
        // An empty array, like a null one, binds a zero-length blob, not NULL.
        Rc = Bytes.isEmpty()
            ? sqlite3_bind_zeroblob(FStmt, Index, 0)
            : sqlite3_bind_blob64(FStmt, Index, Bytes.constData(), sqlite3_uint64(Bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime Stamp = Value.toDateTime();
        // An invalid date, time or timestamp is bound as NULL.
        Rc = Stamp.isValid() ? BindText(FStmt, Index, Stamp.toString(KDateTimeFormat))
                             : sqlite3_bind_null(FStmt, Index);
        break;
    }
    case QMetaType::QDate: {
        const QDate Day = Value.toDate();
        Rc = Day.isValid() ? BindText(FStmt, Index, Day.toString(QStringLiteral("yyyy-MM-dd")))
                           : sqlite3_bind_null(FStmt, Index);
        break;
    }
    case QMetaType::QTime: {
        const QTime Time = Value.toTime();
        Rc = Time.isValid() ? BindText(FStmt, Index, Time.toString(QStringLiteral("hh:mm:ss")))
                            : sqlite3_bind_null(FStmt, Index);
        break;
    }
    default:
        // Any other type, such as a list or a map, is refused, and the message names the type.
        throw ESqlError(QStringLiteral("Parameter %1 has a type the database cannot store (%2).")
                            .arg(Index)
                            .arg(QString::fromLatin1(Value.typeName())));
    }
    Check(Rc);
}

void TSqlStatement::Bind(const QString& Name, const QVariant& Value)
{
    if (!FStmt)
        throw ESqlError(QStringLiteral("The statement is not prepared."));
    QString Key = Name;
    // A name without a prefix gets ':', so "id" looks up ":id". A statement written with "@id" or
    // "$id" must be bound with that exact prefix.
    if (!Key.startsWith(QLatin1Char(':')) && !Key.startsWith(QLatin1Char('@')) && !Key.startsWith(QLatin1Char('$')))
        Key.prepend(QLatin1Char(':'));
    const int Index = sqlite3_bind_parameter_index(FStmt, Key.toUtf8().constData());
    if (Index <= 0)
        throw ESqlError(QStringLiteral("The statement has no parameter %1.").arg(Key));
    Bind(Index, Value);
}

void TSqlStatement::BindAll(const QVariantList& Values)
{
    if (Values.size() != ParameterCount())
        throw ESqlError(QStringLiteral("The statement has %1 parameters, %2 values were given.")
                            .arg(ParameterCount())
                            .arg(Values.size()));
    // Values.at(0) binds ?1, and so on in order.
    for (int Index = 1; Index <= Values.size(); ++Index)
        Bind(Index, Values.at(Index - 1));
}

// Each key is bound by name, so a key with no matching parameter throws. Then every parameter must
// be covered by a key. For ":id", either "id" or ":id" will do; "@id" needs "@id". An unnamed "?"
// has an empty name and always throws here.
void TSqlStatement::BindAll(const QVariantMap& Values)
{
    for (auto It = Values.cbegin(); It != Values.cend(); ++It)
        Bind(It.key(), It.value());
    // Every parameter must have been given: one left out would be NULL silently.
    const int Count = ParameterCount();
    for (int Index = 1; Index <= Count; ++Index) {
        const QString Name = ParameterName(Index);
        const QString Bare = Name.startsWith(QLatin1Char(':')) ? Name.mid(1) : Name;
        if (Name.isEmpty() || (!Values.contains(Name) && !Values.contains(Bare)))
            throw ESqlError(QStringLiteral("No value for the parameter %1 of the statement.")
                                .arg(Name.isEmpty() ? QString::number(Index) : Name));
    }
}

void TSqlStatement::ClearBindings()
{
    // This sets every parameter to NULL but does not reset a statement that is mid-run.
    if (FStmt)
        sqlite3_clear_bindings(FStmt);
}

// Returns true while a row is available and false once the statement is done. FHasRow is false
// after an error too, so column reads throw.
bool TSqlStatement::Step()
{
    if (!FStmt)
        throw ESqlError(QStringLiteral("The statement is not prepared."));
    const int Rc = sqlite3_step(FStmt);
    FHasRow = Rc == SQLITE_ROW;
    if (Rc == SQLITE_ROW || Rc == SQLITE_DONE)
        return FHasRow;
    const QString Message = ErrorText(FStmt);
    // Leaves the statement ready to run again after a failed step.
    sqlite3_reset(FStmt);
    throw ESqlError(Message, Rc);
}

void TSqlStatement::Run()
{
    // Steps until the statement is done; any rows are discarded.
    while (Step()) {
    }
}

// Bindings are kept. Reads throw until the next Step gives a row.
void TSqlStatement::Reset()
{
    if (FStmt)
        sqlite3_reset(FStmt);
    FHasRow = false;
}

int TSqlStatement::ColumnCount() const
{
    return FStmt ? sqlite3_column_count(FStmt) : 0;
}

QString TSqlStatement::ColumnName(int Index) const
{
    const char* Name = FStmt ? sqlite3_column_name(FStmt, Index) : nullptr;
    return Name ? QString::fromUtf8(Name) : QString();
}

// Names are matched case-insensitively. When a join yields two columns named "id", the lower index
// wins. A missing name gives -1, and that miss is remembered too. The method is const but fills
// mutable caches.
int TSqlStatement::ColumnIndex(const QString& Name) const
{
    const bool Literal = IsStringLiteral(Name);
    if (Literal) {
        std::vector<TSqlLiteralColumn>& Entries = FLiteralColumns.Entries;
        const size_t Count = Entries.size();
        for (size_t Step = 0; Step < Count; ++Step) {
            // The search wraps around from Next. With 4 entries and Next 2, it checks 2, 3, 0, 1.
            size_t At = FLiteralColumns.Next + Step;
            if (At >= Count)
                At -= Count;
            const TSqlLiteralColumn& Entry = Entries[At];
            // Entries match by character address and length, not by content.
            if (Entry.Address == Name.constData() && Entry.Size == Name.size()) {
                // A column is often asked for twice in a row (is it NULL,
                // then its value): the search starts at the last one found.
                FLiteralColumns.Next = At;
                return Entry.Index;
            }
        }
    }
    // Names as the callers spell them are looked up once per statement.
    const auto Known = FColumns.constFind(Name);
    if (Known != FColumns.cend()) {
        if (Literal)
            AddLiteralColumn(Name, Known.value());
        return Known.value();
    }
    // Built at most once per object; a statement taken from the cache starts without it.
    if (!FColumnsBuilt) {
        FLowerColumns.clear();
        const int Count = ColumnCount();
        for (int Index = 0; Index < Count; ++Index) {
            const QString Key = ColumnName(Index).toLower();
            if (!FLowerColumns.contains(Key))
                FLowerColumns.insert(Key, Index);
        }
        FColumnsBuilt = true;
    }
    // Stored under the name as the caller spelled it, so the next lookup of that spelling needs no
    // lowering.
    const int Index = FLowerColumns.value(Name.toLower(), -1);
    FColumns.insert(Name, Index);
    if (Literal)
        AddLiteralColumn(Name, Index);
    return Index;
}

void TSqlStatement::AddLiteralColumn(const QString& Name, int Index) const
{
    FLiteralColumns.Entries.push_back({Name.constData(), Name.size(), Index});
    FLiteralColumns.Next = FLiteralColumns.Entries.size() - 1;
}

int TSqlStatement::RequireColumn(const QString& Name) const
{
    // Valid only after Step has returned true. An unknown name throws in SQLite's own wording.
    if (!FHasRow)
        throw ESqlError(QStringLiteral("No row to read column %1 from.").arg(Name));
    const int Index = ColumnIndex(Name);
    if (Index < 0)
        throw ESqlError(QStringLiteral("no such column: %1").arg(Name));
    return Index;
}

bool TSqlStatement::IsNull(const QString& Name) const
{
    // The type is that of the value in the current row, not the declared type of the column.
    return sqlite3_column_type(FStmt, RequireColumn(Name)) == SQLITE_NULL;
}

int TSqlStatement::Int(const QString& Name) const
{
    return sqlite3_column_int(FStmt, RequireColumn(Name));
}

qint64 TSqlStatement::Int64(const QString& Name) const
{
    return sqlite3_column_int64(FStmt, RequireColumn(Name));
}

double TSqlStatement::Double(const QString& Name) const
{
    return sqlite3_column_double(FStmt, RequireColumn(Name));
}

bool TSqlStatement::Bool(const QString& Name) const
{
    // Only positive values read as true, so -1 reads false.
    return Int64(Name) > 0;
}

QString TSqlStatement::Text(const QString& Name) const
{
    const int Index = RequireColumn(Name);
    // The text is fetched before the byte count, as SQLite requires for the count to match the
    // UTF-8 form.
    const auto* Data = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Index));
    const int Size = sqlite3_column_bytes(FStmt, Index);
    // A NULL column gives a null QString.
    if (!Data)
        return QString();
    QString Value = QString::fromUtf8(Data, Size);
    if (const std::shared_ptr<TSqlStatementCache> Cache = FCache.lock())
        return Cache->Shared(std::move(Value));
    return Value;
}

QByteArray TSqlStatement::Blob(const QString& Name) const
{
    const int Index = RequireColumn(Name);
    const void* Data = sqlite3_column_blob(FStmt, Index);
    const int Size = sqlite3_column_bytes(FStmt, Index);
    // NULL and a zero-length blob both give an empty array.
    return Data && Size > 0 ? QByteArray(static_cast<const char*>(Data), Size) : QByteArray();
}

QDateTime TSqlStatement::DateTime(const QString& Name) const
{
    // NULL gives ZeroDateTime. Otherwise the trimmed text goes to ParseDateTime.
    if (IsNull(Name))
        return ZeroDateTime();
    return ParseDateTime(Text(Name).trimmed());
}

QVariant TSqlStatement::Value(const QString& Name) const
{
    const int Index = RequireColumn(Name);
    // The variant type follows the storage type of this row's value: integers come back as qint64,
    // NULL as an invalid QVariant.
    switch (sqlite3_column_type(FStmt, Index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(FStmt, Index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStmt, Index));
    case SQLITE_TEXT:
        return QVariant(Text(Name));
    case SQLITE_BLOB:
        return QVariant(Blob(Name));
    default:
        return QVariant();
    }
}

QString TSqlStatement::Sql() const
{
    // Returns the SQL text the statement was prepared from, or an empty string when there is no
    // statement.
    const char* Text = FStmt ? sqlite3_sql(FStmt) : nullptr;
    return Text ? QString::fromUtf8(Text) : QString();
}
