#pragma once
// The one reporting helper: every consistency fault in this code base goes through
// QOR_ASSERT_REPORT, which asks Assert::isEnabled() first and fills AssertInfo with the message,
// the qualified function name, the source path below the source root and the line.

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::assert {

// Reports `message` if the service is enabled. `prettyFunction` is the compiler's
// __PRETTY_FUNCTION__ and `file` is __FILE__; both are reduced before reporting.
void report(std::string_view message, std::string_view prettyFunction, std::string_view file,
            std::uint32_t line);

// "void qor::A<T>::f(int) const [with T = x::Y]" -> "qor::A<x::Y>::f". Understands gcc's and
// clang's spellings; a lambda reports as the function that defines it.
std::string qualifiedFunctionName(std::string_view prettyFunction);

// ".../src/UI/Log/Issue/Filters.cpp" -> "UI/Log/Issue/Filters"; also below platform/ and toolkits/,
// and a header included through the package's include folder reads the same as in the source
// tree (".../include/QorIssueUi/Core/Node/NodeRoot.h" -> "Core/Node/NodeRoot").
std::string sourcePathFromFile(std::string_view file);

}  // namespace qor::assert

#define QOR_ASSERT_REPORT(message) \
  ::qor::assert::report((message), __PRETTY_FUNCTION__, __FILE__, static_cast<std::uint32_t>(__LINE__))
