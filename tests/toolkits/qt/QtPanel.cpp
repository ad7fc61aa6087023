/*
 * Builds a window holding the complete issue panel on Qt widgets, with fakes in place of the
 * host's services, and gives tests ways to add issues, click nodes and rows, and read back what is
 * shown. Issues enter through the store, whose broadcaster tells the panel about them. This object
 * is also the panel's host: callbacks arrive here and two of them are noted in hostLog. The
 * constructor makes the controls first, then the panel, and connects the store last; the
 * destructor takes the connections apart before the controls go.
 */
#include "QtPanel.h"

#include "Host/HostExtraInfoListBox.h"
#include "Host/HostIssueListControl.h"
#include "Qor/TestSupport/FakeTextProvider.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

namespace qor::ui::qt::test {

using namespace log::issue;
using namespace log::issue::ui;
using qor::test::guidOf;

namespace {

// Text exists on BaseNode only, so a node of another type answers "?" instead of failing the
// search.
std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_text : std::string("?");
}

// Searches depth first: a child is compared before its own children, and the first match wins. The
// text needs to match only the beginning of a node's text, so whatever follows it can be left out,
// but of two nodes with the same beginning the upper one is found. The parent passed in is not
// compared itself.
node::NodeInterface* findByText(node::NodeParentInterface const& parent, std::string const& text) {
  for (std::size_t i = 0; i < parent.iChildCountGet(); ++i) {
    node::NodeInterface* const child = parent.pChildNodeFromInd(i);
    if (textOf(*child).starts_with(text)) {
      return child;
    }
    if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
      if (node::NodeInterface* const found = findByText(*childParent, text)) {
        return found;
      }
    }
  }
  return nullptr;
}

template <class TWidget>
TWidget* place(QLayout& layout, TWidget* widget) {
  layout.addWidget(widget);
  return widget;
}

}  // namespace

