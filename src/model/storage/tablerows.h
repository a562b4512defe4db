// One table's columns listed once: its name, how each column's value is
// taken from the object for an insert, and how it is read back into the
// object with its fallback. The insert text, its placeholders, the values
// and the load all come from that list, so no writer counts its "?".
//
// A map is built once (a function-local static of the class it maps) and
// shared: its insert text is made once, and the connection finds its
// prepared statement by that text's address every time.
//
// Columns the object cannot give (the row's ID, a parent's ID, the IDs of
// child rows) are given by the caller on insert, in the order they stand
// in the list. Columns whose reading needs more than one value of the row
// (or a check across values) are written by the map and read by the code
// next to it.
#pragma once

#include "common/core/clampednarrow.h"
#include "common/text/ledfontinfo.h"
#include "model/storage/columnvalues.h"
#include "model/storage/projectdatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// The value a field is stored as: flags as 0 and 1, enumerations and small
// integers as their number, unsigned 32-bit values (colours) without
// wrapping, anything else as it is.
template <class V>
QVariant ToColumnValue(const V& AValue)
{
    if constexpr (std::is_same_v<V, QVariant>)
        return AValue;
    else if constexpr (std::is_same_v<V, bool>)
        return AValue ? 1 : 0;
    else if constexpr (std::is_enum_v<V>)
        return qint64(AValue);
    else if constexpr (std::is_integral_v<V>)
        return qint64(AValue);
    else
        return QVariant::fromValue(AValue);
}

template <class T>
class TTableRows
{
public:
    // The column's value of AObject for an insert.
    using TGetter = std::function<QVariant(const T& AObject)>;
    // Reads column AName of AQuery's current row into AObject.
    using TLoader = std::function<void(T& AObject, const TSqlStatement& AQuery, const QString& AName)>;

    struct TColumn
    {
        // A string literal: the statement finds it by its address.
        QString Name;
        // Empty: the caller gives the value on insert.
        TGetter Get;
        // Empty: not read by the map.
        TLoader Load;
        // A column without fallback: a row without it is not read at all.
        bool Required = false;
    };

    TTableRows(const QString& ATable, std::vector<TColumn> AColumns) : FColumns(std::move(AColumns))
    {
        QString Names;
        QString Marks;
        for (const TColumn& Column : FColumns) {
            if (!Names.isEmpty()) {
                Names += QLatin1Char(',');
                Marks += QLatin1Char(',');
            }
            Names += Column.Name;
            Marks += QLatin1Char('?');
            if (!Column.Get)
                ++FGivenCount;
        }
        // Kept for the run: the connection finds its prepared statement by
        // the text's address, as for a string literal, rather than by
        // hashing a few hundred characters for every row.
        FInsertSql = KeptStatementText(QStringLiteral("insert into %1 (%2) values(%3)").arg(ATable, Names, Marks));
    }

    // The columns of a base class's map, written by the map of a class
    // derived from it; the base class reads them (its map is not read here).
    template <class TBase>
    static std::vector<TColumn> Inherited(const TTableRows<TBase>& ABase)
    {
        static_assert(std::is_base_of_v<TBase, T>);
        std::vector<TColumn> Result;
        for (const auto& Column : ABase.Columns()) {
            TColumn Own{Column.Name, {}, {}, false};
            if (Column.Get)
                Own.Get = [Get = Column.Get](const T& AObject) { return Get(AObject); };
            Result.push_back(std::move(Own));
        }
        return Result;
    }

    const std::vector<TColumn>& Columns() const { return FColumns; }

    // AParts one after the other (the row's ID, a base class's columns, the
    // class's own).
    static std::vector<TColumn> Concat(std::initializer_list<std::vector<TColumn>> AParts)
    {
        std::vector<TColumn> Result;
        for (const std::vector<TColumn>& Part : AParts)
            Result.insert(Result.end(), Part.begin(), Part.end());
        return Result;
    }

    const QString& InsertSql() const { return FInsertSql; }

    // Inserts AObject's row; AGiven fills the columns without a getter, in
    // their order. Throws ESqlError when the insert fails (or AGiven does not
    // match those columns).
    void Insert(TProjectDatabase& ADb, const T& AObject, std::initializer_list<QVariant> AGiven = {}) const
    {
        if (qsizetype(AGiven.size()) != FGivenCount)
            throw ESqlError(QStringLiteral("%1 values given for %2 columns (%3)")
                                .arg(AGiven.size())
                                .arg(FGivenCount)
                                .arg(FInsertSql));
        QVariantList Values;
        Values.reserve(qsizetype(FColumns.size()));
        const QVariant* Given = AGiven.begin();
        for (const TColumn& Column : FColumns)
            Values.append(Column.Get ? Column.Get(AObject) : *Given++);
        ADb.Execute(FInsertSql, Values);
    }

