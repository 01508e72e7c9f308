#pragma once
// Class name of a type without namespaces or template arguments ("sol::ResourcesManager" ->
// "ResourcesManager").
#include <string>
#include <typeinfo>

namespace engine {

std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace engine
