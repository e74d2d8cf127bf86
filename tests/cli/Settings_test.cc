// The settings of a run: options, variables, the user's and the machine's
// settings files and the defaults, in that order, as `viruzedi` itself
// merges them and hands them to the operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "tests/support/Commands.h"
#include "tests/support/TestPlatform.h"

namespace viruzedi {
namespace {

using testing::BinFolder;
using testing::CommandOutcome;
using testing::ShellQuoted;
using testing::TemporaryFolder;

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A workstation of its own: a home, a user's settings folder and a
// machine's settings file, each file written only when given.
class Workstation {
 public:
  std::string UserFile() const { return folder_ / "config/viruzedi/viruzedi.conf"; }
  std::string MachineFile() const { return folder_ / "machine.conf"; }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  void Files(const std::string& user, const std::string& machine) {
    if (!user.empty()) WriteFile(UserFile(), user);
    if (!machine.empty()) WriteFile(MachineFile(), machine);
  }

  // Runs `viruzedi ARGUMENTS` (shell words) with only this workstation's
  // environment and `variables`.
  CommandOutcome Run(const std::string& arguments,
                     const std::map<std::string, std::string>& variables = {}) const {
    std::string command = "exec /usr/bin/env -i";
    std::map<std::string, std::string> environment{
        {"HOME", folder_.path()},
        {"XDG_CONFIG_HOME", folder_ / "config"},
        {"VIRUZEDI_CONFIG_MACHINE", MachineFile()}};
    // The sanitizer build reads its options from the environment.
    for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(kept)) environment[kept] = value;
    }
    for (const auto& [name, value] : variables) environment[name] = value;
    for (const auto& [name, value] : environment) command += " " + ShellQuoted(name + "=" + value);
    command += " " + ShellQuoted(BinFolder() + "viruzedi") + " " + arguments + " 2>&1";
    return testing::Finish(*ChildProcess::Start({"/bin/sh", "-c", command}, true));
  }

 private:
  TemporaryFolder folder_;
};

// The line of `impostazioni` that shows `name`: "NAME  VALUE  ORIGIN".
std::string SettingLine(const std::string& output, const std::string& name) {
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    if (line.rfind(name + "  ", 0) == 0) return line;
    start = end + 1;
  }
  return "";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Settings, EachComesFromOptionThenVariableThenUserFileThenMachineFileThenDefault) {
  struct Expected {
    std::string name;
    std::string value;
    std::string origin;  // "user file" and "machine file" are followed by the file's path
  };
  struct Case {
    const char* what;
    std::string options;
    std::map<std::string, std::string> variables;
    std::string user;
    std::string machine;
    std::string given;  // a file for --config
    std::vector<Expected> expected;
  };
  const std::string userTerminal = "terminale = \"dir:/utente\"\n";
  const std::string machineTerminal = "terminale = \"dir:/macchina\"\n";
  const std::vector<Case> cases{
      {"all four", "--terminale dir:/opzione", {{"VIRUZEDI_TERMINALE", "dir:/variabile"}},
       userTerminal, machineTerminal, "",
       {{"terminale", "dir:/opzione", "option --terminale"}}},
      {"no option", "", {{"VIRUZEDI_TERMINALE", "dir:/variabile"}}, userTerminal,
       machineTerminal, "",
       {{"terminale", "dir:/variabile", "variable VIRUZEDI_TERMINALE"}}},
      {"an empty variable is unset", "", {{"VIRUZEDI_TERMINALE", ""}}, userTerminal,
       machineTerminal, "",
       {{"terminale", "dir:/utente", "user file"}}},
      {"files only", "", {}, userTerminal, machineTerminal, "",
       {{"terminale", "dir:/utente", "user file"}}},
      {"machine file only", "", {}, "", machineTerminal, "",
       {{"terminale", "dir:/macchina", "machine file"}}},
      {"nothing", "", {}, "", "", "", {{"terminale", "none (no terminal)", "default"}}},
      {"each key of a file on its own", "", {{"VIRUZEDI_LETTURE", "/variabile"}},
       "letture = \"/utente\"\ndb = \"utente.db\"\n",
       "letture = \"/macchina\"\nzirav = \"/macchina/libZiRav.so\"\ndb = \"macchina.db\"\n", "",
       {{"letture", "/variabile", "variable VIRUZEDI_LETTURE"},
        {"zirav", "/macchina/libZiRav.so", "machine file"},
        {"db", "utente.db", "user file"}}},
      {"each port on its own", "--com 1=/dev/opzione", {{"VIRUZEDI_COM2", "/dev/variabile"}},
       "com = [\"1=/dev/utente1\", \"2=/dev/utente2\", \"3=/dev/utente3\"]\n",
       "com = [\"3=/dev/macchina3\", \"40=/dev/macchina40\"]\n", "",
       {{"com 1", "/dev/opzione", "option --com"},
        {"com 2", "/dev/variabile", "variable VIRUZEDI_COM2"},
        {"com 3", "/dev/utente3", "user file"},
        {"com 40", "/dev/macchina40", "machine file"},
        {"com", "/dev/ttyS<N-1> for every other port N", "default"}}},
      {"--config replaces both files", "", {}, userTerminal + "zirav = \"/utente.so\"\n",
       machineTerminal, "terminale = \"serial:/dev/ttyUSB0,9600\"\n",
       {{"terminale", "serial:/dev/ttyUSB0,9600", "(--config)"},
        {"zirav", "libZiRav.so beside libviruzedi.so", "default"}}},
      {"--config /dev/null reads none", "--config /dev/null", {}, userTerminal,
       machineTerminal, "", {{"terminale", "none (no terminal)", "default"}}},
      {"the option still wins over --config", "--terminale dir:/opzione", {}, "", "",
       "terminale = \"dir:/dato\"\n", {{"terminale", "dir:/opzione", "option --terminale"}}},
  };
  for (const Case& c : cases) {
    Workstation workstation;
    workstation.Files(c.user, c.machine);
    std::string options = c.options;
    if (!c.given.empty()) {
      WriteFile(workstation / "data.conf", c.given);
      options += " --config " + ShellQuoted(workstation / "data.conf");
    }
    CommandOutcome shown = workstation.Run(options + " impostazioni", c.variables);
    ASSERT_EQ(shown.status, 0) << c.what << "\n" << shown.output;
    for (const Expected& expected : c.expected) {
      std::string origin = expected.origin;
      if (origin == "user file") origin += " " + workstation.UserFile();
      if (origin == "machine file") origin += " " + workstation.MachineFile();
      std::string line = SettingLine(shown.output, expected.name);
      EXPECT_NE(line.find("  " + expected.value + "  "), std::string::npos)
          << c.what << ": " << expected.name << "\n" << shown.output;
      EXPECT_TRUE(EndsWith(line, origin)) << c.what << ": " << expected.name << "\n"
                                          << shown.output;
    }
  }
}

