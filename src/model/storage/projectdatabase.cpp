#include "model/storage/projectdatabase.h"

#include "model/storage/dm.h"
#include "model/storage/sqlerror.h"

#include <limits>

void TProjectDatabase::Execute(const QString& Sql, const QVariantList& Params)
{
    FConnection.Execute(Sql, Params);
}

void TProjectDatabase::Execute(const QString& Sql, const QVariantMap& Params)
{
    FConnection.Execute(Sql, Params);
}

TSqlStatement TProjectDatabase::Query(const QString& Sql, const QVariantList& Params)
{
    TSqlStatement Statement(FConnection, Sql);
    Statement.BindAll(Params);
    return Statement;
}

TSqlStatement TProjectDatabase::Query(const QString& Sql, const QVariantMap& Params)
{
    TSqlStatement Statement(FConnection, Sql);
    Statement.BindAll(Params);
    return Statement;
}

void TProjectDatabase::RollBackAfter(const std::function<void(TProjectDatabase&)>& AWork)
{
    TProjectDatabase Scratch(FConnection, FProgress);
    Scratch.SetKeepsSideFiles(false);
    TSqlTransaction Transaction(FConnection);
    // Should AWork throw, the transaction rolls back as it goes out of scope.
    AWork(Scratch);
    Transaction.RollBack();
}

int TProjectDatabase::GetNextId(const QString& Table)
{
    // Only the schema's own tables are named in the statement.
    const QStringList& Tables = Tdm::AllTables();
    qsizetype Found = -1;
    for (qsizetype Index = 0; Index < Tables.size() && Found < 0; ++Index)
        if (Tables.at(Index).compare(Table, Qt::CaseInsensitive) == 0)
            Found = Index;
    if (Found < 0)
        return 1;
    const QString& Name = Tables.at(Found);

    qint64 Next = 0;
    const auto Counted = FCounting > 0 ? FNextIds.find(Name) : FNextIds.end();
    if (Counted != FNextIds.end()) {
        Next = Counted.value();
    } else {
        TSqlStatement Query(FConnection, QStringLiteral("select ifnull(max(ID),0) as MaxId from [%1]").arg(Name));
        if (!Query.Step())
            throw ESqlError(QStringLiteral("The largest ID of table %1 cannot be read.").arg(Name));
        // A largest ID below 0 still leaves 1 as the next one to hand out.
        Next = std::max<qint64>(Query.Int64(QStringLiteral("MaxId")), 0) + 1;
        // max() of text or reals is no ID of ours: counted as no room left.
        if (Query.Value(QStringLiteral("MaxId")).typeId() != QMetaType::LongLong)
            Next = qint64(std::numeric_limits<int>::max()) + 1;
    }
    if (Next > std::numeric_limits<int>::max())
        throw ESqlError(QStringLiteral("Table %1 has no free ID left: its largest ID is already %2.")
                            .arg(Name)
                            .arg(std::numeric_limits<int>::max()));
    if (FCounting > 0)
        FNextIds.insert(Name, Next + 1);
    return int(Next);
}

TProjectDatabase::TIdCounting::~TIdCounting()
{
    if (FDb && --FDb->FCounting == 0)
        FDb->FNextIds.clear();
}
