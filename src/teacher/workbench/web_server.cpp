/*
 * Serves the browser edition over plain HTTP/1.1 on one TCP port and bridges browser tabs into the
 * classroom's datagram link. Each accepted socket gets an Exchange that goes from Head either to
 * Body (a lab upload written into the homework folder) or to Sending (a static file in pieces). It
 * returns to Head afterwards, or goes to Closing when the connection must end. readyRead drives an
 * exchange through readable, and bytesWritten keeps a file flowing. A GET /link with an Upgrade
 * header leaves the exchange table for the QWebSocketServer, and adoptLinks keeps the finished
 * sockets keyed by "ip:port". send routes those addresses over the WebSocket and all others to the
 * datagram port.
 */
#include "teacher/workbench/web_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "classroom/protocol.h"
#include "classroom/submission.h"
#include "teacher/teacher_core.h"
#include "teacher/workbench/submissions.h"

#ifndef PARLEK_BUILD_WEB
// Without a build-time path the macro is empty, and defaultWebRoot skips it.
#define PARLEK_BUILD_WEB ""
#endif
#ifndef PARLEK_SOURCE_WEB
#define PARLEK_SOURCE_WEB ""
#endif

namespace parlek::teacher {

namespace {

// How much of the socket is peeked while looking for the end of a request head; a head that fills
// it unfinished gets 431.
constexpr qsizetype kMaxHead = 16 * 1024;
// The read size for a file being served and for each piece of an upload body.
constexpr qint64 kFilePiece = 64 * 1024;
// The most output queued on one socket before pump waits for bytesWritten.
constexpr qint64 kSendAhead = 256 * 1024;
// Longer link messages are not even read; of the rest only a datagram's worth counts.
constexpr quint64 kMaxLinkMessage = 64 * 1024;
// How long a socket handed to the WebSocket server may take to finish its handshake before it is
// aborted.
constexpr int kHandshakeMs = 10000;

// Codes not listed still get a reason phrase, so the status line stays well formed.
QByteArray statusText(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 411:
            return "Length Required";
        case 413:
            return "Content Too Large";
        case 426:
            return "Upgrade Required";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

// Only the kinds of file the browser edition is made of are served.
QByteArray mimeType(const QString& fileName) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"css", "text/css; charset=utf-8"},
        {"png", "image/png"},
        {"svg", "image/svg+xml"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"ico", "image/x-icon"},
        {"txt", "text/plain; charset=utf-8"},
        {"data", "application/octet-stream"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
    };
    // Only the last suffix counts, lower-cased: "app.JS" is JavaScript and "a.tar.gz" gets
    // nothing. An empty type makes serveFile answer 404.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto& [ext, type] : kTypes) {
        if (suffix == QLatin1String(ext)) return type;
    }
    return {};
}

// IPv4 and IPv4-mapped addresses come out dotted. Any other address gives an empty string, which
// callers take to mean not IPv4.
std::string ipv4Text(const QHostAddress& a) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString().toStdString() : std::string();
}

// Tabs are named "ip:port", so two tabs on one machine are separate link peers. An IPv6-only peer
// gets an empty name.
std::string browserName(const QHostAddress& a, quint16 port) {
    const std::string host = ipv4Text(a);
    return host.empty() ? std::string() : host + ":" + std::to_string(port);
}

// Decoding replaces invalid sequences, so bytes that do not survive the round trip unchanged were
// not UTF-8.
bool validUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

}  // namespace

// Tries the installed share/parlek/web next to the executable's parent folder, then the two
// build-time paths, and takes the first that is an existing directory. When none exists, the
// installed path is still returned (empty if executableDir is), so the caller has a place to
// report.
std::string defaultWebRoot(const std::string& executableDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string installed =
        executableDir.empty() ? std::string()
                              : (fs::path(executableDir) / ".." / "share" / "parlek" / "web")
                                    .lexically_normal()
                                    .string();
    for (const std::string& dir :
         {installed, std::string(PARLEK_BUILD_WEB), std::string(PARLEK_SOURCE_WEB)}) {
        if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
    }
    return installed;
}

