#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"
#include "QorIssueUi/Qor/Postgres/PgCopyIn.h"
#include "QorIssueUi/Qor/Postgres/PgError.h"
#include "QorIssueUi/Qor/Postgres/PgTransaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::postgres {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PgConnectionTest : public ::testing::Test {
 protected:
  test::PgTestDatabase m_database;
  PgConnection m_connection{m_database.conninfo()};

  void SetUp() override {
    m_connection.execute("CREATE TABLE note (id bigint PRIMARY KEY, body text NOT NULL)");
  }

  std::vector<std::string> bodies() {
    PgResult const result = m_connection.query("SELECT body FROM note ORDER BY id");
    std::vector<std::string> out;
    for (int row = 0; row < result.rows(); ++row) {
      out.emplace_back(result.text(row, 0));
    }
    return out;
  }
};

// Texts that would change a statement if they were spliced into its SQL, or a COPY stream if
// they were not escaped.
std::vector<std::string> const kHostileTexts = {
    "",        "O'Brien's \"valve\"",     "'; DROP TABLE note; --",
    "$1 $2 ?", "back\\slash \\N \\. end", "tab\there\nnew line\r\nwindows",
    "\\.",     "Heizkörper ⌀ 25 – 🔥",     std::string(10000, '\''),
};

TEST_F(PgConnectionTest, HostileTextsRoundTripUnchangedThroughParametersAndCopy) {
  std::int64_t id = 0;
  for (std::string const& text : kHostileTexts) {
    m_connection.query("INSERT INTO note (id, body) VALUES ($1, $2)", PgParams().integer(++id).text(text));
  }
  {
    PgCopyIn copy(m_connection, "COPY note (id, body) FROM STDIN");
    for (std::string const& text : kHostileTexts) {
      copy.integer(++id).text(text).endRow();
    }
    EXPECT_EQ(copy.finish(), static_cast<std::int64_t>(kHostileTexts.size()));
  }
  std::vector<std::string> expected = kHostileTexts;
  expected.insert(expected.end(), kHostileTexts.begin(), kHostileTexts.end());
  EXPECT_EQ(bodies(), expected);
  // Looked up by a hostile value, too.
  PgResult const found = m_connection.query("SELECT count(*) FROM note WHERE body = $1",
                                            PgParams().text("'; DROP TABLE note; --"));
  EXPECT_EQ(found.integer(0, 0), 2);
}

TEST_F(PgConnectionTest, TextsPostgresCannotHoldAreRefusedWithAClearMessageAndNothingKept) {
  std::string const withNul("before\0after", 12);
  try {
    m_connection.query("INSERT INTO note (id, body) VALUES (1, $1)", PgParams().text(withNul));
    ADD_FAILURE() << "a NUL character was accepted";
  } catch (PgError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("NUL character"));
    EXPECT_FALSE(error.connectionLost());
  }
  try {
    PgCopyIn copy(m_connection, "COPY note (id, body) FROM STDIN");
    copy.integer(1).text("fine").endRow();
    copy.integer(2).text(withNul).endRow();
    ADD_FAILURE() << "a NUL character was accepted by COPY";
  } catch (PgError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("NUL character"));
  }
  try {
    m_connection.query("INSERT INTO note (id, body) VALUES (1, $1)", PgParams().text("caf\xe9 \xff"));
    ADD_FAILURE() << "invalid UTF-8 was accepted";
  } catch (PgError const& error) {
    EXPECT_THAT(error.what(), HasSubstr("invalid byte sequence"));
    EXPECT_EQ(error.sqlState(), "22021");
    EXPECT_FALSE(error.connectionLost());
  }
  EXPECT_TRUE(bodies().empty());
  EXPECT_TRUE(m_connection.isOpen());
}

TEST_F(PgConnectionTest, TransactionRollsBackUnlessCommitted) {
  try {
    PgTransaction transaction(m_connection);
    m_connection.query("INSERT INTO note (id, body) VALUES (1, 'gone')");
    throw std::runtime_error("a fault half way");
  } catch (std::runtime_error const&) {
  }
  {
    PgTransaction transaction(m_connection);
    m_connection.query("INSERT INTO note (id, body) VALUES (2, 'kept')");
    transaction.commit();
  }
  EXPECT_EQ(bodies(), std::vector<std::string>{"kept"});
}

