// File → Export BCF… in the Qt window: the selected node's rows, one topic each, in one archive,
// through the window's own list.

#include "Bcf/NodeTopicsExport.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "SmallProject.h"
#include "TestFolder.h"
#include "Window/BcfExportEntry.h"
#include "Window/IssueLogWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// Drives the export twice on the same window: once through the menu entry, which must succeed, and
// once by a direct call with a low limit, which must be refused. The selection is checked after
// both.
TEST(BcfExportWindowTest, ExportBcfWritesEveryRowOfTheSelectedNodeAndKeepsTheSelection) {
  test::TestFolder folder{"qor-issue-log-bcf-export-window"};
  std::shared_ptr<bcf::BcfPlugin> plugin;
  // The window calls this factory while it is being constructed, which is why plugin can be
  // checked right after. The test keeps its own pointer so that it can pass the very same plugin
  // to the export, and the status callback carries the plugin's messages to the window's status
  // line, read further down.
  IssueLogPanel::PluginsFactory const plugins = [&](StatusLine& status) {
    bcf::BcfPluginOptions options;
    options.outputFolder = folder.path();
    options.author = "ana";
    options.status = [&status](std::string const& message) { status.messageSet(message); };
    plugin = std::make_shared<bcf::BcfPlugin>(std::move(options));
    return std::vector<std::shared_ptr<plugin::BaseInterface>>{plugin};
  };
  IssueLogWindow window(parseProjectFile(SmallProject::json(), "small.json"), 0.0, plugins);
  window.show();
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(window.panel().selectNode({"Small plant", "HS-01", "Pipe sizing"}));
  QApplication::processEvents();
  window.idle();
  ui::ListControl& list = *window.panel().controls().issueList;
  ASSERT_EQ(list.getItemCount(), 3U);
  // Row 1 is the middle one of three, so a selection that was cleared, widened to all rows or
  // moved to the first row would show in the later checks.
  list.selectItem(1, true, false);
  window.idle();

  std::vector<NodeTopicsExport::Outcome> outcomes;
  // Each run of the action appends its outcome, so the size check after the trigger also shows
  // that one trigger exports once.
  QAction* const entry = BcfExportEntry::add(
      window, [&] { outcomes.push_back(NodeTopicsExport::ofSelectedNode(window.panel(), *plugin)); });
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text().toStdString(), "Export BCF\u2026");
  QList<QAction*> const menus = window.menuBar()->actions();
  ASSERT_FALSE(menus.empty());
  // Qt marks a menu's shortcut letter with an ampersand in its text; it is removed before
  // comparing.
  EXPECT_EQ(menus.front()->text().remove('&').toStdString(), "File");
  EXPECT_TRUE(menus.front()->menu()->actions().contains(entry));

  entry->trigger();
  QApplication::processEvents();
  window.idle();
  ASSERT_EQ(outcomes.size(), 1U);
  ASSERT_TRUE(outcomes[0].archive) << outcomes[0].fault;
  // A set makes the comparison independent of the order of the topics in the archive.
  std::set<std::string> descriptions;
  for (bcf::BcfTopic const& topic : bcf::BcfArchiveReader::read(*outcomes[0].archive).topics) {
    descriptions.insert(topic.description);
  }
  EXPECT_EQ(descriptions, (std::set<std::string>{"2.1 m/s in P-1", "1.9 m/s in P-2", "V-1: preset 3"}));
  EXPECT_THAT(window.statusLabel()->text().toStdString(),
              ::testing::HasSubstr("BCF topics written to " + outcomes[0].archive->string()));
  // The row the person had selected is selected again.
  EXPECT_EQ(list.getSelectedItems(), std::vector<std::size_t>{1});

  // A node of more topics than an archive may hold is refused, nothing written, the selection kept.
  std::size_t const archives = std::distance(std::filesystem::directory_iterator(folder.path()), {});
  // The limit of 2 is one below the node's three rows. writeFailed stays false because the export
  // was refused, which the outcome keeps apart from a write that went wrong.
  NodeTopicsExport::Outcome const tooMany = NodeTopicsExport::ofSelectedNode(window.panel(), *plugin, 2);
  EXPECT_FALSE(tooMany.archive);
  EXPECT_FALSE(tooMany.writeFailed);
  EXPECT_THAT(tooMany.fault, ::testing::HasSubstr("more than 2 topics"));
  // The archive of the first export is still in the folder, so the count is compared with the one
  // taken before the call, not with zero.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), archives);
  EXPECT_EQ(list.getSelectedItems(), std::vector<std::size_t>{1});
}

}  // namespace
}  // namespace qor::issuelog