// A parsed request head. Headers keep their order and duplicates, which handle relies on to count
// Content-Length lines.
struct HttpRequest {
    QByteArray method;
    QByteArray path;  // as sent, still percent-encoded
    QByteArray query;
    bool http10 = false;
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // names in lower case

    // The first header of that name wins, and name must be given in lower case to match.
    QByteArray header(const char* name) const {
        for (const auto& [n, v] : headers) {
            if (n == name) return v;
        }
        return {};
    }
    bool has(const char* name) const {
        return std::any_of(headers.begin(), headers.end(),
                           [&](const auto& h) { return h.first == name; });
    }
    // A comma-separated header holding `token`, in any case.
    bool hasToken(const char* name, const char* token) const {
        // Example: "Connection: Keep-Alive, Upgrade" holds "upgrade". An absent header splits into
        // one empty token and matches nothing.
        for (const QByteArray& t : header(name).split(',')) {
            if (t.trimmed().toLower() == token) return true;
        }
        return false;
    }
};

// Per-connection state. The idle timer is a child of the socket. upload and uploadName belong to
// Body and file to Sending. Once set, closeAfter is never cleared for the connection.
struct WebServer::Exchange {
    enum class State { Head, Body, Sending, Closing };
    QTcpSocket* socket = nullptr;
    QTimer* idle = nullptr;
    State state = State::Head;
    bool closeAfter = false;
    std::unique_ptr<QSaveFile> upload;
    QString uploadName;
    qint64 bodyLeft = 0;
    std::unique_ptr<QFile> file;
};

namespace {

// The request line and the header lines, each ending in CRLF, without the blank line
// after them: 0 with `r` filled, or the status to refuse them with.
int parseHead(const QByteArray& head, HttpRequest& r) {
    // Example: "GET / HTTP/1.1\r\nHost: x\r\n" splits into three lines, the last one empty because
    // the head ends in a newline. A head without that final newline is refused.
    QList<QByteArray> lines = head.split('\n');
    if (lines.size() < 2 || !lines.back().isEmpty()) return 400;
    lines.removeLast();
    QByteArray first = lines.front();
    if (!first.endsWith('\r')) return 400;
    first.chop(1);
    const QList<QByteArray> parts = first.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty()) return 400;
    r.method = parts[0];
    if (parts[2] == "HTTP/1.0") {
        r.http10 = true;
    } else if (parts[2] != "HTTP/1.1") {
        // A version other than 1.0 or 1.1 that still starts with "HTTP/" gets 505; anything else
        // gets 400.
        return parts[2].startsWith("HTTP/") ? 505 : 400;
    }
    const QByteArray& target = parts[1];
    // Control characters are every byte below 0x20 except tab, plus DEL. Tabs in the target are
    // refused separately.
    const auto control = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    };
    // Nothing of a request may end up in an answer's header as a line break.
    if (!target.startsWith('/') || std::any_of(target.begin(), target.end(), control) ||
        target.contains('\t')) {
        return 400;
    }
    const qsizetype q = target.indexOf('?');
    // The query is split off at the first '?', and later '?' stay in the query.
    r.path = q < 0 ? target : target.left(q);
    r.query = q < 0 ? QByteArray() : target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (!line.endsWith('\r')) return 400;
        line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no blanks in a name: a request smuggled past a proxy
        // reads differently here than there.
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t') return 400;
        if (std::any_of(line.begin(), line.end(), control)) return 400;
        // Names are lower-cased here, which is why every lookup uses a lower-case name.
        const QByteArray name = line.left(colon).toLower();
        if (name.contains(' ') || name.contains('\t')) return 400;
        // Values lose surrounding blanks, and an empty value is kept as a present header.
        r.headers.emplace_back(name, line.mid(colon + 1).trimmed());
    }
    return 0;
}

// The value of `key` in a query string, decoded; nothing when it is absent.
std::optional<QByteArray> queryValue(const QByteArray& query, const QByteArray& key) {
    // Keys are compared after percent-decoding, and values are decoded after '+' becomes a space.
    // The first matching pair wins. Example: "name=a%2Bb+c.txt" yields "a+b c.txt".
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray k = QByteArray::fromPercentEncoding(eq < 0 ? pair : pair.left(eq));
        if (k != key) continue;
        // A key without '=' is present with an empty value, not absent.
        QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        v.replace('+', ' ');
        return QByteArray::fromPercentEncoding(v);
    }
    return std::nullopt;
}

