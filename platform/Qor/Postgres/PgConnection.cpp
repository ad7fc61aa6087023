#include "QorIssueUi/Qor/Postgres/PgConnection.h"

#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

namespace qor::postgres {

namespace {

// libpq's messages run over several lines ("connection ... failed: FATAL: ...\n"); one line each.
std::string oneLine(char const* message) {
  // Line breaks and tabs only set a flag, and the separator is written when more text follows, so
  // a trailing newline leaves nothing behind. After a colon it is a space, otherwise a semicolon
  // and a space: "FATAL:\n\tno\nretry\n" becomes "FATAL: no; retry". A null message gives an empty
  // string.
  std::string out;
  bool space = false;
  for (char const* c = message; c != nullptr && *c != '\0'; ++c) {
    if (*c == '\n' || *c == '\r' || *c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) {
      out += out.back() == ':' ? " " : "; ";
      space = false;
    }
    out += *c;
  }
  return out;
}

void ignoreNotice(void* /*unused*/, char const* /*message*/) {
  // "relation already exists, skipping" and the like: nothing a user acts on.
}

bool isUri(std::string_view conninfo) {
  return conninfo.starts_with("postgresql://") || conninfo.starts_with("postgres://");
}

PGconn* connect(std::string const& conninfo, bool waiting) {
  // A bound on connecting unless the caller gives one (in the conninfo, which overrides what
  // comes before it, or as PGCONNECT_TIMEOUT); then the caller's settings; then ours: the
  // encoding this program's texts are in.
  char const* const ownTimeout = std::getenv("PGCONNECT_TIMEOUT") == nullptr ? "10" : nullptr;
  char const* const keywords[] = {"connect_timeout", "dbname", "client_encoding", nullptr};
  char const* const values[] = {ownTimeout, conninfo.c_str(), "UTF8", nullptr};
  return waiting ? PQconnectdbParams(keywords, values, /*expand_dbname=*/1)
                 : PQconnectStartParams(keywords, values, /*expand_dbname=*/1);
}

}  // namespace

void PgConnection::Finish::operator()(pg_conn* connection) const {
  PQfinish(connection);
}

namespace {

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept: "a%40b" gives "a@b", "5%" stays "5%".
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) != 0 &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) != 0) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Where the passwords of a conninfo are: [begin, end) ranges of its text.
std::vector<std::pair<std::size_t, std::size_t>> passwordRanges(std::string const& text) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (isUri(text)) {
    // As libpq reads a URI: the user information runs from after "://" to the first '@', unless a
    // '/' comes first; the password is what follows the first ':' in it. A password with an '@'
    // of its own is hidden up to the last '@' before the path, and one with a '/' up to the last
    // '@' before the parameters (libpq refuses both, and may quote their parts).
    std::size_t const authority = text.find("://") + 3;
    std::size_t const slash = std::min(text.find('/', authority), text.size());
    std::size_t at = text.rfind('@', slash == 0 ? 0 : slash - 1);
    if (at == std::string::npos || at < authority) {
      std::size_t const query = std::min(text.find('?', authority), text.size());
      at = text.rfind('@', query == 0 ? 0 : query - 1);
    }
    std::size_t parameters = authority;
    if (at != std::string::npos && at >= authority) {
      std::size_t const colon = text.find(':', authority);
      if (colon != std::string::npos && colon < at) {
        ranges.emplace_back(colon + 1, at);
      }
      parameters = at + 1;
    }
    // The parameters: '&'-separated keyword=value pairs after the first '?', both halves
    // percent-decoded before libpq looks at them (so %70assword is the password too).
    std::size_t const query = text.find('?', parameters);
    for (std::size_t begin = query == std::string::npos ? text.size() : query + 1; begin < text.size();) {
      std::size_t const end = std::min(text.find('&', begin), text.size());
      std::size_t const equals = text.find('=', begin);
      if (equals != std::string::npos && equals < end) {
        std::string keyword = percentDecoded(std::string_view(text).substr(begin, equals - begin));
        std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (keyword == "password") {
          ranges.emplace_back(equals + 1, end);
        }
      }
      begin = end + 1;
    }
    return ranges;
  }
  static std::regex const kPairPassword(R"(password\s*=\s*('([^'\\]|\\.)*'|[^\s']\S*|'.*$))",
                                        std::regex::icase);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPairPassword); it != std::sregex_iterator();
       ++it) {
    ranges.emplace_back(static_cast<std::size_t>(it->position(1)),
                        static_cast<std::size_t>(it->position(1) + it->length(1)));
  }
  return ranges;
}

