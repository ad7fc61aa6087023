#pragma once

#include "Headless/HeadlessButton.h"
#include "Headless/HeadlessEditBox.h"
#include "Headless/HeadlessListBox.h"
#include "Headless/HeadlessListControl.h"
#include "Headless/HeadlessTreeControl.h"
#include "Headless/HeadlessWindow.h"
#include "Qor/Ui/Button.h"
#include "Qor/Ui/EditBox.h"
#include "Qor/Ui/ListBox.h"
#include "Qor/Ui/ListControl.h"
#include "Qor/Ui/TreeControl.h"
#include "Qor/Ui/Window.h"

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
