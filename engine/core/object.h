#pragma once
// Base of every engine object (scene objects and components) and the weak handles that observe
// them. A handle is a slot index plus a generation: once the object is destroyed its slot's
// generation moves on, so every handle that pointed at it reads as absent instead of dangling.
// Thread safety: main thread only.

#include <cstdint>
#include <type_traits>

#include "engine/core/check.h"

namespace Engine {

class Object;

namespace Detail {
/// One entry of the handle registry (object.cpp): the object in a slot and the slot's generation.
struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
/// The registry's entries as the inline lookup reads them (slot 0 is never used).
struct HandleTable {
    const HandleSlot* slots = nullptr;
    std::uint32_t count = 0;
};
extern HandleTable g_handles;
}  // namespace Detail

/// Untyped weak handle to an engine object; {0, 0} is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    /// The object, or nullptr once it has been destroyed (or for the null handle). Inline: hot
    /// loops (tweens, UI) resolve many handles a frame.
    Object* Get() const {
        const Detail::HandleTable& table = Detail::g_handles;
        if (index == 0 || index >= table.count) return nullptr;
        const Detail::HandleSlot& slot = table.slots[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    /// Whether the object is still alive.
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle&) const = default;
};

/// Common base: registers itself for weak handles on construction, retires them on destruction.
class Object {
public:
    Object();
    /// A copy is a new object with its own handle.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// The weak handle of this object.
    Handle handle() const { return m_handle; }
    /// How many engine objects are alive (diagnostics and tests).
    static std::uint32_t LiveCount();

private:
    Handle m_handle;
};

/// Typed weak handle: Get() returns the object or nullptr once it was destroyed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    /// Observes the object (nullptr gives the null handle).
    ObjectRef(T* object)
        : m_handle(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
    /// Converts from a handle to a derived type.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    ObjectRef(const ObjectRef<U>& other) : ObjectRef(static_cast<T*>(other.Get())) {}

    /// The object, or nullptr once it has been destroyed.
    T* Get() const { return static_cast<T*>(m_handle.Get()); }
    /// Whether the object is still alive.
    explicit operator bool() const { return Get() != nullptr; }
    /// Member access; only for a handle known to be alive (a debug build stops otherwise).
    T* operator->() const {
        T* object = Get();
        SP_CHECK(object, kDeadHandle);
        return object;
    }
    /// The object; only for a handle known to be alive (a debug build stops otherwise).
    T& operator*() const { return *operator->(); }
    /// The untyped handle.
    Handle handle() const { return m_handle; }
    /// Forgets the object.
    void Reset() { m_handle = {}; }
    /// Same object (or both null).
    bool operator==(const ObjectRef& o) const { return m_handle == o.m_handle; }

private:
    static constexpr const char* kDeadHandle =
        "an ObjectRef to a destroyed (or no) object was dereferenced: a destroyed object reads "
        "as absent through every handle, so test the handle first (if (ref) or ref.Get())";
    Handle m_handle;
};

}  // namespace Engine
