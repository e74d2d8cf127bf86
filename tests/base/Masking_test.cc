#include "base/Masking.h"

#include <gtest/gtest.h>

namespace viruzedi {
namespace {

TEST(MaskPasswords, HidesTheUserPartsPasswordAndEveryPasswordParameter) {
  struct Case {
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://anna:s3cr3t@server/magazzino", "postgresql://anna:***@server/magazzino"},
      // The last @ before the host ends the user part: a password may hold @ and :.
      {"postgres://anna:a@b:c@server:5432/db", "postgres://anna:***@server:5432/db"},
      {"postgresql:///db?host=/run/pg&password=s3cr3t&user=anna",
       "postgresql:///db?host=/run/pg&password=***&user=anna"},
      {"postgresql://anna:uno@server/db?PASSWORD=due",
       "postgresql://anna:***@server/db?PASSWORD=***"},
      {"host=server password='con spazi' user=anna", "host=server password=*** user=anna"},
      // Nothing to hide: a user without password, an @ in the path, a file.
      {"postgresql://anna@server/db", "postgresql://anna@server/db"},
      {"postgresql://server/db@x", "postgresql://server/db@x"},
      {"/srv/dati/magazzino.db", "/srv/dati/magazzino.db"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPasswords(c.value), c.shown) << c.value;
}

TEST(MaskConnectionString, HidesEveryPasswordAttributeAndKeepsTheRest) {
  struct Case {
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      {"Driver={PostgreSQL Unicode};Server=db;UID=anna;PWD=s3cr3t;Database=magazzino",
       "Driver={PostgreSQL Unicode};Server=db;UID=anna;PWD=***;Database=magazzino"},
      // Keys in any case and with blanks around them; a braced value may hold
      // ';' and a doubled brace, and ends the string without a ';'.
      {"DSN=Magazzino; pwd ={a;b}}c}", "DSN=Magazzino; pwd =***"},
      {"DSN=x;Password=uno;PASSWORD={due};", "DSN=x;Password=***;PASSWORD=***;"},
      // Not a password: a key that only contains the word, a value that names it.
      {"Driver=SQLite3;Database=/srv/pwd=x.db;OldPwd=1", "Driver=SQLite3;Database=/srv/pwd=x.db;OldPwd=1"},
      {"DSN=x;;Flag;PWD=", "DSN=x;;Flag;PWD=***"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskConnectionString(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace viruzedi
