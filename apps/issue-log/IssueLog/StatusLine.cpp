/*
 * Keeps seven separate texts and joins the non-empty ones into one line. A setter replaces its own
 * part and then calls the listener, which receives the whole object and can ask for the joined
 * text.
 */
#include "IssueLog/StatusLine.h"

#include <utility>

namespace qor::issuelog {

void StatusLine::selectionSet(std::string text) {
  m_selection = std::move(text);
  changed();
}

void StatusLine::markersSet(std::string text) {
  m_markers = std::move(text);
  changed();
}

void StatusLine::modelSet(std::string text) {
  m_model = std::move(text);
  changed();
}

void StatusLine::messageSet(std::string text) {
  m_message = std::move(text);
  changed();
}

void StatusLine::rowsSet(std::string text) {
  // Unlike the other setters, an equal text is dropped here without a call to the listener.
  if (text != m_rows) {
    m_rows = std::move(text);
    changed();
  }
}

void StatusLine::connectionSet(std::string text) {
  m_connection = std::move(text);
  changed();
}

void StatusLine::savingSet(std::string text) {
  m_saving = std::move(text);
  changed();
}

std::string StatusLine::text() const {
  std::string out;
  for (std::string const* part :
       {&m_connection, &m_saving, &m_message, &m_rows, &m_selection, &m_markers, &m_model}) {
    if (part->empty()) {
      continue;
    }
    // Tests the output, not the position, so empty leading parts leave no stray separator: "A", ""
    // and "B" give "A  |  B".
    if (!out.empty()) {
      out += "  |  ";
    }
    out += *part;
  }
  return out;
}

void StatusLine::listenerSet(std::function<void(StatusLine const&)> listener) {
  m_listener = std::move(listener);
  // A new listener gets the current state at once.
  changed();
}

void StatusLine::changed() {
  if (m_listener) {
    m_listener(*this);
  }
}

}  // namespace qor::issuelog
