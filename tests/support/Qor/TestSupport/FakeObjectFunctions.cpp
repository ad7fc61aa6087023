/*
 * Stands in for the object functions in tests. Commands, selection and marker calls are written as
 * text to a call log, while queries answer from fields and maps that the test sets beforehand.
 * Queries leave no log entry, so expected logs list just the actions.
 */
#include "Qor/TestSupport/FakeObjectFunctions.h"

namespace qor::test {

// The log is created here because the recording methods dereference it without a null check.
FakeObjectFunctions::FakeObjectFunctions() : log(std::make_shared<CallLog>()) {}

// Objects 7 and 8 in model 2 give "7@2,8@2", and an empty list gives an empty text. Only data1 is
// printed, so tests need Guids that differ there.
std::string FakeObjectFunctions::pairsText(log::issue::ObjectModelPairs const& objects) {
  std::string text;
  for (auto const& [object, model] : objects) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::to_string(object.objectGuid.data1) + '@' + std::to_string(model.data1);
  }
  return text;
}

void FakeObjectFunctions::vFirstObjectsCommand(log::issue::ObjectModelPairs const& objects) {
  log->add("vFirstObjectsCommand(" + pairsText(objects) + ")");
}
void FakeObjectFunctions::vSecondObjectsCommand(log::issue::ObjectModelPairs const& objects) {
  log->add("vSecondObjectsCommand(" + pairsText(objects) + ")");
}
bool FakeObjectFunctions::isObjectAvailable(log::issue::ObjectModelPairs const& /*objects*/) const {
  return objectAvailable;
}
// Can record although const, because constness covers the pointer and not the CallLog it points
// to.
void FakeObjectFunctions::objectsSelect(log::issue::ObjectModelPairs const& objects) const {
  log->add("objectsSelect(" + pairsText(objects) + ")");
}
void FakeObjectFunctions::objectsSelectionClear() const { log->add("objectsSelectionClear()"); }
void FakeObjectFunctions::activateModel(log::issue::ObjectIdentifier const& object, Guid const& model) {
  log->add("activateModel(" + std::to_string(object.objectGuid.data1) + '@' + std::to_string(model.data1) + ")");
}
bool FakeObjectFunctions::canModelBeActivated(log::issue::ObjectModelPairs const& /*objects*/) const {
  // Counted rather than logged, so a test can check how often this is asked without changing the
  // expected log.
  ++canModelBeActivatedCalls;
  return modelCanBeActivated;
}
bool FakeObjectFunctions::isModelActive(log::issue::ObjectModelPairs const& /*objects*/) const { return modelActive; }
bool FakeObjectFunctions::areObjectsInSameModel(log::issue::ObjectModelPairs const& /*objects*/) const {
  return sameModel;
}
std::string FakeObjectFunctions::objectNameGet(log::issue::ObjectIdentifier const& object) const {
  auto const it = names.find(object.objectGuid);
  // An object without an entry has an empty name.
  return it == names.end() ? std::string() : it->second;
}
Guid FakeObjectFunctions::objectIconIdGet(log::issue::ObjectIdentifier const& object, bool /*forTree*/) const {
  auto const it = icons.find(object.objectGuid);
  // An object without an entry gets a default-constructed Guid.
  return it == icons.end() ? Guid() : it->second;
}
void FakeObjectFunctions::positionMarkersSet(log::issue::ObjectModelPairs const& objects) const {
  log->add("positionMarkersSet(" + pairsText(objects) + ")");
}
void FakeObjectFunctions::positionMarkersRemove() const { log->add("positionMarkersRemove()"); }

}  // namespace qor::test
