// embed-panel: the issue-log panel in a small Qt window of its own, over the platform's issue
// store. It shows what a host supplies (controls, host objects, the tree controller and filters
// factories, the issue list), feeds the store a few issues and runs the panel's idle step whenever
// Qt's event loop is about to wait. `embed-panel --snapshot OUT.png` renders the window offscreen
// into OUT.png and exits. docs/embedding.md walks through it.
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <map>

using namespace qor::log::issue;
namespace ui = qor::log::issue::ui;
namespace qtk = qor::ui::qt;

namespace {

// Puts the number into the Guid's first field and leaves the rest zero, so objectName can read it
// back from data1.
qor::Guid id(std::uint32_t n) {
  return {n, 0, 0, {}};
}
// The system instance (3) is the boiler room; the other objects are pumps.
std::string objectName(qor::Guid const& object) {
  // id(5) gives "Pump P-5"; id(3) is caught first and so never appears as a pump.
  return object == id(3) ? "Boiler room" : "Pump P-" + std::to_string(object.data1);
}
// A Qt object owned by its Qt parent: the one given, or the layout or widget it is added to.
template <class T, class... A>
T* qtOwned(A&&... arguments) {
  // Once released, the object has no C++ owner. The caller must pass a parent in the arguments or
  // add the object to a layout or widget that takes it over.
  return std::make_unique<T>(std::forward<A>(arguments)...).release();
}

// The host's model objects: here only their names; the commands do nothing.
class ModelObjects : public ObjectFunctionsInterface {
 public:
  void vFirstObjectsCommand(ObjectModelPairs const&) override {}
  void vSecondObjectsCommand(ObjectModelPairs const&) override {}
  bool isObjectAvailable(ObjectModelPairs const&) const override { return true; }
  void objectsSelect(ObjectModelPairs const&) const override {}
  void objectsSelectionClear() const override {}
  void activateModel(ObjectIdentifier const&, qor::Guid const&) override {}
  // Agrees with isModelActive below: there is one model, it counts as active, and so there is
  // nothing to activate.
  bool canModelBeActivated(ObjectModelPairs const&) const override { return false; }
  bool isModelActive(ObjectModelPairs const&) const override { return true; }
  bool areObjectsInSameModel(ObjectModelPairs const&) const override { return true; }
  std::string objectNameGet(ObjectIdentifier const& o) const override { return objectName(o.objectGuid); }
  qor::Guid objectIconIdGet(ObjectIdentifier const&, bool) const override { return {}; }
  void positionMarkersSet(ObjectModelPairs const&) const override {}
  void positionMarkersRemove() const override {}
};

// Column headers and cells: the object's name and the issue's text; other columns stay empty.
class Attributes : public IssueReportAttributeGetterInterface {
 public:
  // No value means the column has no name. The typed empty optional in the last branch also gives
  // the whole conditional its type, since the other branches are plain string literals.
  std::optional<std::string> attributeNameGet(IssueObjectAttribute a) const override {
    return a == IssueObjectAttribute::ObjectName    ? "Object"
           : a == IssueObjectAttribute::Description ? "Issue"
                                                    : std::optional<std::string>();
  }
  std::optional<std::string> attributeValueGet(ReportItemInterface const& item, IssueObjectAttribute a,
                                               qor::Guid const& object, std::optional<qor::Guid> const&,
                                               std::optional<qor::Guid> const&,
                                               std::optional<qor::Guid> const&) const override {
    // The cast gives null for any other kind of report item; a Description then falls through to
    // the empty string at the end.
    auto const* const report = dynamic_cast<IssueReportItem const*>(&item);
    if (a == IssueObjectAttribute::Description && report != nullptr && report->issue()) {
      return report->issue()->text;
    }
    // The name comes from the object passed in, not from the report item, so it works for any item
    // type.
    return a == IssueObjectAttribute::ObjectName ? objectName(object) : std::string();
  }
};

// One object fills both roles: main hands it to the filters as a shared pointer for the message
// texts and as a reference for the group, so it has to outlive them.
struct Texts : MessageTextProviderInterface, IssuesGroupProviderInterface {
  std::string messageText(qor::Guid const& m) const override {
    // Any id other than 11 counts as noise; the issues made in main use 11 and 12 only.
    return m == id(11) ? "Flow too low" : "Noise";
  }
  std::string issuesGroupText() const override { return "Heating plant"; }
  qor::Guid issuesGroupImageId() const override { return {}; }
};

// The issue list: the module's list of message nodes, with the host's report items.
class IssueList : public ui::ListControlMessageNodes {
 public:
  // The content, with a search filter of its own, is handed over to the base class. The owner is
  // held from the start, so the panel has to exist before its list.
  IssueList(std::shared_ptr<qor::ui::ListControl> control, ui::IssueListControlOwnerInterface& owner)
      : ListControlMessageNodes(
            control, owner, std::make_unique<ui::ListControlContent>(std::make_unique<ui::SearchFilter>())) {}
  // One report item for each issue instance behind the row. An invalid index or a row of another
  // type gives an empty vector, not an error.
  std::vector<std::unique_ptr<ReportItemInterface>> getReportItemsForItem(std::size_t index) override {
    std::vector<std::unique_ptr<ReportItemInterface>> items;
    // The index is checked before the content is asked for the item, as the conditional evaluates
    // only the chosen branch.
    if (auto const* row = boIsItemIndexValid(index) ? rowOf(content().itemFromIndex(index)) : nullptr) {
      for (auto const& issue : row->issueInstances()) {
        items.push_back(std::make_unique<IssueReportItem>(issue));
      }
    }
    return items;
  }
  // A row can stand for several issues; the single report item is made from the first instance.
  // The answer is null if the row is of another type or has no instances, and the test keeps
  // begin() from being dereferenced on an empty row.
  std::unique_ptr<ReportItemInterface> createReportItem(ui::ListControlItemInterface const& item) override {
    auto const* const row = rowOf(item);
    return row == nullptr || row->issueInstances().empty()
               ? nullptr
               : std::make_unique<IssueReportItem>(*row->issueInstances().begin());
  }
  // Only id 2 has a text here; any other id gets an empty string.
  std::string getTextFromId(int textId) override { return textId == 2 ? "Read" : ""; }