// What impostazioni shows is what the operations get: the folder and the
// database of a file reach the component through the run's environment.
TEST(Settings, TheFilesSettingsReachTheOperationsBelowOptionsAndVariables) {
  Workstation workstation;
  std::string database = workstation / "magazzino.db";
  std::string letture = workstation / "letture";
  ASSERT_EQ(workstation.Run("init-db " + ShellQuoted(database)).status, 0);
  WriteFile(letture + "/MovMag_20261206-093015.tmp", "A1;12;345;2.5\r\n");
  workstation.Files("letture = \"" + letture + "\"\ndb = \"" + database + "\"\n",
                    "com = [\"1=" + (workstation / "no-such-port") + "\"]\n");

  CommandOutcome listed = workstation.Run("in-attesa");
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("MovMag_20261206-093015.tmp"), std::string::npos)
      << listed.output;

  CommandOutcome shown = workstation.Run("mostra");
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_NE(shown.output.find("Viruzedi_RimesseOF"), std::string::npos) << shown.output;
  std::string missing = workstation / "missing.db";
  EXPECT_EQ(workstation.Run("mostra --db " + ShellQuoted(missing)).status, 1);
  EXPECT_EQ(workstation.Run("mostra", {{"VIRUZEDI_DB", missing}}).status, 1);

  // With the database from the settings, the one word of scarica2 is its
  // reader file; the port of the machine's file has no device.
  CommandOutcome read = workstation.Run("scarica2 letture.txt --timeout 1");
  EXPECT_EQ(read.status, 1) << read.output;
  EXPECT_NE(read.output.find("errore 8002"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("letture.txt"), std::string::npos) << read.output;

  CommandOutcome noDatabase = workstation.Run("--config /dev/null mostra");
  EXPECT_EQ(noDatabase.status, 2) << noDatabase.output;
  EXPECT_EQ(workstation.Run("--config /dev/null scarica2 letture.txt").status, 2);
}

