/*
 * Gives a test an empty folder for as long as the object lives.
 */
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace qor::issuelog::test {

TestFolder::TestFolder(std::string const& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');  // parameterised tests
  m_path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
  // Process ids are reused, so an earlier run may have left files under this very name.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // The error_code overloads keep a file system failure from throwing out of the destructor.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace qor::issuelog::test
