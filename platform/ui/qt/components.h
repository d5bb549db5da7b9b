// Components: named objects in an ownership tree. An owner keeps its
// components in the order they were inserted, frees them when it is freed,
// and refuses a second component of the same name. A component's Name is the
// object name of its Qt object, so Qt tools and the suite see one name.
//
// TComponent is a mix-in beside the Qt class a component is built on
// (QObject for non-visual components, QWidget for controls), since a class
// can have only one QObject base. Its own destructor must therefore not ask
// the Qt side for anything: by then the derived parts are gone.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/qt_text.h"

#include <QMetaType>
#include <QObject>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kn {

// The root of the classes that events name as their sender.
class TObject {
public:
    virtual ~TObject() = default;
};

// An event: a method together with the object it is called on. Copies keep
// both, and two events are equal when both agree.
template <class... Args> class TMethodEvent {
public:
    TMethodEvent() = default;
    template <class C>
    TMethodEvent(C* object, void (C::*method)(Args...)) : object_(object), call_(&Call<C>) {
        static_assert(sizeof(method) <= sizeof(code_));
        std::memcpy(code_, &method, sizeof(method));
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Args... args) const {
        if (call_ != nullptr)
            call_(object_, code_, args...);
    }
    // The object the method is called on.
    void* Data() const { return object_; }
    // Whether both events run the same method, whatever their objects.
    bool SameCode(const TMethodEvent& other) const {
        return call_ == other.call_ && std::memcmp(code_, other.code_, sizeof(code_)) == 0;
    }
    // This event's method called on another object of its class.
    TMethodEvent WithData(void* object) const {
        TMethodEvent copy = *this;
        copy.object_ = object;
        return copy;
    }
    friend bool operator==(const TMethodEvent& a, const TMethodEvent& b) {
        return a.object_ == b.object_ && a.SameCode(b);
    }

private:
    using CallFn = void (*)(void*, const unsigned char*, Args...);
    template <class C> static void Call(void* object, const unsigned char* code, Args... args) {
        void (C::*method)(Args...);
        std::memcpy(&method, code, sizeof(method));
        (static_cast<C*>(object)->*method)(args...);
    }

    void* object_ = nullptr;
    CallFn call_ = nullptr;
    alignas(void*) unsigned char code_[2 * sizeof(void*)] = {};
};

using TNotifyEvent = TMethodEvent<TObject*>;

// A class reference: tells whether an object is of the class or of a class
// derived from it. ClassOf<TCheckBox> is the reference of TCheckBox.
using TClass = bool (*)(const TObject* object);
template <class T> bool IsOfClass(const TObject* object) {
    return dynamic_cast<const T*>(object) != nullptr;
}
template <class T> constexpr TClass ClassOf = &IsOfClass<T>;

class EComponentError : public Exception {
public:
    using Exception::Exception;
};

class TComponent : public TObject {
public:
    // Inserts itself into the owner's components (after the ones there).
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    // Frees the owned components, last first, and leaves the owner.
    ~TComponent() override;

    // The Qt object this component is.
    virtual QObject* QtObject() = 0;
    const QObject* QtObject() const { return const_cast<TComponent*>(this)->QtObject(); }

    UnicodeString Name() const;
    // Raises EComponentError when the owner already has another component
    // of that name (names compared without case). An empty name is allowed
    // for any number of components.
    void SetName(std::u16string_view name);

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // Raises EListError for an index out of range.
    TComponent* Components(int index) const;
    // The owned component of that name (without case); nullptr when none.
    TComponent* FindComponent(std::u16string_view name) const;
    // Moves the component under this owner, at the end of its components.
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t tag) { tag_ = tag; }

    // True while the component's saved state is being put back.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

private:
    void CheckNameFree(std::u16string_view name, const TComponent* self) const;

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    intptr_t tag_ = 0;
    bool loading_ = false;
};

// A component that is no control: menus, menu items, timers and the like.
class TNonVisualComponent : public QObject, public TComponent {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Name READ Name WRITE SetName)
    Q_PROPERTY(intptr_t Tag READ Tag WRITE SetTag)
public:
    explicit TNonVisualComponent(TComponent* owner) : TComponent(owner) {}
    QObject* QtObject() override { return this; }
};

// The component a Qt object is, when it is one.
TComponent* ComponentOf(QObject* object);

} // namespace kn

Q_DECLARE_METATYPE(kn::UnicodeString)
Q_DECLARE_METATYPE(kn::TNotifyEvent)
