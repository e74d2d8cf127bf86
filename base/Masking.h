// Passwords kept out of every text the component shows: a database value
// may be a connection URI with its credentials in it.
#pragma once

#include <string>

namespace viruzedi {

// `value` with the password of a URI's user part (scheme://user:PASSWORD@host)
// and of every password=VALUE parameter replaced by "***".
std::string MaskPasswords(const std::string& value);

// An ODBC connection string (KEY=VALUE;...) with the value of every PWD and
// Password attribute (keys in any letter case, values plain or in braces)
// replaced by "***".
std::string MaskConnectionString(const std::string& value);

}  // namespace viruzedi
