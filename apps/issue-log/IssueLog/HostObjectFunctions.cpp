/*
 * Answers questions about objects and models from the project index and turns commands into status
 * line texts. Selection, markers, active model and message each go to their own setter of the
 * status line, so one does not overwrite another. The only member that changes after construction
 * is m_activeModel: activateModel() sets it and isModelActive() compares against it. Names in the
 * texts come from namesOf(), which uses objectNameGet().
 */
#include "IssueLog/HostObjectFunctions.h"

#include "IssueLog/HostImages.h"

#include <utility>

namespace qor::issuelog {

using log::issue::ObjectIdentifier;
using log::issue::ObjectModelPairs;

namespace {

constexpr std::size_t kNamesListed = 3;

}  // namespace

HostObjectFunctions::HostObjectFunctions(std::shared_ptr<ProjectIndex const> project, StatusLine& status)
    : m_project(std::move(project)), m_status(status) {
  ProjectFile const& file = m_project->file();
  // The file's choice is taken without looking it up among the models; modelName() shows "?" for a
  // Guid it does not find. With neither a choice nor a model, m_activeModel keeps its default
  // value.
  if (file.activeModel) {
    m_activeModel = *file.activeModel;
  } else if (!file.models.empty()) {
    m_activeModel = file.models.front().guid;
  }
  m_status.modelSet(m_activeModel.isNull() ? std::string() : "Active model: " + modelName(m_activeModel));
}

void HostObjectFunctions::vFirstObjectsCommand(ObjectModelPairs const& objects) {
  objectsSelect(objects);
  m_status.messageSet("Selected in the model: " + namesOf(objects));
}

void HostObjectFunctions::vSecondObjectsCommand(ObjectModelPairs const& objects) {
  m_status.messageSet("Zoomed to " + namesOf(objects));
}

bool HostObjectFunctions::isObjectAvailable(ObjectModelPairs const& objects) const {
  // An empty list counts as not available, and one unknown object is enough to refuse the whole
  // list. Only objects are looked up, so a Guid known only as a system fails here though
  // objectNameGet() can name it.
  if (objects.empty()) {
    return false;
  }
  for (auto const& [object, model] : objects) {
    if (m_project->object(object.objectGuid) == nullptr) {
      return false;
    }
  }
  return true;
}

void HostObjectFunctions::objectsSelect(ObjectModelPairs const& objects) const {
  m_status.selectionSet(objects.empty() ? std::string() : "Selected: " + namesOf(objects));
}

void HostObjectFunctions::objectsSelectionClear() const {
  m_status.selectionSet({});
}

void HostObjectFunctions::activateModel(ObjectIdentifier const& /*object*/, Guid const& model) {
  // An unknown model leaves the active one and its text as they were.
  if (m_project->model(model) == nullptr) {
    m_status.messageSet("The model of these objects is not part of the project.");
    return;
  }
  m_activeModel = model;
  m_status.modelSet("Active model: " + modelName(model));
  m_status.messageSet("Activated the model " + modelName(model));
}

bool HostObjectFunctions::canModelBeActivated(ObjectModelPairs const& objects) const {
  if (objects.empty()) {
    return false;
  }
  for (auto const& [object, model] : objects) {
    if (m_project->model(model) == nullptr) {
      return false;
    }
  }
  return true;
}

bool HostObjectFunctions::isModelActive(ObjectModelPairs const& objects) const {
  // A null active model matches nothing, even pairs whose own model is null.
  if (objects.empty() || m_activeModel.isNull()) {
    return false;
  }
  for (auto const& [object, model] : objects) {
    if (model != m_activeModel) {
      return false;
    }
  }
  return true;
}

bool HostObjectFunctions::areObjectsInSameModel(ObjectModelPairs const& objects) const {
  // For an empty list the loop body never reaches front(), and the answer is true, unlike in the
  // three checks above.
  for (auto const& [object, model] : objects) {
    if (model != objects.front().second) {
      return false;
    }
  }
  return true;
}

std::string HostObjectFunctions::objectNameGet(ObjectIdentifier const& object) const {
  // The first lookup that knows the Guid wins: objects, then systems, then models.
  Guid const& guid = object.objectGuid;
  if (auto const* const entry = m_project->object(guid)) {
    return entry->name;
  }
  if (auto const* const system = m_project->system(guid)) {
    return system->name;
  }
  if (auto const* const model = m_project->model(guid)) {
    return model->name;
  }
  return {};
}

Guid HostObjectFunctions::objectIconIdGet(ObjectIdentifier const& object, bool /*forTree*/) const {
  Guid const& guid = object.objectGuid;
  if (auto const* const entry = m_project->object(guid)) {
    return HostImages::id(HostImages::iconOfObjectKind(entry->kind));
  }
  if (auto const* const system = m_project->system(guid)) {
    auto const* const type = m_project->systemType(system->systemType);
    return HostImages::id(HostImages::iconOfSystemType(type != nullptr ? type->icon : std::string()));
  }
  return {};
}

void HostObjectFunctions::positionMarkersSet(ObjectModelPairs const& objects) const {
  std::size_t const count = objects.size();
  m_status.markersSet(count == 0
                          ? std::string()
                          : "Markers at " + std::to_string(count) + (count == 1 ? " object" : " objects"));
}

void HostObjectFunctions::positionMarkersRemove() const {
  m_status.markersSet({});
}

std::string HostObjectFunctions::namesOf(ObjectModelPairs const& objects) const {
  std::string text;
  std::size_t listed = 0;
  for (auto const& [object, model] : objects) {
    // Tested before a name is added, so three objects are listed in full, while six give three
    // names and " and 3 more" (6 - 3).
    if (listed == kNamesListed) {
      text += " and " + std::to_string(objects.size() - listed) + " more";
      break;
    }
    std::string name = objectNameGet(object);
    text += (listed > 0 ? ", " : "") + (name.empty() ? std::string("an object without name") : name);
    ++listed;
  }
  return text.empty() ? std::string("nothing") : text;
}

std::string HostObjectFunctions::modelName(Guid const& model) const {
  auto const* const entry = m_project->model(model);
  return entry == nullptr ? std::string("?") : entry->name;
}

}  // namespace qor::issuelog
