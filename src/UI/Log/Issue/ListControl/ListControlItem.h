#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace qor::log::issue::ui {

// A row of the issue list: every issue instance of the selected tree node that refers to one
// model object, sharing those instances with the store.
//
// A list may hold a million rows, nearly all with one instance and no related object, so a row
// keeps a single instance in place, allocates a vector only once it has more (rather than a set,
// a tree node each), and allocates the related objects only when it has some.
class ListControlItem : public ListControlItemBase {
 public:
  // Each instance once, in the store's order (the order the issues were reported in), so that
  // what a row shows, copies and exports first is the same on every open of the same project;
  // a view into the row, valid until the row is appended to or destroyed.
  //
  // The row keeps its instances in the order they joined it, repeats dropped: a fill hands the
  // issues of a node in store order, so that is the store's order; instancesOrderByStore puts
  // instances that joined later (arrivals into a list shown) in their places.
  using IssueInstances = std::span<std::shared_ptr<IssueInstance> const>;
  // A number for an issue's place in the store's order, empty when the store cannot tell.
  using StoreOrder = std::function<std::optional<std::size_t>(IssueInstance const&)>;

  // A row holding just `instance`, standing for `object`, with the model of the instance's
  // category. A null instance leaves the row without instances (its rebuild is reported).
  ListControlItem(std::shared_ptr<IssueInstance> const& instance, ObjectIdentifier const& object,
                  std::set<ObjectIdentifier> const& relatedObjects);
  // A row as the list fills it: its related objects are those its instances name besides its
  // own, what the constructor above is given by a fill, and they stay so through instanceAppend.
  // While no instance names an object with a further Guid (which one of several identifiers of
  // an object the set keeps depends on the order they came in), the set is only made when
  // asked for: a list of a million rows asks for the related objects of its selected rows.
  struct RelatedFromInstances {
    // Not made from "{}", which stays the empty set of the constructor above.
    constexpr explicit RelatedFromInstances(int /*unused*/) {}
  };
  ListControlItem(std::shared_ptr<IssueInstance> const& instance, ObjectIdentifier const& object,
                  RelatedFromInstances);
  // The same, told whether the instance names plain objects only (namesPlainObjects): a fill
  // asks once per issue, not once for each of the issue's rows.
  ListControlItem(std::shared_ptr<IssueInstance> const& instance, ObjectIdentifier const& object,
                  RelatedFromInstances, bool instanceNamesPlainObjects);
  // Whether no object `instance` names has a further Guid.
  [[nodiscard]] static bool namesPlainObjects(IssueInstance const& instance);

  [[nodiscard]] ObjectIdentifier const& objectIdentifier() const override { return m_objectIdentifier; }
  // The model of the first instance's category (the null Guid without either), but for a row whose
  // first instance a removal took: it keeps the model it had until firstInstanceSet.
  [[nodiscard]] Guid getModel() const override;
  // Merges another ListControlItem of the same object: its instances not held yet, and its related
  // objects except this row's own. A row of another object is reported ("iItemIndex out of sync.")
  // and merged all the same; a row of another class is not merged.
  void append(ListControlItemInterface const& other) override;
  // What append does with a row made of `instance` for this row's object, without making that
  // row: the instance joins, and the instance's objects other than the row's own become related
  // objects. A fill merges each further issue of an object this way.
  void instanceAppend(std::shared_ptr<IssueInstance> const& instance);
  // The same, told what namesPlainObjects answers for `instance`.
  void instanceAppend(std::shared_ptr<IssueInstance> const& instance, bool instanceNamesPlainObjects);
  [[nodiscard]] bool isRead() const override;
  [[nodiscard]] std::uint64_t numberOfUnread() const override;
  [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override;
  // Whether the related objects are those the instances name besides the row's own, read from
  // the instances themselves: the rows of one issue then share that issue's list of objects
  // instead of each keeping a copy of the others (an issue naming 10k objects made 10k rows of
  // 10k related objects each). What relatedObjectsGet answers is made from it on request.
  [[nodiscard]] bool relatedObjectsFromInstances() const { return flag(kRelatedFromInstances); }
  // Whether the row holds a set of related objects of its own: given, kept, or made on request.
  [[nodiscard]] bool relatedObjectsHeld() const { return relatedObjects() != nullptr; }
  // The base step, then one search text per instance (appended: a second rebuild without
  // resetCache adds them again) and the category type of the first instance. A row without
  // instances is reported ("Item doesn't contain any issues.") and left as it is.
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objectFunctions) override;