// The passwords as the library may quote them in its messages: as written, unquoted, decoded.
std::vector<std::string> secretsOf(std::string const& conninfo) {
  std::vector<std::string> secrets;
  for (auto const& [begin, end] : passwordRanges(conninfo)) {
    std::string const raw = conninfo.substr(begin, end - begin);
    if (raw.empty()) {
      continue;
    }
    secrets.push_back(raw);
    if (raw.size() >= 2 && raw.front() == '\'') {
      std::string unquoted;
      for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 2 < raw.size()) {
          ++i;
        }
        unquoted += raw[i];
      }
      secrets.push_back(unquoted);
    }
    secrets.push_back(percentDecoded(raw));
  }
  // And the password as libpq itself reads it, whatever form it was written in.
  char* error = nullptr;
  if (PQconninfoOption* const options = PQconninfoParse(conninfo.c_str(), &error)) {
    for (PQconninfoOption const* option = options; option->keyword != nullptr; ++option) {
      if (std::string_view(option->keyword) == "password" && option->val != nullptr) {
        secrets.emplace_back(option->val);
      }
    }
    PQconninfoFree(options);
  }
  PQfreemem(error);
  std::erase_if(secrets, [](std::string const& secret) { return secret.empty(); });
  // Longest first, so that a shorter form inside a longer one does not leave a part behind.
  std::sort(secrets.begin(), secrets.end(), [](auto const& a, auto const& b) { return a.size() > b.size(); });
  return secrets;
}

}  // namespace

std::string PgConnection::withoutPassword(std::string_view conninfo) {
  std::string text(conninfo);
  auto ranges = passwordRanges(text);
  // Works from the back to the front, so that a replacement of another length does not shift the
  // ranges still to be replaced.
  std::sort(ranges.begin(), ranges.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
  for (auto const& [begin, end] : ranges) {
    text.replace(begin, end - begin, "***");
  }
  return text;
}

std::string PgConnection::scrubbed(std::string message) const {
  for (std::string const& secret : m_secrets) {
    // The search goes on behind the three stars just written; otherwise a password "*" would be
    // found in its own replacement without end.
    for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3)) {
      message.replace(at, secret.size(), "***");
    }
  }
  return message;
}

PgConnection::PgConnection(std::string const& conninfo, Connect how)
    : m_name(withoutPassword(conninfo)),
      m_secrets(secretsOf(conninfo)),
      m_connection(connect(conninfo, how == Connect::Wait)) {
  if (!m_connection) {
    throw PgError(m_name + ": out of memory while connecting", true);
  }
  // m_connection already owns the handle, so throwing from here closes it; libpq wants PQfinish()
  // even after a failed start.
  if (PQstatus(m_connection.get()) == CONNECTION_BAD) {
    fail("cannot connect");
  }
  m_connecting = PQstatus(m_connection.get()) != CONNECTION_OK;
  PQsetNoticeProcessor(m_connection.get(), ignoreNotice, nullptr);
}

bool PgConnection::connectStep() {
  if (!m_connecting) {
    return true;
  }
  if (m_polling != PGRES_POLLING_OK) {
    // The library asks to be called again once the socket is ready in the direction it names.
    pollfd watched{PQsocket(m_connection.get()),
                   static_cast<short>(m_polling == PGRES_POLLING_WRITING ? POLLOUT : POLLIN), 0};
    // The zero timeout makes poll() only ask, and 0 means the socket is not ready yet. A poll
    // error or a missing socket goes on to PQconnectPoll(), whose answer decides.
    if (watched.fd >= 0 && ::poll(&watched, 1, 0) == 0) {
      return false;
    }
  }
  m_polling = PQconnectPoll(m_connection.get());
  if (m_polling == PGRES_POLLING_FAILED) {
    m_connecting = false;
    fail("cannot connect");
  }
  if (m_polling == PGRES_POLLING_OK) {
    m_connecting = false;
    return true;
  }
  return false;
}

PgConnection::~PgConnection() = default;

