#include "engine/core/process_state.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace engine {
namespace {

struct Entry {
    const std::type_info* type = nullptr;  // made with Get
    void (*drop)() = nullptr;
    std::string keptName;  // kept state
    std::function<void()> clear;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;  // oldest first
};

// Never destroyed: threads that end late, and statics torn down at exit, may still register or
// unregister.
Registry& Reg() {
    static auto* registry = new Registry;
    return *registry;
}

std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string NameOf(const Entry& e) { return e.type ? Demangled(*e.type) : e.keptName; }

void Run(const Entry& e) {
    if (e.drop) {
        e.drop();
        return;
    }
    try {
        if (e.clear) e.clear();
    } catch (const std::exception& ex) {
        LogError("process state " + e.keptName + " could not be cleared: " + ex.what());
    }
}

// The entries made with Get, taken out of the registry.
std::vector<Entry> TakeMade() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<Entry> made;
    std::vector<Entry> kept;
    for (Entry& e : r.entries) (e.drop ? made : kept).push_back(std::move(e));
    r.entries = std::move(kept);
    return made;
}

std::vector<Entry> KeptEntries() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<Entry> kept;
    for (const Entry& e : r.entries)
        if (!e.drop) kept.push_back(e);
    return kept;
}

void ClearKept() {
    for (const Entry& e : KeptEntries()) Run(e);
}

}  // namespace

void ProcessState::Register(const std::type_info& type, DropFn drop) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({&type, drop, {}, {}});
}

bool ProcessState::Unregister(DropFn drop) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (auto it = r.entries.begin(); it != r.entries.end(); ++it)
        if (it->drop == drop) {
            r.entries.erase(it);
            return true;
        }
    return false;
}

void ProcessState::Keep(const char* name, std::function<void()> clear) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({nullptr, nullptr, name, std::move(clear)});
}

void ProcessState::ResetAll() {
    // Kept state first, oldest first: the scene's nodes go while every manager their destroy hooks
    // reach is still there, and a relay that reconnects to another (the lifecycle relay to the
    // window events) does so after that one was emptied.
    ClearKept();
    // Then what Get made, newest first. A destructor may reach state dropped before it and so make
    // it again: later rounds drop that.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Entry> batch = TakeMade();
        if (batch.empty()) break;
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) Run(*it);
    }
    std::string left;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        for (const Entry& e : r.entries)
            if (e.drop) left += " " + NameOf(e);
    }
    if (!left.empty()) LogError("process state made again on every reset:" + left);
    // What those destructors left behind in kept state (a queued action, a timer) goes too.
    ClearKept();
}

std::vector<std::string> ProcessState::Names() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    for (const Entry& e : r.entries) names.push_back(NameOf(e));
    return names;
}

void ProcessState::ReadInsideConstructor(const std::type_info& type) {
    LogError(Demangled(type) + " read from inside its own constructor");
    std::abort();
}

}  // namespace engine
