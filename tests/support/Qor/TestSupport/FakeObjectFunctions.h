#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"

#include <map>
#include <memory>
#include <string>

namespace qor::test {

// The host's object operations, recording every call in `log` (shared, so a test keeps it after
// handing the fake to the panel). Objects are written by the number of their Guid's data1 field
// ("objectsSelect(1@9,2@9)": object 1 and 2 in model 9; a null object is 0).
class FakeObjectFunctions : public log::issue::ObjectFunctionsInterface {
public:
  FakeObjectFunctions();

  std::shared_ptr<CallLog> log;
  std::map<Guid, std::string> names;  // objectNameGet answers; empty when absent
  std::map<Guid, Guid> icons;         // objectIconIdGet answers; null when absent
  bool objectAvailable = true;
  bool modelCanBeActivated = true;
  bool modelActive = true;
  bool sameModel = true;
  // How often canModelBeActivated was asked (queries are not in the log: menus ask them on every
  // right click).
  mutable int canModelBeActivatedCalls = 0;

  void vFirstObjectsCommand(log::issue::ObjectModelPairs const& objects) override;
  void vSecondObjectsCommand(log::issue::ObjectModelPairs const& objects) override;
  [[nodiscard]] bool isObjectAvailable(log::issue::ObjectModelPairs const& objects) const override;
  void objectsSelect(log::issue::ObjectModelPairs const& objects) const override;
  void objectsSelectionClear() const override;
  void activateModel(log::issue::ObjectIdentifier const& object, Guid const& model) override;
  [[nodiscard]] bool canModelBeActivated(log::issue::ObjectModelPairs const& objects) const override;
  [[nodiscard]] bool isModelActive(log::issue::ObjectModelPairs const& objects) const override;
  [[nodiscard]] bool areObjectsInSameModel(log::issue::ObjectModelPairs const& objects) const override;
  [[nodiscard]] std::string objectNameGet(log::issue::ObjectIdentifier const& object) const override;
  [[nodiscard]] Guid objectIconIdGet(log::issue::ObjectIdentifier const& object, bool forTree) const override;
  void positionMarkersSet(log::issue::ObjectModelPairs const& objects) const override;
  void positionMarkersRemove() const override;

  // "1@9,2@9"
  [[nodiscard]] static std::string pairsText(log::issue::ObjectModelPairs const& objects);
};

}  // namespace qor::test
