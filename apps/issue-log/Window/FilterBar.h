#pragma once

#include <QWidget>

#include <vector>

namespace qor::issuelog {

// The row above the list: the filter buttons on the left, the search box and "Run check" on the
// right. Where the window is too narrow for one row, the right part moves to a line of its own
// below the buttons, and the buttons flow onto as many lines as they need, so that no button
// label is cut and the tree keeps its room. The buttons keep the width their labels need; the
// search box (the first of the right part) takes what is left, from its minimum width to
// `searchWidth`, or the whole line of its own.
//
// The widgets become children of the bar.
class FilterBar final : public QWidget {
 public:
  FilterBar(std::vector<QWidget*> left, std::vector<QWidget*> right, int searchWidth);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  // One row, or two where the bar wraps at `width`.
  [[nodiscard]] int heightForWidth(int width) const override;
  // Whether the bar takes more than one line at its width now.
  [[nodiscard]] bool isWrapped() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Placed {
    QWidget* widget = nullptr;
    int line = 0;
    int x = 0;
    int width = 0;
  };
  struct Lines {
    std::vector<Placed> left;
    int count = 0;
    int rightLine = 0;
    bool rightOwnLine = false;
    int rightRoom = 0;  // the room the right part has on its line
  };
  [[nodiscard]] Lines linesAt(int width) const;
  // The width a widget takes (the search box: at most).
  [[nodiscard]] int widthOf(QWidget const* widget) const;
  // The widest button.
  [[nodiscard]] int leftWidth() const;
  // The right part's width with the search box at its minimum or at the width it asks for.
  [[nodiscard]] int rightWidth(bool preferred) const;
  [[nodiscard]] int rowHeight() const;
  void place();

  std::vector<QWidget*> m_left;
  std::vector<QWidget*> m_right;
  int m_searchWidth = 0;
};

}  // namespace qor::issuelog
