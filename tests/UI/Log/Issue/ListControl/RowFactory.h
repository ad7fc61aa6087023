#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qor::test {

// Rows for the pure list tests, written with small numbers: object 7 is guidOf(7).
[[nodiscard]] log::issue::ObjectIdentifier objectOf(std::uint32_t number);

// A row for `object` holding `issue`, with the given related objects.
[[nodiscard]] std::unique_ptr<log::issue::ui::ListControlItem> rowOf(
    std::shared_ptr<log::issue::IssueInstance> const& issue, std::uint32_t object,
    std::initializer_list<std::uint32_t> related = {});

// Rebuilds the row's caches with two columns: the object name ("name <object>") and the issue
// text of the row's first instance. The host knows no icons.
void rebuildWithNameAndText(log::issue::ui::ListControlItemInterface& row);

// "3,5": the data1 numbers of the objects, in set order.
[[nodiscard]] std::string objectsText(std::set<log::issue::ObjectIdentifier> const& objects);

// "a,b": the texts of the row's instances, in the row's order.
[[nodiscard]] std::string instanceTexts(log::issue::ui::ListControlItemInterface const& row);

}  // namespace qor::test
