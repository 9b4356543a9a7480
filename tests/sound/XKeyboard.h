// Keys typed on an X server through its test extension, as a keyboard's reach the window that
// has the focus. Kept apart from Qt: Xlib's headers define names Qt uses.
#pragma once

#include <memory>
#include <string>

namespace qf::test {

class XKeyboard {
  public:
    enum class Key { F1, Escape };
    explicit XKeyboard(const std::string& display);
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    bool connected() const;
    // Pressed and released, and sent at once.
    void type(Key key);

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace qf::test
