#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qor::plugin {
namespace {

class NamedPlugin final : public BaseInterface {
 public:
  explicit NamedPlugin(std::string name) : m_name(std::move(name)) {}
  [[nodiscard]] std::string pluginName() const override { return m_name; }

 private:
  std::string m_name;
};

std::vector<std::string> namesOf(AbstractPluginAdministrator const& administrator) {
  std::vector<std::string> names;
  for (auto const& plugin : administrator.plugins()) {
    names.push_back(plugin->pluginName());
  }
  return names;
}

// Installs an administrator for one test and puts the previous one back afterwards.
class PluginAdministratorTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = AbstractPluginAdministrator::currentSet(m_administrator); }
  void TearDown() override { AbstractPluginAdministrator::currentSet(m_previous); }

  std::shared_ptr<PluginAdministrator> m_administrator = std::make_shared<PluginAdministrator>();
  std::shared_ptr<AbstractPluginAdministrator> m_previous;
};

TEST_F(PluginAdministratorTest, CurrentIsTheInstalledAdministrator) {
  EXPECT_EQ(&AbstractPluginAdministrator::current(), m_administrator.get());
  ASSERT_NE(m_previous, nullptr);
}

TEST_F(PluginAdministratorTest, CurrentSetReturnsThePreviousSoItCanBeRestored) {
  auto const other = std::make_shared<PluginAdministrator>();
  std::shared_ptr<AbstractPluginAdministrator> const replaced =
      AbstractPluginAdministrator::currentSet(other);
  EXPECT_EQ(replaced, m_administrator);
  EXPECT_EQ(&AbstractPluginAdministrator::current(), other.get());

  EXPECT_EQ(AbstractPluginAdministrator::currentSet(replaced), other);
  EXPECT_EQ(&AbstractPluginAdministrator::current(), m_administrator.get());
}

TEST_F(PluginAdministratorTest, CurrentSetWithNullInstallsAnEmptyAdministrator) {
  m_administrator->pluginRegister(std::make_shared<NamedPlugin>("bcf"));
  EXPECT_EQ(AbstractPluginAdministrator::currentSet(nullptr), m_administrator);
  EXPECT_NE(&AbstractPluginAdministrator::current(), m_administrator.get());
  EXPECT_TRUE(AbstractPluginAdministrator::current().plugins().empty());
}

TEST_F(PluginAdministratorTest, ListsPluginsInRegistrationOrder) {
  auto const first = std::make_shared<NamedPlugin>("first");
  auto const second = std::make_shared<NamedPlugin>("second");
  auto const third = std::make_shared<NamedPlugin>("third");
  m_administrator->pluginRegister(second);
  m_administrator->pluginRegister(nullptr);  // ignored
  m_administrator->pluginRegister(first);
  m_administrator->pluginRegister(third);
  EXPECT_EQ(namesOf(AbstractPluginAdministrator::current()),
            (std::vector<std::string>{"second", "first", "third"}));

  m_administrator->pluginUnregister(*first);
  EXPECT_EQ(namesOf(*m_administrator), (std::vector<std::string>{"second", "third"}));

  NamedPlugin const stranger("stranger");
  m_administrator->pluginUnregister(stranger);
  EXPECT_EQ(namesOf(*m_administrator), (std::vector<std::string>{"second", "third"}));
}

}  // namespace
}  // namespace qor::plugin
