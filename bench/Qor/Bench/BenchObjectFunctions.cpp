/*
 * Records only the size of the latest selection and marker set, and names objects whose Guid falls
 * in the system instance range.
 */
#include "Qor/Bench/BenchObjectFunctions.h"

#include "Qor/Bench/IssueSetGenerator.h"

namespace qor::bench {

void BenchObjectFunctions::objectsSelect(log::issue::ObjectModelPairs const& objects) const {
  m_selected = objects.size();
}

void BenchObjectFunctions::positionMarkersSet(log::issue::ObjectModelPairs const& objects) const {
  m_markers = objects.size();
}

std::string BenchObjectFunctions::objectNameGet(log::issue::ObjectIdentifier const& object) const {
  Guid const& guid = object.objectGuid;
  // Numbers run from 1 to kSystems; the check keeps data1 - 1 from wrapping at 0.
  if (guid.data2 == 2 && guid.data1 >= 1 && guid.data1 <= IssueSetGenerator::kSystems) {
    return IssueSetGenerator::systemInstanceName(guid.data1 - 1);
  }
  return {};
}

}  // namespace qor::bench