// The lab's file name in the homework folder, as the student program names it on the
// share: the typed name made safe, then ".txt". Empty with a reason when refused.
std::string submissionName(const QByteArray& query, std::string& why) {
    // The checks run in order and the first failure gives its reason: missing or empty, not UTF-8,
    // a folder separator, the wrong ending, a name safeFileName would change, or one of the
    // class's own files.
    const auto value = queryValue(query, "name");
    if (!value || value->isEmpty()) {
        why = "no name: POST /submit?name=NAME.txt";
        return {};
    }
    if (!validUtf8(*value)) {
        why = "the name is not UTF-8";
        return {};
    }
    const std::string name = value->toStdString();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        why = "a plain file name, without folders";
        return {};
    }
    constexpr std::string_view kTxt = ".txt";
    // The ending is case-sensitive, so "lab.TXT" is refused, and so is a bare ".txt" with no stem.
    if (name.size() <= kTxt.size() ||
        name.compare(name.size() - kTxt.size(), kTxt.size(), kTxt) != 0) {
        why = "the name must end in .txt";
        return {};
    }
    const std::string stem = name.substr(0, name.size() - kTxt.size());
    // A name that safeFileName would alter is refused rather than rewritten, so the saved file
    // always carries exactly the name the client asked for.
    if (safeFileName(stem) != stem) {
        why =
            "not a name the homework folder takes (at most 120 bytes; no control "
            "characters, no \\/:*?\"<>|, no .. and no dots or blanks at the ends)";
        return {};
    }
    // Example: "sim.txt" passes every earlier check but is one of the class's own files.
    if (!isSubmissionFile(name)) {
        why = "a file of the class's own, not a lab";
        return {};
    }
    return name;
}

// A page of another site may use neither the link nor the submission: its Origin
// names another host than the one it asks.
bool sameOrigin(const HttpRequest& r) {
    if (!r.has("origin")) return true;
    const QUrl origin(QString::fromLatin1(r.header("origin")));
    const QByteArray host = r.header("host").toLower();
    return origin.isValid() && !host.isEmpty() && origin.authority().toLower().toLatin1() == host;
}

QByteArray notBuiltPage(const std::string& root) {
    // The root path is HTML-escaped before it goes into the page.
    const QString dir = QString::fromStdString(root).toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\">"
               "<title>Parlek 网页版</title></head><body>\n"
               "<h1>网页版尚未构建</h1>\n"
               "<p>The browser edition of Parlek is not built: the teacher's workbench "
               "finds no index.html in <code>%1</code>.</p>\n"
               "<p>Build the browser edition there, or start <code>parlek-teacher "
               "--web-root DIR</code> with the directory that holds it.</p>\n"
               "</body></html>\n")
        .arg(dir)
        .toUtf8();
}

}  // namespace

