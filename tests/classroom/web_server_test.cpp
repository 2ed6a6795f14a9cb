// The workbench's server of the browser edition, in-process on a loopback port: its
// files, the classroom link over a WebSocket as a browser tab speaks it, and homework
// posted into the watched folder.
#include "teacher/workbench/web_server.h"

#include <QApplication>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <filesystem>
#include <memory>

#include "classroom/protocol.h"
#include "teacher/workbench/class_link.h"
#include "teacher/workbench/workbench_window.h"
#include "test_support.h"

namespace parlek::teacher {
namespace {

namespace fs = std::filesystem;

// The room's UDP side: only what was sent to it.
class RecordingPort : public DatagramPort {
  public:
    // Records each datagram and always reports success; nothing ever comes back through this port.
    bool send(const std::string& address, std::string_view bytes) override {
        sent.push_back({address, std::string(bytes)});
        return true;
    }
    std::vector<Datagram> sent;
};

// A status of 0 with an empty head and body means no response could be parsed.
struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    // The name must be given in lower case, since only the line's name is lowered before
    // comparing. The first matching line wins, trimming removes the trailing CR, and an absent
    // header gives an empty array.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// Everything the server answers to `request` until it closes the connection.
QByteArray rawExchange(quint16 port, const QByteArray& request) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // An empty result means the connection did not open within 5 s.
    if (!s.waitForConnected(5000)) return {};
    s.write(request);
    QByteArray all;
    // A server that never closes shows as a reply missing its end.
    (void)QTest::qWaitFor(
        [&] {
            all += s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    // The final readAll picks up bytes that arrived together with the close.
    return all + s.readAll();
}

// The first response of what the server sent.
Reply parseReply(const QByteArray& all) {
    Reply r;
    const qsizetype end = all.indexOf("\r\n\r\n");
    // Only the first response is parsed. "HTTP/1.1 " is 9 characters, so the status is characters
    // 9 to 11, e.g. 404 from "HTTP/1.1 404 Not Found".
    if (!all.startsWith("HTTP/1.1 ") || end < 0) return r;
    r.status = all.mid(9, 3).toInt();
    r.head = all.left(end);
    // The body is Content-Length bytes after the blank line. A missing header reads as 0 and gives
    // an empty body, as for HEAD.
    r.body = all.mid(end + 4, r.header("content-length").toLongLong());
    return r;
}

Reply get(quint16 port, const QByteArray& target, const QByteArray& method = "GET") {
    // Connection: close makes the server end the exchange, so rawExchange returns without waiting
    // out its 5 s.
    return parseReply(rawExchange(
        port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                  "\r\nConnection: close\r\n\r\n"));
}

Reply post(quint16 port, const QByteArray& query, const QByteArray& body,
           const QByteArray& headers = {}) {
    // The target is always /submit with the query appended; the caller supplies Content-Length or
    // any other header in headers.
    return parseReply(rawExchange(
        port, "POST /submit" + query + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                  "\r\n" + headers + "Connection: close\r\n\r\n" + body));
}

QByteArray lengthHeader(qsizetype n) {
    return "Content-Length: " + QByteArray::number(n) + "\r\n";
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    // Names only, in directory order, which is unsorted; the tests compare against empty or
    // one-element lists.
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
}

// Three folders: root is served, homework is where submissions land, and outside holds a file that
// must never leak through root.
struct WebBench {
    test::TempDir root;
    test::TempDir homework;
    test::TempDir outside;
    RecordingPort udp;
    std::unique_ptr<WebServer> server;
    std::unique_ptr<ClassLink> link;
    std::vector<Datagram> received;
    // A fixed virtual time passed to every link->receive; the tests never advance it.
    std::int64_t clock = 1'700'000'000'000;
    std::string wasm;

    explicit WebBench(WebServerSettings settings = {}) {
        test::writeFile(root.file("index.html"), "<!DOCTYPE html><title>Parlek</title>");
        // The WebAssembly magic and version, built with an explicit length because they contain
        // NULs, then 70000 filler bytes, 70008 in all.
        wasm = std::string("\0asm\1\0\0\0", 8) + std::string(70000, '\7');
        test::writeFile(root.file("parlek.wasm"), wasm);
        test::writeFile(root.file("parlek.js"), "export default 1;");
        test::writeFile(root.file("style.css"), "body{}");
        test::writeFile(root.file("notes.xyz"), "not a kind the edition is made of");
        test::writeFile(root.file(".hidden.txt"), "hidden");
        fs::create_directory(root.path() / "sub");
        test::writeFile(root.file("sub/labs.json"), "[]");
        test::writeFile(outside.file("secret.txt"), "SECRET");
        // A symlink to a file and another to a folder, both leading from root to outside.
        fs::create_symlink(outside.file("secret.txt"), root.path() / "escape.txt");
        fs::create_directory_symlink(outside.path(), root.path() / "out");
        // The caller's root is kept when given; only an empty root falls back to the bench's
        // folder.
        if (settings.root.empty()) settings.root = root.path().string();
        // Always 1000 bytes, whatever the caller passed; the 413 case below uses 1001.
        settings.maxSubmissionBytes = 1000;
        server = std::make_unique<WebServer>(settings, udp);
        link = std::make_unique<ClassLink>(*server);
        std::string error;
        // Port 0 lets the system choose, and port() reports the choice. A failed listen throws
        // from the constructor.
        if (!server->listen(QHostAddress::LocalHost, 0, error)) throw std::runtime_error(error);
        server->setSubmissionsDir(homework.path().string());
        // Each datagram from a tab is recorded, then handed to the link; a closed tab is forgotten
        // by the link. Tests that build a window replace both handlers.
        server->received = [this](const Datagram& d) {
            received.push_back(d);
            link->receive(d, clock);
        };
        server->closed = [this](const std::string& address) { link->forget(address); };
    }
    quint16 port() const { return server->port(); }
    QUrl linkUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/link").arg(port())); }
};

// A browser tab's end of the link, speaking as the student program does.
struct Tab {
    QWebSocket socket;
    std::vector<QByteArray> messages;
    enum class Phase { Idle, Header, Data, Done } phase = Phase::Idle;
    long long piecesLeft = 0;
    QByteArray exercise;

    // The origin, empty by default, is the one the socket sends in its handshake.
    explicit Tab(const QString& origin = {}) : socket(origin) {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& m) { take(m); });
    }
    // "sendfile" moves to Header. The next message is the header, read as the digit count and then
    // the number, plus one: "41024" gives 4 digits, 1024 + 1 = 1025 pieces. In Data every message
    // is appended, even one that reads as a command, and after every piece but the last the tab
    // asks for the next.
    void take(const QByteArray& m) {
        messages.push_back(m);
        if (phase == Phase::Data) {
            exercise += m;
            if (--piecesLeft > 0) {
                socket.sendBinaryMessage(QByteArray(protocol::kSendNext.data()));
            } else {
                phase = Phase::Done;
            }
        } else if (m == QByteArray(protocol::kSendFile.data())) {
            phase = Phase::Header;
            exercise.clear();
        } else if (phase == Phase::Header) {
            const int n = m.at(0) - '0';
            piecesLeft = m.mid(1, n).toLongLong() + 1;
            phase = Phase::Data;
        }
    }
    // True once the first message, the beacon, arrives within 5 s; a refused connection gives
    // false.
    bool open(const QUrl& url) {
        socket.open(url);
        return QTest::qWaitFor([&] { return !messages.empty(); }, 5000);
    }
    // The same form in which the server names a tab: the loopback address, a colon, and the tab's
    // local port.
    std::string address() const { return "127.0.0.1:" + std::to_string(socket.localPort()); }
    // Only a whole message equal to text counts.
    bool got(const std::string& text) const {
        for (const QByteArray& m : messages) {
            if (m.toStdString() == text) return true;
        }
        return false;
    }
};

// ---- the browser edition's files --------------------------------------------------

TEST(WebServer, ServesTheEditionsFilesWithTheirTypes) {
    WebBench b;
    const struct {
        const char* target;
        int status;
        const char* type;
        const char* file;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8", "index.html"},
        {"/index.html", 200, "text/html; charset=utf-8", "index.html"},
        {"/parlek.wasm", 200, "application/wasm", "parlek.wasm"},
        {"/parlek.js", 200, "text/javascript; charset=utf-8", "parlek.js"},
        {"/style.css", 200, "text/css; charset=utf-8", "style.css"},
        {"/sub/labs.json?v=2", 200, "application/json", "sub/labs.json"},
        {"/sub/../sub/labs.json", 400, nullptr, nullptr},
        {"/missing.html", 404, nullptr, nullptr},
        {"/notes.xyz", 404, nullptr, nullptr},
        {"/.hidden.txt", 404, nullptr, nullptr},
    };
    // A null type marks the cases where only the status is checked.
    for (const auto& c : cases) {
        const Reply r = get(b.port(), c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        if (c.type == nullptr) continue;
        EXPECT_EQ(r.header("content-type"), c.type) << c.target;
        EXPECT_EQ(r.body.toStdString(), test::readFile(b.root.file(c.file))) << c.target;
    }
    // A folder is asked for with its slash.
    const Reply folder = get(b.port(), "/sub");
    // A folder asked for without its slash is redirected to the same path with one.
    EXPECT_EQ(folder.status, 301);
    EXPECT_EQ(folder.header("location"), "/sub/");
    // HEAD: the length of the file, no body.
    const QByteArray head = rawExchange(b.port(),
                                        "HEAD /parlek.wasm HTTP/1.1\r\nHost: x\r\n"
                                        "Connection: close\r\n\r\n");
    // The length reported is that of the file, 70008 bytes, yet the exchange ends right after the
    // blank line.
    EXPECT_EQ(parseReply(head).header("content-length").toStdString(),
              std::to_string(b.wasm.size()));
    EXPECT_TRUE(head.endsWith("\r\n\r\n"));
    // Two requests on one connection are both answered, in order.
    const QByteArray both = rawExchange(b.port(),
                                        "GET /style.css HTTP/1.1\r\nHost: x\r\n\r\n"
                                        "GET /parlek.js HTTP/1.1\r\nHost: x\r\n"
                                        "Connection: close\r\n\r\n");
    // Both pipelined requests are answered, the style sheet before the script.
    const qsizetype css = both.indexOf("body{}");
    EXPECT_GE(css, 0);
    EXPECT_GT(both.indexOf("export default 1;"), css);
    // A page asks which address its machine is reached at.
    const Reply address = get(b.port(), "/address");
    EXPECT_EQ(address.status, 200);
    EXPECT_EQ(address.body, "127.0.0.1");
}

TEST(WebServer, NothingOutsideTheRootIsServed) {
    WebBench b;
    // The outside file's absolute path used as a request target.
    const std::string absolute = "/" + b.outside.file("secret.txt");
    for (const char* target :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt",
          "/sub/../../secret.txt", "/sub/%2e%2e/%2e%2e/secret.txt", "/escape.txt",
          "/out/secret.txt", "/%00index.html", "/%5c..%5csecret.txt", absolute.c_str()}) {
        const Reply r = get(b.port(), target);
        // Raw and percent-encoded dot segments, both symlinks, an encoded NUL and encoded
        // backslashes must all fail, with 400 or 404, and no body may contain the secret.
        EXPECT_TRUE(r.status == 400 || r.status == 404) << target << " " << r.status;
        EXPECT_FALSE(r.body.contains("SECRET")) << target;
    }
    // Only an origin-form target: no absolute URL, no bare name, no control characters.
    for (const char* target : {"secret.txt", "http://127.0.0.1/index.html", "/sub\rLocation:x"}) {
        // A bare name, an absolute URL and a target with a CR each get 400.
        EXPECT_EQ(get(b.port(), target).status, 400) << target;
    }
}

TEST(WebServer, AMissingEditionGetsAPageSayingSo) {
    test::TempDir none;
    WebServerSettings s;
    // A root inside a temporary folder, where nothing was ever created.
    s.root = none.file("web/dist");
    WebBench b(s);
    const Reply r = get(b.port(), "/");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.header("content-type"), "text/html; charset=utf-8");
    EXPECT_TRUE(r.body.contains("网页版尚未构建")) << r.body.toStdString();
    // The page also names the root it looked in.
    EXPECT_TRUE(r.body.contains(QByteArray::fromStdString(s.root)));
}

