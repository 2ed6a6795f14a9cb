// The workbench's datagram port on a QUdpSocket: datagrams arrive as events of the
// window's thread, as the student program receives its own.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "teacher/workbench/class_link.h"

class QUdpSocket;

namespace parlek::teacher {

class QtDatagramPort : public QObject, public DatagramPort {
    Q_OBJECT
  public:
    explicit QtDatagramPort(QObject* parent = nullptr);
    // Binds to address:teacher port; false with a reason.
    bool open(const std::string& address, std::string& error);
    bool send(const std::string& address, std::string_view bytes) override;

    std::function<void(const Datagram&)> received;

  private:
    void readPending();
    QUdpSocket* socket_;
};

}  // namespace parlek::teacher