WebServer::WebServer(WebServerSettings settings, DatagramPort& datagrams, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      datagrams_(datagrams),
      tcp_(new QTcpServer(this)),
      ws_(new QWebSocketServer(QStringLiteral("parlek-teacher"), QWebSocketServer::NonSecureMode,
                               this)) {
    // At most 64 accepted sockets wait in the server's queue until accept takes them.
    tcp_->setMaxPendingConnections(64);
    connect(tcp_, &QTcpServer::pendingConnectionAvailable, this, &WebServer::accept);
    connect(ws_, &QWebSocketServer::newConnection, this, &WebServer::adoptLinks);
}

WebServer::~WebServer() {
    // Closing the sockets below must not reach the workbench any more.
    received = nullptr;
    closed = nullptr;
    // The socket signals connected to this object are dropped first, so nothing they trigger
    // reaches exchanges_ or links_ during teardown.
    for (auto& [socket, ex] : exchanges_) disconnect(socket, nullptr, this, nullptr);
    for (auto& [address, link] : links_) disconnect(link.socket, nullptr, this, nullptr);
}

// Kept apart from construction so the caller gets the reason for a failure. With port 0 the system
// picks one, which port() then reports.
bool WebServer::listen(const QHostAddress& address, quint16 port, std::string& error) {
    if (!tcp_->listen(address, port)) {
        error = "cannot listen on TCP port " + std::to_string(port) + ": " +
                tcp_->errorString().toStdString();
        return false;
    }
    return true;
}

quint16 WebServer::port() const {
    return tcp_->serverPort();
}

WebServer::Exchange* WebServer::exchangeOf(QTcpSocket* socket) {
    const auto it = exchanges_.find(socket);
    return it == exchanges_.end() ? nullptr : it->second.get();
}

// Each socket deletes itself on disconnect, and its destruction erases its Exchange, so a
// disconnect frees both. Over the limit, a socket gets a fixed 503 and is closed without ever
// having an Exchange.
void WebServer::accept() {
    while (tcp_->hasPendingConnections()) {
        QTcpSocket* socket = tcp_->nextPendingConnection();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (openConnections() >= settings_.maxConnections) {
            socket->write(
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
            continue;
        }
        auto ex = std::make_unique<Exchange>();
        ex->socket = socket;
        // The timer is the socket's child, so it dies with it, and it is restarted on every read
        // and every write.
        ex->idle = new QTimer(socket);
        ex->idle->setSingleShot(true);
        ex->idle->setInterval(settings_.idleTimeoutMs);
        connect(ex->idle, &QTimer::timeout, this, [this, socket] {
            // Between requests the browser is told the connection ends; a request or a
            // reply stuck halfway is cut.
            const Exchange* e = exchangeOf(socket);
            if (e != nullptr && e->state == Exchange::State::Head &&
                socket->bytesAvailable() == 0) {
                socket->disconnectFromHost();
            } else {
                socket->abort();
            }
        });
        ex->idle->start();
        // The exchange goes with its socket, never while a call on it runs.
        connect(socket, &QObject::destroyed, this, [this, socket] { exchanges_.erase(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readable(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            Exchange* e = exchangeOf(socket);
            if (e == nullptr) return;
            e->idle->start();
            // While a file is sending, each drain of the write buffer tops it up. When pump has
            // queued the rest, the reply is finished and any pipelined request already buffered is
            // read at once, since no new readyRead would come for it.
            if (e->state == Exchange::State::Sending && pump(*e)) {
                finish(*e);
                readable(socket);
            }
        });
        exchanges_.emplace(socket, std::move(ex));
    }
}

// Loops so that pipelined requests already buffered are each served from one readyRead. It stops
// whenever the exchange waits for a body, a file or closing.
void WebServer::readable(QTcpSocket* socket) {
    for (;;) {
        Exchange* ex = exchangeOf(socket);
        if (ex == nullptr) return;
        ex->idle->start();
        if (ex->state == Exchange::State::Body) {
            readBody(*ex);
            // A completed body was answered through respond, leaving Head to go on with the next
            // request, or Closing to stop.
            if (ex->state != Exchange::State::Head) return;
            continue;
        }
        if (ex->state != Exchange::State::Head) return;
        // A blank line before a request is allowed.
        while (socket->bytesAvailable() >= 2 && socket->peek(2) == "\r\n") socket->skip(2);
        // The head is only peeked. An upgrade thus leaves the handshake in the socket for the
        // WebSocket server, and other requests skip it once parsed.
        const QByteArray peeked = socket->peek(kMaxHead);
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end < 0) {
            // Example: 16384 bytes with no blank line get 431 and a close; fewer simply wait for
            // more data.
            if (peeked.size() >= kMaxHead) {
                ex->closeAfter = true;
                respond(*ex, 431, "text/plain; charset=utf-8", "request head too large\n");
            }
            return;
        }
        HttpRequest r;
        // end is where the CRLF CRLF starts. end + 2 keeps the last header's CRLF, which parseHead
        // requires, and end + 4 below consumes the whole head.
        const int refused = parseHead(peeked.left(end + 2), r);
        if (refused == 0 && r.path == "/link" && r.hasToken("upgrade", "websocket")) {
            // Handed over, or refused and closing: the WebSocket server reads the
            // handshake itself, from the socket.
            upgrade(*ex, r);
            return;
        }
        socket->skip(end + 4);
        if (refused != 0) {
            ex->closeAfter = true;
            respond(*ex, refused, "text/plain; charset=utf-8", "malformed request\n");
            return;
        }
        if (!handle(*ex, r)) return;
    }
}

// False when the exchange waits for more (a body, a file being sent, closing).
bool WebServer::handle(Exchange& ex, const HttpRequest& r) {
    // HTTP/1.0 requests always end the connection, whatever else their Connection header says.
    if (r.http10 || r.hasToken("connection", "close")) ex.closeAfter = true;
    if (r.has("transfer-encoding")) {
        // Bodies come with a length here; one of another kind cannot be skipped.
        ex.closeAfter = true;
        respond(ex, r.method == "POST" ? 411 : 400, "text/plain; charset=utf-8",
                "no Transfer-Encoding: send a Content-Length\n");
        return false;
    }
    const QByteArray length = r.header("content-length");
    // Duplicate Content-Length lines are refused even when equal, since header() reads only the
    // first.
    if (std::count_if(r.headers.begin(), r.headers.end(),
                      [](const auto& h) { return h.first == "content-length"; }) > 1) {
        ex.closeAfter = true;
        respond(ex, 400, "text/plain; charset=utf-8", "one Content-Length only\n");
        return false;
    }
    if (r.path == "/submit") {
        if (r.method != "POST") {
            respond(ex, 405, "text/plain; charset=utf-8", "POST a lab to /submit\n",
                    "Allow: POST\r\n");
        } else {
            startSubmission(ex, r);
        }
        // True only when the reply is complete and the connection stays open. A started upload is
        // in Body and a refused one is Closing.
        return ex.state == Exchange::State::Head;
    }
    // Nothing else takes a body; one sent anyway cannot be told from the next request.
    if (!length.isEmpty() && length != "0") ex.closeAfter = true;
    if (r.path == "/address" && (r.method == "GET" || r.method == "HEAD")) {
        // A page cannot see its machine's interfaces; the address it is reached at here
        // is what a submitted lab records, as the desktop records its own.
        respond(ex, 200, "text/plain; charset=utf-8",
                QByteArray::fromStdString(ipv4Text(ex.socket->peerAddress())), {},
                r.method == "HEAD");
    } else if (r.path == "/link") {
        respond(ex, 426, "text/plain; charset=utf-8", "the classroom link is a WebSocket\n",
                "Upgrade: websocket\r\n");
    } else if (r.method == "GET" || r.method == "HEAD") {
        serveFile(ex, r);
    } else {
        respond(ex, 405, "text/plain; charset=utf-8", "method not allowed\n",
                "Allow: GET, HEAD\r\n");
    }
    return ex.state == Exchange::State::Head;
}

void WebServer::serveFile(Exchange& ex, const HttpRequest& r) {
    const bool head = r.method == "HEAD";
    // canonicalFilePath resolves links and is empty for a root that does not exist, which also
    // leads to the not-built page.
    const QString root = QFileInfo(QString::fromStdString(settings_.root)).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root + QStringLiteral("/index.html")).isFile()) {
        respond(ex, 404, "text/html; charset=utf-8", notBuiltPage(settings_.root), {}, head);
        return;
    }
    const auto plain = [&](int status, const char* text) {
        respond(ex, status, "text/plain; charset=utf-8", text, {}, head);
    };
    // The path is decoded once, so "%2F" becomes a real separator and is split on like any other;
    // backslashes and NUL are refused.
    const QByteArray decoded = QByteArray::fromPercentEncoding(r.path);
    if (decoded.contains('\0') || decoded.contains('\\') || !validUtf8(decoded)) {
        plain(400, "bad path\n");
        return;
    }
    // Empty segments are dropped, so "//a///b" reads as "a/b".
    const QStringList parts =
        QString::fromUtf8(decoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            plain(400, "bad path\n");
            return;
        }
        // Hidden files (.git, editor leftovers) are not part of the edition.
        if (part.startsWith(QLatin1Char('.'))) {
            plain(404, "not found\n");
            return;
        }
    }
    QString wanted = root;
    for (const QString& part : parts) wanted += QLatin1Char('/') + part;
    if (QFileInfo(wanted).isDir()) {
        // Example: "/docs?x=1" naming a directory is redirected to "/docs/?x=1", so relative links
        // in its index.html resolve inside it.
        if (!decoded.endsWith('/')) {
            respond(ex, 301, "text/plain; charset=utf-8", "moved\n",
                    "Location: " + r.path + "/" +
                        (r.query.isEmpty() ? QByteArray() : "?" + r.query) + "\r\n",
                    head);
            return;
        }
        wanted += QStringLiteral("/index.html");
    }
    // The file as it really is: a link out of the root is not served.
    const QString real = QFileInfo(wanted).canonicalFilePath();
    const QByteArray type = mimeType(wanted);
    // The resolved file must lie under the resolved root. The trailing slash keeps a sibling such
    // as "/srv/web2" from passing for root "/srv/web". The type comes from the requested name, not
    // from a link's target.
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !QFileInfo(real).isFile() ||
        type.isEmpty()) {
        plain(404, "not found\n");
        return;
    }
    auto file = std::make_unique<QFile>(real);
    if (!file->open(QIODevice::ReadOnly)) {
        plain(404, "not found\n");
        return;
    }
    // Content-Length is the file's size when opened. If the file then yields less, pump closes the
    // connection instead of keeping a length it cannot fill.
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + QByteArray::number(file->size()) +
                     "\r\nCache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
                     // What a threaded WebAssembly build needs for its shared memory.
                     "Cross-Origin-Opener-Policy: same-origin\r\n"
                     "Cross-Origin-Embedder-Policy: require-corp\r\n"
                     "Cross-Origin-Resource-Policy: same-origin\r\n"
                     "Connection: " +
                     QByteArray(ex.closeAfter ? "close" : "keep-alive") + "\r\n\r\n";
    ex.socket->write(out);
    if (head) {
        finish(ex);
        return;
    }
    // pump queues up to kSendAhead now, and the rest follows from bytesWritten.
    ex.file = std::move(file);
    ex.state = Exchange::State::Sending;
    if (pump(ex)) finish(ex);
}