TEST(WebServer, DefaultRootIsTheInstalledOneBesideTheProgram) {
    test::TempDir prefix;
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "share/parlek/web");
    // From a bin folder, the default root is share/parlek/web beside it under the same prefix.
    EXPECT_EQ(defaultWebRoot((prefix.path() / "bin").string()),
              (prefix.path() / "share/parlek/web").string());
}

// ---- the classroom link -----------------------------------------------------------

TEST(WebServer, ABrowserTabJoinsTheClassAndTakesAnExerciseAndTheExam) {
    WebBench b;
    Tab tab;
    ASSERT_TRUE(tab.open(b.linkUrl()));
    // Beaconed at once, naming the address the tab reached the teacher at.
    EXPECT_EQ(tab.messages.front().toStdString(), beaconText("127.0.0.1"));
    // The acknowledgement is what puts the tab into the link's list of machines.
    tab.socket.sendBinaryMessage(QByteArray(protocol::kAcknowledgement.data()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.link->machines().empty(); }, 5000));
    const std::string address = tab.address();
    EXPECT_EQ(b.link->machines().front().address, address);
    EXPECT_TRUE(isBrowserAddress(address));

    // The room's beacon goes by UDP; the tab gets its own.
    const std::size_t before = tab.messages.size();
    EXPECT_TRUE(b.link->beacon("10.0.0.1", {"10.0.0.255"}));
    ASSERT_EQ(b.udp.sent.size(), 1u);
    EXPECT_EQ(b.udp.sent[0].address, "10.0.0.255");
    EXPECT_EQ(b.udp.sent[0].bytes, beaconText("10.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.messages.size() > before; }, 5000));
    EXPECT_EQ(tab.messages.back().toStdString(), beaconText("127.0.0.1"));

    // An exercise in pieces, each after the tab's "sendnext"; one reads as a command.
    std::string file;
    for (int i = 0; i < 350; ++i) file += static_cast<char>((i * 37 + 11) % 256);
    // 350 bytes in the awkwardFile pattern; at offset 100, the start of the second 100-byte piece,
    // the 9 bytes of sendfile and a NUL are written over the file.
    file.replace(100, 9, std::string(protocol::kSendFile) + '\0');
    b.link->chunkSize = 100;
    b.link->send({address}, "ex.txt", file, b.clock);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return b.link->find(address)->transfer == TransferState::Done; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.phase == Tab::Phase::Done; }, 5000));
    EXPECT_EQ(tab.exercise.toStdString(), file);
    EXPECT_EQ(b.link->find(address)->chunksSent, splitChunks(file, 100).size());

    b.link->startExam({address}, 45, b.clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.got(examText(45)); }, 5000));
    EXPECT_EQ(b.link->find(address)->examMinutes, 45);

    // A message longer than a datagram is cut as the student's socket cuts it.
    const std::size_t heard = b.received.size();
    tab.socket.sendBinaryMessage(QByteArray(3000, 'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() > heard; }, 5000));
    // The 3000-byte message arrives as exactly kDatagramBuffer bytes.
    EXPECT_EQ(b.received.back().bytes, std::string(protocol::kDatagramBuffer, 'x'));

    // A closed tab leaves the class; nothing more can be sent to it.
    tab.socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.link->machines().empty(); }, 5000));
    // The server refuses a send to the closed tab and keeps no peer for it.
    EXPECT_FALSE(b.server->send(address, "kstime 5"));
    EXPECT_TRUE(b.server->peers().empty());
}