  // The first instance is the earliest reported.
  [[nodiscard]] IssueInstances issueInstances() const;
  // Orders the instances by `storeOrder` (ties keep their order); false, with the order
  // unchanged, when it has no answer for one of them. Costs a look-up per instance.
  bool instancesOrderByStore(StoreOrder const& storeOrder);
  // The instance the row was made with (the first of its object in the list's fill order, which
  // decides where the row stands and its model); null for a row made without one.
  [[nodiscard]] IssueInstance const* firstInstance() const { return m_singleInstance.get(); }
  [[nodiscard]] bool holdsInstance(IssueInstance const* instance) const;
  // Makes `instance`, one the row holds, its first instance and takes the model from it.
  void firstInstanceSet(std::shared_ptr<IssueInstance> const& instance);
  // Takes out the instances for which `removed` answers true and recomputes the related objects
  // from those that stay. The caches are not touched: the caller rebuilds them.
  void instancesRemove(std::function<bool(IssueInstance const*)> const& removed);
  void forEachIssueInstance(std::function<void(std::shared_ptr<IssueInstance> const&)> const& function) const;

 private:
  // Drops the repeats among the instances appended since the last call, keeping the first of
  // each. Appending looks for none: the row without object may gather a large share of a list's
  // issues one append at a time.
  void settleInstances() const;
  // Makes the related objects from the instances (in the order they are held), as a set given.
  void relatedFromInstancesMake() const;
  // Ends m_boRelatedFromInstances: the set from the instances becomes the row's own.
  void relatedFromInstancesKeep();
  // m_issueInstances, made on the row's first further instance.
  std::vector<std::shared_ptr<IssueInstance>>& allInstances();
  // What few rows keep: the related objects when there are some, the model a removal left.
  struct Rare {
    std::optional<std::set<ObjectIdentifier>> relatedObjects;
    std::optional<Guid> keptModel;
  };
  // The related objects kept, null for none.
  [[nodiscard]] std::set<ObjectIdentifier>* relatedObjects() const {
    return m_rare && m_rare->relatedObjects ? &*m_rare->relatedObjects : nullptr;
  }
  // The related objects kept, an empty set made first when there are none.
  std::set<ObjectIdentifier>& relatedObjectsMade() const;
  void relatedObjectsReset() const;
  // Lets m_rare go once it keeps nothing.
  void rareRelease() const;

  // The instances as stored: the single one, or all of them once there are more.
  [[nodiscard]] IssueInstances storedInstances() const;

  // The row's flags, in ListControlItemBase::m_derivedFlags:
  // - kUnsettled: instances were appended to m_issueInstances since its repeats were last dropped.
  // - kRelatedFromInstances: the related objects are those the instances name besides the row's
  //   own, m_rare's set only a copy made on request (kRelatedMade; none also when it has not been
  //   asked for since the instances changed); otherwise that set is what the row was given (none
  //   for none).
  static constexpr std::uint8_t kUnsettled = 1U;
  static constexpr std::uint8_t kRelatedFromInstances = 2U;
  static constexpr std::uint8_t kRelatedMade = 4U;
  [[nodiscard]] bool flag(std::uint8_t which) const { return (m_derivedFlags & which) != 0U; }
  void flagSet(std::uint8_t which, bool on) const {
    unsigned const flags = on ? (m_derivedFlags | which) : (m_derivedFlags & ~unsigned{which});
    m_derivedFlags = static_cast<std::uint16_t>(flags & 0xFU);
  }
  // A row refuses more instances (about a billion).
  static constexpr std::size_t kMostInstances = (std::size_t{1} << 30U) - 1;

  ObjectIdentifier m_objectIdentifier;

  // The instance the row was made with; while the row has no more, the only one.
  std::shared_ptr<IssueInstance> m_singleInstance;
  // Every instance once the row has more than one (m_singleInstance among them), in the order
  // they joined, free of repeats but for those appended since (kUnsettled).
  mutable std::unique_ptr<std::vector<std::shared_ptr<IssueInstance>>> m_issueInstances;
  // Null while the row keeps neither related objects (see kRelatedFromInstances) nor a model.
  // The model is not kept beside the first instance, which has it: at a million rows its 16
  // bytes were a tenth of a row.
  mutable std::unique_ptr<Rare> m_rare;
};

// The tag of the fill's constructor.
inline constexpr ListControlItem::RelatedFromInstances kRelatedFromInstances{0};

}  // namespace qor::log::issue::ui
