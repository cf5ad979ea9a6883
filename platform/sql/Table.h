// Table<T>: the SQLite mapping of a record, built from the same Visit field list that the JSON
// mapping reads and writes (platform/io/Json.h).
//
// A record names its table in `kTableName` and lists its fields once, in order, under the names
// of its JSON form. A column is named like its field without the leading underscore ("_id" is
// column "id"); the field "_id" is the table's integer primary key with autoincrement, so ids
// are never reused. Integers are `integer` columns, floats `float` and strings `varchar`.
//
//     struct Row {
//         static constexpr const char* kTableName = "Row";
//         std::int32_t id = 0;
//         std::string name;
//         template <class V> void Visit(V&& v) { v("_id", id); v("_name", name); }
//     };
//     Sql::Table<Row>::CreateIfMissing(db);
//     Row row{.name = "a"};
//     Sql::Table<Row>::Insert(db, row);          // row.id is set
//     auto first = Sql::Table<Row>::First(db, {{"name", "a"}});
//
// Every statement is prepared once per connection and reused; every value is a bound
// parameter. Column names in conditions must be the record's own, else SqlError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/sql/Database.h"

namespace Lumo::Sql {

// A value a condition compares a column with.
using Value = std::variant<std::int64_t, double, std::string>;

struct Condition {
    enum class Op { Equal, NotEqual, Greater };
    std::string_view column;
    Value value;
    Op op = Op::Equal;
};

namespace Detail {

// The column a field of that JSON name maps to.
constexpr std::string_view ColumnName(std::string_view field) {
    return field.starts_with('_') ? field.substr(1) : field;
}

template <class F>
constexpr const char* ColumnType() {
    if constexpr (std::is_integral_v<F>)
        return "integer";
    else if constexpr (std::is_floating_point_v<F>)
        return "float";
    else if constexpr (std::is_same_v<F, std::string>)
        return "varchar";
    else
        static_assert(!sizeof(F), "this field type has no SQL column");
}

std::string Quoted(std::string_view name);
void BindValue(Query& query, int index, const Value& value);

template <class F>
void BindField(Query& query, int index, const F& field) {
    if constexpr (std::is_integral_v<F>)
        query.Bind(index, static_cast<std::int64_t>(field));
    else if constexpr (std::is_floating_point_v<F>)
        query.Bind(index, static_cast<double>(field));
    else
        query.Bind(index, std::string_view(field));
}

template <class F>
void ReadField(const Query& query, int column, F& field) {
    if constexpr (std::is_integral_v<F>)
        field = static_cast<F>(query.Int(column));
    else if constexpr (std::is_floating_point_v<F>)
        field = static_cast<F>(query.Double(column));
    else
        field = query.Text(column);
}

// The table's texts, worked out once from the field list.
struct Schema {
    std::string table;
    std::vector<std::string> columns;  // in declaration order; "id" among them
    std::string create, insert, update, select, remove;
    int idIndex = -1;
    bool Has(std::string_view column) const;
};

template <class T>
const Schema& SchemaOf() {
    static const Schema schema = [] {
        Schema s;
        s.table = T::kTableName;
        std::vector<std::string> definitions;
        T probe{};
        probe.Visit([&](std::string_view name, auto& field) {
            using F = std::remove_cvref_t<decltype(field)>;
            const std::string column(ColumnName(name));
            if (column == "id") {
                s.idIndex = static_cast<int>(s.columns.size());
                definitions.push_back(Quoted(column) + " integer primary key autoincrement");
            } else {
                definitions.push_back(Quoted(column) + " " + ColumnType<F>());
            }
            s.columns.push_back(column);
        });
        std::string all, insertColumns, insertValues, sets;
        for (const std::string& c : s.columns) {
            all += (all.empty() ? "" : ", ") + Quoted(c);
            if (c == "id")
                continue;
            insertColumns += (insertColumns.empty() ? "" : ", ") + Quoted(c);
            insertValues += insertValues.empty() ? "?" : ", ?";
            sets += (sets.empty() ? "" : ", ") + Quoted(c) + " = ?";
        }
        std::string joined;
        for (const std::string& d : definitions) joined += (joined.empty() ? "" : ", ") + d;
        const std::string table = Quoted(s.table);
        s.create = "create table if not exists " + table + " (" + joined + ")";
        s.insert = "insert into " + table + " (" + insertColumns + ") values (" + insertValues + ")";
        s.update = "update " + table + " set " + sets + " where \"id\" = ?";
        s.select = "select " + all + " from " + table;
        s.remove = "delete from " + table + " where \"id\" = ?";
        return s;
    }();
    return schema;
}

// "select ... where c1 = ? and ... order by id [limit ?]" for these conditions.
std::string SelectWhere(const Schema& schema, const std::vector<Condition>& conditions, bool limited);

}  // namespace Detail

template <class T>
class Table {
public:
    static const char* Name() { return T::kTableName; }