TEST(WebServer, TheLinkRefusesOtherSitesAndTabsBeyondItsLimit) {
    WebServerSettings s;
    s.maxLinks = 1;
    WebBench b(s);
    Tab first;
    ASSERT_TRUE(first.open(b.linkUrl()));
    Tab second;
    second.socket.open(b.linkUrl());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    // With the limit of one link reached, the second tab is closed before it gets any message, not
    // even the beacon.
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(b.server->peers().size(), 1u);

    first.socket.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.server->peers().empty(); }, 5000));
    // The first tab is gone, so the limit cannot be what refuses this tab; only its foreign origin
    // can.
    Tab elsewhere(QStringLiteral("http://evil.example"));
    elsewhere.socket.open(b.linkUrl());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return elsewhere.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(elsewhere.messages.empty());
    EXPECT_TRUE(b.server->peers().empty());
}

WorkbenchSettings windowSettings(const WebBench& b) {
    WorkbenchSettings s;
    s.from = "10.0.0.1";
    s.beaconTo = {"10.0.0.255"};
    s.beaconIntervalMs = 60000;
    // The window watches the same homework folder that the server writes submissions into.
    s.submissionsDir = b.homework.path().string();
    return s;
}

TEST(WebServer, TheClassTableMarksBrowserTabs) {
    WebBench b;
    StoredScoreGrader grader;
    PlainCsvExporter exporter;
    WorkbenchWindow window(windowSettings(b), *b.server, grader, exporter);
    // The server's handlers are moved from the bench's link to the window's, so the table follows
    // the tabs.
    b.server->received = [&](const Datagram& d) { window.datagramArrived(d); };
    b.server->closed = [&](const std::string& a) { window.link().forget(a); };
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("machines"));

    Tab tab;
    ASSERT_TRUE(tab.open(b.linkUrl()));
    tab.socket.sendBinaryMessage(QByteArray(protocol::kAcknowledgement.data()));
    // A tab is listed by its address followed by a mark that it is a browser tab.
    const QString shown = QString::fromStdString(tab.address()) + QStringLiteral(" (网页)");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return table->rowCount() == 1 && table->item(0, 0)->text() == shown; }, 5000));
    window.selectAllMachines();
    window.startExam(30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.got(examText(30)); }, 5000));

    tab.socket.close();
    // Closing the tab removes its row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 0; }, 5000));
}

