#pragma once
// The one owner of the program's process-wide state. Every manager, registry, service slot and
// per-process table that lives for the whole run is made here on first use (`Get<T>()`), and
// `ResetAll()` drops them all, newest first: between tests, and at quit before static destruction,
// so each destructor still finds what was made before it.
//
// State that must not be remade stays a static of its owner, which registers how to empty it
// (`Keep`, or a `Kept` static beside it); ResetAll runs that at the state's place in the order and
// keeps the object. That is state other threads or destructors may reach until the process ends
// (log fan-out, the lifecycle relay, the main-thread queue, the scene's node tree), and state whose
// reset keeps a part (the frame clock, listener tokens).
//
// Adding state: hold it in a type with a default constructor (a holder struct in an anonymous
// namespace is fine) and reach it through ProcessState::Get<Holder>() instead of a function-local
// static. Its destructor is its reset.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class ProcessState {
public:
    // The process-wide T, made with T's default constructor on first use and the same object until
    // it is reset. Thread-safe. Reading it from inside T's own constructor is a fault (see GetOrNull).
    template <class T>
    static T& Get() {
        T* made = GetOrNull<T>();
        if (!made) ReadInsideConstructor(typeid(T));
        return *made;
    }

    // Like Get, but null while T is being constructed on this thread (a constructor that reaches
    // its own type through a helper finds none instead of starting a second construction).
    template <class T>
    static T* GetOrNull() {
        if (T* ready = Slot<T>::ptr.load(std::memory_order_acquire)) return ready;
        if (Slot<T>::constructing) return nullptr;
        std::lock_guard lock(Slot<T>::mutex);
        if (T* ready = Slot<T>::ptr.load(std::memory_order_relaxed)) return ready;
        Slot<T>::constructing = true;
        T* made = nullptr;
        try {
            made = new T();
        } catch (...) {
            Slot<T>::constructing = false;
            throw;
        }
        Slot<T>::constructing = false;
        Slot<T>::ptr.store(made, std::memory_order_release);
        Register(typeid(T), &Drop<T>);
        return made;
    }

    // The T made so far, or null; never makes one.
    template <class T>
    static T* Existing() {
        return Slot<T>::ptr.load(std::memory_order_acquire);
    }

    // Drops T alone (the next Get makes a fresh one).
    template <class T>
    static void Reset() {
        if (Unregister(&Drop<T>)) Drop<T>();
    }

    // Registers state that outlives every reset: `clear` empties it in each ResetAll. Call once,
    // when the state is made.
    static void Keep(const char* name, std::function<void()> clear);
    // Keep as a static beside the state: `static const ProcessState::Kept kept("name", [] {...});`
    struct Kept {
        Kept(const char* name, std::function<void()> clear) { Keep(name, std::move(clear)); }
    };

    // Empties every kept state (oldest first), then drops every state made with Get, newest first,
    // and empties the kept ones again for what those destructors left there. State that is made
    // again while this runs (a destructor reaching a manager already dropped) is dropped as well.
    static void ResetAll();

    // The registered state, oldest first (type names, or the names given to Keep).
    static std::vector<std::string> Names();

private:
    template <class T>
    struct Slot {
        static inline std::atomic<T*> ptr{nullptr};
        static inline std::mutex mutex;
        static inline thread_local bool constructing = false;
    };

    template <class T>
    static void Drop() {
        T* gone = nullptr;
        {
            std::lock_guard lock(Slot<T>::mutex);
            gone = Slot<T>::ptr.exchange(nullptr, std::memory_order_acq_rel);
        }
        delete gone;
    }

    using DropFn = void (*)();
    static void Register(const std::type_info& type, DropFn drop);
    static bool Unregister(DropFn drop);
    [[noreturn]] static void ReadInsideConstructor(const std::type_info& type);
};

}  // namespace engine
