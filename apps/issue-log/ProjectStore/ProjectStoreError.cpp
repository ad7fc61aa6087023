/*
 * Builds the one line that what() returns from the store's name and the detail.
 */
#include "ProjectStore/ProjectStoreError.h"

namespace qor::issuelog {

ProjectStoreError::ProjectStoreError(std::string const& storeName, std::string const& detail)
    : std::runtime_error(storeName + ": " + detail) {}

}  // namespace qor::issuelog