// ---- homework ---------------------------------------------------------------------

TEST(WebServer, ASubmittedLabLandsWholeInTheHomeworkFolder) {
    WebBench b;
    const QByteArray lab = "[computer]\r\nip=10.0.0.11\r\n[成绩]\r\nsum=85\r\n";
    // The name is UTF-8 in percent-encoding, with %20 for the space; the stored file keeps the
    // decoded name.
    const Reply r =
        post(b.port(), "?name=%E5%BC%A0%20%E4%B8%89.txt", lab, lengthHeader(lab.size()));
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(filesIn(b.homework.path()), std::vector<std::string>{"张 三.txt"});
    EXPECT_EQ(test::readFile(b.homework.file("张 三.txt")), lab.toStdString());

    // Submitted again: the new lab replaces the old, as on the share. A client that
    // waits for "100 Continue" gets it.
    const QByteArray again = "[computer]\r\nip=10.0.0.11\r\n[成绩]\r\nsum=95\r\n";
    const QByteArray all =
        rawExchange(b.port(), "POST /submit?name=%E5%BC%A0+%E4%B8%89.txt HTTP/1.1\r\nHost: x\r\n" +
                                  lengthHeader(again.size()) +
                                  "Expect: 100-continue\r\nConnection: close\r\n\r\n" + again);
    EXPECT_TRUE(all.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"))
        << all.toStdString();
    EXPECT_EQ(test::readFile(b.homework.file("张 三.txt")), again.toStdString());
    // The new lab overwrote the old one; there is still exactly one file.
    EXPECT_EQ(filesIn(b.homework.path()).size(), 1u);
}

TEST(WebServer, APostedLabIsGradedLikeAnyOther) {
    WebBench b;
    StoredScoreGrader grader;
    PlainCsvExporter exporter;
    WorkbenchWindow window(windowSettings(b), *b.server, grader, exporter);
    const QByteArray lab = "[computer]\nip=10.0.0.11\nid=A1B2C3\n[成绩]\nsum=85\n";
    ASSERT_EQ(post(b.port(), "?name=%E6%9D%8E%E5%9B%9B.txt", lab, lengthHeader(lab.size())).status,
              200);
    // The window takes the posted lab from the folder; its name comes from the file name without
    // .txt, and its id and sum become the workstation and the score.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.submissions().size() == 1; }, 5000));
    const Submission& s = window.submissions().front();
    EXPECT_EQ(s.name, "李四");
    EXPECT_EQ(s.workstation, "A1B2C3");
    EXPECT_TRUE(s.grade.graded);
    EXPECT_EQ(s.grade.score, 85);
}

TEST(WebServer, BadSubmissionsAreRefusedAndWriteNothing) {
    WebBench b;
    const QByteArray lab = "[computer]\r\nip=10.0.0.11\r\n";
    const QByteArray length = lengthHeader(lab.size());
    // A name of 300 letters plus .txt.
    const QByteArray huge = "?name=" + QByteArray(300, 'a') + ".txt";
    const struct {
        QByteArray query;
        QByteArray headers;
        QByteArray body;
        int status;
    } cases[] = {
        {"?name=..%2Fa.txt", length, lab, 400},
        {"?name=../a.txt", length, lab, 400},
        {"?name=a%2Fb.txt", length, lab, 400},
        {"?name=a%5Cb.txt", length, lab, 400},
        {"?name=%2Fetc%2Fa.txt", length, lab, 400},
        {"?name=", length, lab, 400},
        {"", length, lab, 400},
        {huge, length, lab, 400},
        {"?name=a.lab", length, lab, 400},
        {"?name=..txt", length, lab, 400},
        {"?name=%2Ea.txt", length, lab, 400},
        {"?name=a%01b.txt", length, lab, 400},
        {"?name=%FF.txt", length, lab, 400},
        {"?name=sim.txt", length, lab, 400},
        {"?name=namea.txt", length, lab, 400},
        {"?name=a.txt", "", "", 411},
        {"?name=a.txt", lengthHeader(0), "", 400},
        // Refused by its length alone, before a byte of it is read.
        {"?name=a.txt", lengthHeader(1001), "", 413},
        {"?name=a.txt", length + "Origin: http://evil.example\r\n", lab, 403},
        {"?name=a.txt", length + "Transfer-Encoding: chunked\r\n", lab, 411},
    };
    // Every case, whatever its status, must leave the homework folder empty.
    for (const auto& c : cases) {
        const Reply r = post(b.port(), c.query, c.body, c.headers);
        EXPECT_EQ(r.status, c.status) << c.query.left(40).toStdString() << " "
                                      << c.headers.toStdString() << r.body.toStdString();
        EXPECT_TRUE(filesIn(b.homework.path()).empty()) << c.query.left(40).toStdString();
    }
    // GET on the submission path gets 405.
    EXPECT_EQ(get(b.port(), "/submit?name=a.txt").status, 405);

    // An upload cut off halfway leaves neither the lab nor anything else.
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, b.port());
        ASSERT_TRUE(s.waitForConnected(5000));
        // 800 bytes are announced but only 400 are sent.
        s.write("POST /submit?name=a.txt HTTP/1.1\r\nHost: x\r\n" + lengthHeader(800) + "\r\n" +
                QByteArray(400, 'x'));
        ASSERT_TRUE(s.waitForBytesWritten(5000));
        // The wait makes sure the server holds the connection, so the abort cuts the upload in the
        // middle of its body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.server->openConnections() == 1; }, 5000));
        s.abort();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.server->openConnections() == 0; }, 5000));
    // Once the connection is gone, the folder holds no file at all, partial or otherwise.
    EXPECT_TRUE(filesIn(b.homework.path()).empty());

    // No folder chosen: nowhere to put it.
    b.server->setSubmissionsDir("");
    // With no folder set, even a valid lab gets 503.
    EXPECT_EQ(post(b.port(), "?name=a.txt", lab, length).status, 503);
}

