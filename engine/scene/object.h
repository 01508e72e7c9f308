#pragma once
// Base of nodes and components: a life token that weak references watch, so a reference to a
// destroyed object reads as none.
#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> LifeToken() const { return life_; }
    // Destroy was requested; the object still exists until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    friend class Scene;
    bool destroyRequested_ = false;

private:
    std::shared_ptr<char> life_ = std::make_shared<char>('\0');
};

// Weak reference to a node or component: null once the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : ptr_(p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) life_ = p->LifeToken();
    }
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
