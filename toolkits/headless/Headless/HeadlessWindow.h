#pragma once

#include "QorIssueUi/Headless/HeadlessWindowBase.h"

namespace qor::ui::headless {

// A plain headless window (labels, count displays).
class HeadlessWindow final : public HeadlessWindowBase<WindowNativeInterface> {};

}  // namespace qor::ui::headless
