/*
 * Carries the workbench's datagrams over one QUdpSocket that the port owns. open binds it to the
 * given address on the teacher port, and send writes to a student's address on the student port.
 * Each readyRead drains every pending datagram into the received callback as a dotted sender
 * address and its bytes. Nothing arrives until open has succeeded, and with received unset,
 * arriving datagrams are read and dropped.
 */
#include "teacher/workbench/qt_port.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "classroom/protocol.h"

namespace parlek::teacher {

QtDatagramPort::QtDatagramPort(QObject* parent) : QObject(parent), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &QtDatagramPort::readPending);
}

bool QtDatagramPort::open(const std::string& address, std::string& error) {
    const QHostAddress host(QString::fromStdString(address));
    if (!socket_->bind(host, static_cast<quint16>(protocol::kTeacherPort))) {
        error = "cannot listen on " + address + ":" + std::to_string(protocol::kTeacherPort) +
                ": " + socket_->errorString().toStdString();
        return false;
    }
    return true;
}

bool QtDatagramPort::send(const std::string& address, std::string_view bytes) {
    const qint64 n =
        socket_->writeDatagram(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               QHostAddress(QString::fromStdString(address)),
                               static_cast<quint16>(protocol::kStudentPort));
    // A short write counts as failure. writeDatagram's -1 on error never equals a size, so errors
    // are reported as false too.
    return n == static_cast<qint64>(bytes.size());
}

void QtDatagramPort::readPending() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram(protocol::kDatagramBuffer);
        // Datagrams are still taken off the socket when no receiver is set, so the queue empties
        // and readyRead can fire again.
        if (!d.isValid() || !received) continue;
        const QByteArray bytes = d.data();
        // IPv4-mapped senders read as plain dotted addresses.
        bool ok = false;
        const quint32 v4 = d.senderAddress().toIPv4Address(&ok);
        // A sender with no IPv4 form is dropped, because every Datagram carries a dotted IPv4
        // address.
        if (!ok) continue;
        received(Datagram{QHostAddress(v4).toString().toStdString(),
                          std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    }
}

}  // namespace parlek::teacher
