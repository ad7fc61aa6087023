#pragma once

#include "Application/Log/Issue/IssueInstance.h"
#include "UI/Log/Issue/ListControl/ListControlItemBase.h"

#include <functional>
#include <memory>
#include <set>

namespace qor::log::issue::ui {

// A row of the issue list: every issue instance of the selected tree node that refers to one
// model object, sharing those instances with the store.
class ListControlItem : public ListControlItemBase {
 public:
  using IssueInstances = std::set<std::shared_ptr<IssueInstance>>;

  // A row holding just `instance`, standing for `object`, with the model of the instance's
  // category. A null instance leaves the row without instances (its rebuild is reported).
  ListControlItem(std::shared_ptr<IssueInstance> const& instance, ObjectIdentifier const& object,
                  std::set<ObjectIdentifier> const& relatedObjects);

  [[nodiscard]] ObjectIdentifier const& objectIdentifier() const override { return m_objectIdentifier; }
  [[nodiscard]] Guid getModel() const override { return m_model; }
  // Merges another ListControlItem of the same object: its instances not held yet, and its related
  // objects except this row's own. A row of another object is reported ("iItemIndex out of sync.")
  // and merged all the same; a row of another class is not merged.
  void append(ListControlItemInterface const& other) override;
  [[nodiscard]] bool isRead() const override;
  [[nodiscard]] std::uint64_t numberOfUnread() const override;
  [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override {
    return m_relatedObjects;
  }
  // The base step, then one search text per instance (appended: a second rebuild without
  // resetCache adds them again) and the category type of the first instance. A row without
  // instances is reported ("Item doesn't contain any issues.") and left as it is.
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions) override;

  // Ordered by the address of the shared instance; the first instance is the first element.
  [[nodiscard]] IssueInstances const& issueInstances() const { return m_issueInstances; }
  void forEachIssueInstance(std::function<void(std::shared_ptr<IssueInstance> const&)> const& function) const;

 private:
  ObjectIdentifier m_objectIdentifier;
  Guid m_model;
  IssueInstances m_issueInstances;
  std::set<ObjectIdentifier> m_relatedObjects;
};

}  // namespace qor::log::issue::ui