TEST_F(PgConnectionTest, NotificationsArriveOnTheSocketAfterTheSendersCommit) {
  PgConnection other(m_database.conninfo());
  m_connection.listen("project changes");  // a name that must be quoted
  {
    PgTransaction transaction(other);
    other.notify("project changes", "it's 'quoted'");
    EXPECT_TRUE(m_connection.notifications().empty());
    transaction.commit();
  }
  pollfd watched{m_connection.socket(), POLLIN, 0};
  std::vector<PgNotification> received;
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (received.empty() && std::chrono::steady_clock::now() < until) {
    ASSERT_GE(::poll(&watched, 1, 1000), 0);
    received = m_connection.notifications();
  }
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].channel, "project changes");
  EXPECT_EQ(received[0].payload, "it's 'quoted'");
  EXPECT_EQ(received[0].senderPid, other.backendPid());
}

TEST_F(PgConnectionTest, ADroppedConnectionIsReportedAsLost) {
  PgConnection other(m_database.conninfo());
  other.query("SELECT pg_terminate_backend($1::int)", PgParams().integer(m_connection.backendPid()));
  try {
    m_connection.query("SELECT 1");
    ADD_FAILURE() << "a terminated connection answered";
  } catch (PgError const& error) {
    EXPECT_TRUE(error.connectionLost()) << error.what();
  }
  EXPECT_FALSE(m_connection.isOpen());
  EXPECT_THROW((void)m_connection.notifications(), PgError);
}

