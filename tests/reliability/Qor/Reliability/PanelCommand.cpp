/*
 * Builds the steps of a panel session and writes them back as C++ source. Each factory starts from
 * one shared helper that fills the operation, its main number and the on switch, then sets the
 * extra fields its operation needs; the others keep the struct's defaults. The writer goes the
 * other way, switching on the operation and printing the matching factory call with its arguments
 * in the declared order. The two halves have to agree, because the printed text is meant to be
 * compiled again. Numbers are stored as given; reducing them to a valid target is left to the
 * driver.
 */
#include "Qor/Reliability/PanelCommand.h"

#include <utility>

namespace qor::test::reliability {

namespace {

using Op = PanelCommand::Op;

// Leaves second, notify, flag, objects and text at their defaults; a factory that needs one of
// them sets it on the returned command.
PanelCommand make(Op op, std::uint32_t index = 0, bool on = false) {
  PanelCommand command;
  command.op = op;
  command.index = index;
  command.on = on;
  return command;
}

std::string boolText(bool value) {
  return value ? "true" : "false";
}

// The separator goes before each element but the first, so no trailing comma has to be cut off. An
// empty list gives "{}", which is still a valid argument.
std::string numbers(std::vector<std::uint32_t> const& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += (i > 0 ? ", " : "") + std::to_string(values[i]);
  }
  return text + "}";
}

// Escapes the quote and the backslash, without which the literal would end early or swallow a
// character. Other characters pass through as they are, so the text has to be free of line breaks
// to give a one-line literal.
std::string quoted(std::string const& text) {
  std::string out = "\"";
  for (char const c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

// Digits are found lowest first and inserted at the front: 300 gives c, then 2, then 1, which
// reads "0x12c".
std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  // The body runs before the test so that zero yields one digit, "0x0", instead of a bare prefix.
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + digits;
}

}  // namespace

PanelCommand PanelCommand::addIssue(std::uint32_t category, std::vector<std::uint32_t> objects,
                                    std::string text, bool read, bool notify, bool flag) {
  PanelCommand command = make(Op::AddIssue, category, read);
  command.objects = std::move(objects);
  command.text = std::move(text);
  command.notify = notify;
  command.flag = flag;
  return command;
}

PanelCommand PanelCommand::removeSome(std::uint32_t mask) {
  return make(Op::RemoveSome, mask);
}
PanelCommand PanelCommand::removeAll() {
  return make(Op::RemoveAll);
}
PanelCommand PanelCommand::removeSystemInstance(std::uint32_t systemInstance) {
  return make(Op::RemoveSystemInstance, systemInstance);
}
PanelCommand PanelCommand::removeActionInSystem(std::uint32_t action, std::uint32_t systemInstance) {
  // The action goes into index and the system instance into second. Both are plain integers, so
  // swapping them would compile and quietly name another target.
  PanelCommand command = make(Op::RemoveActionInSystem, action);
  command.second = systemInstance;
  return command;
}
PanelCommand PanelCommand::removeCategory(std::uint32_t category) {
  return make(Op::RemoveCategory, category);
}
PanelCommand PanelCommand::markRead(std::uint32_t mask, bool read) {
  return make(Op::MarkRead, mask, read);
}
PanelCommand PanelCommand::clickFilterButton(std::uint32_t button) {
  return make(Op::ClickFilterButton, button);
}
PanelCommand PanelCommand::clickNode(std::uint32_t node) {
  return make(Op::ClickNode, node);
}
PanelCommand PanelCommand::clickRow(std::uint32_t row) {
  return make(Op::ClickRow, row);
}
PanelCommand PanelCommand::ctrlClickRow(std::uint32_t row) {
  return make(Op::CtrlClickRow, row);
}
PanelCommand PanelCommand::shiftClickRow(std::uint32_t row) {
  return make(Op::ShiftClickRow, row);
}
PanelCommand PanelCommand::clickBelowRows() {
  return make(Op::ClickBelowRows);
}
PanelCommand PanelCommand::clickReadColumn(std::uint32_t row) {
  return make(Op::ClickReadColumn, row);
}
PanelCommand PanelCommand::rowMenu(std::uint32_t row, std::uint32_t entry) {
  // The driver turns the entry into a menu id by 1 + entry % 4, so 5 stands for id 2.
  PanelCommand command = make(Op::RowMenu, row);
  command.second = entry;
  return command;
}
PanelCommand PanelCommand::typeSearch(std::string letters) {
  PanelCommand command = make(Op::TypeSearch);
  command.text = std::move(letters);
  return command;
}
PanelCommand PanelCommand::backspace(std::uint32_t count) {
  // The count is a seed, not the number of letters: the driver asks for 1 + count % 3 deletions,
  // so 0 deletes one and 5 deletes three.
  return make(Op::Backspace, count);
}
PanelCommand PanelCommand::clearSearch() {
  return make(Op::ClearSearch);
}
PanelCommand PanelCommand::nextUnread() {
  return make(Op::NextUnread);
}
PanelCommand PanelCommand::previousUnread() {
  return make(Op::PreviousUnread);
}
PanelCommand PanelCommand::idle() {
  return make(Op::Idle);
}
PanelCommand PanelCommand::focus(std::uint32_t control, bool gotFocus) {
  return make(Op::Focus, control, gotFocus);
}
PanelCommand PanelCommand::selectIssue(std::uint32_t position) {
  return make(Op::SelectIssue, position);
}
PanelCommand PanelCommand::selectFirstNewIssue() {
  return make(Op::SelectFirstNewIssue);
}
PanelCommand PanelCommand::selectInfoLine(std::uint32_t line) {
  return make(Op::SelectInfoLine, line);
}
PanelCommand PanelCommand::deleteFromTreeMenu(std::uint32_t node) {
  return make(Op::DeleteFromTreeMenu, node);
}
PanelCommand PanelCommand::addClashSet(std::uint32_t clashes, std::vector<std::uint32_t> objects, bool read) {
  // The driver makes clashes % 3 + 1 clashes of this, so 3 gives one clash and 5 gives three. It
  // reads the objects in pairs and fills in numbers of its own where the list is too short.
  PanelCommand command = make(Op::AddClashSet, clashes, read);
  command.objects = std::move(objects);
  return command;
}
PanelCommand PanelCommand::toggleCollisionFilter() {
  return make(Op::ToggleCollisionFilter);
}
PanelCommand PanelCommand::markClash(std::uint32_t clash, bool read) {
  return make(Op::MarkClash, clash, read);
}
PanelCommand PanelCommand::closeAndReopen() {
  return make(Op::CloseAndReopen);
}

std::string PanelCommand::code() const {
  std::string const i = std::to_string(index);
  // There is no default case, so a compiler that warns about unhandled enumerators points at an
  // operation added without its text here.
  switch (op) {
    case Op::AddIssue:
      // The defaulted arguments are written out too, so the text keeps its meaning if the defaults
      // in the declaration change.
      return "addIssue(" + i + ", " + numbers(objects) + ", " + quoted(text) + ", " + boolText(on) + ", " +
             boolText(notify) + ", " + boolText(flag) + ")";
    case Op::RemoveSome:
      // Masks are printed in hex because their bits select store positions: 0x5 shows at a glance
      // that positions 0 and 2 are meant.
      return "removeSome(" + hex(index) + ")";
    case Op::RemoveAll:
      return "removeAll()";
    case Op::RemoveSystemInstance:
      return "removeSystemInstance(" + i + ")";
    case Op::RemoveActionInSystem:
      return "removeActionInSystem(" + i + ", " + std::to_string(second) + ")";
    case Op::RemoveCategory:
      return "removeCategory(" + i + ")";
    case Op::MarkRead:
      return "markRead(" + hex(index) + ", " + boolText(on) + ")";
    case Op::ClickFilterButton:
      return "clickFilterButton(" + i + ")";
    case Op::ClickNode:
      return "clickNode(" + i + ")";
    case Op::ClickRow:
      return "clickRow(" + i + ")";
    case Op::CtrlClickRow:
      return "ctrlClickRow(" + i + ")";
    case Op::ShiftClickRow:
      return "shiftClickRow(" + i + ")";
    case Op::ClickBelowRows:
      return "clickBelowRows()";
    case Op::ClickReadColumn:
      return "clickReadColumn(" + i + ")";
    case Op::RowMenu:
      return "rowMenu(" + i + ", " + std::to_string(second) + ")";
    case Op::TypeSearch:
      return "typeSearch(" + quoted(text) + ")";
    case Op::Backspace:
      return "backspace(" + i + ")";
    case Op::ClearSearch:
      return "clearSearch()";
    case Op::NextUnread:
      return "nextUnread()";
    case Op::PreviousUnread:
      return "previousUnread()";
    case Op::Idle:
      return "idle()";
    case Op::Focus:
      return "focus(" + i + ", " + boolText(on) + ")";
    case Op::SelectIssue:
      return "selectIssue(" + i + ")";
    case Op::SelectFirstNewIssue:
      return "selectFirstNewIssue()";
    case Op::SelectInfoLine:
      return "selectInfoLine(" + i + ")";
    case Op::DeleteFromTreeMenu:
      return "deleteFromTreeMenu(" + i + ")";
    case Op::AddClashSet:
      return "addClashSet(" + i + ", " + numbers(objects) + ", " + boolText(on) + ")";
    case Op::ToggleCollisionFilter:
      return "toggleCollisionFilter()";
    case Op::MarkClash:
      return "markClash(" + i + ", " + boolText(on) + ")";
    case Op::CloseAndReopen:
      return "closeAndReopen()";
  }
  // Reached when op holds a value that is no enumerator, for instance after a cast. The fallback
  // is the operation a default-constructed command has.
  return "idle()";
}

std::string PanelCommand::code(std::vector<PanelCommand> const& commands) {
  // Every line ends in a comma, the last one too, which C++ allows in a braced list; lines can
  // then be dropped or moved by hand without touching their neighbours. No commands give an empty
  // text.
  std::string text;
  for (PanelCommand const& command : commands) {
    text += "    " + command.code() + ",\n";
  }
  return text;
}

}  // namespace qor::test::reliability
