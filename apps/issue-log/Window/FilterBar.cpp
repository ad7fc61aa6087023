/*
 * Lays out two groups of widgets by hand, without a QLayout. linesAt is the one place that decides
 * the wrapping: place turns its result into geometries, and heightForWidth and isWrapped read its
 * line count, so they agree for a given width. Nothing is cached; a resize or a layout request
 * computes it all again from the widgets' current size hints. place ends by fixing the bar's own
 * height.
 */
#include "Window/FilterBar.h"

#include <QEvent>

#include <algorithm>
#include <utility>

namespace qor::issuelog {

namespace {

constexpr int kSpacing = 6;

}  // namespace

FilterBar::FilterBar(std::vector<QWidget*> left, std::vector<QWidget*> right, int searchWidth)
    : m_left(std::move(left)), m_right(std::move(right)), m_searchWidth(searchWidth) {
  for (QWidget* const widget : m_left) {
    widget->setParent(this);
  }
  for (QWidget* const widget : m_right) {
    widget->setParent(this);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Only the first right widget is raised to m_searchWidth; the others take the larger of hint and
// minimum.
int FilterBar::widthOf(QWidget const* widget) const {
  int const asked = std::max(widget->sizeHint().width(), widget->minimumWidth());
  return !m_right.empty() && widget == m_right.front() ? std::max(asked, m_searchWidth) : asked;
}

int FilterBar::leftWidth() const {
  int width = 0;
  for (QWidget const* const widget : m_left) {
    width = std::max(width, widthOf(widget));
  }
  return width;
}

// linesAt passes false, so the search box shrinks to its minimum before the right part wraps.
int FilterBar::rightWidth(bool preferred) const {
  int width = 0;
  for (std::size_t i = 0; i < m_right.size(); ++i) {
    QWidget const* const widget = m_right[i];
    int const own = (i == 0 && !preferred) ? widget->minimumWidth() : widthOf(widget);
    width += (width > 0 ? kSpacing : 0) + own;
  }
  return width;
}

int FilterBar::rowHeight() const {
  int height = 0;
  for (QWidget const* const widget : m_left) {
    height = std::max(height, widget->sizeHint().height());
  }
  for (QWidget const* const widget : m_right) {
    height = std::max(height, widget->sizeHint().height());
  }
  return height;
}

FilterBar::Lines FilterBar::linesAt(int width) const {
  Lines lines;
  int x = 0;
  for (QWidget* const widget : m_left) {
    int const own = widthOf(widget);
    // A widget wider than the bar stays at x 0 of its line, as x > 0 prevents an empty line before
    // it.
    if (x > 0 && x + own > width) {
      ++lines.count;
      x = 0;
    }
    lines.left.push_back({widget, lines.count, x, own});
    x += own + kSpacing;
  }
  // The right part stays together: beside the last buttons when it fits there, else below.
  int const start = x > 0 ? x + kSpacing : 0;
  lines.rightOwnLine = start + rightWidth(false) > width;
  if (lines.rightOwnLine && x > 0) {
    ++lines.count;
  }
  lines.rightLine = lines.count;
  lines.rightRoom = lines.rightOwnLine ? width : width - start;
  // Until here count was the index of the current line; now it is the number of lines.
  ++lines.count;
  return lines;
}

QSize FilterBar::sizeHint() const {
  int left = 0;
  for (QWidget const* const widget : m_left) {
    left += (left > 0 ? kSpacing : 0) + widthOf(widget);
  }
  // The double gap matches linesAt, where x already holds one spacing after the last button and
  // start adds another.
  return {left + 2 * kSpacing + rightWidth(true), rowHeight()};
}

QSize FilterBar::minimumSizeHint() const {
  return {std::max(leftWidth(), rightWidth(false)), rowHeight()};
}

int FilterBar::heightForWidth(int width) const {
  int const lines = linesAt(width).count;
  return lines * rowHeight() + (lines - 1) * kSpacing;
}

bool FilterBar::isWrapped() const {
  return linesAt(width()).count > 1;
}

void FilterBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool FilterBar::event(QEvent* event) {
  // A button whose label grows ("84/123 Errors" to "184/1123 Errors") asks for a new layout.
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return QWidget::event(event);
}

void FilterBar::place() {
  int const height = rowHeight();
  auto const top = [height](int line) { return line * (height + kSpacing); };
  Lines const lines = linesAt(width());
  for (Placed const& placed : lines.left) {
    placed.widget->setGeometry(placed.x, top(placed.line), placed.width, height);
  }
  // The search box takes what the others leave, at most its width (or the whole line of its own).
  int const others = m_right.empty() ? 0 : rightWidth(true) - widthOf(m_right.front()) + kSpacing;
  int x = lines.rightOwnLine ? 0 : width() - std::min(lines.rightRoom, rightWidth(true));
  for (std::size_t i = 0; i < m_right.size(); ++i) {
    QWidget* const widget = m_right[i];
    int own = widthOf(widget);
    if (i == 0) {
      int const most = lines.rightOwnLine ? lines.rightRoom - others : widthOf(widget);
      // The upper bound is raised to the minimum width because std::clamp needs low <= high.
      own = std::clamp(lines.rightRoom - others, widget->minimumWidth(),
                       std::max(widget->minimumWidth(), most));
    }
    widget->setGeometry(x, top(lines.rightLine), own, height);
    x += own + kSpacing;
  }
  // The window's layout asks the bar's height, not for a height at a width: the bar says it.
  if (int const wanted = heightForWidth(width()); minimumHeight() != wanted || maximumHeight() != wanted) {
    setFixedHeight(wanted);
  }
}

}  // namespace qor::issuelog
