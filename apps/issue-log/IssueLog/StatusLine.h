#pragma once

#include <functional>
#include <string>

namespace qor::issuelog {

// What the host shows below the panel: the rows a search leaves ("3 of 7 rows"), the object
// selection, the position markers, the active model and the last thing that happened. Every change is handed
// to the listener (the window's status bar, or nothing in text mode).
class StatusLine {
 public:
  void selectionSet(std::string text);
  void markersSet(std::string text);
  void modelSet(std::string text);
  void messageSet(std::string text);
  void rowsSet(std::string text);
  // The state of the connection to a shared project ("Offline: ..."); empty when there is none
  // to report. Shown first, and kept when other messages come.
  void connectionSet(std::string text);
  // That changes are not being saved now, and why; empty while they are. Shown after the
  // connection's state and kept, like it, when other messages come, until a commit succeeds.
  void savingSet(std::string text);

  [[nodiscard]] std::string const& selection() const { return m_selection; }
  [[nodiscard]] std::string const& markers() const { return m_markers; }
  [[nodiscard]] std::string const& model() const { return m_model; }
  [[nodiscard]] std::string const& message() const { return m_message; }
  [[nodiscard]] std::string const& rows() const { return m_rows; }
  [[nodiscard]] std::string const& connection() const { return m_connection; }
  [[nodiscard]] std::string const& saving() const { return m_saving; }
  // The non-empty parts, connection, saving, message and rows first, joined by "  |  ".
  [[nodiscard]] std::string text() const;

  void listenerSet(std::function<void(StatusLine const&)> listener);

 private:
  void changed();

  std::string m_selection;
  std::string m_markers;
  std::string m_model;
  std::string m_message;
  std::string m_rows;
  std::string m_connection;
  std::string m_saving;
  std::function<void(StatusLine const&)> m_listener;
};

}  // namespace qor::issuelog
