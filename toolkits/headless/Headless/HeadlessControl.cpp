/*
 * Builds each toolkit control around a new in-memory native and hands both back, so that a caller
 * can use the control and drive or inspect its native.
 */
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <utility>

namespace qor::ui::headless {

namespace {

template <class TWrapper, class TNative, class... WrapperArgs>
HeadlessControl<TWrapper, TNative> make(WrapperArgs... args) {
  auto native = std::make_unique<TNative>();
  // Taken before the move: once the wrapper's constructor has received the unique_ptr, native is
  // empty, and this pointer is the remaining typed access to the object.
  TNative* const raw = native.get();
  return {std::make_shared<TWrapper>(std::move(native), args...), raw};
}

}  // namespace

HeadlessControl<Window, HeadlessWindow> makeHeadlessWindow() {
  return make<Window, HeadlessWindow>();
}

HeadlessControl<Button, HeadlessButton> makeHeadlessButton(bool checkable) {
  return make<Button, HeadlessButton>(checkable);
}

HeadlessControl<EditBox, HeadlessEditBox> makeHeadlessEditBox() {
  return make<EditBox, HeadlessEditBox>();
}

HeadlessControl<ListBox, HeadlessListBox> makeHeadlessListBox() {
  return make<ListBox, HeadlessListBox>();
}

HeadlessControl<ListControl, HeadlessListControl> makeHeadlessListControl() {
  return make<ListControl, HeadlessListControl>();
}

HeadlessControl<TreeControl, HeadlessTreeControl> makeHeadlessTreeControl() {
  return make<TreeControl, HeadlessTreeControl>();
}

}  // namespace qor::ui::headless
