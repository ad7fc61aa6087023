#pragma once

namespace qor::ui::qt {

// Keeps a control's own events quiet while it changes Qt's state itself. Counts nesting, so that
// an operation raising events inside another one stays quiet until the outer one ends.
class QtQuietScope {
 public:
  explicit QtQuietScope(int& quiet) : m_quiet(quiet) { ++m_quiet; }
  QtQuietScope(QtQuietScope const&) = delete;
  QtQuietScope& operator=(QtQuietScope const&) = delete;
  ~QtQuietScope() { --m_quiet; }

 private:
  int& m_quiet;
};

}  // namespace qor::ui::qt
