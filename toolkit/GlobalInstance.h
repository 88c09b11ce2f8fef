#pragma once

namespace toolkit {

// A window held in one global pointer, made once at start and destroyed at
// the end: how to find it, make it and destroy it, for the tables that list
// the program's windows. Seen as Base, the class its users need.
template <typename Base>
struct GlobalInstance {
    Base* (*get)();
    void (*create)();
    void (*destroy)();
};

template <typename Window, Window** instance, typename Base = Window>
constexpr GlobalInstance<Base> globalInstance()
{
    return {[]() -> Base* { return *instance; }, [] { *instance = new Window(); },
            [] {
                delete *instance;
                *instance = nullptr;
            }};
}

}  // namespace toolkit