// True once the whole file is handed to the socket.
bool WebServer::pump(Exchange& ex) {
    // Example: with nothing queued, four 64 KiB pieces are written before bytesToWrite reaches 256
    // KiB; each later bytesWritten tops the queue up again.
    while (ex.socket->bytesToWrite() < kSendAhead && !ex.file->atEnd()) {
        const QByteArray piece = ex.file->read(kFilePiece);
        if (piece.isEmpty()) {
            // Cut short under us: the length sent cannot be kept.
            ex.closeAfter = true;
            break;
        }
        ex.socket->write(piece);
    }
    // True at the end of the file or after a short read, and the file is dropped in both cases.
    if (!ex.file->atEnd() && !ex.closeAfter) return false;
    ex.file.reset();
    return true;
}

void WebServer::startSubmission(Exchange& ex, const HttpRequest& r) {
    const auto refuse = [&](int status, const std::string& why) {
        // The body stays unread: the connection cannot go on after it.
        ex.closeAfter = true;
        respond(ex, status, "text/plain; charset=utf-8", QByteArray::fromStdString(why + "\n"));
    };
    if (!sameOrigin(r)) {
        refuse(403, "a page of another site");
        return;
    }
    std::string why;
    const std::string name = submissionName(r.query, why);
    if (name.empty()) {
        refuse(400, why);
        return;
    }
    const QByteArray lengthText = r.header("content-length");
    // Only plain digits, at most 18 of them, so the value fits a qint64 with no sign or overflow:
    // "+5", "-1" and "5.0" all get 411.
    bool ok = !lengthText.isEmpty() && lengthText.size() <= 18 &&
              std::all_of(lengthText.begin(), lengthText.end(),
                          [](char c) { return c >= '0' && c <= '9'; });
    const qint64 length = ok ? lengthText.toLongLong(&ok) : 0;
    if (!ok) {
        refuse(411, "a Content-Length is needed");
        return;
    }
    // Size, emptiness and the folder are all checked before any file is created, so a refused
    // upload touches nothing in the folder.
    if (length > settings_.maxSubmissionBytes) {
        refuse(413,
               "the lab is larger than " + std::to_string(settings_.maxSubmissionBytes) + " bytes");
        return;
    }
    if (length == 0) {
        refuse(400, "the lab is empty");
        return;
    }
    const QString dir = QString::fromStdString(submissionsDir_);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        refuse(503, "the teacher has no homework folder open");
        return;
    }
    // Written aside and renamed into place at the end: the folder's watcher never sees
    // half a lab, and a broken upload leaves nothing.
    ex.uploadName = QString::fromStdString(name);
    // QSaveFile writes to a temporary file in the same folder, and only commit puts it in place,
    // replacing an earlier lab of the same name.
    ex.upload = std::make_unique<QSaveFile>(QDir(dir).filePath(ex.uploadName));
    if (!ex.upload->open(QIODevice::WriteOnly)) {
        ex.upload.reset();
        refuse(500, "cannot write into the homework folder");
        return;
    }
    // A client waiting for 100 Continue gets it only after every check has passed; refused clients
    // get the final status instead.
    if (r.hasToken("expect", "100-continue")) ex.socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    ex.bodyLeft = length;
    ex.state = Exchange::State::Body;
    // Body bytes that arrived together with the head are consumed at once.
    readBody(ex);
}

