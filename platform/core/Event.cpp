/*
 * Walks a nested exception chain by rethrowing each inner exception and recursing on it; one not
 * derived from std::exception ends the walk as "unknown exception".
 */
#include "platform/core/Event.h"

namespace Lumo {

namespace {

void Append(std::string& out, const std::exception& e) {
    if (!out.empty()) out += '\n';
    out += e.what();
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        Append(out, inner);
    } catch (...) {
        out += "\nunknown exception";
    }
}

}  // namespace

std::string DescribeException(const std::exception& e) {
    std::string out;
    Append(out, e);
    return out;
}

}  // namespace Lumo
