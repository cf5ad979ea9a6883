// SingleUserInterests: what one viewer of the current interests feature left behind: the
// e-mail address to be contacted at and the names of the experiences marked as interesting.
// It is stored under "sui_userInterests" and posted as JSON to the interests server.
#pragma once

#include <string>
#include <vector>

namespace Lumo::Interests {

struct SingleUserInterests {
    std::string Email;
    std::vector<std::string> Interests;

    template <class V>
    void Visit(V&& v) {
        v("Email", Email);
        v("Interests", Interests);
    }

    // The text form for log lines, "SingleUserInterests-UserEmail:{0} Interests:{1}" with the
    // names joined by ","; the address itself is withheld.
    std::string ToString() const;
};

}  // namespace Lumo::Interests
