// What the ODBC engine does that the shared tests cannot show: the values
// that choose it, the Access connection string of a file, connections that
// cannot be made (passwords masked), the SQLite driver's own codes for a
// locked database, a connection the server ends, init-db and the listing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "base/Errors.h"
#include "database/Database.h"
#include "database/Engine.h"
#include "database/ConnectionString.h"
#include "tests/database/support/DatabaseLock.h"
#include "tests/database/support/EngineUnderTest.h"
#include "tests/database/support/RawDatabase.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestPlatform.h"

namespace viruzedi::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AutomationError& error) {
    return std::to_string(error.number) + " " + error.what();
  }
  return "";
}

TEST(OdbcValues, ConnectionStringsAreKnownByTheirFirstKeyInAnyCase) {
  for (const char* value : {"DSN=Magazzino", "dsn=x;PWD=y", "Driver={SQLite3};Database=/a.db",
                            "DRIVER=SQLite3", "FileDSN=/etc/m.dsn", "filedsn=m.dsn"}) {
    EXPECT_TRUE(IsOdbcConnectionString(value)) << value;
    EXPECT_EQ(&EngineFor(value).engine, &EngineFor("DSN=altro").engine) << value;
  }
  for (const char* value : {"/srv/DSN=x.db", "Drivers=x", "DSN", "magazzino.db",
                            "postgresql://server/db"}) {
    EXPECT_FALSE(IsOdbcConnectionString(value)) << value;
    EXPECT_NE(&EngineFor(value).engine, &EngineFor("DSN=altro").engine) << value;
  }
}

TEST(OdbcValues, AttributesAreReadAsTheDriverManagerReadsThem) {
  const std::string connection = "Driver={SQLite3};database = {/dati/a;b}}.db};TIMEOUT=500;Flag";
  EXPECT_EQ(ConnectionStringAttribute(connection, "Database"), "/dati/a;b}.db");
  EXPECT_EQ(ConnectionStringAttribute(connection, "Timeout"), "500");
  EXPECT_EQ(ConnectionStringAttribute(connection, "Driver"), "SQLite3");
  EXPECT_EQ(ConnectionStringAttribute(connection, "NoCreat"), std::nullopt);
}

TEST(OdbcValues, AFileGoesThroughTheAccessDriverAndAMissingOneIs3024) {
  EXPECT_EQ(AccessConnectionString("C:\\Dati\\Magazzino.accdb"),
            "Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq=C:\\Dati\\Magazzino.accdb;");
  // A name that would end the attribute or the braces is put in braces.
  EXPECT_EQ(AccessConnectionString("C:\\a;b}.mdb"),
            "Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq={C:\\a;b}}.mdb};");
  TemporaryFolder folder;
  std::string file = folder / "magazzino città.mdb";
  WriteFile(file, "x");
  EXPECT_EQ(ConnectionStringOfValue(file),
            "Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq=" + file + ";");
  EXPECT_EQ(ConnectionStringOfValue("DSN=Magazzino;PWD=x"), "DSN=Magazzino;PWD=x");
  for (const std::string& missing : {folder / "manca.accdb", std::string(), folder.path()}) {
    EXPECT_EQ(ErrorOf([&] { ConnectionStringOfValue(missing); }), kDbFileNotFound) << missing;
  }
  std::string refusal = MessageOf([] { RefusePostgresValue("postgresql://anna:s3cr3t@server/db"); });
  EXPECT_EQ(refusal.substr(0, 5), "3151 ") << refusal;
  EXPECT_NE(refusal.find("Driver={PostgreSQL Unicode}"), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("s3cr3t"), std::string::npos) << refusal;
}

TEST(OdbcConnect, EveryRefusalIs3151WithTheReasonAndNoPassword) {
  const std::string server = TestServerUri();
  const size_t host = server.find("host=");
  ASSERT_NE(host, std::string::npos) << server;
  const std::string socket = server.substr(host + 5, server.find('&', host) - host - 5);
  struct Case {
    std::string connection;
    std::string reason;
  } cases[] = {
      {"Driver={Nessun Driver};Database=x;PWD=s3cr3tpw", "Nessun Driver"},
      {"DSN=ViruzediManca;UID=anna;PWD={s3cr3tpw}", "ViruzediManca"},
      {"Driver={PostgreSQL Unicode};Server=" + socket +
           ";Port=5432;Database=no_such_database;UID=postgres;Password=s3cr3tpw",
       "no_such_database"},
  };
  for (const Case& each : cases) {
    for (const std::function<void()>& action :
         std::vector<std::function<void()>>{
             [&] { DBEngine::Instance().OpenDatabase(each.connection); },
             [&] { DBEngine::CreateTargetDatabase(each.connection); },
             [&] { DumpTables(each.connection); }}) {
      std::string message = MessageOf(action);
      EXPECT_EQ(message.substr(0, 5), "3151 ") << message;
      EXPECT_NE(message.find(each.reason), std::string::npos) << message;
      EXPECT_EQ(message.find("s3cr3tpw"), std::string::npos) << message;
      EXPECT_NE(message.find("***"), std::string::npos) << message;
    }
  }
}

