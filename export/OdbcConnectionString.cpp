/*
 * Builds, parses and extends ODBC connection strings under one set of character rules, so that
 * what Build writes Parse can read back. Both go through the same key and value checks, and the
 * first item refused ends the work. WithPassword parses a string given from outside only to learn
 * its quoting and whether it already has a password, then appends to the original text.
 * ForSqlServer picks the attributes of a login and leaves the quoting to Build.
 */
#include "export/OdbcConnectionString.h"

#include "export/FreeTdsConfig.h"

namespace OdbcConnectionString {

namespace {
bool IsControl(QChar c) { return c.category() == QChar::Other_Control || c.unicode() == 0x7F; }
}  // namespace

bool IsValidKey(const CString& key) {
    if (key.trimmed().isEmpty()) return false;
    for (QChar c : key)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_' && c != ' ') return false;
    return true;
}

// An empty value passes, so a login without a password still builds, ending in PWD={}.
bool IsValidValue(const CString& value) {
    for (QChar c : value)
        if (c == '}' || IsControl(c)) return false;
    return true;
}

bool IsValidPlainValue(const CString& value) {
    if (value.isEmpty() || value.trimmed() != value) return false;
    for (QChar c : value)
        if (c == ';' || c == '{' || c == '}' || c == '=' || IsControl(c)) return false;
    return true;
}

// All or nothing: a refused attribute discards what was built before it. DRIVER=FreeTDS and
// Port=1433 give "DRIVER={FreeTDS};Port={1433}", without a closing semicolon, which Parse would
// refuse.
CString Build(const Attributes& attributes, CString* refused) {
    CString text;
    for (const auto& [key, value] : attributes) {
        if (!IsValidKey(key) || !IsValidValue(value)) {
            if (refused) *refused = key;
            return CString();
        }
        if (!text.isEmpty()) text += ';';
        text += key + "={" + value + "}";
    }
    return text;
}

bool Parse(const CString& text, Attributes& attributes, bool* braced) {
    attributes.clear();
    bool anyBraced = false;
    qsizetype i = 0;
    // At the top of each round i stands at the first character of a key. In "DRIVER={X};UID=ab"
    // the first round finds "=" at 6 and "}" at 9, leaves i on the ";" at 10 and steps to 11; the
    // second takes the plain value up to the end at 17.
    while (i < text.size()) {
        const qsizetype equals = text.indexOf('=', i);
        if (equals < 0) return false;
        const CString key = text.mid(i, equals - i);
        if (!IsValidKey(key)) return false;
        CString value;
        if (equals + 1 < text.size() && text[equals + 1] == '{') {
            const qsizetype close = text.indexOf('}', equals + 2);
            if (close < 0) return false;
            value = text.mid(equals + 2, close - equals - 2);
            if (!IsValidValue(value)) return false;
            // The driver manager takes the driver's name in braces itself.
            if (key.trimmed().toUpper() != "DRIVER") anyBraced = true;
            i = close + 1;
        } else {
            qsizetype end = text.indexOf(';', equals + 1);
            if (end < 0) end = text.size();
            value = text.mid(equals + 1, end - equals - 1);
            if (!IsValidPlainValue(value)) return false;
            i = end;
        }
        attributes.emplace_back(key.trimmed(), value);
        if (i < text.size()) {
            // Only a ";" with something after it may follow a value. A closing ";" is refused, so
            // WithPassword can append its own without leaving an empty attribute.
            if (text[i] != ';' || i + 1 == text.size()) return false;
            ++i;
        }
    }
    // Set only when the whole text was read; after a failure *braced is unchanged, while
    // attributes may hold the part already parsed.
    if (braced) *braced = anyBraced;
    return !attributes.empty();
}

bool HasPassword(const Attributes& attributes) {
    for (const auto& a : attributes) {
        const CString key = a.first.trimmed().toUpper();
        if (key == "PWD" || key == "PASSWORD") return true;
    }
    return false;
}

CString WithPassword(const CString& connection, const CString& password, CString* error) {
    Attributes attributes;
    bool braced = false;
    const auto fail = [&](const char* why) {
        if (error) *error = QString::fromUtf8(why);
        return CString();
    };
    // The form and password checks come before the test for an empty password, so a malformed
    // string is refused even when there is nothing to add.
    if (!Parse(connection, attributes, &braced)) return fail("the connection string is not KEY={value};... or KEY=value;...");
    if (HasPassword(attributes)) return fail("the connection string must not hold a password");
    if (password.isEmpty()) return connection;
    // With quoted values p;q can be added as PWD={p;q}. In a string of plain values the same
    // password is refused, since its ";" would end the attribute.
    if (braced) {
        if (!IsValidValue(password)) return fail("the password holds a character that cannot be quoted");
        return connection + ";PWD={" + password + "}";
    }
    if (!IsValidPlainValue(password)) return fail("the password needs quoting: give the connection string with {} values");
    return connection + ";PWD=" + password;
}

CString ForSqlServer(const SqlServerLogin& login, CString* refused) {
    // Checked here because Build accepts empty values, and because the encrypted string does not
    // contain the server at all.
    if (login.Server.trimmed().isEmpty()) {
        if (refused) *refused = "Server";
        return CString();
    }
    if (login.Encrypt) {
        // The driver reads host, port and the certificate check from the named section:
        // it allows no Server or Port beside it.
        const Attributes a = {{"DRIVER", login.Driver},
                              {"Servername", FreeTdsConfig::kSection},
                              {"Database", login.Database},
                              {"UID", login.User},
                              {"PWD", login.Password}};
        return Build(a, refused);
    }
    const Attributes a = {{"DRIVER", login.Driver},
                          {"Server", login.Server},
                          {"Port", QString::number(login.Port)},
                          {"Database", login.Database},
                          {"UID", login.User},
                          {"PWD", login.Password}};
    return Build(a, refused);
}

}  // namespace OdbcConnectionString