// ---- addresses of the class -------------------------------------------------------

TEST(ClassLink, BrowserTabsAreNamedByAddressAndPort) {
    const struct {
        const char* text;
        bool browser;
    } cases[] = {
        {"192.168.1.23:51514", true}, {"192.168.1.23:1", true},
        {"192.168.1.23:65535", true}, {"192.168.1.23", false},
        {"192.168.1.23:", false},     {"192.168.1.23:0", false},
        {"192.168.1.23:080", false},  {"192.168.1.23:65536", false},
        {"192.168.1:80", false},      {"[::1]:80", false},
        {"host:80", false},           {"192.168.1.23:8a", false},
    };
    for (const auto& c : cases) {
        // Browser addresses are dotted IPv4, a colon and a port from 1 to 65535 with no leading
        // zero; a machine address is either that or plain IPv4.
        EXPECT_EQ(isBrowserAddress(c.text), c.browser) << c.text;
        EXPECT_EQ(isMachineAddress(c.text), c.browser || isIPv4(c.text)) << c.text;
    }
}

TEST(ClassLink, TabsStandAfterTheirMachineAndLeaveWhenForgotten) {
    RecordingPort port;
    ClassLink link(port);
    for (const char* a : {"10.0.0.12", "10.0.0.11:5000", "10.0.0.11", "10.0.0.11:400"}) {
        // Acknowledgements arrive in scrambled order, all at time 1.
        link.receive({a, std::string(protocol::kAcknowledgement)}, 1);
    }
    std::vector<std::string> order;
    for (const Machine& m : link.machines()) order.push_back(m.address);
    // Each tab stands right after its machine's plain address, and tabs of one machine follow one
    // another, 400 before 5000.
    EXPECT_EQ(order, (std::vector<std::string>{"10.0.0.11", "10.0.0.11:400", "10.0.0.11:5000",
                                               "10.0.0.12"}));
    link.forget("10.0.0.11:400");
    // Forgetting an address the link never saw changes nothing.
    link.forget("10.0.0.99:1");
    EXPECT_EQ(link.machines().size(), 3u);
    EXPECT_EQ(link.find("10.0.0.11:400"), nullptr);
}

}  // namespace
}  // namespace parlek::teacher

int main(int argc, char** argv) {
    // The offscreen platform lets the window tests run without a display; it must be set before
    // the QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
