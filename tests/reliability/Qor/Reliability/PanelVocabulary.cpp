/*
 * Maps an issue type to its filter button index; Message and values outside the enumeration both
 * end at 2.
 */
#include "Qor/Reliability/PanelVocabulary.h"

namespace qor::test::reliability {

std::size_t PanelVocabulary::filterOf(log::issue::Category::Type type) {
  switch (type) {
    case log::issue::Category::Type::Error:
      return 0;
    case log::issue::Category::Type::Warning:
      return 1;
    case log::issue::Category::Type::Message:
      break;
  }
  return 2;
}

}  // namespace qor::test::reliability