// The tree gets the image collection while the images are still to come; they are added further
// down, before the panel is created.
QtPanel::QtPanel()
    : tree(makeQtTreeControl(images)),
      list(makeQtListControl()),
      extraInfo(makeQtListBox()),
      searchBox(makeQtEditBox()),
      nextButton(makeQtButton()),
      previousButton(makeQtButton()),
      unreadCount(makeQtLabel()) {
  for (auto& button : filterButtons) {
    button = makeQtButton(true);
    button.control->checkedSet(true);  // the filters start active
  }
  nextButton.control->setText("Next unread");
  previousButton.control->setText("Previous unread");
  searchBox.widget->setPlaceholderText("Search");
  // All three controls share one picker, so a test sets the menu choice in one place whichever
  // control it clicks.
  tree.native->menuRunnerSet(menu.runner());
  list.native->menuRunnerSet(menu.runner());
  extraInfo.native->menuRunnerSet(menu.runner());
  tree.native->autoExpandDepthSet(3);
  // The testers are attached before the panel fills the models, so the filling is watched as well.
  m_treeTester = std::make_unique<ModelTester>(tree.native->model());
  m_listTester = std::make_unique<ModelTester>(list.native->model());

  // The window takes the widgets: the panel's controls must live while it shows them.
  window.resize(1000, 520);
  // release() hands the object over to Qt: this layout belongs to the window from its constructor
  // on, the other layouts and splitters as soon as they are added to their parent. Deleting them
  // here as well would free them twice.
  auto* const outer = std::make_unique<QVBoxLayout>(&window).release();
  auto* const top = std::make_unique<QHBoxLayout>().release();
  outer->addLayout(top);
  for (auto& button : filterButtons) {
    place(*top, button.widget);
  }
  top->addStretch(1);
  place(*top, searchBox.widget);
  auto* const splitter = std::make_unique<QSplitter>(Qt::Horizontal).release();
  outer->addWidget(splitter, 1);
  splitter->addWidget(tree.widget);
  auto* const right = std::make_unique<QSplitter>(Qt::Vertical).release();
  splitter->addWidget(right);
  right->addWidget(list.widget);
  right->addWidget(extraInfo.widget);
  // The two widths add up to the window's 1000 pixels.
  splitter->setSizes({280, 720});
  right->setSizes({360, 100});
  auto* const bottom = std::make_unique<QHBoxLayout>().release();
  outer->addLayout(bottom);
  place(*bottom, previousButton.widget);
  place(*bottom, nextButton.widget);
  place(*bottom, unreadCount.widget);
  bottom->addStretch(1);

  // The id of this image has to agree with issuesGroupImageId(), which answers the same
  // guidOf(100).
  images->add(guidOf(100), Image::filled(16, 16, {0x607080FFU}));
  images->add(guidOf(200), Image::filled(16, 16, {0x3060C0FFU}));
  images->add(guidOf(201), Image::filled(16, 16, {0xD02020FFU}));
  images->add(guidOf(202), Image::filled(16, 16, {0xE0A000FFU}));

  UserControlParams params;
  params.dialogControls.treeControl = tree.control;
  params.dialogControls.issueListUiControl = list.control;
  params.dialogControls.extraInfoListBox =
      std::make_unique<host::HostExtraInfoListBox>(extraInfo.control, "objects");
  params.dialogControls.searchFilterEditBox = std::make_unique<SearchFilterEditBox>(searchBox.control);
  params.dialogControls.buttonsForNavigatingUnreadItems = {nextButton.control,  previousButton.control,
                                                           unreadCount.control, "No unread issues",
                                                           " unread",           "%1 of %2"};
  auto objectFunctions = qor::test::PanelHarness::makeObjectFunctions();
  // Both are taken before the move below, which empties objectFunctions. The pointer does not own
  // the object, so it is valid only as long as the new owner keeps it.
  objects = objectFunctions.get();
  objectLog = objectFunctions->log;
  params.objectFunctions = std::move(objectFunctions);
  params.objectAttributeGetter = std::make_unique<qor::test::FakeAttributeGetter>();
  params.messageTexts = qor::test::PanelHarness::makeMessageTexts();
  // The panel is given this object for its callbacks, so it must be gone before this object is,
  // which the destructor sees to.
  params.newIssuesNotification = this;
  params.issueActions = this;
  // This factory and the one inside it capture this and read members when they are called. The
  // filter buttons must exist by then, which the loop at the top of the constructor ensures.
  params.treeControllerFactory =
      [this](TreeControllerOwnerInterface& owner) -> std::unique_ptr<TreeControllerInterface> {
    auto textProvider = std::make_unique<qor::test::FakeTextProvider>();
    textProvider->texts[5] = "Delete";
    TreeControllerParams treeParams{owner, owner.treeControl(), std::move(textProvider), {}};
    treeParams.filtersFactory = [this](FiltersFactoryArguments const& arguments) {
      FilterButtonArray buttons;
      // Labels and buttons are paired by index, so the table needs an entry for each element of
      // filterButtons.
      char const* const labels[] = {"Errors", "Warnings", "Messages"};
      for (std::size_t i = 0; i < filterButtons.size(); ++i) {
        buttons[i] = FilterButton{filterButtons[i].control, labels[i]};
      }
      return std::make_unique<Filters>(
          FiltersParams{arguments.owner, arguments.treeController, std::move(buttons),
                        qor::test::PanelHarness::makeActionNames(), qor::test::PanelHarness::makeTypeImages(),
                        qor::test::PanelHarness::makeMessageTexts(), *this});
    };
    return std::make_unique<TreeController>(std::move(treeParams));
  };
  panel = std::make_shared<UserControl>(params);
  // Comes after the panel's creation because the host's list control takes a reference to it.
  panel->vInitialize(
      host::HostIssueListControl::create(list.control, *panel, {{1, "Mark as read"}, {2, "Mark as unread"}}));
  // Registering covers issues that are added from now on; the next call brings in those the store
  // already holds.
  panel->registerAsStorageListener(store->broadcaster(), store);
  panel->addExistingIssuesInStorage();
  // The tree's delete entries remove through the application's current store.
  m_previousStorage = currentStorageSet(store);
  // Shown once everything is connected. The click helpers need a visible window, as they work from
  // the positions of laid out items.
  window.show();
}

// The order matters. The earlier store becomes current again, and the panel stops listening while
// it still exists. It is then released while the widgets it controls are alive, and the testers go
// before the models they watch, which are members and are destroyed after this body.
QtPanel::~QtPanel() {
  currentStorageSet(m_previousStorage);
  panel->unregisterAsStorageListener(store->broadcaster());
  panel.reset();
  m_listTester.reset();
  m_treeTester.reset();
}

