#pragma once

#include <QString>

namespace quillmoss {

// The licence notices the program carries in its resources: its list of what it is built on,
// then the licences of the faces and icons it ships, those it was built with.
class LicenseNotices
{
public:
    // Every notice carried, one after another under its heading; the list alone when the
    // build carries no faces or icons.
    static QString text();
};

} // namespace quillmoss
