#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>
#include <utility>
#include <vector>

namespace qor::log::issue {

// Object identifier and model Guid, one per row or issue.
using ObjectModelPairs = std::vector<std::pair<ObjectIdentifier, Guid>>;

// The host's operations on model objects.
class ObjectFunctionsInterface {
public:
  virtual ~ObjectFunctionsInterface() = default;
  virtual void vFirstObjectsCommand(ObjectModelPairs const& objects) = 0;
  virtual void vSecondObjectsCommand(ObjectModelPairs const& objects) = 0;
  [[nodiscard]] virtual bool isObjectAvailable(ObjectModelPairs const& objects) const = 0;
  virtual void objectsSelect(ObjectModelPairs const& objects) const = 0;
  virtual void objectsSelectionClear() const = 0;
  virtual void activateModel(ObjectIdentifier const& object, Guid const& model) = 0;
  [[nodiscard]] virtual bool canModelBeActivated(ObjectModelPairs const& objects) const = 0;
  [[nodiscard]] virtual bool isModelActive(ObjectModelPairs const& objects) const = 0;
  [[nodiscard]] virtual bool areObjectsInSameModel(ObjectModelPairs const& objects) const = 0;
  // Display name; empty when the host has none.
  [[nodiscard]] virtual std::string objectNameGet(ObjectIdentifier const& object) const = 0;
  // Icon image Guid; null when there is none.
  [[nodiscard]] virtual Guid objectIconIdGet(ObjectIdentifier const& object, bool forTree) const = 0;
  // Not called by the panel; the host may use it for its own object dialogs.
  virtual void vObjectPropertiesShow(ObjectIdentifier const& /*object*/) {}
  virtual void positionMarkersSet(ObjectModelPairs const& objects) const = 0;
  virtual void positionMarkersRemove() const = 0;
};

}  // namespace qor::log::issue