    // Reads AQuery's current row into AObject, column by column in the
    // list's order. A row that lacks a required column is not read: AObject
    // keeps every value and the result is false.
    bool Load(const TSqlStatement& AQuery, T& AObject) const
    {
        for (const TColumn& Column : FColumns)
            if (Column.Required && !AQuery.HasColumn(Column.Name))
                return false;
        LoadInOrder(AQuery, AObject);
        return true;
    }

    // As Load, but the columns before one that cannot be read keep what was
    // read; that column throws ESqlError.
    void LoadInOrder(const TSqlStatement& AQuery, T& AObject) const
    {
        for (const TColumn& Column : FColumns)
            if (Column.Load)
                Column.Load(AObject, AQuery, Column.Name);
    }

    // Column makers --------------------------------------------------------------

    // A value the caller gives on insert (IDs); not read by the map.
    static TColumn Given(const QString& AName) { return {AName, {}, {}, false}; }

    // A value written always the same (a column the program no longer uses).
    static TColumn Fixed(const QString& AName, const QVariant& AValue)
    {
        return {AName, [AValue](const T&) { return AValue; }, {}, false};
    }

    // A value written from AGet (a field, a const member function or any
    // callable taking the object) and read by the code next to the map.
    template <class TGet>
    static TColumn Written(const QString& AName, TGet AGet)
    {
        return {AName, [AGet](const T& AObject) { return ToColumnValue(std::invoke(AGet, AObject)); }, {}, false};
    }

    // A field written as it is and read back without fallback: the row is
    // not read when the column is missing (a NULL reads as 0 or the empty
    // text, flags as value > 0).
    template <class V>
    static TColumn Field(const QString& AName, V T::*AField)
    {
        return {AName, [AField](const T& AObject) { return ToColumnValue(AObject.*AField); },
                [AField](T& AObject, const TSqlStatement& AQuery, const QString& AName) {
                    AObject.*AField = ReadStrict<V>(AQuery, AName);
                },
                true};
    }

    // A field written as it is and read back through ARead, a callable
    // (query, column name, the field's current value) -> value, which gives
    // the fallback of a missing or unreadable column; see ColumnRead.
    template <class V, class TRead>
    static TColumn Field(const QString& AName, V T::*AField, TRead ARead)
    {
        return {AName, [AField](const T& AObject) { return ToColumnValue(AObject.*AField); },
                [AField, ARead](T& AObject, const TSqlStatement& AQuery, const QString& AName) {
                    AObject.*AField = static_cast<V>(ARead(AQuery, AName, AObject.*AField));
                },
                false};
    }

    // A value written from AGet and read back through ARead (as for Field,
    // with AGet's value as the current one) into the setter ASet.
    template <class TGet, class A, class TRead>
    static TColumn Setter(const QString& AName, TGet AGet, void (T::*ASet)(A), TRead ARead)
    {
        return {AName, [AGet](const T& AObject) { return ToColumnValue(std::invoke(AGet, AObject)); },
                [AGet, ASet, ARead](T& AObject, const TSqlStatement& AQuery, const QString& AName) {
                    const auto Current = std::invoke(AGet, std::as_const(AObject));
                    (AObject.*ASet)(static_cast<std::decay_t<A>>(ARead(AQuery, AName, Current)));
                },
                false};
    }

    // Any column: AGet gives the value to write; ALoad (object, query, name)
    // reads it back. ARequired as for Field without fallback.
    template <class TGet, class TLoad>
    static TColumn Column(const QString& AName, TGet AGet, TLoad ALoad, bool ARequired = false)
    {
        return {AName, [AGet](const T& AObject) { return ToColumnValue(std::invoke(AGet, AObject)); }, TLoader(ALoad),
                ARequired};
    }

private:
    template <class V>
    static V ReadStrict(const TSqlStatement& AQuery, const QString& AName)
    {
        if constexpr (std::is_same_v<V, bool>)
            return AQuery.Bool(AName);
        else if constexpr (std::is_same_v<V, QString>)
            return AQuery.Text(AName);
        else if constexpr (std::is_same_v<V, QDateTime>)
            return AQuery.DateTime(AName);
        else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
            return static_cast<V>(AQuery.Int(AName));
        else
            static_assert(sizeof(V) == 0, "no strict read for this type");
    }

