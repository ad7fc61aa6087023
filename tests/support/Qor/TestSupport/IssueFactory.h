#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace qor::test {

// A Guid whose value is a small readable number: guidOf(7) is 00000007-0000-0000-0000-000000000000.
[[nodiscard]] Guid guidOf(std::uint32_t number);

// Builds categories from small numbers so tables of cases stay short:
// categoryOf(Type::Error, /*systemInstance*/ 1, /*action*/ 2, /*message*/ 3) with system type
// and model Guids derived from the same numbers. Zero gives the null Guid.
[[nodiscard]] std::shared_ptr<log::issue::Category const> categoryOf(log::issue::Category::Type type,
                                                                    std::uint32_t systemInstance,
                                                                    std::uint32_t action,
                                                                    std::uint32_t message,
                                                                    std::uint32_t systemType = 0,
                                                                    std::uint32_t model = 0);

// An issue of `category` on the objects with the given numbers (0 gives a null object Guid).
[[nodiscard]] std::shared_ptr<log::issue::IssueInstance> issueOf(
    std::shared_ptr<log::issue::Category const> category, std::initializer_list<std::uint32_t> objects,
    bool read = false, std::string text = "issue");

}  // namespace qor::test