// Reads no more than the announced length, so bytes after the body stay for the next request. A
// failed write cancels the QSaveFile, but reading goes on to the end of the body to stay in step;
// commit then fails and the client gets 500.
void WebServer::readBody(Exchange& ex) {
    while (ex.bodyLeft > 0 && ex.socket->bytesAvailable() > 0) {
        const QByteArray piece = ex.socket->read(std::min<qint64>(ex.bodyLeft, kFilePiece));
        if (piece.isEmpty()) break;
        ex.bodyLeft -= piece.size();
        if (ex.upload->write(piece) != piece.size()) {
            ex.upload->cancelWriting();
        }
    }
    // Otherwise more readyRead is awaited, and the idle timer aborts an upload that stalls.
    if (ex.bodyLeft > 0) return;
    ex.state = Exchange::State::Head;
    const bool saved = ex.upload->commit();
    ex.upload.reset();
    if (saved) {
        respond(ex, 200, "text/plain; charset=utf-8", "saved " + ex.uploadName.toUtf8() + "\n");
    } else {
        respond(ex, 500, "text/plain; charset=utf-8", "cannot write into the homework folder\n");
    }
}

// False after a refusal that closes the connection; true once the socket belongs to the WebSocket
// server.
bool WebServer::upgrade(Exchange& ex, const HttpRequest& r) {
    const auto refuse = [&](int status, const char* why) {
        ex.closeAfter = true;
        respond(ex, status, "text/plain; charset=utf-8", why);
        return false;
    };
    if (r.method != "GET") return refuse(405, "the link is opened with GET\n");
    if (!sameOrigin(r)) return refuse(403, "a page of another site\n");
    const std::string address = browserName(ex.socket->peerAddress(), ex.socket->peerPort());
    // The classroom link speaks IPv4 only.
    if (address.empty()) return refuse(403, "IPv4 only\n");
    // Entries whose socket is already deleted are pruned before counting.
    for (auto it = handshaking_.begin(); it != handshaking_.end();) {
        it = it->second.isNull() ? handshaking_.erase(it) : std::next(it);
    }
    // Handshakes in progress count together with open links toward maxLinks.
    if (static_cast<int>(links_.size() + handshaking_.size()) >= settings_.maxLinks) {
        return refuse(503, "too many browsers on the link\n");
    }
    QTcpSocket* socket = ex.socket;
    // Every connection from the socket to this object is cut and its idle timer deleted before the
    // Exchange is erased, so no exchange handler runs for a socket the WebSocket server now reads.
    disconnect(socket, nullptr, this, nullptr);
    delete ex.idle;
    exchanges_.erase(socket);  // `ex` is gone from here on
    // A second upgrade from the same ip:port replaces the entry; the earlier timer then finds
    // another socket and leaves it alone.
    handshaking_[address] = socket;
    QPointer<QTcpSocket> guard(socket);
    // After kHandshakeMs, a socket still listed as handshaking is aborted. adoptLinks removes the
    // entry when the handshake completes, so the timer then does nothing.
    QTimer::singleShot(kHandshakeMs, this, [this, guard, address] {
        const auto it = handshaking_.find(address);
        if (it == handshaking_.end() || it->second != guard) return;
        handshaking_.erase(it);
        if (!guard.isNull()) guard->abort();
    });
    // The WebSocket server deletes the socket once it is closed.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    ws_->handleConnection(socket);
    return true;
}

