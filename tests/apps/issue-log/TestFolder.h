#pragma once

#include <filesystem>
#include <string>

namespace qor::issuelog::test {

// A fresh folder of the running test under the system's temporary folder, named after `prefix`,
// the process and the test (so parallel runs and tests never share one); removed with its
// contents, even when a test took away its write permission.
class TestFolder {
 public:
  explicit TestFolder(std::string const& prefix);
  ~TestFolder();
  TestFolder(TestFolder const&) = delete;
  TestFolder& operator=(TestFolder const&) = delete;

  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(std::filesystem::path const& name) const {
    return m_path / name;
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace qor::issuelog::test
