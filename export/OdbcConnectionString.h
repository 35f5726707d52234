#pragma once
// ODBC connection strings in one form: KEY={value};KEY={value}... The strings the
// program builds brace-quote every value, so a ";" or "=" inside it cannot start another
// attribute; a value with a "}" or a control character is refused rather than escaped.
// The user and the password go into the string this way too, never as the separate
// arguments that the SQL layer would append to the string unquoted. Strings given from
// outside may also hold plain values (KEY=value) for drivers that take no braces; a
// plain value holds no ";", "{", "}", "=" or control character.
#include "platform/WinTypes.h"

#include <utility>
#include <vector>

namespace OdbcConnectionString {

using Attributes = std::vector<std::pair<CString, CString>>;

// Keys are letters, digits, "_" and blanks.
bool IsValidKey(const CString& key);
// Brace-quoted values hold no "}" and no control character.
bool IsValidValue(const CString& value);
// Plain values are non-empty and hold none of ";{}=", no control character and no
// blank at either end.
bool IsValidPlainValue(const CString& value);

// The string of the attributes in order, every value brace-quoted; empty, with the
// offending key in *refused, when a key or value is not allowed.
CString Build(const Attributes& attributes, CString* refused = nullptr);
// The attributes of a string in this form; false when it is not one (an unclosed brace,
// a stray character, a refused key or value). *braced tells whether any value but the driver's name was quoted (the driver then
// takes quoted values).
bool Parse(const CString& text, Attributes& attributes, bool* braced = nullptr);
// Whether the attributes name a user password (PWD or PASSWORD, any case).
bool HasPassword(const Attributes& attributes);
// The string with the password added as PWD, quoted as the string quotes its values.
// Empty, with the reason in *error, when the string is not in the form, already holds a
// password, or the password cannot be written in the string's quoting.
CString WithPassword(const CString& connection, const CString& password, CString* error);

// The login to the commission server.
struct SqlServerLogin {
    CString Driver = "FreeTDS";  // the ODBC driver's name in odbcinst.ini
    CString Server;              // host name or address
    int Port = 1433;
    CString Database = "BELTO";
    CString User;
    CString Password;
    bool Encrypt = false;        // ask for TLS with the server's certificate checked
    CString CaFile;              // the certificate authorities (empty: the system's)
};

// The connection string of the login (FreeTDS attribute names); empty, with the
// offending attribute in *refused, when a value is not allowed or the server is empty.
// An encrypted login names the section of FreeTDS's configuration that holds its server,
// port and certificate check (FreeTdsConfig.h), and connects only while that file is used.
CString ForSqlServer(const SqlServerLogin& login, CString* refused = nullptr);

}  // namespace OdbcConnectionString
