#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor::test::reliability {

// One step of a random session with the panel: what the host, the store or the user does.
//
// Commands name their targets by small numbers that the driver resolves against the state at the
// time they run (a node by its depth-first position modulo the number of nodes, a row modulo the
// rows shown, store issues by a bit mask over store positions modulo 32), so every sequence stays
// executable when a shrinker drops commands from it. A command whose target does not exist (no
// node, no row) does nothing.
//
// code() writes the command as the factory call that makes it, so a shrunk counterexample pastes
// into a regression test as it stands.
struct PanelCommand {
  enum class Op : std::uint8_t {
    AddIssue,              // the store adds an issue of category `index` (PanelVocabulary)
    RemoveSome,            // the store removes the issues whose position's bit (mod 32) is set in `index`
    RemoveAll,             // the store is emptied
    RemoveSystemInstance,  // removeIssuesFromSystemInstance(system instance `index`)
    RemoveActionInSystem,  // removeIssuesFromActionAndSystem(action `index`, system instance `second`)
    RemoveCategory,        // removeIssuesFromCategory(category `index`)
    MarkRead,              // the store's readStateSet of the issues of mask `index`, to `on`
    ClickFilterButton,     // the user clicks filter button `index` (0 errors, 1 warnings, 2 messages)
    ClickNode,             // the user clicks tree node `index`
    ClickRow,              // the user clicks row `index`
    CtrlClickRow,          // ... with Ctrl (toggles the row)
    ShiftClickRow,         // ... with Shift (range from the mark)
    ClickBelowRows,        // the user clicks below the last row (deselects all)
    ClickReadColumn,       // the user clicks the read-state cell of row `index`
    RowMenu,         // right click on row `index`, then menu entry 1 + `second` % 4 (read toggle, model, host
                     // commands)
    TypeSearch,      // the user types `text` into the search box
    Backspace,       // the user deletes `index` characters of the search text
    ClearSearch,     // the host clears the search box
    NextUnread,      // the user clicks the next-unread button
    PreviousUnread,  // ... the previous-unread button
    Idle,            // the host's message loop is idle
    Focus,        // control `index` (0 tree, 1 list, 2 search box, 3 extra info) gets (`on`) or loses focus
    SelectIssue,  // the host selects the store issue at position `index` (vSelectMessageInstance)
    SelectFirstNewIssue,  // the host selects the first new issue
    SelectInfoLine,       // the user selects line `index` of the extra info box
    DeleteFromTreeMenu,   // right click on tree node `index`, then the menu's first entry (delete, or hide)
    AddClashSet,          // the collision detection hands in a set of `index` % 3 + 1 clashes, read when `on`
    ToggleCollisionFilter,  // the host switches the collision-detection filter
    MarkClash,       // the host marks clash node `index` read (`on`) or unread (vOnNodesReadStateChanged)
    CloseAndReopen,  // the host closes the panel (a last commit to its project store) and opens it again
                     // from the store, with the collision detection's clash sets handed in as they were
  };

  Op op = Op::Idle;
  std::uint32_t index = 0;
  std::uint32_t second = 0;
  bool on = false;      // AddIssue, MarkRead, AddClashSet, MarkClash: read; Focus: got focus
  bool notify = false;  // AddIssue: notification kind 2 (the host shows a notification)
  bool flag = false;    // AddIssue: the store's own flag (counting listeners skip the issue)
  std::vector<std::uint32_t>
      objects;       // AddIssue, AddClashSet (two per clash): object numbers (0: null object)
  std::string text;  // AddIssue: the issue's text; TypeSearch: the letters typed

  static PanelCommand addIssue(std::uint32_t category, std::vector<std::uint32_t> objects, std::string text,
                               bool read = false, bool notify = false, bool flag = false);
  static PanelCommand removeSome(std::uint32_t mask);
  static PanelCommand removeAll();
  static PanelCommand removeSystemInstance(std::uint32_t systemInstance);
  static PanelCommand removeActionInSystem(std::uint32_t action, std::uint32_t systemInstance);
  static PanelCommand removeCategory(std::uint32_t category);
  static PanelCommand markRead(std::uint32_t mask, bool read);
  static PanelCommand clickFilterButton(std::uint32_t button);
  static PanelCommand clickNode(std::uint32_t node);
  static PanelCommand clickRow(std::uint32_t row);
  static PanelCommand ctrlClickRow(std::uint32_t row);
  static PanelCommand shiftClickRow(std::uint32_t row);
  static PanelCommand clickBelowRows();
  static PanelCommand clickReadColumn(std::uint32_t row);
  static PanelCommand rowMenu(std::uint32_t row, std::uint32_t entry);
  static PanelCommand typeSearch(std::string letters);
  static PanelCommand backspace(std::uint32_t count);
  static PanelCommand clearSearch();
  static PanelCommand nextUnread();
  static PanelCommand previousUnread();
  static PanelCommand idle();
  static PanelCommand focus(std::uint32_t control, bool gotFocus);
  static PanelCommand selectIssue(std::uint32_t position);
  static PanelCommand selectFirstNewIssue();
  static PanelCommand selectInfoLine(std::uint32_t line);
  static PanelCommand deleteFromTreeMenu(std::uint32_t node);
  static PanelCommand addClashSet(std::uint32_t clashes, std::vector<std::uint32_t> objects,
                                  bool read = false);
  static PanelCommand toggleCollisionFilter();
  static PanelCommand markClash(std::uint32_t clash, bool read);
  static PanelCommand closeAndReopen();

  // The factory call, e.g. `addIssue(3, {31, 0}, "pipe", true, false, false)`.
  [[nodiscard]] std::string code() const;
  // One command per line, as the initializer list of a regression test.
  [[nodiscard]] static std::string code(std::vector<PanelCommand> const& commands);
};

}  // namespace qor::test::reliability