void PgConnection::fail(std::string_view what) const {
  bool const lost = PQstatus(m_connection.get()) != CONNECTION_OK;
  std::string message = scrubbed(oneLine(PQerrorMessage(m_connection.get())));
  throw PgError(m_name + ": " + std::string(what) + (message.empty() ? "" : ": " + message), lost);
}

namespace {

// The result if the statement succeeded; otherwise the PgError, with the server's SQLSTATE.
PgResult checked(PgConnection const& connection, PGresult* raw, std::string_view what) {
  PgResult result(raw);
  if (raw == nullptr) {
    connection.fail(what);
  }
  ExecStatusType const status = PQresultStatus(raw);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
    return result;
  }
  char const* const state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
  // Lost: the library says so, or the error is its own (no SQLSTATE: the server never answered),
  // a connection exception (08) or the server going down (57P01 to 57P03).
  std::string_view const code = state != nullptr ? state : "";
  // "08006" or "57P01" count as lost even while the library still reports the connection as open;
  // "23505", a unique violation, does not.
  bool const lost = PQstatus(connection.handle()) != CONNECTION_OK || code.empty() ||
                    code.starts_with("08") || code.starts_with("57P");
  std::string message = oneLine(PQresultErrorMessage(raw));
  if (message.empty()) {
    message = oneLine(PQerrorMessage(connection.handle()));
  }
  throw PgError(connection.name() + ": " + std::string(what) + ": " + connection.scrubbed(message), lost,
                state != nullptr ? state : "");
}

}  // namespace

void PgConnection::execute(std::string const& sql) {
  checked(*this, PQexec(m_connection.get(), sql.c_str()), "statement failed");
}

PgResult PgConnection::query(std::string const& sql, PgParams const& params) {
  std::vector<char const*> const values = params.values();
  std::vector<int> const lengths = params.lengths();
  std::vector<int> const formats = params.formats();
  // The arrays point into `params`, and the locals keep them alive until the call is done. Text
  // results (format 0) are what PgResult's readers parse.
  return checked(*this,
                 PQexecParams(m_connection.get(), sql.c_str(), params.size(), nullptr, values.data(),
                              lengths.data(), formats.data(), /*resultFormat=*/0),
                 "statement failed");
}

void PgConnection::listen(std::string_view channel) {
  // Quoting keeps upper and lower case: unquoted, LISTEN Issue would listen on "issue" and miss
  // what notify("Issue", ...) sends.
  execute("LISTEN " + quotedIdentifier(channel));
}

void PgConnection::notify(std::string_view channel, std::string_view payload) {
  query("SELECT pg_notify($1, $2)", PgParams().text(channel).text(payload));
}

std::vector<PgNotification> PgConnection::notifications() {
  // PQnotifies() reads nothing from the socket itself, so input has to be taken in first.
  // Notifications that came along with an earlier statement's answer wait in the same queue and
  // come out here too.
  if (PQconsumeInput(m_connection.get()) == 0) {
    fail("connection lost");
  }
  std::vector<PgNotification> out;
  while (PGnotify* const raw = PQnotifies(m_connection.get())) {
    out.push_back({raw->relname, raw->extra != nullptr ? raw->extra : "", raw->be_pid});
    PQfreemem(raw);
  }
  return out;
}

int PgConnection::socket() const {
  return PQsocket(m_connection.get());
}

int PgConnection::backendPid() const {
  return PQbackendPID(m_connection.get());
}

std::string PgConnection::database() const {
  char const* const name = PQdb(m_connection.get());
  return name != nullptr ? name : "";
}

std::string PgConnection::server() const {
  char const* const host = PQhost(m_connection.get());
  char const* const port = PQport(m_connection.get());
  return std::string(host != nullptr ? host : "") + ":" + (port != nullptr ? port : "");
}

bool PgConnection::isOpen() const {
  // Reports the state libpq last saw; a connection that broke while idle shows only after a later
  // call has used the socket.
  return PQstatus(m_connection.get()) == CONNECTION_OK;
}

std::string PgConnection::quotedIdentifier(std::string_view identifier) const {
  char* const quoted = PQescapeIdentifier(m_connection.get(), identifier.data(), identifier.size());
  if (quoted == nullptr) {
    fail("cannot quote an identifier");
  }
  std::string out(quoted);
  PQfreemem(quoted);
  return out;
}

}  // namespace qor::postgres
