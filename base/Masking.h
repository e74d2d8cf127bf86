// Passwords kept out of every text the component shows: a database value
// may be a connection URI, a keyword string or an ODBC connection string
// with its credentials in it, and a value of any of these forms may be
// mistaken for a file's name.
#pragma once

#include <string>

namespace viruzedi {

// `value` with every password it holds replaced by "***", whatever the
// engine that takes it: the password of a URI's user part
// (scheme://user:PASSWORD@host, a slash or two short included), and the
// value of every password=, pwd= and sslpassword= (any letter case, blanks
// before '=' allowed) wherever it stands: at the start or after a blank,
// ';', '&' or '?'. A value in quotes or braces is masked whole; any other
// runs to the next blank in a PostgreSQL keyword string, else to the next
// ';' or '&' (so a password with blanks in an ODBC string is masked whole).
std::string MaskPasswords(const std::string& value);

}  // namespace viruzedi