// Each finished handshake becomes a link keyed by the browser's ip:port. It remembers the
// teacher-side IPv4 address the tab reached, which is what the first beacon announces. A second
// link for an address already linked, a non-IPv4 end, or a full table is closed instead.
void WebServer::adoptLinks() {
    while (ws_->hasPendingConnections()) {
        QWebSocket* s = ws_->nextPendingConnection();
        const std::string address = browserName(s->peerAddress(), s->peerPort());
        handshaking_.erase(address);
        const std::string teacher = ipv4Text(s->localAddress());
        if (address.empty() || teacher.empty() || links_.count(address) != 0 ||
            static_cast<int>(links_.size()) >= settings_.maxLinks) {
            s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many"));
            s->deleteLater();
            continue;
        }
        s->setMaxAllowedIncomingFrameSize(kMaxLinkMessage);
        s->setMaxAllowedIncomingMessageSize(kMaxLinkMessage);
        links_[address] = Link{s, teacher};
        const auto deliver = [this, address](QByteArray bytes) {
            // As the student's socket reads a datagram: what does not fit is cut off.
            bytes.truncate(static_cast<qsizetype>(protocol::kDatagramBuffer));
            if (received) received(Datagram{address, bytes.toStdString()});
        };
        // Text and binary frames are treated alike; text is passed on as its UTF-8 bytes.
        connect(s, &QWebSocket::binaryMessageReceived, this, deliver);
        connect(s, &QWebSocket::textMessageReceived, this,
                [deliver](const QString& text) { deliver(text.toUtf8()); });
        // The socket comparison keeps a disconnect from an older socket from removing a link that
        // now holds the same address.
        connect(s, &QWebSocket::disconnected, this, [this, address, s] {
            const auto it = links_.find(address);
            if (it == links_.end() || it->second.socket != s) return;
            links_.erase(it);
            s->deleteLater();
            if (closed) closed(address);
        });
        // A tab that just opened need not wait for the next round of beacons.
        s->sendBinaryMessage(QByteArray::fromStdString(beaconText(teacher)));
    }
}