TEST(PgConnectionNameTest, PasswordsNeverShowInNamesOrMessages) {
  struct Case {
    char const* conninfo;
    char const* shown;
  };
  for (Case const& row : {
           Case{"postgresql://anna:S3cret@db.example/plant", "postgresql://anna:***@db.example/plant"},
           Case{"postgresql://anna:S3cret@db.example", "postgresql://anna:***@db.example"},
           Case{"postgres://anna@db.example/plant?password=S3cret&sslmode=require",
                "postgres://anna@db.example/plant?password=***&sslmode=require"},
           Case{"postgresql://db.example/plant?sslmode=require&password=S3cret",
                "postgresql://db.example/plant?sslmode=require&password=***"},
           Case{"postgresql://db.example/a@b", "postgresql://db.example/a@b"},
           Case{"postgresql://anna:pa/ss@db.example/plant", "postgresql://anna:***@db.example/plant"},
           Case{"postgresql://anna:p%40ss@db.example/plant", "postgresql://anna:***@db.example/plant"},
           Case{"host=db password=S3cret user=anna", "host=db password=*** user=anna"},
           Case{"host=db password = 'S3 \\' cret' user=anna", "host=db password = *** user=anna"},
           Case{"host=db user=anna", "host=db user=anna"},
       }) {
    EXPECT_EQ(PgConnection::withoutPassword(row.conninfo), row.shown) << row.conninfo;
  }
  test::PgTestDatabase database;
  try {
    PgConnection wrong(database.conninfo() + " user=nobody_here password=S3cretWord passfile=/dev/null");
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (PgError const& error) {
    EXPECT_THAT(error.what(), Not(HasSubstr("S3cretWord")));
    EXPECT_THAT(error.what(), HasSubstr("password=***"));
    EXPECT_THAT(error.what(), HasSubstr("cannot connect"));
    EXPECT_THAT(std::string(error.what()), Not(HasSubstr("\n")));
    EXPECT_TRUE(error.connectionLost());
  }
  // The library quotes parts of a malformed conninfo in its messages; the password never shows.
  for (std::string const conninfo : {"host=/nowhere port=S3cretWord password=S3cretWord",
                                     "postgresql://anna:S3cr%65tWord@/plant?port=S3cretWord"}) {
    try {
      PgConnection malformed(conninfo);
      ADD_FAILURE() << "connected with " << conninfo;
    } catch (PgError const& error) {
      // The name shows the port as given (it is no secret); the library's reason hides it as the
      // password it also is.
      std::string const reason =
          std::string(error.what()).substr(std::string(error.what()).find(": cannot connect"));
      EXPECT_THAT(reason, Not(HasSubstr("S3cr")));
      EXPECT_THAT(reason, HasSubstr("invalid integer value \"***\""));
      EXPECT_THAT(error.what(), Not(HasSubstr("S3cr%65tWord")));
    }
  }
}

// A password with any of the characters a URI reserves, in every place libpq takes one from:
// the user information (raw where libpq still reads it there, percent-encoded), the parameters
// (percent-encoded, also the keyword), and key=value pairs. The name never shows a part of it,
// and libpq reads the password the case was meant to hold.
TEST(PgConnectionNameTest, APasswordWithAnyReservedCharacterIsHiddenWhereverItIsWritten) {
  auto const encoded = [](std::string const& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char const c : text) {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
        out += c;
      } else {
        out += '%';
        out += kHex[static_cast<unsigned char>(c) >> 4];
        out += kHex[static_cast<unsigned char>(c) & 15];
      }
    }
    return out;
  };
  auto const libpqReads = [](std::string const& conninfo) {
    char* error = nullptr;
    PQconninfoOption* const options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    std::string password = "(not parsed)";
    for (PQconninfoOption const* option = options; option != nullptr && option->keyword != nullptr;
         ++option) {
      if (std::string_view(option->keyword) == "password") {
        password = option->val != nullptr ? option->val : "(none)";
      }
    }
    PQconninfoFree(options);
    return password;
  };
  for (char const reserved : std::string(":/?#[]@!$&'()*+,;=% \\")) {
    std::string const password = std::string("Sesame") + reserved + "Secret42";
    std::string quoted;
    for (char const c : password) {
      quoted += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    }
    struct Form {
      std::string conninfo;
      bool libpqReadsIt;  // false: a form libpq refuses, hidden all the same
    };
    bool const rawInUserInfo = reserved != '/' && reserved != '@' && reserved != '%';
    for (Form const& form : {
             Form{"postgresql://anna:" + encoded(password) + "@db.example/plant", true},
             Form{"postgresql://anna:" + password + "@db.example/plant?sslmode=disable", rawInUserInfo},
             Form{"postgresql://anna@db.example/plant?password=" + encoded(password) + "&sslmode=disable",
                  true},
             Form{"postgresql://db.example/plant?sslmode=disable&%70assword=" + encoded(password), true},
             Form{"postgresql://db.example/plant?%50%61%73%73%77%6F%72%64=" + encoded(password), false},
             Form{"host=db.example password='" + quoted + "' user=anna", true},
         }) {
      SCOPED_TRACE(form.conninfo);
      if (form.libpqReadsIt) {
        EXPECT_EQ(libpqReads(form.conninfo), password);
      }
      std::string const shown = PgConnection::withoutPassword(form.conninfo);
      EXPECT_THAT(shown, Not(HasSubstr("Sesame")));
      EXPECT_THAT(shown, Not(HasSubstr("Secret42")));
      EXPECT_THAT(shown, HasSubstr("***"));
    }
  }
}

}  // namespace
}  // namespace qor::postgres

namespace qor::postgres {
namespace {

TEST(PgConnectionInStepsTest, ConnectsWithoutWaitingAndFailsAsLost) {
  test::PgTestDatabase database;
  PgConnection connection(database.conninfo(), PgConnection::Connect::InSteps);
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool connected = false;
  while (!(connected = connection.connectStep()) && std::chrono::steady_clock::now() < until) {
    pollfd watched{connection.socket(), POLLIN | POLLOUT, 0};
    (void)::poll(&watched, 1, 10);
  }
  ASSERT_TRUE(connected);
  EXPECT_TRUE(connection.isOpen());
  EXPECT_EQ(connection.query("SELECT $1::int + 1", PgParams().integer(41)).integer(0, 0), 42);

  try {
    PgConnection nowhere("host=/nonexistent-socket-folder dbname=x password=S3cretWord",
                         PgConnection::Connect::InSteps);
    while (!nowhere.connectStep()) {
    }
    ADD_FAILURE() << "connected to nothing";
  } catch (PgError const& error) {
    EXPECT_TRUE(error.connectionLost());
    EXPECT_THAT(error.what(), Not(HasSubstr("S3cretWord")));
  }
}

}  // namespace
}  // namespace qor::postgres
