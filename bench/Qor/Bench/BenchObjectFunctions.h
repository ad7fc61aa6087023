#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"

#include <cstddef>

namespace qor::bench {

// The host's object operations as a host with a model would answer them: names of system
// instances from the generator's scheme, no icons, and selection commands that only count (a
// real host would hand them to its model views).
class BenchObjectFunctions : public log::issue::ObjectFunctionsInterface {
 public:
  void vFirstObjectsCommand(log::issue::ObjectModelPairs const& /*objects*/) override {}
  void vSecondObjectsCommand(log::issue::ObjectModelPairs const& /*objects*/) override {}
  [[nodiscard]] bool isObjectAvailable(log::issue::ObjectModelPairs const& /*objects*/) const override {
    return true;
  }
  void objectsSelect(log::issue::ObjectModelPairs const& objects) const override;
  void objectsSelectionClear() const override {}
  void activateModel(log::issue::ObjectIdentifier const& /*object*/, Guid const& /*model*/) override {}
  [[nodiscard]] bool canModelBeActivated(log::issue::ObjectModelPairs const& /*objects*/) const override {
    return true;
  }
  [[nodiscard]] bool isModelActive(log::issue::ObjectModelPairs const& /*objects*/) const override {
    return true;
  }
  [[nodiscard]] bool areObjectsInSameModel(log::issue::ObjectModelPairs const& /*objects*/) const override {
    return true;
  }
  // System instances by their generated name; other objects have no name here.
  [[nodiscard]] std::string objectNameGet(log::issue::ObjectIdentifier const& object) const override;
  [[nodiscard]] Guid objectIconIdGet(log::issue::ObjectIdentifier const& /*object*/,
                                     bool /*forTree*/) const override {
    return {};
  }
  void positionMarkersSet(log::issue::ObjectModelPairs const& objects) const override;
  void positionMarkersRemove() const override {}

  [[nodiscard]] std::size_t selectedObjectCount() const { return m_selected; }

 private:
  mutable std::size_t m_selected = 0;
  mutable std::size_t m_markers = 0;
};

}  // namespace qor::bench