    static void CreateIfMissing(Database& db) { db.Exec(Schema().create); }

    // Inserts every field but the id, and writes the new id into the record.
    static void Insert(Database& db, T& record) {
        Query query = db.Prepare(Schema().insert);
        BindAllButId(query, record);
        query.Run();
        SetId(record, db.LastInsertId());
    }

    static void Update(Database& db, const T& record) {
        Query query = db.Prepare(Schema().update);
        const int next = BindAllButId(query, record);
        query.Bind(next, static_cast<std::int64_t>(IdOf(record)));
        query.Run();
    }

    // The row with that id; SqlError when there is none.
    static T Get(Database& db, std::int64_t id) {
        std::optional<T> row = First(db, {{"id", id}});
        if (!row)
            throw SqlError(std::string("No row with id ") + std::to_string(id) + " in table " + Name());
        return *std::move(row);
    }

    // The rows meeting every condition, in id order; at most `limit` of them unless it is 0.
    static std::vector<T> Where(Database& db, const std::vector<Condition>& conditions, std::size_t limit = 0) {
        Query query = db.Prepare(Detail::SelectWhere(Schema(), conditions, limit > 0));
        int index = 1;
        for (const Condition& c : conditions) Detail::BindValue(query, index++, c.value);
        if (limit > 0)
            query.Bind(index, static_cast<std::int64_t>(limit));
        std::vector<T> rows;
        while (query.Step()) rows.push_back(Read(query));
        return rows;
    }

    static std::optional<T> First(Database& db, const std::vector<Condition>& conditions) {
        std::vector<T> rows = Where(db, conditions, 1);
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }

    static std::vector<T> All(Database& db) { return Where(db, {}); }

    // Removes the row with that id; returns whether there was one.
    static bool Delete(Database& db, std::int64_t id) {
        Query query = db.Prepare(Schema().remove);
        query.Bind(1, id);
        query.Run();
        return db.Changes() > 0;
    }

private:
    static const Detail::Schema& Schema() { return Detail::SchemaOf<T>(); }

    static int BindAllButId(Query& query, const T& record) {
        int index = 1;
        const_cast<T&>(record).Visit([&](std::string_view name, const auto& field) {
            if (Detail::ColumnName(name) != "id")
                Detail::BindField(query, index++, field);
        });
        return index;
    }

    static T Read(const Query& query) {
        T record{};
        int column = 0;
        record.Visit([&](std::string_view, auto& field) { Detail::ReadField(query, column++, field); });
        return record;
    }

    static std::int64_t IdOf(const T& record) {
        std::int64_t id = 0;
        const_cast<T&>(record).Visit([&](std::string_view name, const auto& field) {
            if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(field)>>) {
                if (Detail::ColumnName(name) == "id")
                    id = static_cast<std::int64_t>(field);
            }
        });
        return id;
    }

    static void SetId(T& record, std::int64_t id) {
        record.Visit([&](std::string_view name, auto& field) {
            using F = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_integral_v<F>) {
                if (Detail::ColumnName(name) == "id")
                    field = static_cast<F>(id);
            }
        });
    }
};

}  // namespace Lumo::Sql
