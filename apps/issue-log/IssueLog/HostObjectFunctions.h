#pragma once

#include "IssueLog/ProjectIndex.h"
#include "IssueLog/StatusLine.h"
#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"

#include <memory>
#include <string>

namespace qor::issuelog {

// The model side of the issue log: object, system and model names and icons from the project
// file, and the model operations the panel asks for (selection, position markers, model
// activation, the two object commands), which this host shows in the status line. The active
// model is the file's "activeModel", else its first model.
class HostObjectFunctions : public log::issue::ObjectFunctionsInterface {
 public:
  HostObjectFunctions(std::shared_ptr<ProjectIndex const> project, StatusLine& status);

  // "Select in model": selects the objects.
  void vFirstObjectsCommand(log::issue::ObjectModelPairs const& objects) override;
  // "Zoom to objects".
  void vSecondObjectsCommand(log::issue::ObjectModelPairs const& objects) override;
  [[nodiscard]] bool isObjectAvailable(log::issue::ObjectModelPairs const& objects) const override;
  void objectsSelect(log::issue::ObjectModelPairs const& objects) const override;
  void objectsSelectionClear() const override;
  void activateModel(log::issue::ObjectIdentifier const& object, Guid const& model) override;
  [[nodiscard]] bool canModelBeActivated(log::issue::ObjectModelPairs const& objects) const override;
  [[nodiscard]] bool isModelActive(log::issue::ObjectModelPairs const& objects) const override;
  [[nodiscard]] bool areObjectsInSameModel(log::issue::ObjectModelPairs const& objects) const override;
  // Objects, systems and models by their Guid; empty for anything else.
  [[nodiscard]] std::string objectNameGet(log::issue::ObjectIdentifier const& object) const override;
  // The icon of an object's kind or of a system's type; null for anything else.
  [[nodiscard]] Guid objectIconIdGet(log::issue::ObjectIdentifier const& object, bool forTree) const override;
  void positionMarkersSet(log::issue::ObjectModelPairs const& objects) const override;
  void positionMarkersRemove() const override;

  [[nodiscard]] Guid const& activeModel() const { return m_activeModel; }

 private:
  // "Pipe HS-101, Valve V-3 and 4 more"
  [[nodiscard]] std::string namesOf(log::issue::ObjectModelPairs const& objects) const;
  [[nodiscard]] std::string modelName(Guid const& model) const;

  std::shared_ptr<ProjectIndex const> m_project;
  StatusLine& m_status;
  Guid m_activeModel;
};

}  // namespace qor::issuelog
