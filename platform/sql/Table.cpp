/*
 * Builds the select text for a list of conditions and binds their values. SelectWhere writes one
 * placeholder per condition in list order, so values bound in the same order from 1 meet their
 * columns.
 */
#include "platform/sql/Table.h"

#include <algorithm>

namespace Lumo::Sql::Detail {

std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so it can't end the quoted name early: a"b becomes
        // "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

void BindValue(Query& query, int index, const Value& value) {
    std::visit([&](const auto& v) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, std::string>)
            query.Bind(index, std::string_view(v));
        else
            query.Bind(index, v);
    }, value);
}

bool Schema::Has(std::string_view column) const {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

std::string SelectWhere(const Schema& schema, const std::vector<Condition>& conditions, bool limited) {
    std::string sql = schema.select;
    const char* joiner = " where ";
    for (const Condition& c : conditions) {
        // Column names become SQL text, so only the record's own are taken.
        if (!schema.Has(c.column))
            throw SqlError("Table " + schema.table + " has no column \"" + std::string(c.column) + "\"");
        const char* op = c.op == Condition::Op::Equal ? " = ?" : c.op == Condition::Op::NotEqual ? " <> ?" : " > ?";
        sql += joiner + Quoted(c.column) + op;
        joiner = " and ";
    }
    sql += " order by \"id\"";
    // The limit's placeholder comes last, so after two conditions it is parameter 3.
    if (limited)
        sql += " limit ?";
    return sql;
}

}  // namespace Lumo::Sql::Detail
