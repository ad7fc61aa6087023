/*
 * Refuses every put of topics with an exception, even an empty list.
 */
#include "ProjectStore/ProjectStore.h"

#include "ProjectStore/ProjectStoreError.h"

namespace qor::issuelog {

void ProjectStore::bcfTopicsPut(std::vector<StoredBcfTopic> const& /*topics*/) {
  throw ProjectStoreError(name(), "this store keeps no BCF topics");
}

}  // namespace qor::issuelog
