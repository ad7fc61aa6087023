/*
 * Stands in for the panel that owns an issue list, so that tests can choose what the list gets
 * from its owner and check what it calls back. The getters hand out the public members below,
 * which a test sets as it needs them. Tree repaints and read-state updates go to one log in call
 * order, where tests compare them as text.
 */
#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeMessageTexts.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlOwnerInterface.h"

#include <memory>

namespace qor::test {

// The panel as the issue list sees it. updateReadState does what the panel and the store do
// together (the flags change) and records "updateReadState(a,b:read)" with the issue texts.
class FakeIssueListOwner final : public log::issue::ui::IssueListControlOwnerInterface {
 public:
  log::issue::ui::ExtraInfoListBoxInterface* pExtraInfoListBox() override { return extraInfoListBox; }
  [[nodiscard]] log::issue::ObjectFunctionsInterface& hostInterface() override { return host; }
  log::issue::ui::CustomTreeInterface& getCustomTreeHandlerForAction(Guid const& actionGuid) override;
  void vTreeControlInvalidate() override { log.add("vTreeControlInvalidate()"); }
  [[nodiscard]] log::issue::IssueReportAttributeGetterInterface const& getObjectAttributeGetter()
      const override {
    return attributes;
  }
  std::shared_ptr<log::issue::MessageTextProviderInterface> messageTexts() override { return texts; }
  log::issue::ui::MessageTypeImages const* messageTypeImages() override { return images; }
  void updateReadState(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                       bool read) override;
  log::issue::IssueActionsInterface* issueActions() override { return actions; }

  // Keeps its own log, apart from the one below: selection and position marker calls are found
  // there.
  FakeObjectFunctions host;
  FakeAttributeGetter attributes;
  std::shared_ptr<FakeMessageTexts> texts = std::make_shared<FakeMessageTexts>();
  // This pointer and the two below are not owned and stay null until a test sets them; what they
  // point to must outlive the list's use of it.
  log::issue::ui::MessageTypeImages const* images = nullptr;
  log::issue::ui::ExtraInfoListBoxInterface* extraInfoListBox = nullptr;
  log::issue::IssueActionsInterface* actions = nullptr;
  CallLog log;
};

}  // namespace qor::test