 private:
  // Null for an item of another class, so both callers test the result before using it.
  static ui::ListControlItem const* rowOf(ui::ListControlItemInterface const& item) {
    return dynamic_cast<ui::ListControlItem const*>(&item);
  }
};

struct ExtraInfo : ui::ExtraInfoListBox {
  using ExtraInfoListBox::ExtraInfoListBox;
  std::string getInstanceCountLabel() const override { return "objects"; }
};

// Makes a complete issue about one object, ready for issueAdd. The message number selects the text
// given by Texts, the object number the pump's name.
std::shared_ptr<IssueInstance> issue(Category::Type type, std::uint32_t message, std::uint32_t object,
                                     std::string text) {
  auto made = std::make_shared<IssueInstance>();
  // Ids 1 to 4 are the same for every issue, so categories differ only in message and type. id(2)
  // is the one the filters label "Hydraulic check", and id(3) is the boiler room of objectName.
  made->category = std::make_shared<Category const>(Category{id(1), id(2), id(3), id(4), id(message), type});
  made->objects = {{id(object), std::nullopt}};
  made->text = std::move(text);
  // A fresh guid on each call keeps issues distinct even when they share a category, as the two
  // flow errors do.
  made->guid = qor::Guid::generated();
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before any widget is created, so this comes before all the
  // controls.
  QApplication app(argc, argv);
  // Set only for exactly two arguments with --snapshot first; any other command line opens the
  // window normally.
  char const* const snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0 ? argv[2] : nullptr;

  // The toolkit controls: the panel holds the wrappers, the window's layouts own the widgets.
  auto typeImages = std::make_unique<ui::MessageTypeImages>();
  auto icons = std::make_shared<qtk::QtImageCatalogue>();
  // Each type's image is registered twice under the same id, 200 plus the type's numeric value: in
  // typeImages for the filters and in icons for the tree. The two ids must stay equal for a lookup
  // by id to find the same picture.
  for (auto [type, colour] : {std::pair{Category::Type::Error, 0xD02020FFU},
                              {Category::Type::Warning, 0xE0A000FFU},
                              {Category::Type::Message, 0x3060C0FFU}}) {
    auto const image = std::make_shared<qor::Image>(qor::Image::filled(16, 16, {colour}));
    typeImages->vAddImage(type, image, id(200 + static_cast<std::uint32_t>(type)));
    icons->add(id(200 + static_cast<std::uint32_t>(type)), *image);
  }
  auto tree = qtk::makeQtTreeControl(icons);
  tree.native->autoExpandDepthSet(2);
  auto list = qtk::makeQtListControl();
  auto extraInfo = qtk::makeQtListBox();
  auto search = qtk::makeQtEditBox();
  auto previous = qtk::makeQtButton();
  auto next = qtk::makeQtButton();
  auto unread = qtk::makeQtLabel();
  std::array filterButtons{qtk::makeQtButton(true), qtk::makeQtButton(true), qtk::makeQtButton(true)};
  // Declared after the control wrappers, so at the end of main it is destroyed before them,
  // together with the widgets its layouts gave it.
  QWidget window;
  // Only this layout gets the window as parent. The bar and the navigator have none until
  // addLayout puts them into the grid, which also makes their widgets children of the window.
  auto* const layout = qtOwned<QGridLayout>(&window);
  auto* const bar = qtOwned<QHBoxLayout>();
  auto* const navigator = qtOwned<QHBoxLayout>();
  for (QWidget* const w : std::initializer_list<QWidget*>{filterButtons[0].widget, filterButtons[1].widget,
                                                          filterButtons[2].widget, search.widget}) {
    bar->addWidget(w);
  }
  for (QWidget* const w : std::initializer_list<QWidget*>{previous.widget, unread.widget, next.widget}) {
    navigator->addWidget(w);
  }
  // The tree fills column 0 over all four rows; the filter bar, list, extra information and
  // navigator are stacked beside it in column 1.
  layout->addWidget(tree.widget, 0, 0, 4, 1);
  layout->addLayout(bar, 0, 1);
  layout->addWidget(list.widget, 1, 1);
  layout->addWidget(extraInfo.widget, 2, 1);
  layout->addLayout(navigator, 3, 1);
  // Column 0 keeps a stretch of 0, so extra width goes to the right-hand side. Below, the list and
  // the extra information share extra height 3 to 1.
  layout->setColumnStretch(1, 2);
  layout->setRowStretch(1, 3);
  layout->setRowStretch(2, 1);
  window.resize(900, 520);
  previous.control->setText("Previous unread");
  next.control->setText("Next unread");

  // The store; the tree's delete entry removes issues from the current one.
  auto store = std::make_shared<IssueStorage>();
  // The current store is state shared beyond this function, so the previous one is kept and put
  // back at the end.
  auto const previousStorage = currentStorageSet(store);
  auto const texts = std::make_shared<Texts>();
  ui::UserControlParams params;
  params.dialogControls.treeControl = tree.control;
  params.dialogControls.issueListUiControl = list.control;
  params.dialogControls.extraInfoListBox = std::make_unique<ExtraInfo>(extraInfo.control);
  params.dialogControls.searchFilterEditBox = std::make_unique<ui::SearchFilterEditBox>(search.control);
  // Next comes before previous here, the reverse of their order on screen. Both are the same type,
  // so a swap would compile and only show when clicked.
  params.dialogControls.buttonsForNavigatingUnreadItems = {
      next.control, previous.control, unread.control, "No unread issues", " unread", "%1 of %2"};
  params.objectFunctions = std::make_unique<ModelObjects>();
  params.objectAttributeGetter = std::make_unique<Attributes>();
  params.messageTexts = texts;
  // Called once, by the panel's constructor; the filters factory once, by the tree controller's.
  params.treeControllerFactory = [&](ui::TreeControllerOwnerInterface& owner) {
    ui::TreeControllerParams treeParams{owner, owner.treeControl(), nullptr, {}};
    // Both factories capture main's locals by reference, so those must still exist whenever a
    // factory runs; here that is during the panel's construction.
    treeParams.filtersFactory = [&](ui::FiltersFactoryArguments const& arguments) {
      // The same order as in the window's bar, so each label goes with the button shown in that
      // place.
      ui::FilterButtonArray buttons{{{filterButtons[0].control, "Errors"},
                                     {filterButtons[1].control, "Warnings"},
                                     {filterButtons[2].control, "Messages"}}};
      // Moving typeImages leaves main's pointer empty, so a second call would hand over no images.
      return std::make_unique<ui::Filters>(ui::FiltersParams{arguments.owner,
                                                             arguments.treeController,
                                                             std::move(buttons),
                                                             {{id(2), "Hydraulic check"}},
                                                             std::move(typeImages),
                                                             texts,
                                                             *texts});
    };
    return std::make_unique<ui::TreeController>(std::move(treeParams));
  };
  for (auto& button : filterButtons) {
    // All three buttons are checked before the panel's constructor builds the filters on them.
    button.control->checkedSet(true);
  }

  // The panel: built, its issue list bound, listening to the store, then fed.
  auto panel = std::make_shared<ui::UserControl>(params);
  // A second step after construction, because the list takes the finished panel as its owner.
  panel->vInitialize(std::make_unique<IssueList>(list.control, *panel));
  panel->registerAsStorageListener(store->broadcaster(), store);
  // The store is still empty at this point, so this matters to a host whose store was filled
  // before the panel began to listen.
  panel->addExistingIssuesInStorage();
  // Two errors with the same message on different pumps, and one warning with another message, so
  // that more than one type and message appear in the tree.
  store->issueAdd(issue(Category::Type::Error, 11, 1, "Flow 0.2 m/s below 0.5 m/s"));
  store->issueAdd(issue(Category::Type::Error, 11, 2, "Flow 0.3 m/s below 0.5 m/s"));
  store->issueAdd(issue(Category::Type::Warning, 12, 5, "Noise 38 dB above 35 dB"));
  panel->treeController()->selectFirstTreeControlNode();
  // Run by hand because the event loop has not started. The snapshot depends on it too:
  // processEvents does not wait for events, so the hook below need not fire there.
  panel->vOnIdleProcessing();
  list.control->setColumnWidthInPixels(3, 300);

  // The idle step, whenever the event loop is about to wait.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                   [&] {
                     // The lambda sees main's own pointer, which teardown resets while the
                     // connection still exists; the test turns a late call into a no-op. With the
                     // window as context, the connection ends when the window is destroyed.
                     if (panel) {
                       panel->vOnIdleProcessing();
                     }
                   });
  window.show();
  int status = 0;
  if (snapshot != nullptr) {
    // Handles the pending show and layout events, so the grabbed image has its final geometry.
    QApplication::processEvents();
    std::printf("issues %zu, rows %zu, unread \"%s\"\n", store->size(), list.control->getItemCount(),
                unread.control->getText().c_str());
    // A picture that cannot be written makes the program exit with status 1.
    status = window.grab().save(snapshot, "PNG") ? 0 : 1;
  } else {
    status = QApplication::exec();
  }

  // Teardown: the panel stops listening and goes first, before the store and the controls.
  panel->unregisterAsStorageListener(store->broadcaster());
  panel.reset();
  // Puts the earlier store back, so the current store no longer refers to the one made here.
  currentStorageSet(previousStorage);
  return status;
}