// On both drivers.
class OdbcEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(database_.empty());
    DBEngine::CreateTargetDatabase(database_);
  }
  std::unique_ptr<Database> Open() { return DBEngine::Instance().OpenDatabase(database_, settings_); }

  TemporaryFolder folder_;
  std::string database_ = GetParam()->NewDatabase(folder_);
  DatabaseSettings settings_;
};
INSTANTIATE_TEST_SUITE_P(Drivers, OdbcEngineTest,
                         ::testing::Values(&kOdbcSqliteEngine, &kOdbcPostgresqlEngine),
                         EngineName());

TEST_P(OdbcEngineTest, InitDbRefusesADatabaseThatHasEitherTable) {
  EXPECT_EQ(ErrorOf([&] { DBEngine::CreateTargetDatabase(database_); }), kFileAlreadyExists);
  RawDatabase(database_).Exec("DROP TABLE Viruzedi");
  EXPECT_EQ(ErrorOf([&] { DBEngine::CreateTargetDatabase(database_); }), kFileAlreadyExists);
  EXPECT_EQ(RawDatabase(database_).Rows(GetParam()->tableNames),
            (std::vector<std::string>{"'viruzedi_importazioni'", "'viruzedi_rimesseof'"}));
}

TEST_P(OdbcEngineTest, TheListingShowsTheRowsAsTheFileEngineDoes) {
  std::unique_ptr<Database> database = Open();
  database->Execute("Insert Into Viruzedi (Codart,IdLotto,Quantità,Data) Select 'città', 1, 2.5, "
                    "#12/06/2026#");
  std::string dump = DumpTables(database_);
  EXPECT_NE(dump.find(": 1 row\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("città"), std::string::npos) << dump;
  EXPECT_NE(dump.find("| 1 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("| 2.5 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("| 2026-12-06 |"), std::string::npos) << dump;
  EXPECT_NE(dump.find(": 0 rows\n"), std::string::npos) << dump;
}

TEST(OdbcSqliteDriver, ALockedDatabaseIs3045AfterTheBusyTimeout) {
  TemporaryFolder folder;
  std::string database = kOdbcSqliteEngine.NewDatabase(folder);
  DBEngine::CreateTargetDatabase(database);
  struct Case {
    std::string connection;
    std::chrono::milliseconds busyTimeout;
    std::chrono::milliseconds waited;  // at least
  } cases[] = {
      // The driver's own Timeout= is the user's word...
      {database, std::chrono::milliseconds(5), std::chrono::milliseconds(400)},
      // ...and without it the engine's busy timeout holds.
      {database.substr(0, database.find(";Timeout")) + ";NoCreat=1", std::chrono::milliseconds(300),
       std::chrono::milliseconds(250)},
  };
  for (const Case& each : cases) {
    DatabaseSettings settings;
    settings.busyTimeout = each.busyTimeout;
    std::unique_ptr<Database> opened = DBEngine::Instance().OpenDatabase(each.connection, settings);
    DatabaseLock other(database, folder.path());
    Clock::time_point start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { opened->Execute("Insert Into Viruzedi (Codart) Select 'A1'"); }),
              kDbLocked)
        << each.connection;
    Clock::duration waited = Clock::now() - start;
    EXPECT_GE(waited, each.waited) << each.connection;
    EXPECT_LT(waited, std::chrono::seconds(10)) << each.connection;
    other.Release();
    EXPECT_EQ(ErrorOf([&] { opened->Execute("Insert Into Viruzedi (Codart) Select 'A1'"); }), 0);
  }
  EXPECT_EQ(RawDatabase(database).Value("SELECT count(*) FROM Viruzedi"), "2");
}

TEST(OdbcPostgresqlDriver, AConnectionTheServerEndsIs3146AndTheNextOpenConnectsAnew) {
  TemporaryFolder folder;
  std::string database = kOdbcPostgresqlEngine.NewDatabase(folder);
  ASSERT_FALSE(database.empty());
  DBEngine::CreateTargetDatabase(database);
  std::unique_ptr<Database> held = DBEngine::Instance().OpenDatabase(database);
  held->Execute("Insert Into Viruzedi (Codart) Select 'A1'");
  RawDatabase raw(database);
  raw.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
           "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_EQ(ErrorOf([&] { held->Execute("Insert Into Viruzedi (Codart) Select 'A2'"); }),
            kDbConnectionLost);
  held = DBEngine::Instance().OpenDatabase(database);
  held->Execute("Insert Into Viruzedi (Codart) Select 'A3'");
  EXPECT_EQ(raw.Rows("SELECT codart FROM viruzedi ORDER BY 1"),
            (std::vector<std::string>{"'A1'", "'A3'"}));
}

}  // namespace
}  // namespace viruzedi::testing
