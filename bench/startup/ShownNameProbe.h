#pragma once

#include <memory>
#include <string>

// Whether one program's window shows an object of a given name and role, read over the
// accessibility bus as briefly as a screen reader's search: hidden branches are skipped and the
// reading stops at the first match, so that a program being timed spends little of its main
// thread answering. No Qt here: the accessibility client library brings GLib, whose headers
// clash with Qt's keywords.
namespace quillmoss::bench {

class ShownNameProbe
{
public:
    explicit ShownNameProbe(long pid);
    ~ShownNameProbe();
    ShownNameProbe(const ShownNameProbe &) = delete;
    ShownNameProbe &operator=(const ShownNameProbe &) = delete;

    // False while the program has not registered with the bus or does not show it.
    bool shows(const std::string &name, const std::string &role);

private:
    long m_pid;
    std::shared_ptr<void> m_application;
};

} // namespace quillmoss::bench