    std::vector<TColumn> FColumns;
    QString FInsertSql;
    qsizetype FGivenCount = 0;
};

// Readers of a column with its fallback, for TTableRows::Field: each is a
// callable (query, column name, current value) -> value. "Kept" readers
// fall back to the field's current value.
namespace ColumnRead {

// As ColumnIntOr with ADefault.
inline auto IntOr(int ADefault)
{
    return [ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ColumnIntOr(AQuery, AName, ADefault);
    };
}

// As ColumnIntOr, falling back to the current value.
inline auto IntOrKept()
{
    return [](const TSqlStatement& AQuery, const QString& AName, const auto& ACurrent) {
        return ColumnIntOr(AQuery, AName, int(ACurrent));
    };
}

// Value > 0; ADefault when missing or unreadable (ColumnInt64Or).
inline auto FlagOr(bool ADefault)
{
    return [ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ColumnInt64Or(AQuery, AName, ADefault ? 1 : 0) > 0;
    };
}

// As FlagOr, falling back to the current value.
inline auto FlagOrKept()
{
    return [](const TSqlStatement& AQuery, const QString& AName, const auto& ACurrent) {
        return ColumnInt64Or(AQuery, AName, qint64(ACurrent)) > 0;
    };
}

// As ColumnIntInRange.
inline auto IntInRange(int AMin, int AMax, int ADefault)
{
    return [AMin, AMax, ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ColumnIntInRange(AQuery, AName, AMin, AMax, ADefault);
    };
}

// As ColumnColorOr with ADefault.
inline auto ColorOr(TColor ADefault)
{
    return [ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ColumnColorOr(AQuery, AName, ADefault);
    };
}

// As ColumnColorOr, falling back to the current value.
inline auto ColorOrKept()
{
    return [](const TSqlStatement& AQuery, const QString& AName, const auto& ACurrent) {
        return ColumnColorOr(AQuery, AName, TColor(ACurrent));
    };
}

// ColumnIntOr(ADefault) > 0.
inline auto IntFlagOr(bool ADefault)
{
    return [ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ColumnIntOr(AQuery, AName, ADefault ? 1 : 0) > 0;
    };
}

// As ColumnIntInRange, falling back to the current value.
inline auto IntInRangeKept(int AMin, int AMax)
{
    return [AMin, AMax](const TSqlStatement& AQuery, const QString& AName, const auto& ACurrent) {
        return ColumnIntInRange(AQuery, AName, AMin, AMax, int(ACurrent));
    };
}

// ColumnIntOr(ADefault) brought within the range of V.
template <class V>
auto NarrowIntOr(int ADefault)
{
    return [ADefault](const TSqlStatement& AQuery, const QString& AName, const auto&) {
        return ClampedNarrow<V>(ColumnIntOr(AQuery, AName, ADefault));
    };
}

// The text; the current value when the column is missing or NULL.
inline auto TextOrKept()
{
    return [](const TSqlStatement& AQuery, const QString& AName, const QString& ACurrent) {
        return AQuery.HasColumn(AName) && !AQuery.IsNull(AName) ? AQuery.Text(AName) : ACurrent;
    };
}

} // namespace ColumnRead

// The six font columns of a row (FontName, FontSize, FontColor, FontBold,
// FontItalic, FontUnderline) written from AFont, a callable (object) ->
// TLedFontInfo. Each kind reads them with fallbacks of its own, next to its map.
template <class T, class TGet>
std::vector<typename TTableRows<T>::TColumn> LedFontColumns(TGet AFont)
{
    using R = TTableRows<T>;
    return {R::Written(QStringLiteral("FontName"), [AFont](const T& AObject) { return AFont(AObject).Name; }),
            R::Written(QStringLiteral("FontSize"), [AFont](const T& AObject) { return AFont(AObject).Size; }),
            R::Written(QStringLiteral("FontColor"), [AFont](const T& AObject) { return AFont(AObject).Color.Color; }),
            R::Written(QStringLiteral("FontBold"), [AFont](const T& AObject) { return AFont(AObject).Bold; }),
            R::Written(QStringLiteral("FontItalic"), [AFont](const T& AObject) { return AFont(AObject).Italic; }),
            R::Written(QStringLiteral("FontUnderline"), [AFont](const T& AObject) { return AFont(AObject).Underline; })};
}
