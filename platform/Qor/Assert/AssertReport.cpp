#include "Qor/Assert/AssertReport.h"

#include "Qor/Assert/Assert.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace qor::assert {

namespace {

bool isIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// Splits "T = a::B; U = int" (gcc) or "T = a::B, U = int" (clang) at separators outside brackets.
std::vector<std::pair<std::string, std::string>> templateBindings(std::string_view clause) {
  std::vector<std::pair<std::string, std::string>> bindings;
  int depth = 0;
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    std::string_view part = trim(clause.substr(start, end - start));
    std::size_t const eq = part.find(" = ");
    if (eq != std::string_view::npos) {
      bindings.emplace_back(std::string(trim(part.substr(0, eq))), std::string(trim(part.substr(eq + 3))));
    }
    start = end + 1;
  };
  for (std::size_t i = 0; i < clause.size(); ++i) {
    char const c = clause[i];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || c == ']') {
      --depth;
    } else if ((c == ';' || c == ',') && depth == 0) {
      take(i);
    }
  }
  take(clause.size());
  return bindings;
}

std::string substituteWord(std::string const& text, std::string const& word, std::string const& value) {
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, word.size(), word) == 0 && (i == 0 || !isIdentifierChar(text[i - 1])) &&
        (i + word.size() == text.size() || !isIdentifierChar(text[i + word.size()]))) {
      result += value;
      i += word.size();
    } else {
      result += text[i];
      ++i;
    }
  }
  return result;
}

}  // namespace

std::string qualifiedFunctionName(std::string_view pretty) {
  std::string_view bindingsClause;
  // Template bindings come last, in square brackets: " [with T = X]" or " [T = X]".
  if (!pretty.empty() && pretty.back() == ']') {
    std::size_t const open = pretty.rfind(" [");
    if (open != std::string_view::npos) {
      bindingsClause = pretty.substr(open + 2, pretty.size() - open - 3);
      if (bindingsClause.starts_with("with ")) {
        bindingsClause.remove_prefix(5);
      }
      pretty = pretty.substr(0, open);
    }
  }
  // Drop the parameter list: the last parenthesis group at bracket depth zero.
  std::size_t const close = pretty.rfind(')');
  if (close != std::string_view::npos) {
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
      if (pretty[i] == ')') {
        ++depth;
      } else if (pretty[i] == '(') {
        if (--depth == 0) {
          pretty = pretty.substr(0, i);
          break;
        }
      }
    }
  }
  // Drop the return type and specifiers: everything up to the last space outside brackets.
  int depth = 0;
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < pretty.size(); ++i) {
    char const c = pretty[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (c == ' ' && depth == 0) {
      nameStart = i + 1;
    }
  }
  std::string name(pretty.substr(nameStart));
  for (auto const& [parameter, value] : templateBindings(bindingsClause)) {
    name = substituteWord(name, parameter, value);
  }
  return name;
}

std::string sourcePathFromFile(std::string_view file) {
  static constexpr std::array<std::string_view, 3> roots{"src/", "platform/", "toolkits/"};
  std::size_t best = std::string_view::npos;
  std::size_t bestLength = 0;
  for (std::string_view root : roots) {
    for (std::size_t pos = file.rfind(root); pos != std::string_view::npos;
         pos = pos == 0 ? std::string_view::npos : file.rfind(root, pos - 1)) {
      if (pos == 0 || file[pos - 1] == '/') {
        if (best == std::string_view::npos || pos > best) {
          best = pos;
          bestLength = root.size();
        }
        break;
      }
    }
  }
  if (best != std::string_view::npos) {
    file.remove_prefix(best + bestLength);
  }
  std::size_t const slash = file.rfind('/');
  std::size_t const dot = file.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    file = file.substr(0, dot);
  }
  return std::string(file);
}

void report(std::string_view message, std::string_view prettyFunction, std::string_view file,
            std::uint32_t line) {
  if (!Assert::isEnabled()) {
    return;
  }
  std::string const function = qualifiedFunctionName(prettyFunction);
  std::string const source = sourcePathFromFile(file);
  AssertInfo info;
  info.message = message.data();
  info.messageLength = message.size();
  info.function = function.c_str();
  info.functionLength = function.size();
  info.source = source.c_str();
  info.sourceLength = source.size();
  info.line = line;
  Assert::addAssert(info);
}

}  // namespace qor::assert
