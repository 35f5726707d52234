/*
 * Looks up built-in strings by id in a map that is filled from the included table on the first
 * call.
 */
#include "res/ResourceTables.h"

#include <map>

namespace {
struct StringRes {
    unsigned id;
    const char8_t* text;
};
const StringRes kStrings[] = {
#include "res/StringTableData.inc"
};
}  // namespace

CString LoadResString(unsigned id) {
    static const std::map<unsigned, CString> table = [] {
        std::map<unsigned, CString> m;
        // emplace keeps the first entry when an id occurs twice.
        for (const StringRes& s : kStrings)
            m.emplace(s.id, CString::fromUtf8(reinterpret_cast<const char*>(s.text)));
        return m;
    }();
    const auto it = table.find(id);
    if (it == table.end()) return CString();
    return it->second.left(1023);
}
