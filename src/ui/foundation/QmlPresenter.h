#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A presenter that a view declares in QML. Bindings run before any component is complete, so a
// view could read a presenter whose required properties are not all set yet; the presenter
// therefore starts only once QML has set them all, and says so through `ready`, which the
// composing view waits for before it hands the presenter over. A presenter built over another
// one waits for that one to start first, in whatever order QML completes them.
class QmlPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    using QObject::QObject;

    bool isReady() const { return m_ready; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void readyChanged();

protected:
    // Runs once, when every property QML sets has its value.
    virtual void start() = 0;
    // For a presenter made in C++ with everything it needs: starts it now, ready at once.
    void startNow();
    // The presenter this one is built over, which must have started before it starts; none.
    virtual QmlPresenter *builtOver() const { return nullptr; }

private:
    bool m_ready = false;
    bool m_waiting = false;
};

} // namespace quillmoss
