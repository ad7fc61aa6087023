#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include "QorIssueUi/Qor/Assert/Assert.h"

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

// Position of the `open` bracket that pairs with the `close` bracket at `closePos`; npos when
// the brackets are unbalanced.
std::size_t matchingOpen(std::string_view text, std::size_t closePos, char open, char close) {
  int depth = 0;
  for (std::size_t i = closePos + 1; i-- > 0;) {
    if (text[i] == close) {
      ++depth;
    } else if (text[i] == open && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Position of the keyword "operator" as a whole word starting a name part (after "::", a space
// or at the start); npos when the function is no operator.
std::size_t operatorKeyword(std::string_view text) {
  static constexpr std::string_view kKeyword = "operator";
  for (std::size_t pos = text.find(kKeyword); pos != std::string_view::npos;
       pos = text.find(kKeyword, pos + 1)) {
    bool const startsPart = pos == 0 || text[pos - 1] == ':' || text[pos - 1] == ' ';
    std::size_t const after = pos + kKeyword.size();
    bool const endsWord = after == text.size() || !isIdentifierChar(text[after]);
    if (startsPart && endsWord) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string qualifiedFunctionName(std::string_view pretty) {
  pretty = trim(pretty);
  // Template bindings come last, in square brackets: " [with T = X]" (gcc) or " [T = X]" (clang).
  // Match the final ']' backwards, since a bound type may hold brackets of its own ("int [3]").
  std::string_view bindingsClause;
  if (!pretty.empty() && pretty.back() == ']') {
    std::size_t const open = matchingOpen(pretty, pretty.size() - 1, '[', ']');
    if (open != std::string_view::npos && open > 0 && pretty[open - 1] == ' ') {
      bindingsClause = pretty.substr(open + 1, pretty.size() - open - 2);
      if (bindingsClause.starts_with("with ")) {
        bindingsClause.remove_prefix(5);
      }
      pretty = trim(pretty.substr(0, open));
    }
  }
  // A lambda reports as the function that defines it: gcc appends "::<lambda(int)>", clang
  // "::(anonymous class)::operator()(int) const" or "::(lambda at file:line:col)::operator()...".
  for (std::string_view const marker : {"::<lambda", "::(anonymous class)", "::(lambda at "}) {
    std::size_t const pos = pretty.find(marker);
    if (pos != std::string_view::npos) {
      pretty = trim(pretty.substr(0, pos));
    }
  }
  // Drop the parameter list and what follows it (" const", " &&"): the group closed by the last
  // ')'. The parentheses of "operator()" come before it and stay.
  std::size_t const close = pretty.rfind(')');
  if (close != std::string_view::npos) {
    std::size_t const open = matchingOpen(pretty, close, '(', ')');
    if (open != std::string_view::npos) {
      pretty = pretty.substr(0, open);
    }
  }
  // An operator's name may hold spaces ("operator bool", "operator const char*") and unbalanced
  // angle brackets ("operator<"), so only the text before the keyword is scanned for the start.
  std::size_t const operatorPos = operatorKeyword(pretty);
  std::size_t const scanEnd = operatorPos == std::string_view::npos ? pretty.size() : operatorPos;
  // The return type and specifiers end at the last space outside brackets.
  int depth = 0;
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < scanEnd; ++i) {
    char const c = pretty[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (c == ' ' && depth == 0) {
      nameStart = i + 1;
    }
  }
  // clang binds '&' and '*' of a returned reference or pointer to the name: "const A &qor::f()".
  while (nameStart < pretty.size() && (pretty[nameStart] == '&' || pretty[nameStart] == '*')) {
    ++nameStart;
  }
  std::string name(pretty.substr(nameStart));
  for (auto const& [parameter, value] : templateBindings(bindingsClause)) {
    name = substituteWord(name, parameter, value);
  }
  return name;
}

std::string sourcePathFromFile(std::string_view file) {
  // Below a layer folder of the source tree, or below the package's include folder, through which
  // headers are included (in the build and once installed). The toolkits' headers sit one folder
  // deeper in the source tree than below the include folder, so that folder is put back.
  struct Root {
    std::string_view folder;
    std::string_view prefix;
  };
  static constexpr std::array<Root, 6> roots{{{"src/", ""},
                                              {"platform/", ""},
                                              {"toolkits/", ""},
                                              {"QorIssueUi/Headless/", "headless/Headless/"},
                                              {"QorIssueUi/Qt/", "qt/Qt/"},
                                              {"QorIssueUi/", ""}}};
  std::size_t best = std::string_view::npos;
  Root const* bestRoot = nullptr;
  for (Root const& root : roots) {
    for (std::size_t pos = file.rfind(root.folder); pos != std::string_view::npos;
         pos = pos == 0 ? std::string_view::npos : file.rfind(root.folder, pos - 1)) {
      if (pos == 0 || file[pos - 1] == '/') {
        // The rightmost folder wins; at the same place the first (longest) entry.
        if (best == std::string_view::npos || pos > best) {
          best = pos;
          bestRoot = &root;
        }
        break;
      }
    }
  }
  std::string path;
  if (bestRoot != nullptr) {
    path = bestRoot->prefix;
    file.remove_prefix(best + bestRoot->folder.size());
  }
  std::size_t const slash = file.rfind('/');
  std::size_t const dot = file.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    file = file.substr(0, dot);
  }
  path += file;
  return path;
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