bool WebServer::send(const std::string& address, std::string_view bytes) {
    // Addresses that isBrowserAddress rejects go out as UDP datagrams through the port given at
    // construction.
    if (!isBrowserAddress(address)) return datagrams_.send(address, bytes);
    const auto it = links_.find(address);
    // A browser address must name a connected link, and a message longer than the datagram buffer
    // is refused rather than split.
    if (it == links_.end() || bytes.size() > protocol::kDatagramBuffer ||
        it->second.socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    const QByteArray message(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // sendBinaryMessage reports the bytes queued, and anything short counts as failure.
    return it->second.socket->sendBinaryMessage(message) == message.size();
}

std::vector<LinkPeer> WebServer::peers() const {
    std::vector<LinkPeer> out;
    // In links_ order, each tab paired with the teacher-side address it reached.
    for (const auto& [address, link] : links_) out.push_back({address, link.teacherAddress});
    return out;
}

// Sends the whole reply with a Content-Length, also for HEAD, where only the body is left out, and
// then finishes the exchange. The Connection header follows closeAfter as it stands, so refusals
// set it before calling.
void WebServer::respond(Exchange& ex, int status, const QByteArray& type, const QByteArray& body,
                        const QByteArray& extraHeaders, bool headOnly) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(status) + " " + statusText(status) +
        "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nCache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n" + extraHeaders +
        "Connection: " + QByteArray(ex.closeAfter ? "close" : "keep-alive") + "\r\n\r\n";
    if (!headOnly) out += body;
    ex.socket->write(out);
    finish(ex);
}

// Closing is final: readable ignores further data, and once disconnected the socket deletes itself
// and its destroyed signal erases the exchange.
void WebServer::finish(Exchange& ex) {
    if (ex.closeAfter) {
        ex.state = Exchange::State::Closing;
        // Sends what is queued first.
        ex.socket->disconnectFromHost();
    } else {
        ex.state = Exchange::State::Head;
    }
}

}  // namespace parlek::teacher
