#include "base/Masking.h"

#include <gtest/gtest.h>

#include "base/KeywordString.h"

namespace viruzedi {
namespace {

TEST(MaskPasswords, HidesEveryPasswordOfAUriAKeywordStringAndAnOdbcString) {
  struct Case {
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      // URIs: the user part and every password parameter.
      {"postgresql://anna:s3cr3t@server/magazzino", "postgresql://anna:***@server/magazzino"},
      // The last @ before the host ends the user part: a password may hold @ and :.
      {"postgres://anna:a@b:c@server:5432/db", "postgres://anna:***@server:5432/db"},
      {"postgresql:///db?host=/run/pg&password=s3cr3t&user=anna",
       "postgresql:///db?host=/run/pg&password=***&user=anna"},
      {"postgresql://anna:uno@server/db?PASSWORD=due",
       "postgresql://anna:***@server/db?PASSWORD=***"},
      // Pasted with a blank before it, or a slash or two short.
      {"  postgresql://anna:s3cr3t@server/db", "  postgresql://anna:***@server/db"},
      {"postgresql:/anna:s3cr3t@server/db", "postgresql:/anna:***@server/db"},
      {"postgres:anna:s3cr3t@server/db", "postgres:anna:***@server/db"},
      // Keyword strings: a value ends at a blank unless quoted.
      {"host=server password='con spazi' user=anna", "host=server password=*** user=anna"},
      {"host=db password=a;b\\ c dbname=magazzino", "host=db password=*** dbname=magazzino"},
      {"dbname=m sslpassword = chiave", "dbname=m sslpassword = ***"},
      // ODBC strings, whatever they begin with: a value ends at ';' unless
      // braced; keys in any case, with blanks before '='.
      {"Driver={PostgreSQL Unicode};Server=db;UID=anna;PWD=s3cr3t;Database=magazzino",
       "Driver={PostgreSQL Unicode};Server=db;UID=anna;PWD=***;Database=magazzino"},
      {"Server=db;Uid=anna;pwd=con spazi;Database=m", "Server=db;Uid=anna;pwd=***;Database=m"},
      {"DSN=Magazzino; pwd ={a;b}}c}", "DSN=Magazzino; pwd =***"},
      {"DSN=x;Password=uno;PASSWORD={due};", "DSN=x;Password=***;PASSWORD=***;"},
      {"DSN=x;;Flag;PWD=", "DSN=x;;Flag;PWD=***"},
      // Blank-separated but not the server's keywords: masked to the end
      // rather than shown in part.
      {"server=db password=uno due", "server=db password=***"},
      // Nothing to hide: a user without password, an @ in the path, a file,
      // a key that only contains the word, a value that names it.
      {"postgresql://anna@server/db", "postgresql://anna@server/db"},
      {"postgresql://server/db@x", "postgresql://server/db@x"},
      {"/srv/dati/magazzino.db", "/srv/dati/magazzino.db"},
      {"C:\\Dati\\a:b@c.mdb", "C:\\Dati\\a:b@c.mdb"},
      {"Driver=SQLite3;Database=/srv/pwd=x.db;OldPwd=1",
       "Driver=SQLite3;Database=/srv/pwd=x.db;OldPwd=1"},
      {"password authentication failed", "password authentication failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPasswords(c.value), c.shown) << c.value;
}

TEST(KeywordString, IsReadAsTheServersClientReadsIt) {
  struct Case {
    const char* text;
    bool keywordString;
  };
  const Case cases[] = {
      {"host=db dbname=magazzino user=anna password=x", true},
      {"  dbname = magazzino\tport=5433 ", true},
      {"service=magazzino options='-c search_path=m'", true},
      {"host=db password='it\\'s'", true},
      // The first key must be the client's: a file's name stays one.
      {"a=b.db", false},
      {"Server=db;PWD=x", false},
      {"DSN=Magazzino", false},
      // Not settings at all.
      {"host=db magazzino", false},
      {"host=db password='open", false},
      {"file:x", false},
      {"C:\\x", false},
      {"", false},
      {"   ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsKeywordConnectionString(c.text), c.keywordString) << c.text;
  }
  auto settings = ReadKeywordSettings("host=db password='a b'");
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->size(), 2u);
  EXPECT_EQ((*settings)[1].key, "password");
  EXPECT_EQ(std::string("host=db password='a b'").substr((*settings)[1].valueBegin,
                                                          (*settings)[1].valueEnd -
                                                              (*settings)[1].valueBegin),
            "'a b'");
}

}  // namespace
}  // namespace viruzedi