Guid QtPanel::issuesGroupImageId() const {
  return guidOf(100);
}

// Notes the call without its issue, so a test can count the calls and see their order among the
// other entries of hostLog.
bool QtPanel::boOnIssueAdded(IssueInstance const& /*issue*/) {
  hostLog.add("added");
  return true;
}

// Joins the texts with commas and no blanks: issues "a" and "b" give "resolved(a,b)", and an empty
// list gives "resolved()".
void QtPanel::issuesResolved(std::vector<IssueInstance> const& issues) {
  std::string text = "resolved(";
  for (std::size_t i = 0; i < issues.size(); ++i) {
    text += (i > 0 ? "," : "") + issues[i].text;
  }
  hostLog.add(text + ")");
}

// The panel is not called directly: it learns of the issue through the store's broadcaster, as it
// would in the application. The pointer returned is the one handed to the store.
std::shared_ptr<IssueInstance> QtPanel::add(Category::Type type, std::uint32_t systemInstance,
                                            std::uint32_t action, std::uint32_t message,
                                            std::initializer_list<std::uint32_t> objectNumbers, bool read,
                                            std::string const& text) {
  auto issue =
      qor::test::PanelHarness::makeIssue(type, systemInstance, action, message, objectNumbers, read, text);
  store->issueAdd(issue);
  return issue;
}

// Answers null when there is no tree controller as well as when no node matches, so callers have a
// single case to test.
node::NodeInterface* QtPanel::nodeByText(std::string const& text) const {
  TreeControllerInterface* const controller = panel->treeController();
  return controller == nullptr ? nullptr : findByText(*controller->filters().filterTree(), text);
}

// Answers false when no node has the text, or when the tree's model has no index for it; no click
// is sent then.
bool QtPanel::clickNode(std::string const& text) {
  node::NodeInterface* const node = nodeByText(text);
  if (node == nullptr) {
    return false;
  }
  QModelIndex const index = tree.native->indexOf(*node);
  if (!index.isValid()) {
    return false;
  }
  // Scrolling first opens collapsed parents and brings the node into the viewport. Without it the
  // rectangle taken next could be empty or lie outside the visible part.
  tree.widget->scrollTo(index);
  QTest::mouseClick(tree.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree.widget->visualRect(index).center());
  return true;
}

// The cell must exist, as nothing is reported back. It is scrolled into view before its rectangle
// is read, because scrolling changes the position.
void QtPanel::clickRow(int row, int column, Qt::KeyboardModifiers modifiers) {
  QModelIndex const index = list.native->model()->index(row, column);
  list.widget->scrollTo(index);
  QTest::mouseClick(list.widget->viewport(), Qt::LeftButton, modifiers,
                    list.widget->visualRect(index).center());
}

void QtPanel::rightClickRow(int row, int column) {
  QModelIndex const index = list.native->model()->index(row, column);
  rightClick(*list.widget->viewport(), list.widget->visualRect(index).center());
}

// Does nothing when no node matches. The node has to be in view already, since this does not
// scroll as clickNode() does.
void QtPanel::rightClickNode(std::string const& text) {
  node::NodeInterface* const node = nodeByText(text);
  if (node != nullptr) {
    rightClick(*tree.widget->viewport(), tree.widget->visualRect(tree.native->indexOf(*node)).center());
  }
}

std::string QtPanel::treeText() const {
  return structureOf(*tree.native->model());
}

// Reads the model and not the screen, so rows scrolled out of view are included. A row is marked
// with "*" when the font of its first cell is bold; rows without a font of their own give an
// invalid value, which is why that is tested first.
std::vector<std::string> QtPanel::listRows() const {
  std::vector<std::string> rows;
  QAbstractItemModel const& model = *list.native->model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QVariant const font = model.index(row, 0).data(Qt::FontRole);
    bool const bold = font.isValid() && font.value<QFont>().bold();
    rows.push_back((bold ? "*" : "") + rowOf(model, row));
  }
  return rows;
}

}  // namespace qor::ui::qt::test
