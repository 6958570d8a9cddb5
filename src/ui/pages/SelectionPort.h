#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

namespace quillmoss {

// One of the window's selections as a page sees it: the window owns the set, a page reads it
// and asks for a new one. Pages never import the window, so whoever builds both joins them here.
class SelectionPort : public QObject
{
    Q_OBJECT
public:
    using IdSet = QSet<QString>;

    SelectionPort(std::function<IdSet()> read, std::function<void(const IdSet &)> write, QObject *parent = nullptr)
        : QObject(parent)
        , m_read(std::move(read))
        , m_write(std::move(write))
    {}

    IdSet ids() const { return m_read ? m_read() : IdSet{}; }
    void request(const IdSet &ids)
    {
        if (m_write)
            m_write(ids);
    }

signals:
    // The owner calls this after each change of the set.
    void changed();

private:
    std::function<IdSet()> m_read;
    std::function<void(const IdSet &)> m_write;
};

// What a page keeps of a port. A loader lets go of a page later than the window that owns the
// port, and the model may still speak to the page in between: then it reads no selection and
// asks for none.
class SelectionLink
{
public:
    SelectionLink(SelectionPort &port)
        : m_port(&port)
    {}

    SelectionPort::IdSet ids() const { return m_port ? m_port->ids() : SelectionPort::IdSet{}; }
    void request(const SelectionPort::IdSet &ids) const
    {
        if (m_port)
            m_port->request(ids);
    }
    SelectionPort *port() const { return m_port; }

private:
    QPointer<SelectionPort> m_port;
};

} // namespace quillmoss
