#pragma once

#include <QObject>

namespace quillmoss {

// Whether the network and the power source suit automatic installs right now.
class InstallConditions : public QObject
{
    Q_OBJECT
public:
    // Why automatic installs should wait.
    enum class Wait { network, power };
    Q_ENUM(Wait)

    using QObject::QObject;
};

} // namespace quillmoss
