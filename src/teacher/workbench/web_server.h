// The workbench as the server of the browser edition, on one TCP port:
//   GET  /...           the browser edition's files, from its directory only;
//   GET  /link          a WebSocket carrying the classroom link;
//   POST /submit?name=  homework, written into the watched homework folder.
// On the link every message is one datagram of the classroom protocol, unchanged, both
// ways: the tab answers the beacon with the acknowledgement, takes "sendfile", the
// header and the pieces, answering "sendnext", and takes "kstime". Each tab is a machine
// of the class under its address and port (isBrowserAddress); the beacon it gets names
// the address its connection reached this machine at.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "teacher/workbench/class_link.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace parlek::teacher {

inline constexpr int kDefaultWebPort = 8080;

struct HttpRequest;

struct WebServerSettings {
    std::string root;                           // the browser edition's files
    std::int64_t maxSubmissionBytes = 4 << 20;  // a lab is far smaller
    int maxLinks = 200;                         // browser tabs on the link at once
    int maxConnections = 256;                   // HTTP connections at once
    int idleTimeoutMs = 30000;                  // a silent HTTP connection is closed
};

// Where the browser edition is: share/parlek/web beside the executable's bin directory
// when installed, else web/dist of the build or source tree; the installed place when
// there is none, so that the page saying so names it.
std::string defaultWebRoot(const std::string& executableDir);

class WebServer : public QObject, public DatagramPort {
    Q_OBJECT
  public:
    // Datagrams to anything but a browser tab go out through `datagrams`.
    WebServer(WebServerSettings settings, DatagramPort& datagrams, QObject* parent = nullptr);
    ~WebServer() override;

    // False with a reason when the port cannot be had.
    bool listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 port() const;
    const WebServerSettings& settings() const { return settings_; }
    // Where submissions go; empty: no folder chosen, and they are refused.
    void setSubmissionsDir(const std::string& dir) { submissionsDir_ = dir; }
    // HTTP connections open now (not counting the links).
    int openConnections() const { return static_cast<int>(exchanges_.size()); }

    bool send(const std::string& address, std::string_view bytes) override;
    std::vector<LinkPeer> peers() const override;

    // Each message of a tab, as a datagram from its address.
    std::function<void(const Datagram&)> received;
    // A tab's link closed; its address is not used again.
    std::function<void(const std::string& address)> closed;

  private:
    struct Exchange;
    struct Link {
        QWebSocket* socket = nullptr;
        std::string teacherAddress;
    };

    void accept();
    void readable(QTcpSocket* socket);
    bool handle(Exchange& ex, const HttpRequest& r);
    void serveFile(Exchange& ex, const HttpRequest& r);
    void startSubmission(Exchange& ex, const HttpRequest& r);
    void readBody(Exchange& ex);
    bool upgrade(Exchange& ex, const HttpRequest& r);
    void adoptLinks();
    bool pump(Exchange& ex);
    void respond(Exchange& ex, int status, const QByteArray& type, const QByteArray& body,
                 const QByteArray& extraHeaders = {}, bool headOnly = false);
    void finish(Exchange& ex);
    Exchange* exchangeOf(QTcpSocket* socket);

    WebServerSettings settings_;
    DatagramPort& datagrams_;
    std::string submissionsDir_;
    QTcpServer* tcp_;
    QWebSocketServer* ws_;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Exchange>> exchanges_;
    // Connections handed to the WebSocket server whose handshake is not done yet.
    std::map<std::string, QPointer<QTcpSocket>> handshaking_;
    std::map<std::string, Link> links_;
};

}  // namespace parlek::teacher