TEST(Settings, AFileThatIsNotTomlOrHasAnUnknownKeyIsAUsageErrorNamingIt) {
  struct Case {
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases{
      {"letture = \"/srv\"\nquesto non è toml\n", "is not TOML"},
      {"= \"/srv\"\n", "is not TOML: a value without a key"},
      {"letture = \"/srv\n", "unclosed quote"},
      {"db = \"postgresql://u:p#w@h/d\"\n", "unclosed quote"},
      {"letture = \"/a\"\ndb = \"x.db\"\nletture = \"/b\"\n", "\"letture\" given twice"},
      // CLI11 joins a key repeated on the next line into one list.
      {"letture = \"/a\"\nletture = \"/b\"\n", "\"letture\" takes one value"},
      {"letture = \"/srv\"\ncolore = \"rosso\"\n", "unknown key \"colore\""},
      {"[postazione]\nletture = \"/srv\"\n", "unknown key \"postazione\""},
      {"postazione.letture = \"/srv\"\n", "unknown key \"postazione.letture\""},
      {"terminale = serial:/dev/ttyUSB0,9600\n", "\"terminale\" takes one value"},
      {"db = \"\"\n", "\"db\" has no value"},
      {"com = [\"01=/dev/ttyUSB0\"]\n", "com entry \"01=/dev/ttyUSB0\" is not N=DEVICE"},
      {"com = [\"1=/dev/a\", \"1=/dev/b\"]\n", "com gives port 1 twice"},
  };
  for (const Case& c : cases) {
    Workstation workstation;
    workstation.Files(c.text, "");
    CommandOutcome refused = workstation.Run("mostra --db x.db");
    EXPECT_EQ(refused.status, 2) << c.text << refused.output;
    EXPECT_NE(refused.output.find("settings file " + workstation.UserFile() + ": " ),
              std::string::npos)
        << c.text << refused.output;
    EXPECT_NE(refused.output.find(c.says), std::string::npos) << c.text << refused.output;
  }

  Workstation workstation;
  workstation.Files("", "colore = \"rosso\"\n");
  CommandOutcome machine = workstation.Run("impostazioni");
  EXPECT_EQ(machine.status, 2);
  EXPECT_NE(machine.output.find(workstation.MachineFile() + ": unknown key \"colore\""),
            std::string::npos)
      << machine.output;
  // The error names the file rather than the --db that the file should have given.
  EXPECT_EQ(workstation.Run("mostra").output.find("--db"), std::string::npos);
  // Help still answers, so that the person can learn how to mend the file.
  EXPECT_EQ(workstation.Run("mostra --help").status, 0);
  CommandOutcome missing = workstation.Run("--config nessuno.conf impostazioni");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("nessuno.conf: does not exist"), std::string::npos)
      << missing.output;
  EXPECT_EQ(workstation.Run("--config " + ShellQuoted(workstation / "") + " impostazioni").status,
            2);
}

// A person about to write a settings file learns where this system looks
// for one, there or not.
TEST(Settings, ImpostazioniNamesTheFilesItLookedFor) {
  Workstation workstation;
  workstation.Files("", "letture = \"/macchina\"\n");
  CommandOutcome both = workstation.Run("impostazioni");
  EXPECT_EQ(both.status, 0);
  EXPECT_NE(both.output.find("\nsettings files, highest first:\n  user file " +
                             workstation.UserFile() + " (not there)\n  machine file " +
                             workstation.MachineFile() + "\n"),
            std::string::npos)
      << both.output;
  CommandOutcome given = workstation.Run("--config /dev/null impostazioni");
  EXPECT_NE(given.output.find("highest first:\n  file /dev/null (--config)\n"), std::string::npos)
      << given.output;
  EXPECT_EQ(given.output.find("machine file"), std::string::npos) << given.output;
}

TEST(Settings, ImpostazioniMasksPasswords) {
  Workstation workstation;
  workstation.Files(
      "db = \"postgresql://mario:segreto@db.local:5432/magazzino?sslmode=require&"
      "password=altro&user=mario\"\n",
      "");
  CommandOutcome uri = workstation.Run("impostazioni");
  EXPECT_EQ(uri.status, 0);
  EXPECT_NE(uri.output.find("postgresql://mario:***@db.local:5432/magazzino?sslmode=require&"
                            "password=***&user=mario"),
            std::string::npos)
      << uri.output;

  CommandOutcome keywords = workstation.Run(
      "impostazioni", {{"VIRUZEDI_DB", "host=db.local PASSWORD='due parole' dbname=magazzino"}});
  EXPECT_NE(keywords.output.find("host=db.local PASSWORD=*** dbname=magazzino"),
            std::string::npos)
      << keywords.output;
  // An ODBC string that names no driver first, and a pasted URI with a
  // blank before it.
  CommandOutcome odbc = workstation.Run(
      "impostazioni", {{"VIRUZEDI_DB", "Server=db.local;Uid=mario;pwd=terzo segreto;Database=m"}});
  EXPECT_NE(odbc.output.find("Server=db.local;Uid=mario;pwd=***;Database=m"), std::string::npos)
      << odbc.output;
  CommandOutcome pasted = workstation.Run(
      "impostazioni", {{"VIRUZEDI_DB", " postgresql:/mario:quarto@db.local/magazzino"}});
  EXPECT_NE(pasted.output.find("postgresql:/mario:***@db.local/magazzino"), std::string::npos)
      << pasted.output;
  for (const char* secret : {"segreto", "altro", "due parole", "quarto"}) {
    EXPECT_EQ((uri.output + keywords.output + odbc.output + pasted.output).find(secret),
              std::string::npos)
        << secret;
  }
}

}  // namespace
}  // namespace viruzedi
