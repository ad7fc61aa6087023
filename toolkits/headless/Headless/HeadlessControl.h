#pragma once

#include "QorIssueUi/Headless/HeadlessButton.h"
#include "QorIssueUi/Headless/HeadlessEditBox.h"
#include "QorIssueUi/Headless/HeadlessListBox.h"
#include "QorIssueUi/Headless/HeadlessListControl.h"
#include "QorIssueUi/Headless/HeadlessTreeControl.h"
#include "QorIssueUi/Headless/HeadlessWindow.h"
#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qor/Ui/EditBox.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <memory>

namespace qor::ui::headless {

// A toolkit control as the host hands it out (the shared wrapper) together with its headless
// native, which tests drive and inspect. The wrapper owns the native: `native` is valid as long
// as `control` lives.
template <class TWrapper, class TNative>
struct HeadlessControl {
  std::shared_ptr<TWrapper> control;
  TNative* native = nullptr;
};

[[nodiscard]] HeadlessControl<Window, HeadlessWindow> makeHeadlessWindow();
[[nodiscard]] HeadlessControl<Button, HeadlessButton> makeHeadlessButton(bool checkable = false);
[[nodiscard]] HeadlessControl<EditBox, HeadlessEditBox> makeHeadlessEditBox();
[[nodiscard]] HeadlessControl<ListBox, HeadlessListBox> makeHeadlessListBox();
[[nodiscard]] HeadlessControl<ListControl, HeadlessListControl> makeHeadlessListControl();
[[nodiscard]] HeadlessControl<TreeControl, HeadlessTreeControl> makeHeadlessTreeControl();

}  // namespace qor::ui::headless
