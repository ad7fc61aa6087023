#pragma once

#include <memory>

namespace qor {

// A factory of T objects that modules register with the host; create() hands ownership of a new
// object to the caller, or yields null.
template <class T>
class FactoryPlant {
public:
  virtual ~FactoryPlant() = default;
  [[nodiscard]] virtual std::unique_ptr<T> create() = 0;
};

// A factory plant over any callable.
template <class T, class Function>
class FunctionFactoryPlant : public FactoryPlant<T> {
public:
  explicit FunctionFactoryPlant(Function function) : m_function(std::move(function)) {}
  [[nodiscard]] std::unique_ptr<T> create() override { return m_function(); }

private:
  Function m_function;
};

}  // namespace qor
